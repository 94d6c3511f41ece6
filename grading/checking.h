#pragma once

// Judging a quiz and the verdict lines it yields for both reports.
//
// The finish command grades the quiz twice over the same typed answers: the
// HTML pass yields each slot's table cell, the PDF pass yields each slot's
// two grid lines with their places on the page. A CheckingPass holds one
// pass's counters; its four Check routines judge one slot each, update the
// counters and append the slot's lines. RunHtmlPass and RunPdfPass run a
// whole pass in the slot order and add the percentage and the grade.
//
// Slots 0-10 take one decimal answer worth 1 point, right when its general
// number text equals the correct answer's. Slot 11 takes three whole
// numbers worth 0.5 each and counts as right only with all three.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "number_text.h"
#include "quiz_tasks.h"

namespace kalvero {

struct PassState {
  std::int32_t correctCount = 0;
  std::int32_t wrongCount = 0;
  double points = 0;
  double maxPoints = 0; // summed by the PDF pass only
  double percent = 0;
};

// The three fields of the time split, as typed, in screen order (largest
// unit first) while the slot tables keep the smallest first. Build it with
// designated initialisers, {.high = ..., .mid = ..., .low = ...}, so the
// parts cannot be swapped silently.
struct SplitAnswer {
  std::string high; // txtP14, compared with answerHigh
  std::string mid;  // txtP13, compared with answerMid
  std::string low;  // txtP12, compared with answerValue
};

// Everything the pupil typed into the answer fields.
struct TypedAnswers {
  std::array<std::string, kSplitSlot> single; // txtP0 to txtP10
  SplitAnswer split;
};

// Where the PDF grid starts, in whole millimetres from the page's top left.
struct GridLayout {
  int textX = 20;
  int textY = 50;
  int lineHeight = 7;
  int columnWidth = 120;
};

struct PlacedLine {
  std::string text;
  int row = 0;
  int column = 0;
  int x = 0; // millimetres
  int y = 0; // baseline, millimetres from the top
};

// The pass keeps a reference to the quiz it judges (it is large and outlives
// every pass) and its own copy of the number format.
class CheckingPass {
public:
  CheckingPass(const QuizTasks &tasks, NumberFormat format) : tasks_(tasks), format_(std::move(format)) {}
  CheckingPass(QuizTasks &&, NumberFormat) = delete; // a temporary quiz would dangle

  // HTML cells: three lines for slots 0-10, two for the split.
  void CheckAnswerCell(int slot, std::string_view answerText, std::vector<std::string> &lines);
  void CheckSplitCell(int slot, const SplitAnswer &answer, std::vector<std::string> &lines);

  // PDF grid: the solution line, then the answer line with the verdict.
  void CheckAnswerLines(int slot, std::string_view answerText, int column, const GridLayout &grid,
                        std::vector<PlacedLine> &lines);
  void CheckSplitLines(int slot, const SplitAnswer &answer, int column, const GridLayout &grid,
                       std::vector<PlacedLine> &lines);

  const PassState &state() const { return state_; }

private:
  struct Single {
    std::string answerText; // as typed, first "." turned into the decimal separator
    bool right;
  };
  Single JudgeSingle(int slot, std::string_view typed);
  bool JudgeSplit(int slot, const SplitAnswer &answer); // right in all three parts
  void Place(std::string text, int row, int lineInRow, int column, const GridLayout &grid,
             std::vector<PlacedLine> &lines) const;

  const QuizTasks &tasks_;
  NumberFormat format_;
  PassState state_;
};

// The grade 1-5 of a percentage; a bound belongs to the higher grade.
int GradeOf(double percent);
std::string_view HtmlGradeText(int grade);
std::string_view PdfGradeText(int grade);

inline constexpr double kFullQuizPoints = 12.5;

// The points needed for grades 2, 3, 4 and 5.
std::array<double, 4> CriteriaPoints(double maxPoints);

// The column of a slot in the PDF grid.
int GridColumnOf(int slot);

struct HtmlPassResult {
  SlotTable<std::vector<std::string>> cells; // each slot's cell lines
  PassState state;                           // percent of 12.5 points
  int grade = 1;
};
HtmlPassResult RunHtmlPass(const QuizTasks &tasks, const TypedAnswers &answers, const NumberFormat &format);

struct PdfPassResult {
  std::vector<PlacedLine> lines; // 24, in checking order
  PassState state;               // percent of maxPoints
  int grade = 1;
};
PdfPassResult RunPdfPass(const QuizTasks &tasks, const TypedAnswers &answers, const NumberFormat &format,
                         const GridLayout &grid = {});

// The forms the summary lines print the totals in.
struct SummaryTexts {
  std::string correct;
  std::string wrong;
  std::string points;  // one decimal, cut
  std::string percent; // two decimals, cut
};
SummaryTexts SummaryTextsOf(const PassState &state, const NumberFormat &format);

// Every correct answer in the plain text a pupil would type: what test mode
// fills in, and what earns full marks.
TypedAnswers CorrectAnswers(const QuizTasks &tasks, const NumberFormat &format);

} // namespace kalvero
