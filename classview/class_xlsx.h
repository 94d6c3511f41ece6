// SPDX-License-Identifier: MIT
#pragma once

// The table as an Excel workbook (.xlsx), its XML written here and zipped
// through zlib: one sheet "Rezultati" with the CSV's columns, each cell of
// its own type. Names and attempts are text (a name "=1+1" or "0012" stays
// as typed), counts, points, percentages and grades are numbers, the
// finishing moment a date with its time, the time taken a duration. The
// header row stays in view and carries a filter; the columns are as wide as
// their texts. Where some row was a class test, the CSV's three test
// columns follow, as text.
//
// Three sheets follow it, each with its header in view: "Po nalogah" (one
// row per question, counts and shares as numbers), "Napačni odgovori"
// (every distinct wrong answer of each question with its count and kind,
// its blanks on a line of their own: one flat table that filters and sorts)
// and "Napake" (the kinds of mistake by family, with their totals).

#include <QByteArray>
#include <QDateTime>

#include <stdexcept>
#include <vector>

#include "class_results.h"
#include "question_exports.h"

namespace kalvero::classview {

class XlsxError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// `now` is the workbook's creation time. Throws XlsxError, in Slovenian,
// when the workbook cannot be built.
QByteArray ClassXlsx(const std::vector<ClassRow> &rows, const QDateTime &now);
// With the per-question counts given, e.g. those of QuestionExportOf(rows).
QByteArray ClassXlsx(const std::vector<ClassRow> &rows, const QuestionExport &questions, const QDateTime &now);

} // namespace kalvero::classview
