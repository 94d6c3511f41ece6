// SPDX-License-Identifier: MIT
#include "class_test_sheets.h"

#include "pdf_layout.h"
#include "pdf_sheet.h"
#include "report_texts.h"
#include "verdict_lines.h"

namespace kalvero {
namespace {

constexpr std::string_view kBlank = "____________";
constexpr std::string_view kShortBlank = "____";
constexpr PagePosition kPaperCode{215, 20};

void WriteClosingLines(PdfDocument &doc, const PageLayout &page, const TestSheetInput &input) {
  if (input.test.minutes) {
    WriteSheetText(doc, kHelvetica, 12, page.time, "Čas reševanja: " + std::to_string(*input.test.minutes) + " min");
  }
  WriteSheetText(doc, kTimesItalic, 12, page.criteria,
                 PdfCriteriaText(kFullQuizPoints, input.test.gradeLimits, input.number));
}

// The grid's solution line of every slot, in checking order.
template <typename LineOf> void WriteGrid(PdfDocument &doc, const GridLayout &grid, LineOf lineOf) {
  doc.SelectFont(kCourier, 14);
  doc.SetFillBlack();
  for (const int slot : kSlotOrder) {
    const int x = grid.textX + grid.columnWidth * GridColumnOf(slot);
    const int y = grid.textY + grid.lineHeight * 3 * GridRowOf(slot);
    doc.WriteText(x, y, PageText(lineOf(slot)));
  }
}

} // namespace

std::string PaperQuestionLine(const QuizTasks &tasks, int slot) {
  const std::string start = tasks.questionText[slot] + " = ";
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
  WriteSheetText(doc, kHelveticaBold, 16, kPaperCode, "Preizkus " + input.test.code.Text());
  WriteSheetText(doc, kHelvetica, 20, page.name, "Ime, priimek in razred: ______________________________");
  WriteGrid(doc, page.grid, [&](int slot) { return PaperQuestionLine(tasks, slot); });
  WriteClosingLines(doc, page, input);
  return doc.Bytes();
}

} // namespace kalvero
