// SPDX-License-Identifier: MIT
#include "question_stats.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "class_summary.h"
#include "display_texts.h"
#include "pupil_attempt.h"

namespace kalvero::classview {
namespace {

// Counts a class's rows into statistics per question and into a table of mistakes by kind and
// family. QuestionStatsOf goes over the rows once, gathering tallies, distinct wrong answers and
// points for each slot, and then over the slots to sort, pick the common kind and correlate.
// MistakeCountsOf is a separate pass over the same rows. Both leave out the rows CountedInSummary
// refuses, so their result counts agree.
bool IsBlankAnswer(const results::SlotResult &task) {
  return std::all_of(task.typed.begin(), task.typed.end(),
                     [](const std::string &typed) { return VisibleText(typed).trimmed().isEmpty(); });
}

// Pearson's correlation; none where either varies not at all.
std::optional<double> Correlation(const std::vector<double> &x, const std::vector<double> &y) {
  // Both lists must be equally long and not empty; the caller comes here only from
  // kMinResultsForDiscrimination results on.
  const auto n = static_cast<double>(x.size());
  double meanX = 0;
  double meanY = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    meanX += x[i];
    meanY += y[i];
  }
  meanX /= n;
  meanY /= n;
  double sxy = 0;
  double sxx = 0;
  double syy = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    const double dx = x[i] - meanX;
    const double dy = y[i] - meanY;
    sxy += dx * dy;
    sxx += dx * dx;
    syy += dy * dy;
  }
  // Points are halves: a sum of squares that does not vary is zero, or
  // rounding away from it by far less than this.
  constexpr double kNoVariation = 1e-9;
  if (sxx < kNoVariation || syy < kNoVariation) return std::nullopt;
  return sxy / std::sqrt(sxx * syy);
}

} // namespace

