// SPDX-License-Identifier: MIT
#pragma once

// The kind of mistake behind a wrong answer, worked out from the question's
// numbers and the text the pupil typed: the few ways a unit conversion goes
// wrong that a teacher can put right at the board (multiplied where it
// should divide, the decimal point a place short, the factor of length for
// an area, 100 for 60 ...).
//
// One table (MistakeKinds) names every kind once, with a one-line
// explanation that can be shown to a pupil. Where two kinds explain an
// answer, the one earlier in the enum wins: the simpler, with fewer steps.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "number_text.h"

namespace kalvero {

// In the order in which they are tried.
enum class MistakeKind : std::uint8_t {
  Right,                // no mistake
  NoAnswer,             // nothing typed (blanks only)
  NotANumber,           // typed, but no number the quiz reads
  CopiedUnchanged,      // the given number itself, not converted
  WrongDirection,       // divided where it should multiply, or the reverse
  LengthFactorForArea,  // the factor of length (10 a step) taken for an area (100 a step)
  MoneyFactor,          // 10 or 1000 taken for the 100 cents of a euro
  DecimalTimeFactor,    // time: 100 taken for 60 or 24
  SplitWholeNotRest,    // the split: the whole amount in this unit, not what is left of it
  SplitDecimalFraction, // the split: the decimals of the larger unit read as this unit
  DecimalPointMoved,    // the right digits, the decimal point `places` places off
  DigitSlip,            // within 1 % of the right answer, or one digit wrong
  Other,
  NoData, // an older file that does not hold what the kind needs ("ni podatka")
};

struct MistakeKindInfo {
  MistakeKind kind;
  std::string_view id;          // ASCII, stable, for files and tests: "wrong-direction"
  std::string_view name;        // Slovenian, short, UTF-8: "napačna smer"
  std::string_view explanation; // Slovenian, one sentence that could be shown to a pupil
};
// Every kind once, in the enum's order.
std::span<const MistakeKindInfo> MistakeKinds();
const MistakeKindInfo &InfoOf(MistakeKind kind);

// One answer part's verdict: slots 0-10 have one part, the split three.
struct PartMistake {
  MistakeKind kind = MistakeKind::NoData;
  // DecimalPointMoved: typed = correct x 10^places (positive: too large).
  std::int8_t places = 0;
  bool operator==(const PartMistake &) const = default;
};

// The kind's name, with the places where it has them, in Slovenian:
// "premaknjena decimalna vejica (2 mesti preveč v desno)".
std::string MistakeText(const PartMistake &mistake);

// A question as the result file keeps it (format version 2): the slot, the
// given number and unit, and the asked units with their correct values in
// the order of the typed parts (the split's largest unit first).
struct QuestionNumbers {
  int slot = 0;
  double given = 0;
  std::string givenUnit;
  std::vector<std::string> askedUnits;
  std::vector<double> correctValues;
};

// Each part's kind, one per typed text, in the order of `typed`. `format`
// is the writer's: the separators under which the answers were typed.
// Parts beyond what the question has, or a question the quiz never asks,
// come back NoData.
std::vector<PartMistake> ClassifyAnswer(const QuestionNumbers &question, std::span<const std::string> typed,
                                        const NumberFormat &format);
// The same into `into`, one part per typed text as far as `into` reaches:
// what a folder's reading calls, with no allocation for each slot.
void ClassifyAnswerInto(const QuestionNumbers &question, std::span<const std::string> typed, const NumberFormat &format,
                        std::span<PartMistake> into);

// A format version 1 file keeps the question and the correct answer as
// texts only ("15,8 km", "1580000 cm", "12 h 41 min 18 s"), written with
// separators it does not record. The numbers, and the separators read off
// those texts, where they can be told; nothing where they cannot.
struct QuestionFromTexts {
  QuestionNumbers question;
  NumberFormat format;
};
std::optional<QuestionFromTexts> QuestionOfTexts(int slot, std::string_view questionText,
                                                 std::string_view correctAnswerText);

// The families mistakes are counted by: the five decimal families, the
// time conversion and the split.
enum class MistakeFamily : std::uint8_t { Length, Mass, Money, Volume, Area, Time, Split };
inline constexpr int kMistakeFamilyCount = 7;
MistakeFamily MistakeFamilyOf(int slot);
// "dolžina", "masa", "denar", "prostornina", "ploščina", "čas", "razčlenitev časa"
std::string_view MistakeFamilyName(MistakeFamily family);

} // namespace kalvero
