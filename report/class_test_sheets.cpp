// SPDX-License-Identifier: MIT
#include "class_test_sheets.h"

#include <cmath>
#include <cstdint>

#include "pdf_layout.h"
#include "pdf_sheet.h"
#include "report_texts.h"
#include "verdict_lines.h"

namespace kalvero {
namespace {

// Builds the answer key and the paper version of a class test as PDF bytes. Both set up the
// document with StartSheet first, since later writes select its fonts by index, then place the
// headings, the question grid and the closing lines. The grid code is shared and takes a callback
// for each slot's text, so a question stands at the same place on both sheets.
constexpr std::string_view kBlank = "____________";
constexpr std::string_view kShortBlank = "____";
constexpr PagePosition kPaperCode{215, 20};

void WriteClosingLines(PdfDocument &doc, const PageLayout &page, const TestSheetInput &input) {
  if (input.test.minutes) WriteSheetText(doc, kHelvetica, 12, page.time, TestTimeLine(input.test, input.number));
  WriteSheetText(doc, kTimesItalic, 12, page.criteria,
                 PdfCriteriaText(kFullQuizPoints, input.test.gradeLimits, input.number));
}

// The grid's solution line of every slot, in checking order.
template <typename LineOf> void WriteGrid(PdfDocument &doc, const GridLayout &grid, LineOf lineOf) {
  doc.SelectFont(kCourier, 14);
  doc.SetFillBlack();
  for (const int slot : kSlotOrder) {
    const int x = grid.textX + grid.columnWidth * GridColumnOf(slot);
    // A slot takes three line heights, 21 mm, of which only the first line is written here. Row 5
    // therefore starts at 50 + 7 * 3 * 5 = 155 mm, still above the summary at 183.
    const int y = grid.textY + grid.lineHeight * 3 * GridRowOf(slot);
    doc.WriteText(x, y, PageText(lineOf(slot)));
  }
}

// Leaves out the seconds when they are zero: 2700 gives "45 min", 80 gives "1 min 20 s".
std::string DurationText(std::int64_t seconds) {
  const std::string minutes = std::to_string(seconds / 60) + " min";
  return seconds % 60 == 0 ? minutes : minutes + " " + std::to_string(seconds % 60) + " s";
}

} // namespace

std::string TestTimeLine(const ClassTest &test, const NumberFormat &number) {
  if (!test.minutes) return {};
  std::string line = "Čas reševanja: " + std::to_string(*test.minutes) + " min";
  if (test.extraTime) {
    // Rounded up to the second, as the quiz counts the group's time.
    const auto seconds = static_cast<std::int64_t>(std::ceil(*test.minutes * 60.0 * test.extraTime->factor));
    line += "; skupina " + test.extraTime->group + " ima " + GeneralNumberText(test.extraTime->factor, number) +
            "-krat toliko časa (" + DurationText(seconds) + ")";
  }
  return line;
}

std::string PaperQuestionLine(const QuizTasks &tasks, int slot) {
  const std::string start = tasks.questionText[slot] + " = ";
  // The split slot is answered in three parts, so it gets three short blanks, each followed by its
  // own unit label.
  if (slot != kSplitSlot) return start + std::string(kBlank) + " " + tasks.unitLabel[slot];
  const std::string blank(kShortBlank);
  return start + blank + " " + tasks.unitLabel3[slot] + " " + blank + " " + tasks.unitLabel2[slot] + " " + blank + " " +
         tasks.unitLabel[slot];
}

std::string AnswerKeyBytes(const QuizTasks &tasks, const TestSheetInput &input) {
  const PageLayout page;
  PdfDocument doc;
  StartSheet(doc, input.applicationTitle, input.now, page);
  WriteSheetText(doc, kHelveticaBold, 23, page.title, "Pretvorbe merskih enot: rešitve");
  WriteSheetText(doc, kHelvetica, 20, page.name, "Preizkus " + input.test.code.Text());
  // The pupil sheet's solution lines, from a pass with every answer right.
  const GradedPass pass = RunPdfPass(tasks, CorrectAnswers(tasks, input.number), input.number, input.test.gradeLimits);
  WriteGrid(doc, page.grid, [&](int slot) { return PdfLineTexts(pass.records[slot], input.number)[0]; });
  WriteSheetText(doc, kHelveticaBold, 14, page.summary,
                 "Točk največ: " + FixedDecimalsText(kFullQuizPoints, 1, input.number) + " t");
  WriteClosingLines(doc, page, input);
  return doc.Bytes();
}

std::string PaperTestBytes(const QuizTasks &tasks, const TestSheetInput &input) {
  const PageLayout page;
  PdfDocument doc;
  StartSheet(doc, input.applicationTitle, input.now, page);
  WriteSheetText(doc, kHelveticaBold, 23, page.title, "Pretvorbe merskih enot");
  // The same code is printed on the answer key, which lets a teacher match the two sheets.
  WriteSheetText(doc, kHelveticaBold, 16, kPaperCode, "Preizkus " + input.test.code.Text());
  WriteSheetText(doc, kHelvetica, 20, page.name, "Ime, priimek in razred: ______________________________");
  WriteGrid(doc, page.grid, [&](int slot) { return PaperQuestionLine(tasks, slot); });
  WriteClosingLines(doc, page, input);
  return doc.Bytes();
}

} // namespace kalvero
