// SPDX-License-Identifier: MIT
#pragma once

// The class overview's data, without widgets: the folder reader
// (folder_reader.h), the rows (class_rows.h), the summary
// (class_summary.h), the texts (display_texts.h), and the CSV export.

#include <QByteArray>
#include <QLocale>
#include <QString>

#include <vector>

#include "class_rows.h"
#include "class_summary.h"
#include "display_texts.h"
#include "folder_reader.h"

namespace kalvero::classview {

// The table as CSV for spreadsheets: UTF-8 with a byte-order mark, CR LF,
// texts quoted; ";" between fields where the locale's decimal separator is
// ","; numbers from the stored values and dates as the window shows them.
// CsvText is one quoted text cell: one that a spreadsheet would take for a
// formula gets a leading apostrophe.
QString CsvText(QString text);
QByteArray ClassCsv(const std::vector<ClassRow> &rows, const QLocale &locale);

} // namespace kalvero::classview
