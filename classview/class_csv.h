// SPDX-License-Identifier: MIT
#pragma once

// The table as CSV for spreadsheets: UTF-8 with a byte-order mark, CR LF,
// texts quoted; ";" between fields where the locale's decimal separator is
// ","; numbers from the stored values and dates as the window shows them.
// Where some row was a class test, three columns follow: the test, handed
// in when the time ran out, extra time (display_texts.h).
// The rows are written as UTF-8 bytes straight into one buffer, a school
// year's on several threads.

#include <QByteArray>
#include <QLocale>
#include <QString>

#include <array>
#include <vector>

#include "class_rows.h"
#include "question_stats.h"

namespace kalvero::classview {

// One quoted text cell: one that a spreadsheet would take for a formula
// gets a leading apostrophe.
QString CsvText(QString text);
QByteArray ClassCsv(const std::vector<ClassRow> &rows, const QLocale &locale);

// The per-question table in the same form, one row per question: texts
// quoted, counts as whole numbers, the share right in per cent and the
// discrimination index with two decimals (a minus a spreadsheet reads),
// both empty where there is none (question_exports.h).
QByteArray QuestionsCsv(const std::array<QuestionStats, results::kSlotCount> &questions, const QLocale &locale);
QByteArray QuestionsCsv(const std::vector<ClassRow> &rows, const QLocale &locale);

} // namespace kalvero::classview
