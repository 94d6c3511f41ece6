// SPDX-License-Identifier: MIT
#pragma once

// Judging a quiz: one record per slot and the totals, for each of the two
// checking passes. No output format lives here; the reports (report/) turn
// the records into HTML cells and PDF lines.
//
// The finish command grades the quiz twice over the same typed answers. A
// CheckingPass holds one pass's counters; its four Check routines judge one
// slot each, update the counters and return the slot's record: the *Cell
// pair follows the HTML pass's rules, the *Lines pair the PDF pass's, which
// also sums the points a quiz can give. RunHtmlPass and RunPdfPass run a
// whole pass in the slot order and add the percentage and the grade: the
// HTML pass against the fixed 12.5 points, the PDF pass against the points
// it summed.
//
// Slots 0-10 take one decimal answer worth 1 point, right when its general
// number text equals the correct answer's. Slot 11 takes three whole
// numbers worth 0.5 each and counts as right only with all three.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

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
// unit first) while the slot tables keep the smallest first. Name the parts
// when building one, {.high = ..., .mid = ..., .low = ...}: a positional
// list compiles too, but only the names show which part is which.
struct SplitAnswer {
  std::string high; // compared with answerHigh
  std::string mid;  // compared with answerMid
  std::string low;  // compared with answerValue
};

// Everything the pupil typed, slot by slot.
struct TypedAnswers {
  std::array<std::string, kSplitSlot> single; // slots 0 to 10
  SplitAnswer split;
};

// One answer part of a slot: slots 0-10 have one, the split three, largest
// unit first as on the screen.
struct PartRecord {
  std::string typed;  // slots 0-10: as typed, its first "." turned into the decimal separator; the split: as typed
  double correct = 0; // the correct value
  std::string unit;   // the unit the part is asked in
  bool right = false;
};

struct SlotRecord {
  int slot = 0;
  std::string question; // the question text
  int partCount = 1;    // 1, or 3 for the split
  std::array<PartRecord, 3> parts;
  bool right = false; // the whole slot: the split only with all three parts
  double points = 0;  // what the slot earned
};

// The pass keeps a reference to the quiz it judges (it is large and outlives
// every pass) and its own copy of the number format.
class CheckingPass {
public:
  CheckingPass(const QuizTasks &tasks, NumberFormat format) : tasks_(tasks), format_(std::move(format)) {}
  CheckingPass(QuizTasks &&, NumberFormat) = delete; // a temporary quiz would dangle

  // The HTML pass.
  SlotRecord CheckAnswerCell(int slot, std::string_view answerText);
  SlotRecord CheckSplitCell(int slot, const SplitAnswer &answer);

  // The PDF pass: as above, and each slot's worth is added to maxPoints.
  SlotRecord CheckAnswerLines(int slot, std::string_view answerText);
  SlotRecord CheckSplitLines(int slot, const SplitAnswer &answer);

  const PassState &state() const { return state_; }

private:
  SlotRecord JudgeSingle(int slot, std::string_view typed);
  SlotRecord JudgeSplit(int slot, const SplitAnswer &answer);

  const QuizTasks &tasks_;
  NumberFormat format_;
  PassState state_;
};

// The percentages from which grades 2, 3, 4 and 5 are given, increasing,
// whole numbers from 0 to 100. A class test may set its own; everything
// else uses the default.
struct GradeLimits {
  std::array<int, 4> percent = {45, 64, 78, 90};

  friend bool operator==(const GradeLimits &, const GradeLimits &) = default;
};

// Strictly increasing and within 0 to 100.
bool AreValidGradeLimits(const GradeLimits &limits);

// The grade 1-5 of a percentage; a bound belongs to the higher grade.
int GradeOf(double percent, const GradeLimits &limits = {});

inline constexpr double kFullQuizPoints = 12.5;

// The points needed for grades 2, 3, 4 and 5.
std::array<double, 4> CriteriaPoints(double maxPoints, const GradeLimits &limits = {});

struct GradedPass {
  SlotTable<SlotRecord> records; // indexed by slot
  PassState state;
  int grade = 1;
};

// Percent of 12.5 points.
GradedPass RunHtmlPass(const QuizTasks &tasks, const TypedAnswers &answers, const NumberFormat &format,
                       const GradeLimits &limits = {});
// Percent of the summed maxPoints.
GradedPass RunPdfPass(const QuizTasks &tasks, const TypedAnswers &answers, const NumberFormat &format,
                      const GradeLimits &limits = {});

// Every correct answer in the plain text a pupil would type: what test mode
// fills in, and what earns full marks.
TypedAnswers CorrectAnswers(const QuizTasks &tasks, const NumberFormat &format);

} // namespace kalvero
