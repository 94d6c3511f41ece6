// SPDX-License-Identifier: MIT
#include "class_pdf.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "export_row.h"
#include "grade_names.h"
#include "pdf_document.h"
#include "pdf_texts.h"
#include "question_exports.h"

namespace kalvero::classview {
namespace {

// The landscape pages pass width and height swapped. Page sizes are in points, as are font sizes,
// while text, rules and boxes are placed in millimetres.
constexpr double kPageWidth = 595; // A4 portrait, points
constexpr double kPageHeight = 842;
// The left margin serves both page orientations. The right one holds for portrait pages; landscape
// tables bring their own.
constexpr double kLeftMm = 15;
constexpr double kRightMm = 195;

// Baselines, millimetres from the top.
constexpr double kFirstHeaderMm = 45; // below the title block of page 1
constexpr double kHeaderMm = 20;      // on the pages after it
// Distance from the header's baseline to the first row's. Writers add this minus one row step
// after the header, because their row loops step down before writing.
constexpr double kHeaderToRowMm = 6.5;
constexpr double kRowMm = 5;
constexpr double kLastRowMm = 278;
constexpr double kFooterMm = 289;
// Must cover the steps the summary takes after its last row: 9 + 6 + 6 = 21 mm down to the line
// with the unreadable files, with 1 mm to spare. Change it together with those steps, or PlanPages
// reserves the wrong space.
constexpr double kClosingMm = 22;    // the grade counts and the files left out
constexpr double kClosingLineMm = 6; // each line of them after the first
constexpr double kRowPoints = 9;
constexpr double kHeaderPoints = 9;

enum class Align { Left, Right };
// Cell limits in millimetres from the left page edge. The title is UTF-8, and null where the
// heading is worked out while writing, as for the mistake families.
struct Column {
  double leftMm;
  double rightMm;
  Align align;
  const char *title;
};
// Numbers right-aligned; between columns at least 2 mm stay empty.
constexpr std::array<Column, 8> kColumns = {{{15, 78, Align::Left, "Ime"},
                                             {81, 113, Align::Left, "Datum in čas"},
                                             {115, 131, Align::Right, "Čas"},
                                             {133, 143, Align::Right, "Prav."},
                                             {145, 154, Align::Right, "Nap."},
                                             {156, 167, Align::Right, "Točke"},
                                             {169, 181, Align::Right, "%"},
                                             {183, 195, Align::Right, "Ocena"}}};
// With a class test's three columns the page lies on its side.
constexpr std::array<Column, 11> kTestColumns = {{{15, 62, Align::Left, "Ime"},
                                                  {65, 97, Align::Left, "Datum in čas"},
                                                  {99, 115, Align::Right, "Čas"},
                                                  {117, 127, Align::Right, "Prav."},
                                                  {129, 138, Align::Right, "Nap."},
                                                  {140, 151, Align::Right, "Točke"},
                                                  {153, 165, Align::Right, "%"},
                                                  {167, 179, Align::Right, "Ocena"},
                                                  {183, 201, Align::Left, "Preizkus"},
                                                  {204, 222, Align::Left, "Ob izteku"},
                                                  {225, 282, Align::Left, "Dodatni čas"}}};

// A page of the summary's table: A4 portrait, or landscape for a test's columns.
struct TableLayout {
  double pageWidth; // points
  double pageHeight;
  double rightMm;
  // The lowest baseline a table row may take; RowsBelow fills a page down to it.
  double lastRowMm;
  double footerMm;
  std::span<const Column> columns;
};
constexpr TableLayout kPortrait{kPageWidth, kPageHeight, kRightMm, kLastRowMm, kFooterMm, kColumns};
// The page is 595 points high here, about 210 mm, so the last row and the footer sit higher than
// in portrait. The right edge at 282 mm is that of the last test column.
constexpr TableLayout kLandscape{kPageHeight, kPageWidth, 282, 191, 202, kTestColumns};

// Fits the text to the column first and measures the fitted bytes afterwards, so a right-aligned
// cell ends exactly at its right edge even when shortened. Neither the fitting nor the measuring
// is told a font, so the caller has to select it beforehand.
void WriteCell(PdfDocument &pdf, const Column &column, double yMm, const QString &text) {
  const QString fitted = Fitted(pdf, text, column.rightMm - column.leftMm);
  const std::string bytes = Utf8(fitted);
  const double x = column.align == Align::Left ? column.leftMm : column.rightMm - pdf.TextWidthMm(bytes);
  pdf.WriteText(x, yMm, bytes);
}

// QString::number ignores the system locale and writes a point without group separators, so the
// one replacement gives the Slovenian form on any machine: 12.5 with two decimals becomes "12,50".
QString Decimal(double value, int decimals) {
  return QString::number(value, 'f', decimals).replace(QLatin1Char('.'), QLatin1Char(','));
}

// Counts the row steps that fit after the first row, hence the added one. Portrait, page 1: (278 -
// 45 - 6.5) / 5 = 45.3, cut to 45, gives 46 rows, the last at 276.5 mm. Later portrait pages take
// 51. The first row must lie above the layout's last row, since a negative result has no meaning
// as size_t.
size_t RowsBelow(const TableLayout &layout, double headerMm) {
  return static_cast<size_t>((layout.lastRowMm - headerMm - kHeaderToRowMm) / kRowMm) + 1;
}

// An empty range means a page without table rows: page 1 of an empty class, or a page for the
// closing lines alone.
struct Page {
  size_t first = 0; // rows [first, end)
  size_t end = 0;
  double headerMm = kHeaderMm;
};

// Every row on some page, in order; the closing lines under the last rows,
// or on a page of their own when they do not fit there.
std::vector<Page> PlanPages(const TableLayout &layout, size_t rowCount, double closingMm) {
  std::vector<Page> pages;
  size_t next = 0;
  // The body runs once even for no rows, so there is always a first page and pages.back() below is
  // valid.
  do {
    const double header = pages.empty() ? kFirstHeaderMm : kHeaderMm;
    const size_t end = std::min(rowCount, next + RowsBelow(layout, header));
    pages.push_back({next, end, header});
    next = end;
  } while (next < rowCount);
  const Page &last = pages.back();
  // The count is turned into a double before 1 is taken off, so an empty page gives -1 and not a
  // wrapped size_t. The result is then 45 + 6.5 - 5 = 46.5 mm, exactly where the writer's y stands
  // after the header.
  const double lastRow = last.headerMm + kHeaderToRowMm + kRowMm * (static_cast<double>(last.end - last.first) - 1);
  // Keeps the closing lines at least 4 mm above the footer. In portrait with 22 mm to reserve, 43
  // rows end at 261.5 and 283.5 stays within 285, so one page is enough; 44 rows reach 288.5 and
  // add a page. The reference to the last page must not be used after this push, which may move
  // the pages.
  if (lastRow + closingMm > layout.footerMm - 4) pages.push_back({rowCount, rowCount, kHeaderMm});
  return pages;
}

// The page of the questions and the kinds of mistake: A4 landscape, its
// table as the per-question view has it, the discrimination index's notes
// under it, then the kinds by family.
constexpr double kQuestionsRightMm = 282;
constexpr double kQuestionsFooterMm = 202;
constexpr double kQuestionsHeaderMm = 36;
constexpr double kQuestionPoints = 8;
constexpr double kMistakeRowMm = 4.5;
constexpr std::array<Column, 9> kQuestionColumns = {{{15, 28, Align::Right, "Naloga"},
                                                     {31, 56, Align::Left, "Vrsta"},
                                                     {59, 100, Align::Left, "Vprašanje"},
                                                     {103, 132, Align::Left, "Pravilni odgovor"},
                                                     {135, 151, Align::Right, "Pravilno"},
                                                     {154, 165, Align::Right, "Delež"},
                                                     {168, 192, Align::Right, "Brez odgovora"},
                                                     {195, 257, Align::Left, "Najpogostejša napaka"},
                                                     {260, 282, Align::Right, "Razločevanje"}}};
// Kept apart from the family columns so that those can be indexed by the family's number.
constexpr Column kKindColumn = {15, 80, Align::Left, "Vrsta napake"};
// The families' counts, then the kind's total.
constexpr std::array<Column, kMistakeFamilyCount + 1> kFamilyColumns = {{{83, 103, Align::Right, nullptr},
                                                                         {106, 124, Align::Right, nullptr},
                                                                         {127, 145, Align::Right, nullptr},
                                                                         {148, 170, Align::Right, nullptr},
                                                                         {173, 193, Align::Right, nullptr},
                                                                         {196, 212, Align::Right, nullptr},
                                                                         {215, 243, Align::Right, nullptr},
                                                                         {246, 264, Align::Right, "Skupaj"}}};

// "Naloga 2", "Nalogi 2 in 5", "Naloge 2, 5 in 7": Slovenian has a dual.
QString QuestionsText(const std::vector<int> &numbers) {
  // Expects at least one number, because takeLast below needs an element. The notes passed in
  // start with one question each, so this holds.
  QStringList texts;
  for (const int number : numbers) texts << QString::number(number);
  if (texts.size() == 1) return QStringLiteral("Naloga ") + texts.front();
  const QString last = texts.takeLast();
  // The last number is already taken off, so one remaining text means two questions and the dual;
  // more than one means the plural.
  return (texts.size() == 1 ? QStringLiteral("Nalogi ") : QStringLiteral("Naloge ")) +
         texts.join(QStringLiteral(", ")) + QStringLiteral(" in ") + last;
}

// Works down the page with y as the baseline last written. It adds exactly one page, and the
// summary's page total counts on that.
void WriteQuestionsPage(PdfDocument &pdf, const Fonts &fonts, const QuestionExport &questions, int pageNumber,
                        int pageCount) {
  pdf.AddPage(kPageHeight, kPageWidth);
  pdf.SetFillBlack();
  const double width = kQuestionsRightMm - kLeftMm;
  pdf.SelectFont(fonts.bold, 16);
  pdf.WriteText(kLeftMm, 20, Utf8(QStringLiteral("Pretvorbe merskih enot – po nalogah")));
  int counted = 0;
  // The header shows the largest number of results behind any question; starting from 0 covers the
  // case without results.
  for (const QuestionStats &stats : questions.questions) counted = std::max(counted, stats.results);
  pdf.SelectFont(fonts.plain, 10);
  pdf.WriteText(kLeftMm, 27,
                Utf8(QStringLiteral("Šteto: ") +
                     CountText(counted, "rezultat", "rezultata", "rezultati", "rezultatov") +
                     QStringLiteral(" (zadnji rezultat vsakega učenca)")));
  pdf.SelectFont(fonts.plain, 8);
  const std::string pageText = Utf8(QStringLiteral("Stran %1 od %2").arg(pageNumber).arg(pageCount));
  pdf.WriteText(kQuestionsRightMm - pdf.TextWidthMm(pageText), kQuestionsFooterMm, pageText);

  double y = kQuestionsHeaderMm;
  pdf.SelectFont(fonts.bold, kQuestionPoints);
  for (const auto &column : kQuestionColumns) WriteCell(pdf, column, y, QString::fromUtf8(column.title));
  pdf.DrawRule(kLeftMm, kQuestionsRightMm, y + 1.8);
  // Leaves y 1.5 mm under the header, so the loop's first step of 5 mm puts row one at 42.5 mm.
  y += kHeaderToRowMm - kRowMm;
  pdf.SelectFont(fonts.plain, kQuestionPoints);
  // Each distinct note once, with the questions it is about.
  std::vector<std::pair<QString, std::vector<int>>> notes;
  for (int slot = 0; slot < results::kSlotCount; ++slot) {
    const QuestionStats &stats = questions.questions.at(static_cast<size_t>(slot));
    y += kRowMm;
    const auto share = RightShare(stats);
    // The kind gives way to its count.
    QString common;
    if (stats.commonKind) {
      // The count is measured first and its width taken from the column's 62 mm, so a long name is
      // shortened and the count survives. Index 7 has to remain the column of the most common
      // mistake.
      const QString count = QStringLiteral(": %1×").arg(stats.commonKindCount);
      const Column &column = kQuestionColumns[7];
      common = Fitted(pdf, QString::fromStdString(MistakeText(*stats.commonKind)),
                      column.rightMm - column.leftMm - pdf.TextWidthMm(Utf8(count))) +
               count;
    }
    // The order must match kQuestionColumns, as the loop below pairs them by index. Share and
    // discrimination are optional and leave their cells empty when absent. The share is rounded to
    // the nearest whole per cent, halves upwards: 0.625 shows as 63 %.
    const QString cells[] = {QString::number(QuestionNumber(slot)),
                             stats.topic,
                             stats.question,
                             stats.correct,
                             QStringLiteral("%1 od %2").arg(stats.right).arg(stats.results),
                             share ? QStringLiteral("%1 %").arg(std::lround(100 * *share)) : QString(),
                             QString::number(stats.blank),
                             common,
                             stats.discrimination ? Decimal(*stats.discrimination, 2) : QString()};
    for (size_t c = 0; c < kQuestionColumns.size(); ++c) WriteCell(pdf, kQuestionColumns[c], y, cells[c]);
    if (const QString note = DiscriminationNote(stats); !note.isEmpty()) {
      // Notes are matched by their full text, so questions with the same wording share one line.
      // Both the notes and the numbers within them keep the order of the slots.
      const auto known = std::find_if(notes.begin(), notes.end(), [&note](const auto &n) { return n.first == note; });
      if (known == notes.end())
        notes.push_back({note, {QuestionNumber(slot)}});
      else
        known->second.push_back(QuestionNumber(slot));
    }
  }
  pdf.SelectFont(fonts.plain, 9);
  y += 2;
  for (const auto &[note, numbers] : notes) {
    y += kRowMm;
    // Question numbers and note are fitted together as a single line, so each note takes one row
    // step.
    pdf.WriteText(kLeftMm, y, Utf8(Fitted(pdf, QuestionsText(numbers) + QStringLiteral(": ") + note, width)));
  }

  const MistakeCounts &counts = questions.mistakes;
  y += 10;
  pdf.SelectFont(fonts.bold, 11);
  pdf.WriteText(kLeftMm, y, Utf8(QStringLiteral("Vrste napak po družinah nalog")));
  const std::vector<MistakeKind> kinds = CountedKinds(counts);
  // Without counted mistakes a sentence replaces the table, and the page ends here.
  if (kinds.empty()) {
    y += 6;
    pdf.SelectFont(fonts.plain, 9);
    pdf.WriteText(kLeftMm, y, Utf8(QStringLiteral("Ni napačnih odgovorov.")));
    return;
  }
  y += 7;
  pdf.SelectFont(fonts.bold, kQuestionPoints);
  WriteCell(pdf, kKindColumn, y, QString::fromUtf8(kKindColumn.title));
  // The headings come from FamilyNameText, since the titles in kFamilyColumns are null except for
  // the total's. The family's enum value doubles as its column index, so the two orders must
  // agree.
  for (int family = 0; family < kMistakeFamilyCount; ++family)
    WriteCell(pdf, kFamilyColumns.at(static_cast<size_t>(family)), y,
              FamilyNameText(static_cast<MistakeFamily>(family)));
  WriteCell(pdf, kFamilyColumns.back(), y, QString::fromUtf8(kFamilyColumns.back().title));
  pdf.DrawRule(kLeftMm, kFamilyColumns.back().rightMm, y + 1.8);
  // Uses this table's own row step: 6.5 - 4.5 = 2 mm here, then 4.5 mm in writeCounts, puts the
  // first row 6.5 mm below the header.
  y += kHeaderToRowMm - kMistakeRowMm;
  pdf.SelectFont(fonts.plain, kQuestionPoints);
  // Writes one row in the font selected at the time and moves y down itself, as y is captured by
  // reference. The kinds and the closing total share it; they differ in how a family's count is
  // looked up.
  const auto writeCounts = [&](const QString &name, const auto &countOf, int total) {
    y += kMistakeRowMm;
    WriteCell(pdf, kKindColumn, y, name);
    for (int family = 0; family < kMistakeFamilyCount; ++family) {
      const int count = countOf(static_cast<MistakeFamily>(family));
      // A zero stays out: the counts that matter stand out.
      WriteCell(pdf, kFamilyColumns.at(static_cast<size_t>(family)), y, count > 0 ? QString::number(count) : QString());
    }
    // The total is handed in, not added up from the cells, and is printed even when it is zero.
    WriteCell(pdf, kFamilyColumns.back(), y, QString::number(total));
  };
  // Sums the totals of the listed kinds for the bottom right cell, while the other cells of the
  // last row come from ByFamily.
  int all = 0;
  for (const MistakeKind kind : kinds) {
    const auto &byFamily = counts.byKindAndFamily.at(static_cast<size_t>(kind));
    writeCounts(
        KindNameText(kind), [&byFamily](MistakeFamily family) { return byFamily.at(static_cast<size_t>(family)); },
        counts.ByKind(kind));
    all += counts.ByKind(kind);
  }
  pdf.DrawRule(kLeftMm, kFamilyColumns.back().rightMm, y + 1.5);
  // The extra millimetre keeps the bold total clear of the rule: its baseline comes 5.5 mm below
  // the last kind's, 4 mm below the rule.
  y += 1;
  pdf.SelectFont(fonts.bold, kQuestionPoints);
  writeCounts(
      QStringLiteral("Skupaj"), [&counts](MistakeFamily family) { return counts.ByFamily(family); }, all);
}

} // namespace

// Works out the question statistics from the same rows and passes them on; a caller that already
// has them can use the other overload directly.
QByteArray ClassSummaryPdf(const std::vector<ClassRow> &classRows, const QString &folder, const QDateTime &now,
                           int refusedFiles, int notMatching, const QStringList &skippedFolders) {
  return ClassSummaryPdf(classRows, QuestionExportOf(classRows), folder, now, refusedFiles, notMatching,
                         skippedFolders);
}

// Plans all pages before drawing, because each footer names the total. Then come the table pages,
// the closing lines under the last rows or on their own page, and finally the page of the
// questions.
QByteArray ClassSummaryPdf(const std::vector<ClassRow> &classRows, const QuestionExport &questions,
                           const QString &folder, const QDateTime &now, int refusedFiles, int notMatching,
                           const QStringList &skippedFolders) {
  // These rows are read side by side with classRows under the same index below, so both must have
  // the same length and order.
  const std::vector<ExportRow> rows = ExportRowsOf(classRows);
  // The test's columns only where some row was a test: any other summary is as it always was.
  const bool withTest = AnyHasTest(classRows);
  const TableLayout &layout = withTest ? kLandscape : kPortrait;
  const std::span<const Column> columns = layout.columns;
  const double rightMm = layout.rightMm;
  PdfDocument pdf;
  const Fonts fonts = StartDocument(pdf, "Pregled razreda", now);
  const auto [plain, bold] = fonts;

  // The reserved height grows from 22 to 28 mm when skipped folders need a line of their own. The
  // condition has to stay the same as the one that writes that line.
  const std::vector<Page> pages =
      PlanPages(layout, rows.size(), kClosingMm + (skippedFolders.isEmpty() ? 0 : kClosingLineMm));
  // Declared outside the loop because the closing lines continue from where the last page's rows
  // ended.
  double y = 0;
  for (size_t pageIndex = 0; pageIndex < pages.size(); ++pageIndex) {
    const Page &page = pages[pageIndex];
    pdf.AddPage(layout.pageWidth, layout.pageHeight);
    pdf.SetFillBlack();
    if (pageIndex == 0) {
      pdf.SelectFont(bold, 16);
      pdf.WriteText(kLeftMm, 20, Utf8(QStringLiteral("Pretvorbe merskih enot – pregled razreda")));
      pdf.SelectFont(plain, 10);
      const QString label = QStringLiteral("Mapa z rezultati: ");
      // The label's width is taken off the space first, so only the folder is shortened.
      const double labelMm = pdf.TextWidthMm(Utf8(label));
      pdf.WriteText(kLeftMm, 28, Utf8(label + Fitted(pdf, folder, rightMm - kLeftMm - labelMm, true)));
      pdf.WriteText(kLeftMm, 34,
                    Utf8(QStringLiteral("Izvoženo: ") + DateTimeText(now) + QStringLiteral(", ") +
                         CountText(static_cast<int>(rows.size()), "rezultat", "rezultata", "rezultati", "rezultatov")));
    }
    pdf.SelectFont(plain, 8);
    // The added one is the page of the questions, which PlanPages does not know about.
    const std::string pageText = Utf8(QStringLiteral("Stran %1 od %2").arg(pageIndex + 1).arg(pages.size() + 1));
    pdf.WriteText(rightMm - pdf.TextWidthMm(pageText), layout.footerMm, pageText);

    y = page.headerMm;
    // An empty class still gets its table header on page 1, while a page that holds just the
    // closing lines gets none.
    if (page.first < page.end || pageIndex == 0) {
      pdf.SelectFont(bold, kHeaderPoints);
      for (const auto &column : columns) WriteCell(pdf, column, y, QString::fromUtf8(column.title));
      pdf.DrawRule(kLeftMm, rightMm, y + 1.8);
      y += kHeaderToRowMm - kRowMm;
    }
    pdf.SelectFont(plain, kRowPoints);
    for (size_t i = page.first; i < page.end; ++i) {
      y += kRowMm;
      const ExportRow &row = rows[i];
      // The attempt stays whole; the name gives way.
      QString attempt = row.attempts > 1 ? QStringLiteral(" (%1/%2)").arg(row.attempt).arg(row.attempts) : QString();
      if (!row.matching) attempt += QStringLiteral(" (ne ujema se)"); // not in the counts below
      const Column &nameColumn = columns[0];
      // The name gets what the attempt and the mismatch mark leave of its column, measured in the
      // row font selected above the loop.
      const double nameMm = nameColumn.rightMm - nameColumn.leftMm - pdf.TextWidthMm(Utf8(attempt));
      const ClassRow &classRow = classRows[i];
      // Always eleven cells in the order of kTestColumns, whose first eight match kColumns. In
      // portrait the loop stops after eight, so the empty test cells are not written.
      const QString cells[] = {Fitted(pdf, row.name, nameMm) + attempt,
                               row.finished.toString(QStringLiteral("d. M. yyyy hh:mm")),
                               row.elapsedText,
                               QString::number(row.correct),
                               QString::number(row.wrong),
                               Decimal(row.points, 1),
                               Decimal(row.percent, 2),
                               QString::number(row.grade),
                               withTest ? TestCodeText(classRow) : QString(),
                               withTest ? HandedInByLimitText(classRow) : QString(),
                               withTest ? ExtraTimeText(classRow) : QString()};
      for (size_t c = 0; c < columns.size(); ++c) WriteCell(pdf, columns[c], y, cells[c]);
    }
  }
  // On a page of their own the closing lines start near the top: 12 + 9 = 21 mm. The check on the
  // page count leaves out an empty class, whose single page has a header for them to follow.
  if (pages.back().first == pages.back().end && pages.size() > 1) y = kHeaderMm - 8;

  const ClassSummary summary = SummaryOf(classRows);
  y += 9;
  pdf.SelectFont(bold, 11);
  pdf.WriteText(kLeftMm, y,
                Utf8(QStringLiteral("Ocene (zadnji rezultat vsakega učenca, %1):")
                         .arg(CountText(summary.pupils, "učenec", "učenca", "učenci", "učencev"))));
  y += 6;
  pdf.SelectFont(plain, 10);
  double x = kLeftMm;
  for (int grade = 1; grade <= 5; ++grade) {
    // The words are a string_view, which need not end in a null byte, so their length is passed
    // along.
    const std::string_view words = GradeNameOf(grade).words;
    const std::string count = Utf8(QStringLiteral("%1 (%2): %3")
                                       .arg(QString::fromUtf8(words.data(), static_cast<qsizetype>(words.size())))
                                       .arg(grade)
                                       .arg(summary.grades.at(static_cast<size_t>(grade - 1))));
    pdf.WriteText(x, y, count);
    // The counts have no fixed columns: each starts 6 mm after the measured end of the one before.
    x += pdf.TextWidthMm(count) + 6;
  }
  y += 6;
  QString skipped = QStringLiteral("Neberljive datoteke (niso v pregledu): %1").arg(refusedFiles);
  if (notMatching > 0) skipped += QStringLiteral(" · neujemajoči se rezultati: %1").arg(notMatching);
  pdf.WriteText(kLeftMm, y, Utf8(skipped));
  if (!skippedFolders.isEmpty()) {
    // This is the step that the additional kClosingLineMm in the page plan pays for.
    y += kClosingLineMm;
    const QString label = QStringLiteral("Neberljive mape (niso v pregledu): ");
    const double labelMm = pdf.TextWidthMm(Utf8(label));
    pdf.WriteText(kLeftMm, y,
                  Utf8(label + Fitted(pdf, skippedFolders.join(QStringLiteral("; ")), rightMm - kLeftMm - labelMm)));
  }
  // Page number and total are the same because this page is the last; the total equals the one in
  // the earlier footers.
  WriteQuestionsPage(pdf, fonts, questions, static_cast<int>(pages.size()) + 1, static_cast<int>(pages.size()) + 1);

  const std::string bytes = pdf.Bytes();
  // QByteArray copies the bytes, so the result outlives the local string.
  return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Everything goes on a single portrait page: the chart takes at most 40 bars, and the list of
// results is cut to the space left under the blocks above it.
QByteArray PupilHistoryPdf(const PupilHistory &history, const QDateTime &now) {
  PdfDocument pdf;
  const auto [plain, bold] = StartDocument(pdf, "Zgodovina učenca", now);
  pdf.AddPage(kPageWidth, kPageHeight);
  pdf.SetFillBlack();
  const double width = kRightMm - kLeftMm;

  pdf.SelectFont(bold, 16);
  pdf.WriteText(kLeftMm, 20, Utf8(QStringLiteral("Pretvorbe merskih enot – zgodovina učenca")));
  pdf.SelectFont(bold, 12);
  pdf.WriteText(kLeftMm, 28, Utf8(Fitted(pdf, history.label, width)));
  pdf.SelectFont(plain, 10);
  pdf.WriteText(
      kLeftMm, 34,
      Utf8(QStringLiteral("Izvoženo: ") + DateTimeText(now) + QStringLiteral(", ") +
           CountText(static_cast<int>(history.rows.size()), "rezultat", "rezultata", "rezultati", "rezultatov")));

  // The percentage over time: one bar per matching result, oldest left.
  std::vector<const ClassRow *> counted;
  // The pointers refer into history.rows, which stays unchanged during the call. Results with a
  // mismatch get no bar but still appear in the list below.
  for (const ClassRow &row : history.rows)
    if (row.mismatch.isEmpty()) counted.push_back(&row);
  constexpr size_t kMaxBars = 40;
  // Drops from the front, so the newest stay: of 45 results the first five go.
  if (counted.size() > kMaxBars) counted.erase(counted.begin(), counted.end() - kMaxBars);
  pdf.SelectFont(bold, 11);
  pdf.WriteText(kLeftMm, 44, Utf8(QStringLiteral("Odstotek skozi čas")));
  constexpr double kChartTopMm = 48;
  constexpr double kChartMm = 40;
  pdf.SelectFont(plain, 7);
  for (const int percent : {0, 50, 100}) {
    // Turns the scale over, since y grows downwards: 100 % lies at 48 mm, 50 % at 68 and 0 % at
    // 88.
    const double y = kChartTopMm + kChartMm * (100 - percent) / 100.0;
    pdf.DrawRule(kLeftMm + 8, kRightMm, y);
    const std::string label = Utf8(QStringLiteral("%1 %").arg(percent));
    // The labels end 1 mm before the rules and the bars' area begin; the added millimetre lowers
    // the baseline so the text sits level with its rule.
    pdf.WriteText(kLeftMm + 7 - pdf.TextWidthMm(label), y + 1, label);
  }
  // At least ten slots are assumed, which avoids a division by zero for no results and keeps a few
  // bars from growing wide. Up to ten results get 17.2 mm each, forty get 4.3 mm.
  const double slotMm = (width - 8) / static_cast<double>(std::max<size_t>(counted.size(), 10));
  for (size_t i = 0; i < counted.size(); ++i) {
    // The clamp keeps a bar inside the chart whatever the stored percentage is. 75 % gives 30 mm,
    // so the box starts at 58 mm and ends on the 0 % line.
    const double height = kChartMm * std::clamp(counted[i]->result().totals.percent, 0.0, 100.0) / 100.0;
    // The bar fills the middle 60 % of its slot, leaving a fifth free on either side.
    pdf.FillBox(kLeftMm + 8 + slotMm * (static_cast<double>(i) + 0.2), kChartTopMm + kChartMm - height, slotMm * 0.6,
                height);
  }

  // Success by kind of question.
  double y = kChartTopMm + kChartMm + 10;
  pdf.SelectFont(bold, 11);
  pdf.WriteText(kLeftMm, y, Utf8(QStringLiteral("Uspeh po vrsti nalog")));
  pdf.SelectFont(plain, 10);
  y += 6;
  double x = kLeftMm;
  for (int kind = 0; kind < kKindCount; ++kind) {
    const int asked = history.asked.at(static_cast<size_t>(kind));
    const int right = history.right.at(static_cast<size_t>(kind));
    // A kind that was never asked shows a dash instead of dividing by zero. The division is in
    // whole numbers and cuts off the remainder: 2 of 3 shows as 66 %.
    const QString share = asked > 0 ? QStringLiteral("%1 %").arg(100 * right / asked) : QStringLiteral("–");
    const std::string text =
        Utf8(QStringLiteral("%1: %2/%3 (%4)").arg(KindName(kind)).arg(right).arg(asked).arg(share));
    // Checked before writing, so an entry that would pass the right margin moves whole to the next
    // line. That pushes everything below down by 5 mm.
    if (x + pdf.TextWidthMm(text) > kRightMm) {
      x = kLeftMm;
      y += 5;
    }
    pdf.WriteText(x, y, text);
    x += pdf.TextWidthMm(text) + 5;
  }
  y += 6;
  pdf.WriteText(
      kLeftMm, y,
      Utf8(Fitted(pdf,
                  QStringLiteral("Preizkusi: ") +
                      (history.tests.isEmpty() ? QStringLiteral("–") : history.tests.join(QStringLiteral(", "))),
                  width)));

  // The results, oldest first; where they do not fit, the latest.
  y += 10;
  constexpr std::array<Column, 6> kHistoryColumns = {{{15, 50, Align::Left, "Datum in čas"},
                                                      {52, 75, Align::Left, "Preizkus"},
                                                      {77, 90, Align::Right, "Točke"},
                                                      {92, 106, Align::Right, "%"},
                                                      {108, 123, Align::Right, "Ocena"},
                                                      {126, 195, Align::Left, "Opomba"}}};
  pdf.SelectFont(bold, kHeaderPoints);
  for (const auto &column : kHistoryColumns) WriteCell(pdf, column, y, QString::fromUtf8(column.title));
  pdf.DrawRule(kLeftMm, kRightMm, y + 1.8);
  y += kHeaderToRowMm - kRowMm;
  // Depends on where the blocks above ended, so it must be worked out after the header. With the
  // kinds on one line y is 121.5, and 156.5 / 5 gives 31 rows, the last at 276.5 mm.
  const auto fits = static_cast<size_t>((kLastRowMm - y) / kRowMm);
  // When rows are left out, the line that says how many takes one place itself, hence the added
  // one. With 40 results and room for 31, first is 10: one line for the ten earlier results and 30
  // rows.
  size_t first = history.rows.size() > fits ? history.rows.size() - fits + 1 : 0;
  pdf.SelectFont(plain, kRowPoints);
  if (first > 0) {
    y += kRowMm;
    pdf.WriteText(kLeftMm, y,
                  Utf8(QStringLiteral("… prej še ") +
                       CountText(static_cast<int>(first), "rezultat", "rezultata", "rezultati", "rezultatov")));
  }
  for (size_t i = first; i < history.rows.size(); ++i) {
    const ClassRow &row = history.rows[i];
    y += kRowMm;
    const auto &totals = row.result().totals;
    // Six cells in the order of kHistoryColumns. A result without a test leaves the test's cell
    // empty.
    const QString cells[] = {row.finished.toString(QStringLiteral("d. M. yyyy hh:mm")),
                             row.result().test ? QString::fromStdString(row.result().test->code) : QString(),
                             Decimal(totals.points, 1),
                             Decimal(totals.percent, 2),
                             QString::number(totals.grade),
                             NoteText(row)};
    for (size_t c = 0; c < kHistoryColumns.size(); ++c) WriteCell(pdf, kHistoryColumns[c], y, cells[c]);
  }
  pdf.SelectFont(plain, 8);
  // The text can be fixed because this document adds just one page.
  const std::string pageText = Utf8(QStringLiteral("Stran 1 od 1"));
  pdf.WriteText(kRightMm - pdf.TextWidthMm(pageText), kFooterMm, pageText);

  const std::string bytes = pdf.Bytes();
  return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

} // namespace kalvero::classview
