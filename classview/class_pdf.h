// SPDX-License-Identifier: MIT
#pragma once

// The class summary as PDF bytes, A4 portrait: the table of results on as
// many pages as it needs, its header on each page, then the count of each
// grade (1 to 5, as the charts) and of the files left out. Texts are
// printed through an embedded TrueType font (DejaVu Sans, else Liberation
// Sans), so any script the font covers prints as typed; a cell too wide for
// its column is cut by its printed width and ends in "…".
// A last page, A4 landscape, has the per-question table (each question, its
// correct answer, how many right, the blanks, the class's kind of mistake,
// the discrimination index with its note) and the kinds of mistake by family.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

#include "class_results.h"
#include "pupil_history.h"
#include "question_exports.h"

namespace kalvero::classview {

// refusedFiles: files in the folder that are no results; notMatching:
// results whose marks do not match (its count is printed only when there
// are any); skippedFolders: folders that could not be read, each as shown
// (a line of them only when there are any). Where some row was a class
// test, the pages are landscape and the table has the test's three columns
// (display_texts.h). Throws PdfError when libharu fails and
// std::runtime_error when no font is installed.
QByteArray ClassSummaryPdf(const std::vector<ClassRow> &rows, const QString &folder, const QDateTime &now,
                           int refusedFiles = 0, int notMatching = 0, const QStringList &skippedFolders = {});
// With the per-question counts given, e.g. those of QuestionExportOf(rows).
QByteArray ClassSummaryPdf(const std::vector<ClassRow> &rows, const QuestionExport &questions, const QString &folder,
                           const QDateTime &now, int refusedFiles = 0, int notMatching = 0,
                           const QStringList &skippedFolders = {});

// One pupil's history on one A4 page, for a parents' meeting: their
// results in time order, the percentage over time as bars, the success by
// kind of question and their tests. The latest results where they are more
// than the page holds; a line says how many earlier ones are left out.
QByteArray PupilHistoryPdf(const PupilHistory &history, const QDateTime &now);

} // namespace kalvero::classview
