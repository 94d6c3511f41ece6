// SPDX-License-Identifier: MIT
#include "mistake_kinds.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <initializer_list>
#include <system_error>

#include "answer_reading.h"
#include "quiz_tasks.h"

namespace kalvero {
namespace {

constexpr MistakeKindInfo kKinds[] = {
    {MistakeKind::Right, "right", "pravilno", "Odgovor je pravilen."},
    {MistakeKind::NoAnswer, "no-answer", "brez odgovora", "Vpiši odgovor, tudi če nisi čisto prepričan."},
    {MistakeKind::NotANumber, "not-a-number", "ni število", "Vpiši samo število, brez enote in drugih znakov."},
    {MistakeKind::CopiedUnchanged, "copied-unchanged", "prepisano število",
     "Število pretvori v zahtevano enoto, ne samo prepiši ga."},
    {MistakeKind::WrongDirection, "wrong-direction", "napačna smer",
     "Preveri smer: iz večje enote v manjšo množiš, iz manjše v večjo deliš."},
    {MistakeKind::LengthFactorForArea, "length-factor-for-area", "faktor dolžine pri ploščini",
     "Pri ploščinskih enotah je med sosednjima enotama 100, ne 10."},
    {MistakeKind::MoneyFactor, "money-factor", "napačen faktor pri denarju",
     "En evro ima 100 centov, ne 10 in ne 1000."},
    {MistakeKind::DecimalTimeFactor, "decimal-time-factor", "100 namesto 60",
     "Ura ima 60 minut, minuta 60 sekund, dan 24 ur, ne 100."},
    {MistakeKind::SplitWholeNotRest, "split-whole-not-rest", "celota namesto ostanka",
     "V to polje vpiši le tisto, kar ostane, ko odšteješ večje enote."},
    {MistakeKind::SplitDecimalFraction, "split-decimal-fraction", "decimalni del kot manjša enota",
     "Decimalni del večje enote ni število manjših enot: 1,5 h je 1 h 30 min."},
    {MistakeKind::DecimalPointMoved, "decimal-point-moved", "premaknjena decimalna vejica",
     "Preštej, za koliko mest se premakne decimalna vejica."},
    {MistakeKind::DigitSlip, "digit-slip", "napaka v števkah", "Pretvorba je pravilna, preveri le zapisane števke."},
    {MistakeKind::Other, "other", "drugo", "Še enkrat preveri, kako pretvarjaš med tema enotama."},
    {MistakeKind::NoData, "no-data", "ni podatka", "Datoteka ne hrani dovolj podatkov za to presojo."},
};
static_assert(std::size(kKinds) == static_cast<std::size_t>(MistakeKind::NoData) + 1);

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Codes 0-32, which the quiz's decimal reading ignores around a number.
bool IsBlank(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) > 32) return false;
  return true;
}

// A number as its digits and a power of ten: digits x 10^scale, the digits
// without trailing zeros, none for zero. Answers are compared in this form,
// never as doubles: 15,8 x 100000 is 1580000.0000000002 in a double.
struct Decimal {
  bool negative = false;
  std::string digits;
  int scale = 0;
  bool operator==(const Decimal &) const = default;
};

// x rounded to the 15 significant digits of its general text, as the quiz
// compares answers.
Decimal DecimalOf(double x) {
  Decimal d;
  if (x == 0 || !std::isfinite(x)) return d;
  char buf[40];
  const auto end = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 14).ptr;
  const std::string_view text(buf, static_cast<std::size_t>(end - buf));
  std::size_t i = 0;
  if (text[i] == '-') {
    d.negative = true;
    ++i;
  }
  for (; i < text.size() && text[i] != 'e'; ++i)
    if (text[i] != '.') d.digits += text[i];
  int exponent = 0;
  const std::size_t sign = i + 1;
  std::from_chars(text.data() + sign + 1, text.data() + text.size(), exponent);
  if (text[sign] == '-') exponent = -exponent;
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  d.scale = exponent - static_cast<int>(d.digits.size()) + 1;
  return d;
}

Decimal Shifted(Decimal d, int places) {
  if (!d.digits.empty()) d.scale += places;
  return d;
}

