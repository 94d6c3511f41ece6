// SPDX-License-Identifier: MIT
#include "question_stats.h"

namespace kalvero::classview {

std::array<QuestionStats, results::kSlotCount> QuestionStatsOf(const std::vector<ClassRow> &) { return {}; }

QString DiscriminationNote(const QuestionStats &) { return {}; }

int MistakeCounts::ByKind(MistakeKind kind) const {
  int sum = 0;
  for (const int count : byKindAndFamily.at(static_cast<std::size_t>(kind))) sum += count;
  return sum;
}

int MistakeCounts::ByFamily(MistakeFamily family) const {
  int sum = 0;
  for (const auto &families : byKindAndFamily) sum += families.at(static_cast<std::size_t>(family));
  return sum;
}

MistakeCounts MistakeCountsOf(const std::vector<ClassRow> &) { return {}; }

} // namespace kalvero::classview
