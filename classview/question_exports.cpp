// SPDX-License-Identifier: MIT
#include "question_exports.h"

namespace kalvero::classview {
namespace {

// Turns counted statistics into the values and texts the exports write. QuestionExportOf counts
// the same rows twice, by question and by kind of mistake, so both halves describe the same
// results; the other functions each read one finished statistic. Names come as string views, which
// need not end in a null, so their length goes along.
QString FromView(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

} // namespace

QuestionExport QuestionExportOf(const std::vector<ClassRow> &rows) {
  return {QuestionStatsOf(rows), MistakeCountsOf(rows)};
}

std::optional<double> RightShare(const QuestionStats &stats) {
  // Keeps the division below from a zero count.
  if (stats.results <= 0) return std::nullopt;
  // Cast before dividing: 3 of 4 gives 0.75, where whole numbers would give 0.
  return static_cast<double>(stats.right) / stats.results;
}

QString CommonKindText(const QuestionStats &stats) {
  if (!stats.commonKind) return {};
  return QString::fromStdString(MistakeText(*stats.commonKind)) + QStringLiteral(": %1×").arg(stats.commonKindCount);
}

std::vector<MistakeKind> CountedKinds(const MistakeCounts &counts) {
  std::vector<MistakeKind> kinds;
  for (const MistakeKindInfo &info : MistakeKinds())
    if (info.kind != MistakeKind::Right && counts.ByKind(info.kind) > 0) kinds.push_back(info.kind);
  return kinds;
}

QString KindNameText(MistakeKind kind) { return FromView(InfoOf(kind).name); }

QString FamilyNameText(MistakeFamily family) { return FromView(MistakeFamilyName(family)); }

} // namespace kalvero::classview