// The power of ten of the first digit.
int Magnitude(const Decimal &d) { return d.scale + static_cast<int>(d.digits.size()) - 1; }

// The digits as a whole number at a scale no higher than d's own.
std::uint64_t ValueAtScale(const Decimal &d, int scale) {
  std::uint64_t value = 0;
  for (const char c : d.digits) value = value * 10 + static_cast<std::uint64_t>(c - '0');
  for (int k = d.scale; k > scale; --k) value *= 10;
  return value;
}

// |t - c| <= 1 % of |c|, exactly. Numbers that close are at most one power
// of ten apart, so at the finer of the two scales neither needs more than
// 16 digits.
bool WithinOnePercent(const Decimal &t, const Decimal &c) {
  if (t.digits.empty() || c.digits.empty() || t.negative != c.negative) return false;
  if (std::abs(Magnitude(t) - Magnitude(c)) > 1) return false;
  const int scale = std::min(t.scale, c.scale);
  const std::uint64_t tv = ValueAtScale(t, scale);
  const std::uint64_t cv = ValueAtScale(c, scale);
  const std::uint64_t difference = tv > cv ? tv - cv : cv - tv;
  return difference <= cv / 100;
}

// Written out without exponent and sign ("1580000", "0.035"); empty for a
// number too long to be a pupil's slip.
std::string PositionalText(const Decimal &d) {
  if (d.digits.empty()) return "0";
  if (d.scale > 30 || d.scale < -30) return {};
  if (d.scale >= 0) return d.digits + std::string(static_cast<std::size_t>(d.scale), '0');
  const auto decimals = static_cast<std::size_t>(-d.scale);
  if (d.digits.size() > decimals) {
    std::string text = d.digits;
    text.insert(text.size() - decimals, 1, '.');
    return text;
  }
  return "0." + std::string(decimals - d.digits.size(), '0') + d.digits;
}

// The same number of digits, the point in the same place, and one digit
// other than the correct one. A correct answer of one digit has no slip of
// one digit: its one digit wrong is the whole answer wrong.
bool OneDigitWrong(const Decimal &t, const Decimal &c) {
  if (t.negative != c.negative) return false;
  const std::string typed = PositionalText(t);
  const std::string correct = PositionalText(c);
  if (typed.empty() || typed.size() != correct.size()) return false;
  int differing = 0;
  for (std::size_t i = 0; i < typed.size(); ++i) {
    if (typed[i] == correct[i]) continue;
    if (!IsDigit(typed[i]) || !IsDigit(correct[i])) return false;
    ++differing;
  }
  const std::size_t firstSignificant = correct.find_first_of("123456789");
  std::size_t width = 0;
  for (std::size_t i = firstSignificant; i < correct.size(); ++i) width += IsDigit(correct[i]) ? 1 : 0;
  return differing == 1 && width >= 2;
}

bool IsDigitSlip(const Decimal &t, const Decimal &c) { return WithinOnePercent(t, c) || OneDigitWrong(t, c); }

// Whether the quiz's readings take `text` as a number: they read 0 both
// for "0" and for a text they refuse, so the zero alone does not tell.
bool ReadsAsDecimal(std::string_view text, const NumberFormat &format) {
  return ReadDecimalNumber(text, format).has_value();
}
bool ReadsAsWhole(std::string_view text) { return ReadWholeNumber(text).has_value(); }

std::int64_t ProductOfSteps(std::span<const std::int32_t> steps) {
  std::int64_t product = 1;
  for (const std::int32_t step : steps) product *= step;
  return product;
}

PartMistake Kind(MistakeKind kind) { return {kind, 0}; }

// The typed decimal digits where the point is all that is wrong; nothing
// where the places do not fit.
std::optional<PartMistake> PointMoved(const Decimal &t, const Decimal &c) {
  if (t.digits.empty() || t.digits != c.digits || t.negative != c.negative) return std::nullopt;
  const int places = t.scale - c.scale;
  if (places < -127 || places > 127) return std::nullopt;
  return PartMistake{MistakeKind::DecimalPointMoved, static_cast<std::int8_t>(places)};
}

