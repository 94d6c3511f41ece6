// SPDX-License-Identifier: MIT
#include "answer_mistakes.h"

#include <QStringList>

#include <algorithm>
#include <span>
#include <string>

#include "display_texts.h"

namespace kalvero::classview {
namespace {

// Blank as TypedAnswerText shows it: "(prazno)".
bool IsBlank(const std::string &typed) { return VisibleText(typed).trimmed().isEmpty(); }

// What the file alone tells where no question can be read back: a slot it
// marks right is right, a part left empty is no answer, the rest no data.
void FromVerdictOnly(const results::SlotResult &task, SlotMistakes &slot) {
  for (std::uint8_t part = 0; part < slot.partCount; ++part) {
    PartMistake &mistake = slot.parts.at(part);
    if (task.right)
      mistake.kind = MistakeKind::Right;
    else if (IsBlank(task.typed[part]))
      mistake.kind = MistakeKind::NoAnswer;
    else
      mistake.kind = MistakeKind::NoData;
  }
}

} // namespace

ResultMistakes MistakesOf(const results::QuizResult &result) {
  ResultMistakes mistakes{};
  const NumberFormat format{result.decimalSeparator, result.thousandsSeparator};
  // Reused from slot to slot: the units' texts keep their room.
  thread_local QuestionNumbers question;
  for (int slot = 0; slot < results::kSlotCount; ++slot) {
    const results::SlotResult &task = result.tasks.at(static_cast<size_t>(slot));
    SlotMistakes &into = mistakes.at(static_cast<size_t>(slot));
    into.partCount = static_cast<std::uint8_t>(std::min<size_t>(task.typed.size(), into.parts.size()));
    if (into.partCount == 0) continue;
    // A slot the file marks right is right in every part: a file whose
    // marks are not its answers' is shown as not matching and not counted.
    // Most slots are right, and this keeps the reading's cost.
    if (task.right) {
      for (std::uint8_t part = 0; part < into.partCount; ++part) into.parts.at(part) = {MistakeKind::Right, 0};
      continue;
    }
    const size_t parts = task.typed.size();
    if (result.formatVersion >= 2 && task.askedUnits.size() == parts && task.correctValues.size() == parts) {
      question.slot = slot;
      question.given = task.given;
      question.givenUnit = task.givenUnit;
      question.askedUnits.assign(task.askedUnits.begin(), task.askedUnits.end());
      question.correctValues.assign(task.correctValues.begin(), task.correctValues.end());
      ClassifyAnswerInto(question, task.typed, format, std::span(into.parts).first(into.partCount));
    } else if (const auto old = QuestionOfTexts(slot, task.question, task.correctAnswer)) {
      ClassifyAnswerInto(old->question, task.typed, old->format, std::span(into.parts).first(into.partCount));
    } else {
      FromVerdictOnly(task, into);
    }
  }
  return mistakes;
}

void MistakeTally::Add(const PartMistake &mistake) {
  const auto kind = static_cast<size_t>(mistake.kind);
  ++counts_.at(kind);
  if (!places_.at(kind))
    places_.at(kind) = mistake.places;
  else if (*places_.at(kind) != mistake.places)
    placesDiffer_.at(kind) = true;
}

std::optional<PartMistake> MistakeTally::Most() const {
  // The first of the most: the earlier kind of equally many.
  const auto most = std::max_element(counts_.begin(), counts_.end());
  if (*most == 0) return std::nullopt;
  const auto kind = static_cast<size_t>(most - counts_.begin());
  return PartMistake{static_cast<MistakeKind>(kind),
                     placesDiffer_.at(kind) ? std::int8_t{0} : places_.at(kind).value_or(std::int8_t{0})};
}

int MistakeTally::MostCount() const { return *std::max_element(counts_.begin(), counts_.end()); }

std::optional<PartMistake> MostCommonMistake(const ResultMistakes &mistakes) {
  MistakeTally tally;
  for (const SlotMistakes &slot : mistakes)
    for (std::uint8_t part = 0; part < slot.partCount; ++part)
      if (slot.parts.at(part).kind != MistakeKind::Right) tally.Add(slot.parts.at(part));
  return tally.Most();
}

std::vector<std::string> AskedUnitsOf(const results::SlotResult &task, int slot) {
  if (!task.askedUnits.empty()) return task.askedUnits;
  if (auto old = QuestionOfTexts(slot, task.question, task.correctAnswer)) return std::move(old->question.askedUnits);
  return {};
}

QString SlotMistakeText(const SlotMistakes &mistakes, const results::SlotResult &task) {
  if (mistakes.partCount == 1) {
    const PartMistake &mistake = mistakes.parts[0];
    return mistake.kind == MistakeKind::Right ? QString() : QString::fromStdString(MistakeText(mistake));
  }
  const std::vector<std::string> units = AskedUnitsOf(task, results::kSplitSlot);
  QStringList parts;
  for (std::uint8_t part = 0; part < mistakes.partCount; ++part) {
    const PartMistake &mistake = mistakes.parts.at(part);
    if (mistake.kind == MistakeKind::Right) continue;
    const QString text = QString::fromStdString(MistakeText(mistake));
    parts << (part < units.size() ? VisibleText(units[part]) + QStringLiteral(": ") + text : text);
  }
  return parts.join(QStringLiteral("; "));
}

} // namespace kalvero::classview
