// SPDX-License-Identifier: MIT
#pragma once

// The class overview's data, without widgets: a results folder read into
// rows, the class summary, and the CSV export.
//
// FolderReader lists the folder's *.json files (hidden temporary files of a
// writer in progress are skipped), reads each new or changed one, and keeps
// every file that is not a result with its reason. It only reads: nothing in
// the folder is ever changed, moved or deleted. BuildRows turns the results
// into table rows, marking several results of one name; SummaryOf counts the
// class from the latest result of each name.

#include <QByteArray>
#include <QChar>
#include <QDateTime>
#include <QString>

#include <array>
#include <map>
#include <vector>

#include "quiz_result.h"

namespace kalvero::classview {

struct ClassRow {
  QString fileName;
  results::QuizResult result;
  QDateTime finished; // in the writer's own zone
  int attempt = 1;    // 1-based among the results of this name, by finishing time
  int attempts = 1;   // how many results this name has
};

struct RefusedFile {
  QString fileName;
  QString reason;
};

class FolderReader {
public:
  explicit FolderReader(QString folder) : folder_(std::move(folder)) {}

  // Re-lists the folder and reads what is new or changed. True when the
  // rows or the refused files changed.
  bool Refresh();

  const QString &folder() const { return folder_; }
  // Empty while the folder can be listed, else why not.
  const QString &problem() const { return problem_; }
  std::vector<ClassRow> Rows() const;
  std::vector<RefusedFile> Refused() const;

private:
  struct Seen {
    qint64 size = -1;
    QDateTime modified;
    bool isResult = false;
    results::QuizResult result;
    QString reason;
  };
  QString folder_;
  QString problem_;
  std::map<QString, Seen> files_;
};

// Rows sorted by name (Slovenian order), then by finishing time.
std::vector<ClassRow> BuildRows(std::vector<ClassRow> rows);

struct ClassSummary {
  int pupils = 0;                     // names counted: the latest result of each
  std::array<int, 12> rightBySlot{};  // how many got each slot right
  std::array<int, 5> grades{};        // pupils with grade 1..5
  std::array<int, 10> percentBands{}; // 0-9, 10-19, ..., 90-100 %
};
ClassSummary SummaryOf(const std::vector<ClassRow> &rows);

// What each slot asks, for the per-question view.
QString SlotTopic(int slot);

// Slovenian noun forms after a count: 1 rezultat, 2 rezultata, 3 rezultati, 5 rezultatov.
QString CountText(int count, const char *one, const char *two, const char *few, const char *many);

// The table as CSV for spreadsheets: UTF-8 with a byte-order mark, CR LF,
// texts quoted; ";" between fields where the decimal separator is ",".
QByteArray ClassCsv(const std::vector<ClassRow> &rows, QChar decimalPoint);

// The texts the table and the exports show.
QString DateTimeText(const QDateTime &when);
QString AttemptText(const ClassRow &row); // "2 od 3", empty for a single result

} // namespace kalvero::classview