// A decimal family's answer: given x 10^e, e = the from unit's step less the
// asked unit's.
//  - WrongDirection: given x 10^-e.
//  - LengthFactorForArea (area): given x 10^(e/2), ten a step where the
//    area has a hundred, the direction right; m2, a and ha alike.
//  - MoneyFactor (money): given x 10 or x 1000 in the direction of 100.
// Volume is in litres, whose steps are those of length: no factor of
// another quantity to take for it.
std::optional<PartMistake> DecimalFactorMistake(Family family, int e, const Decimal &t, const Decimal &g) {
  if (t == Shifted(g, -e)) return Kind(MistakeKind::WrongDirection);
  if (family == Family::Area && t == Shifted(g, e / 2)) return Kind(MistakeKind::LengthFactorForArea);
  if (family == Family::Money) {
    const int direction = e > 0 ? 1 : -1;
    if (t == Shifted(g, direction) || t == Shifted(g, 3 * direction)) return Kind(MistakeKind::MoneyFactor);
  }
  return std::nullopt;
}

// given / product, to the typed number's own decimals (1 to 10), cut or
// rounded: what a pupil who divided writes down of a quotient that does not
// end (64 min -> s typed 1,07). Whole numbers, so exact.
bool IsQuotientToItsDecimals(const Decimal &t, std::int64_t given, std::int64_t product) {
  const int decimals = -t.scale;
  if (t.digits.empty() || t.negative || decimals < 1 || decimals > 10 || t.digits.size() > 15) return false;
  std::int64_t typed = 0;
  for (const char c : t.digits) typed = typed * 10 + (c - '0');
  std::int64_t scaled = given;
  for (int k = 0; k < decimals; ++k) scaled *= 10;
  if (typed > scaled) return false; // far above the quotient, and the product below would overflow
  const std::int64_t below = typed * product;
  const bool cut = below <= scaled && scaled < below + product;
  const bool rounded = 2 * std::abs(below - scaled) <= product;
  return cut || rounded;
}

// The time conversion: always from a larger unit to a smaller one, the
// given number times the steps between them (60, 60, 24).
//  - WrongDirection: given / product, exactly or cut or rounded to the
//    typed decimals.
//  - DecimalTimeFactor: the product with 100 for one or more of its steps,
//    each 60 and each 24 taken right or as 100: the pupil who counts time
//    like the decimal units (64 min -> s typed 6400; 2 dni -> h typed 200).
std::optional<PartMistake> TimeFactorMistake(std::span<const std::int32_t> steps, std::int64_t given,
                                             const Decimal &t) {
  const std::int64_t product = ProductOfSteps(steps);
  if (t == DecimalOf(static_cast<double>(given) / static_cast<double>(product)) ||
      IsQuotientToItsDecimals(t, given, product))
    return Kind(MistakeKind::WrongDirection);
  const std::size_t masks = std::size_t{1} << steps.size();
  for (std::size_t mask = 1; mask < masks; ++mask) {
    std::int64_t decimal = given;
    for (std::size_t k = 0; k < steps.size(); ++k) decimal *= (mask >> k & 1) != 0 ? 100 : steps[k];
    if (t == DecimalOf(static_cast<double>(decimal))) return Kind(MistakeKind::DecimalTimeFactor);
  }
  return std::nullopt;
}

// What the quiz asks, as its generators make it: the units they draw, the
// number in their range and the correct values of their arithmetic. The
// conditions are RebuildTask's (prepare_tasks.h), checked here without
// building a quiz, as every answer of a folder comes this way; a test holds
// the two to agreeing.
struct Asked {
  const SlotPlan *plan = nullptr;
  std::span<const std::int32_t> steps;
  std::int32_t from = 0;
  std::int32_t to = 0;
  double given = 0;
  std::int64_t whole = 0; // the given number of the time slots
  double correct = 0;     // of slots 0-10
  int exponent = 0;       // of the decimal slots: correct = given x 10^exponent
};

// 10^n, exact for these n, as std::pow gives it.
constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12};

constexpr std::int32_t kLargestTimeValue = 142;
constexpr std::int32_t kSmallestSplitValue = 777;
constexpr std::int32_t kLargestSplitValue = 110889;

