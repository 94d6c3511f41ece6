// SPDX-License-Identifier: MIT
#pragma once

// The rows the teacher accepted in spite of their account marks (another
// account than the name's earlier results, a run id under two names or
// accounts). Kept in the teacher's own data folder, readable by the teacher
// alone: never in the results folder, where pupils write.
//
// A row is kept by its folder, file name and the file's change time, so a
// file rewritten after it was accepted is judged afresh.

#include <QSet>
#include <QString>

#include <mutex>

#include "class_rows.h"

namespace kalvero::classview {

QString AcceptKey(const ClassRow &row);

class AcceptedRows {
public:
  // `file`: where the decisions are kept; DefaultFile() for the teacher's own.
  explicit AcceptedRows(QString file);
  // <AppDataLocation>/sprejeti-rezultati.txt
  static QString DefaultFile();

  // Safe to ask from the reading thread while the window accepts.
  bool Contains(const QString &key) const;
  bool empty() const;
  // Adds the row's key and writes the file again (mode 0600); empty when
  // kept, else why not, in Slovenian.
  QString Accept(const ClassRow &row);

private:
  QString file_;
  mutable std::mutex lock_;
  QSet<QString> keys_;
};

} // namespace kalvero::classview
