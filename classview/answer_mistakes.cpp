// SPDX-License-Identifier: MIT
#include "answer_mistakes.h"

namespace kalvero::classview {

ResultMistakes MistakesOf(const results::QuizResult &) { return {}; }

std::optional<PartMistake> MostCommonMistake(const ResultMistakes &) { return std::nullopt; }

QString SlotMistakeText(const SlotMistakes &, const results::SlotResult &) { return {}; }

} // namespace kalvero::classview