std::int32_t DrawnUnitIndex(const UnitFamily &family, std::int32_t drawable, std::string_view name) {
  for (std::int32_t i = 0; i < drawable; ++i)
    if (family.unitNames[static_cast<std::size_t>(i)] == name) return i;
  return -1;
}

bool IsWholeIn(double value, std::int32_t low, std::int32_t high) {
  return value >= low && value <= high && std::trunc(value) == value;
}

// The time steps between the given unit and the asked one, smallest first.
std::span<const std::int32_t> TimeSteps(const Asked &asked) {
  return asked.steps.subspan(static_cast<std::size_t>(asked.to) + 1, static_cast<std::size_t>(asked.from - asked.to));
}

// The split's three parts of v, largest first: v / (a b), (v mod a b) / a,
// v mod a.
std::array<std::int64_t, 3> SplitParts(std::int64_t v, std::int64_t a, std::int64_t b) {
  return {v / (a * b), v % (a * b) / a, v % a};
}

std::optional<Asked> AskedOf(const QuestionNumbers &question) {
  if (question.slot < 0 || question.slot >= kSlotCount) return std::nullopt;
  Asked asked;
  asked.plan = &PlanOf(question.slot);
  const UnitFamily &family = FamilyTable(asked.plan->family);
  asked.steps = family.unitSteps;
  const std::size_t parts = asked.plan->generator == Generator::TimeSplit ? 3 : 1;
  if (question.askedUnits.size() != parts || question.correctValues.size() != parts) return std::nullopt;
  const double given = question.given;
  asked.given = given;
  asked.correct = question.correctValues[0];
  switch (asked.plan->generator) {
  case Generator::Decimal: {
    asked.from = DrawnUnitIndex(family, family.pickCount, question.givenUnit);
    asked.to = DrawnUnitIndex(family, family.pickCount, question.askedUnits[0]);
    if (asked.from < 0 || asked.to < 0 || asked.from == asked.to ||
        !(given > 0 && given < kPowersOfTen[asked.plan->digits]))
      return std::nullopt;
    // The generator's product, towards a larger unit by the reciprocal; a
    // value read back from a text agrees where its general text does.
    const int e = asked.steps[static_cast<std::size_t>(asked.from)] - asked.steps[static_cast<std::size_t>(asked.to)];
    asked.exponent = e;
    const double product = e > 0 ? given * kPowersOfTen[e] : given * (1 / kPowersOfTen[-e]);
    if (asked.correct != product && DecimalOf(asked.correct) != DecimalOf(product)) return std::nullopt;
    return asked;
  }
  case Generator::Time: {
    asked.from = DrawnUnitIndex(family, family.pickCount, question.givenUnit);
    asked.to = DrawnUnitIndex(family, family.pickCount, question.askedUnits[0]);
    if (asked.to < 0 || asked.from <= asked.to || !IsWholeIn(given, 1, kLargestTimeValue)) return std::nullopt;
    asked.whole = static_cast<std::int64_t>(given);
    if (asked.correct != static_cast<double>(asked.whole * ProductOfSteps(TimeSteps(asked)))) return std::nullopt;
    return asked;
  }
  case Generator::TimeSplit: {
    asked.from = DrawnUnitIndex(family, 2, question.givenUnit);
    if (asked.from < 0 || !IsWholeIn(given, kSmallestSplitValue, kLargestSplitValue)) return std::nullopt;
    const auto from = static_cast<std::size_t>(asked.from);
    for (std::size_t part = 0; part < 3; ++part)
      if (question.askedUnits[part] != family.unitNames[from + 2 - part]) return std::nullopt;
    asked.whole = static_cast<std::int64_t>(given);
    const auto split = SplitParts(asked.whole, asked.steps[from + 1], asked.steps[from + 2]);
    for (std::size_t part = 0; part < 3; ++part)
      if (question.correctValues[part] != static_cast<double>(split[part])) return std::nullopt;
    return asked;
  }
  }
  return std::nullopt;
}