std::array<QuestionStats, results::kSlotCount> QuestionStatsOf(const std::vector<ClassRow> &rows) {
  std::array<QuestionStats, results::kSlotCount> stats;
  struct Given {
    int count = 0;
    size_t firstRow = 0;
  };
  // Keyed by the answer's text, so equal answers fall together and the map is sorted by text,
  // which the sort further down relies on.
  std::array<std::map<QString, Given>, results::kSlotCount> wrong;
  std::array<bool, results::kSlotCount> sameQuestion{};
  sameQuestion.fill(true);
  std::array<MistakeTally, results::kSlotCount> kinds;
  std::array<std::vector<double>, results::kSlotCount> slotPoints;
  std::vector<double> totalPoints;
  for (size_t at = 0; at < rows.size(); ++at) {
    const ClassRow &row = rows[at];
    // Skipped before anything is pushed, so totalPoints and every slot's points keep one entry per
    // counted row, in the same order.
    if (!CountedInSummary(row)) continue;
    const results::QuizResult &result = row.result();
    totalPoints.push_back(result.totals.points);
    for (int slot = 0; slot < results::kSlotCount; ++slot) {
      QuestionStats &of = stats.at(static_cast<size_t>(slot));
      const results::SlotResult &task = result.tasks.at(static_cast<size_t>(slot));
      const SlotMistakes &mistakes = row.mistakes.at(static_cast<size_t>(slot));
      slotPoints.at(static_cast<size_t>(slot)).push_back(task.points);
      // Once two results differ, the flag stays false and the texts are no longer built.
      if (sameQuestion.at(static_cast<size_t>(slot))) {
        const QString question = AskedQuestionText(task, slot);
        const QString correct = VisibleText(task.correctAnswer);
        // Still zero at the first counted result, as it is raised only below; that result sets
        // what the others are compared with.
        if (of.results == 0) {
          of.question = question;
          of.correct = correct;
        } else if (question != of.question || correct != of.correct) {
          sameQuestion.at(static_cast<size_t>(slot)) = false;
        }
      }
      ++of.results;
      if (task.right) {
        ++of.right;
        continue;
      }
      if (IsBlankAnswer(task)) {
        ++of.blank;
        continue;
      }
      // An answer already there keeps its firstRow, and the count rises below in both cases: one
      // typed three times ends with count 3 and the place of the first row that gave it.
      const auto [given, added] =
          wrong.at(static_cast<size_t>(slot)).try_emplace(TypedAnswerText(task, slot), Given{0, at});
      ++given->second.count;
      // Counted by part, so one answer in several parts can add more than one to the kinds.
      for (std::uint8_t part = 0; part < mistakes.partCount; ++part) {
        const PartMistake &mistake = mistakes.parts.at(part);
        // A part left empty in an answer not blank is one of its kinds.
        if (mistake.kind != MistakeKind::Right) kinds.at(static_cast<size_t>(slot)).Add(mistake);
      }
    }
  }
  for (int slot = 0; slot < results::kSlotCount; ++slot) {
    QuestionStats &of = stats.at(static_cast<size_t>(slot));
    of.slot = slot;
    of.topic = SlotTopic(slot);
    if (!sameQuestion.at(static_cast<size_t>(slot))) {
      of.question.clear();
      of.correct.clear();
    }
    for (const auto &[text, given] : wrong.at(static_cast<size_t>(slot))) {
      // The kind's text is made from the first row that gave this answer, so rows must be the same
      // vector the places were taken from.
      const ClassRow &first = rows[given.firstRow];
      const SlotMistakes &mistakes = first.mistakes.at(static_cast<size_t>(slot));
      of.wrong.push_back(
          {text, given.count, mistakes, SlotMistakeText(mistakes, first.result().tasks.at(static_cast<size_t>(slot)))});
    }
    // The map's order (by text) stands among answers given equally often.
    std::stable_sort(of.wrong.begin(), of.wrong.end(),
                     [](const WrongAnswer &a, const WrongAnswer &b) { return a.count > b.count; });
    of.commonKind = kinds.at(static_cast<size_t>(slot)).Most();
    of.commonKindCount = kinds.at(static_cast<size_t>(slot)).MostCount();
    if (of.results >= kMinResultsForDiscrimination) {
      // The slot's own points are taken off each total, or the slot would be correlated partly
      // with itself: a total of 7.5 with 1 point here leaves 6.5.
      std::vector<double> rest(totalPoints);
      const std::vector<double> &points = slotPoints.at(static_cast<size_t>(slot));
      for (size_t i = 0; i < rest.size(); ++i) rest[i] -= points[i];
      of.discrimination = Correlation(points, rest);
    }
  }
  return stats;
}

QString DiscriminationNote(const QuestionStats &stats) {
  // An index of exactly 0 gets no note, nor does one that could not be computed.
  if (stats.discrimination && *stats.discrimination < 0)
    return QStringLiteral("dobri učenci so pri tem vprašanju pogosteje grešili");
  return {};
}

int MistakeCounts::ByKind(MistakeKind kind) const {
  int sum = 0;
  for (const int count : byKindAndFamily.at(static_cast<std::size_t>(kind))) sum += count;
  return sum;
}

int MistakeCounts::ByFamily(MistakeFamily family) const {
  int sum = 0;
  // Goes down one family's column, across all kinds, where ByKind goes along one kind's row.
  for (const auto &families : byKindAndFamily) sum += families.at(static_cast<std::size_t>(family));
  return sum;
}

MistakeCounts MistakeCountsOf(const std::vector<ClassRow> &rows) {
  MistakeCounts counts;
  for (const ClassRow &row : rows) {
    if (!CountedInSummary(row)) continue;
    ++counts.results;
    for (int slot = 0; slot < results::kSlotCount; ++slot) {
      const SlotMistakes &mistakes = row.mistakes.at(static_cast<size_t>(slot));
      const auto family = static_cast<size_t>(MistakeFamilyOf(slot));
      // No test for blanks here, unlike in QuestionStatsOf: a blank answer's parts count under the
      // kind they carry.
      for (std::uint8_t part = 0; part < mistakes.partCount; ++part) {
        const PartMistake &mistake = mistakes.parts.at(part);
        if (mistake.kind != MistakeKind::Right)
          ++counts.byKindAndFamily.at(static_cast<size_t>(mistake.kind)).at(family);
      }
    }
  }
  return counts;
}

} // namespace kalvero::classview
