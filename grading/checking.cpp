#include "checking.h"

#include <initializer_list>

#include "answer_reading.h"
#include "html_text.h"

namespace kalvero {
namespace {

std::string Join(std::initializer_list<std::string_view> pieces) {
  std::size_t size = 0;
  for (const auto piece : pieces) size += piece.size();
  std::string out;
  out.reserve(size);
  for (const auto piece : pieces) out += piece;
  return out;
}

constexpr double kSplitPartPoints = 0.5;
constexpr double kSplitPoints = 3 * kSplitPartPoints;

} // namespace

CheckingPass::Single CheckingPass::JudgeSingle(int slot, std::string_view typed) {
  Single single{DecimalAnswerText(typed, format_), false};
  const double value = ParseDecimal(single.answerText, format_);
  single.right = GeneralNumberText(value, format_) == GeneralNumberText(tasks_.answerValue[slot], format_);
  if (single.right) {
    ++state_.correctCount;
    state_.points += 1;
  } else {
    ++state_.wrongCount;
  }
  return single;
}

bool CheckingPass::JudgeSplit(int slot, const SplitAnswer &answer) {
  const bool parts[] = {
      ParseWhole(answer.high) == tasks_.answerHigh[slot],
      ParseWhole(answer.mid) == tasks_.answerMid[slot],
      ParseWhole(answer.low) == tasks_.answerValue[slot],
  };
  bool all = true;
  for (const bool part : parts) {
    if (part) state_.points += kSplitPartPoints;
    all = all && part;
  }
  if (all) {
    ++state_.correctCount;
  } else {
    ++state_.wrongCount;
  }
  return all;
}

void CheckingPass::CheckAnswerCell(int slot, std::string_view answerText, std::vector<std::string> &lines) {
  const Single single = JudgeSingle(slot, answerText);
  const std::string &unit = tasks_.unitLabel[slot];
  lines.push_back(
      Join({"<td><p>", tasks_.questionText[slot], " = ", HtmlEscaped(single.answerText), " ", unit, "<br>"}));
  lines.push_back(Join({"Odgovor: &nbsp ", PlainNumberText(tasks_.answerValue[slot], format_), " ", unit,
                        single.right ? " &nbsp Pravilno!</p>" : " &nbsp  Napačno!</p>"}));
  lines.push_back("<p></p></td>");
}

void CheckingPass::CheckSplitCell(int slot, const SplitAnswer &answer, std::vector<std::string> &lines) {
  const bool right = JudgeSplit(slot, answer);
  const std::string &u = tasks_.unitLabel[slot];
  const std::string &u2 = tasks_.unitLabel2[slot];
  const std::string &u3 = tasks_.unitLabel3[slot];
  lines.push_back(Join({"<td><p>", tasks_.questionText[slot], " = ", HtmlEscaped(answer.high), " ", u3, " ",
                        HtmlEscaped(answer.mid), " ", u2, " ", HtmlEscaped(answer.low), " ", u, "<br>"}));
  lines.push_back(Join({"Odgovor: &nbsp ", PlainNumberText(tasks_.answerHigh[slot], format_), " ", u3, " ",
                        PlainNumberText(tasks_.answerMid[slot], format_), " ", u2, " ",
                        PlainNumberText(tasks_.answerValue[slot], format_), " ", u,
                        right ? " &nbsp Pravilno!" : " &nbsp Napačno!", "</p><p></p></td>"}));
}

void CheckingPass::Place(std::string text, int row, int lineInRow, int column, const GridLayout &grid,
                         std::vector<PlacedLine> &lines) const {
  const int x = grid.textX + grid.columnWidth * column;
  const int y = grid.textY + grid.lineHeight * (3 * row + lineInRow);
  lines.push_back({std::move(text), row, column, x, y});
}

void CheckingPass::CheckAnswerLines(int slot, std::string_view answerText, int column, const GridLayout &grid,
                                    std::vector<PlacedLine> &lines) {
  const Single single = JudgeSingle(slot, answerText);
  state_.maxPoints += 1;
  const std::string &unit = tasks_.unitLabel[slot];
  const int row = slot > 4 ? slot - 5 : slot;
  Place(Join({tasks_.questionText[slot], " = ", PlainNumberText(tasks_.answerValue[slot], format_), " ", unit, " "}),
        row, 0, column, grid, lines);
  Place(Join({"Odgovor: ", single.answerText, " ", unit, single.right ? " Pravilno!" : " Napacno!"}), row, 1, column,
        grid, lines);
}

void CheckingPass::CheckSplitLines(int slot, const SplitAnswer &answer, int column, const GridLayout &grid,
                                   std::vector<PlacedLine> &lines) {
  const bool right = JudgeSplit(slot, answer);
  state_.maxPoints += kSplitPoints;
  const std::string &u = tasks_.unitLabel[slot];
  const std::string &u2 = tasks_.unitLabel2[slot];
  const std::string &u3 = tasks_.unitLabel3[slot];
  const int row = slot - 6;
  Place(Join({tasks_.questionText[slot], " = ", PlainNumberText(tasks_.answerHigh[slot], format_), " ", u3, " ",
              PlainNumberText(tasks_.answerMid[slot], format_), " ", u2, " ",
              PlainNumberText(tasks_.answerValue[slot], format_), " ", u}),
        row, 0, column, grid, lines);
  Place(Join({"Odgovor: ", answer.high, " ", u3, " ", answer.mid, " ", u2, " ", answer.low, " ", u,
              right ? " Pravilno! " : " Napacno! "}),
        row, 1, column, grid, lines);
}

int GradeOf(double percent) {
  if (percent >= 90) return 5;
  if (percent >= 78) return 4;
  if (percent >= 64) return 3;
  if (percent >= 45) return 2;
  return 1;
}

std::string_view HtmlGradeText(int grade) {
  switch (grade) {
  case 5: return "  Ocena: Odlično(5)";
  case 4: return "Ocena: Pravdobro(4)";
  case 3: return "Ocena: Dobro(3)";
  case 2: return "Ocena: Zadostno(2)";
  default: return "Ocena: Nezadostno(1)";
  }
}

std::string_view PdfGradeText(int grade) {
  switch (grade) {
  case 5: return "Ocena: Odlicno(5)";
  case 4: return "Ocena: Pravdobro(4)";
  case 3: return "Ocena: Dobro(3)";
  case 2: return "Ocena: Zadostno(2)";
  default: return "Ocena: Nezadostno(1)";
  }
}

std::array<double, 4> CriteriaPoints(double maxPoints) {
  return {maxPoints * 0.45, maxPoints * 0.64, maxPoints * 0.78, maxPoints * 0.9};
}

int GridColumnOf(int slot) { return (slot >= 5 && slot <= 9) || slot == kSplitSlot ? 1 : 0; }

HtmlPassResult RunHtmlPass(const QuizTasks &tasks, const TypedAnswers &answers, const NumberFormat &format) {
  HtmlPassResult result;
  CheckingPass pass(tasks, format);
  for (const int slot : kSlotOrder) {
    if (slot == kSplitSlot) {
      pass.CheckSplitCell(slot, answers.split, result.cells[slot]);
    } else {
      pass.CheckAnswerCell(slot, answers.single[slot], result.cells[slot]);
    }
  }
  result.state = pass.state();
  result.state.percent = result.state.points * 100 / kFullQuizPoints;
  result.grade = GradeOf(result.state.percent);
  return result;
}

PdfPassResult RunPdfPass(const QuizTasks &tasks, const TypedAnswers &answers, const NumberFormat &format,
                         const GridLayout &grid) {
  PdfPassResult result;
  result.lines.reserve(2 * kSlotCount);
  CheckingPass pass(tasks, format);
  for (const int slot : kSlotOrder) {
    if (slot == kSplitSlot) {
      pass.CheckSplitLines(slot, answers.split, GridColumnOf(slot), grid, result.lines);
    } else {
      pass.CheckAnswerLines(slot, answers.single[slot], GridColumnOf(slot), grid, result.lines);
    }
  }
  result.state = pass.state();
  result.state.percent = result.state.points * 100 / result.state.maxPoints;
  result.grade = GradeOf(result.state.percent);
  return result;
}

SummaryTexts SummaryTextsOf(const PassState &state, const NumberFormat &format) {
  return {std::to_string(state.correctCount), std::to_string(state.wrongCount),
          FixedDecimalsText(state.points, 1, format), FixedDecimalsText(state.percent, 2, format)};
}

TypedAnswers CorrectAnswers(const QuizTasks &tasks, const NumberFormat &format) {
  TypedAnswers answers;
  for (int slot = 0; slot < kSplitSlot; ++slot) answers.single[slot] = PlainNumberText(tasks.answerValue[slot], format);
  answers.split = {.high = PlainNumberText(tasks.answerHigh[kSplitSlot], format),
                   .mid = PlainNumberText(tasks.answerMid[kSplitSlot], format),
                   .low = PlainNumberText(tasks.answerValue[kSplitSlot], format)};
  return answers;
}

} // namespace kalvero