// An answer of slots 0-10, each kind tried in the enum's order:
//  - Right: as the quiz judges it (DecimalAnswerText, ParseDecimal, the
//    general texts equal);
//  - NoAnswer: nothing but codes 0-32; NotANumber: a text ParseDecimal does
//    not take (it reads such a text as 0);
//  - CopiedUnchanged: the given number itself;
//  - the factor's kinds of the decimal families and of time, above;
//  - DecimalPointMoved: the correct digits, typed = correct x 10^places;
//  - DigitSlip: within 1 % of the correct answer, or one digit wrong;
//  - Other.
// Every comparison is of 15-digit decimals, as the quiz compares answers.
PartMistake ClassifySingle(const Asked &asked, std::string_view typed, const NumberFormat &format) {
  const std::string text = DecimalAnswerText(typed, format);
  const double value = ParseDecimal(text, format);
  // Right when the general texts are equal: when the doubles are, or their
  // 15-digit roundings (only a separator of no characters could make two
  // roundings one text).
  if (value == asked.correct) return Kind(MistakeKind::Right);
  const Decimal t = DecimalOf(value);
  const Decimal c = DecimalOf(asked.correct);
  const bool right = format.decimalSeparator.empty()
                         ? GeneralNumberText(value, format) == GeneralNumberText(asked.correct, format)
                         : t == c;
  if (right) return Kind(MistakeKind::Right);
  if (IsBlank(typed)) return Kind(MistakeKind::NoAnswer);
  if (!ReadsAsDecimal(text, format)) return Kind(MistakeKind::NotANumber);

  const Decimal g = DecimalOf(asked.given);
  if (t == g) return Kind(MistakeKind::CopiedUnchanged);
  const std::optional<PartMistake> factor = asked.plan->generator == Generator::Decimal
                                                ? DecimalFactorMistake(asked.plan->family, asked.exponent, t, g)
                                                : TimeFactorMistake(TimeSteps(asked), asked.whole, t);
  if (factor) return *factor;
  if (const auto moved = PointMoved(t, c)) return *moved;
  if (IsDigitSlip(t, c)) return Kind(MistakeKind::DigitSlip);
  return Kind(MistakeKind::Other);
}

// One part of the split of v in its unit: high = v / (a b), mid =
// (v mod a b) / a, low = v mod a, a and b the two steps above v's unit (60
// and 60 for seconds, 60 and 24 for minutes). Right as the quiz judges it
// (ParseWhole equal to the part: a blank or "abc" where the part is 0 is
// right); NoAnswer, blanks only; NotANumber, a text ParseWhole does not take
// ("6,0", "40 "). For the rest, the values each kind explains, in the
// enum's order; a kind whose value is 0 explains nothing, as 0 is also what
// a pupil who gave up on a part types. CopiedUnchanged is not tried: the
// given number in the lowest part is its whole amount, SplitWholeNotRest.
//  - DecimalTimeFactor: the part of the split worked with 100 for a (b
//    right or 100: 4000 s -> 0 h 40 min 0 s), or with b alone as 100
//    (12345 min -> 2 dni 5 h 45 min). For the middle part the latter only
//    once v reaches 100 a: below, it is the whole count of the middle unit,
//    which SplitWholeNotRest explains in fewer steps.
//  - SplitWholeNotRest: the middle part as v / a, cut or rounded (4000 s ->
//    66 min); the lowest as v itself or as what is left after the highest
//    part alone (4000 s -> 4000 s or 400 s).
//  - SplitDecimalFraction: the middle part as the first two decimals of
//    v / (a b), cut or rounded (4000 s = 1,11 h -> 11 min); the lowest as
//    the first two decimals of v / a (66,67 min -> 66 or 67 s).
//  - DigitSlip: one digit wrong of two or more (within 1 % is the part
//    itself for numbers below 100); Other.
PartMistake ClassifySplitPart(int part, std::int64_t v, std::int64_t a, std::int64_t b, double correct,
                              std::string_view typed) {
  const std::int32_t value = ParseWhole(typed);
  if (value == correct) return Kind(MistakeKind::Right);
  if (IsBlank(typed)) return Kind(MistakeKind::NoAnswer);
  if (!ReadsAsWhole(typed)) return Kind(MistakeKind::NotANumber);

  const auto explains = [value](std::initializer_list<std::int64_t> candidates) {
    for (const std::int64_t candidate : candidates)
      if (candidate != 0 && candidate == value) return true;
    return false;
  };
  const auto cutAndRounded = [](std::int64_t numerator, std::int64_t denominator) {
    return std::array<std::int64_t, 2>{numerator / denominator, (2 * numerator + denominator) / (2 * denominator)};
  };
  const std::int64_t ab = a * b;
  std::array<std::int64_t, 3> decimalTime{};
  std::array<std::int64_t, 2> whole{};
  std::array<std::int64_t, 2> fraction{};
  switch (part) {
  case 0: decimalTime = {v / (100 * b), v / (100 * 100), v / (a * 100)}; break;
  case 1:
    decimalTime = {v % (100 * b) / 100, v % (100 * 100) / 100, v >= 100 * a ? v % (100 * a) / a : 0};
    whole = cutAndRounded(v, a);
    fraction = cutAndRounded(v % ab * 100, ab);
    break;
  default:
    decimalTime = {v % 100, 0, 0};
    whole = {v, v % ab};
    fraction = cutAndRounded(v % a * 100, a);
    break;
  }
  if (explains({decimalTime[0], decimalTime[1], decimalTime[2]})) return Kind(MistakeKind::DecimalTimeFactor);
  if (explains({whole[0], whole[1]})) return Kind(MistakeKind::SplitWholeNotRest);
  if (explains({fraction[0], fraction[1]})) return Kind(MistakeKind::SplitDecimalFraction);
  if (IsDigitSlip(DecimalOf(value), DecimalOf(correct))) return Kind(MistakeKind::DigitSlip);
  return Kind(MistakeKind::Other);
}

} // namespace

std::span<const MistakeKindInfo> MistakeKinds() { return kKinds; }

const MistakeKindInfo &InfoOf(MistakeKind kind) { return kKinds[static_cast<std::size_t>(kind)]; }

std::string MistakeText(const PartMistake &mistake) {
  std::string text(InfoOf(mistake.kind).name);
  if (mistake.kind != MistakeKind::DecimalPointMoved || mistake.places == 0) return text;
  const int places = mistake.places > 0 ? mistake.places : -mistake.places;
  // Slovenian counts: 1 mesto, 2 mesti, 3 and 4 mesta, 5 and more mest.
  const char *noun = places == 1 ? "mesto" : places == 2 ? "mesti" : places <= 4 ? "mesta" : "mest";
  text += " (" + std::to_string(places) + ' ' + noun + (mistake.places > 0 ? " preveč v desno)" : " preveč v levo)");
  return text;
}

void ClassifyAnswerInto(const QuestionNumbers &question, std::span<const std::string> typed, const NumberFormat &format,
                        std::span<PartMistake> into) {
  const std::size_t parts = std::min(typed.size(), into.size());
  std::fill_n(into.begin(), parts, PartMistake{});
  const std::optional<Asked> asked = AskedOf(question);
  if (!asked) return;
  if (asked->plan->generator != Generator::TimeSplit) {
    if (parts > 0) into[0] = ClassifySingle(*asked, typed[0], format);
    return;
  }
  const auto from = static_cast<std::size_t>(asked->from);
  const std::int64_t a = asked->steps[from + 1];
  const std::int64_t b = asked->steps[from + 2];
  for (std::size_t part = 0; part < parts && part < 3; ++part)
    into[part] =
        ClassifySplitPart(static_cast<int>(part), asked->whole, a, b, question.correctValues[part], typed[part]);
}

std::vector<PartMistake> ClassifyAnswer(const QuestionNumbers &question, std::span<const std::string> typed,
                                        const NumberFormat &format) {
  std::vector<PartMistake> mistakes(typed.size());
  ClassifyAnswerInto(question, typed, format, mistakes);
  return mistakes;
}

namespace {

// A number as a format version 1 file writes it in a text: digits with at
// most one separator, "," or ".", and the general text's exponent where
// it has one. `separator` is the one it shows, 0 for none.
struct TextNumber {
  double value = 0;
  char separator = 0;
};

std::optional<TextNumber> ReadTextNumber(std::string_view text) {
  TextNumber number;
  std::string normal;
  std::size_t i = 0;
  std::size_t digits = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (IsDigit(c)) {
      ++digits;
      normal += c;
    } else if ((c == ',' || c == '.') && number.separator == 0 && digits > 0) {
      number.separator = c;
      normal += '.';
    } else {
      break;
    }
  }
  if (digits == 0 || normal.back() == '.') return std::nullopt;
  if (i < text.size() && text[i] == 'E') {
    normal += 'e';
    ++i;
    if (i < text.size() && text[i] == '-') normal += text[i++];
    const std::size_t exponentStart = i;
    for (; i < text.size() && IsDigit(text[i]); ++i) normal += text[i];
    if (i == exponentStart) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  const auto result = std::from_chars(normal.data(), normal.data() + normal.size(), number.value);
  if (result.ec != std::errc() || result.ptr != normal.data() + normal.size()) return std::nullopt;
  return number;
}

// The words of a text between single spaces; nothing for an empty word.
std::optional<std::vector<std::string_view>> Words(std::string_view text) {
  std::vector<std::string_view> words;
  while (true) {
    const std::size_t space = text.find(' ');
    const std::string_view word = text.substr(0, space);
    if (word.empty()) return std::nullopt;
    words.push_back(word);
    if (space == std::string_view::npos) return words;
    text.remove_prefix(space + 1);
  }
}

} // namespace

std::optional<QuestionFromTexts> QuestionOfTexts(int slot, std::string_view questionText,
                                                 std::string_view correctAnswerText) {
  if (slot < 0 || slot >= kSlotCount) return std::nullopt;
  const auto questionWords = Words(questionText);
  const auto answerWords = Words(correctAnswerText);
  const std::size_t parts = slot == kSplitSlot ? 3 : 1;
  if (!questionWords || !answerWords || questionWords->size() != 2 || answerWords->size() != 2 * parts)
    return std::nullopt;

  char separator = 0;
  const auto read = [&separator](std::string_view text) -> std::optional<double> {
    const auto number = ReadTextNumber(text);
    if (!number) return std::nullopt;
    if (number->separator != 0) {
      if (separator != 0 && separator != number->separator) return std::nullopt;
      separator = number->separator;
    }
    return number->value;
  };
  QuestionFromTexts result;
  QuestionNumbers &question = result.question;
  question.slot = slot;
  const auto given = read((*questionWords)[0]);
  if (!given) return std::nullopt;
  question.given = *given;
  question.givenUnit = (*questionWords)[1];
  for (std::size_t part = 0; part < parts; ++part) {
    const auto value = read((*answerWords)[2 * part]);
    if (!value) return std::nullopt;
    question.correctValues.push_back(*value);
    question.askedUnits.emplace_back((*answerWords)[2 * part + 1]);
  }
  // Without a separator in either text (whole numbers only) the writer's
  // cannot be told: the Slovenian one, as most of these files have it.
  // These texts never hold the thousands separator; it is taken as the
  // other of "," and ".".
  result.format = separator == '.' ? NumberFormat{".", ","} : NumberFormat{",", "."};
  return result;
}

MistakeFamily MistakeFamilyOf(int slot) {
  if (slot == kSplitSlot) return MistakeFamily::Split;
  switch (PlanOf(slot).family) {
  case Family::Length: return MistakeFamily::Length;
  case Family::Mass: return MistakeFamily::Mass;
  case Family::Money: return MistakeFamily::Money;
  case Family::Volume: return MistakeFamily::Volume;
  case Family::Area: return MistakeFamily::Area;
  case Family::Time: return MistakeFamily::Time;
  }
  return MistakeFamily::Time;
}

std::string_view MistakeFamilyName(MistakeFamily family) {
  static constexpr std::string_view kNames[] = {"dolžina",  "masa", "denar",           "prostornina",
                                                "ploščina", "čas",  "razčlenitev časa"};
  return kNames[static_cast<std::size_t>(family)];
}

} // namespace kalvero
