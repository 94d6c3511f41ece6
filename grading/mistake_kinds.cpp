// SPDX-License-Identifier: MIT
#include "mistake_kinds.h"

#include <cstddef>

#include "quiz_tasks.h"

namespace kalvero {
namespace {

constexpr MistakeKindInfo kKinds[] = {
    {MistakeKind::Right, "right", "pravilno", "Odgovor je pravilen."},
    {MistakeKind::NoAnswer, "no-answer", "brez odgovora", "Vpiši odgovor, tudi če nisi čisto prepričan."},
    {MistakeKind::NotANumber, "not-a-number", "ni število", "Vpiši samo število, brez enote in drugih znakov."},
    {MistakeKind::CopiedUnchanged, "copied-unchanged", "prepisano število",
     "Število je treba pretvoriti v zahtevano enoto, ne le prepisati."},
    {MistakeKind::WrongDirection, "wrong-direction", "napačna smer",
     "Preveri smer: iz večje enote v manjšo množiš, iz manjše v večjo deliš."},
    {MistakeKind::LengthFactorForArea, "length-factor-for-area", "faktor dolžine pri ploščini",
     "Pri ploščini je med sosednjima enotama faktor 100, ne 10."},
    {MistakeKind::MoneyFactor, "money-factor", "napačen faktor pri denarju", "1 EUR je 100 centov."},
    {MistakeKind::DecimalTimeFactor, "decimal-time-factor", "100 namesto 60",
     "Ura ima 60 minut, minuta 60 sekund, dan 24 ur, ne 100."},
    {MistakeKind::SplitWholeNotRest, "split-whole-not-rest", "celota namesto ostanka",
     "V to polje vpiši le tisto, kar ostane, ko odšteješ večje enote."},
    {MistakeKind::SplitDecimalFraction, "split-decimal-fraction", "decimalke kot manjša enota",
     "Decimalni del ure ni število minut: 1,5 h je 1 h 30 min."},
    {MistakeKind::DecimalPointMoved, "decimal-point-moved", "premaknjena decimalna vejica",
     "Preštej, za koliko mest se premakne decimalna vejica."},
    {MistakeKind::DigitSlip, "digit-slip", "napaka v števkah",
     "Pretvorba je prava, preveri pa števke, ki si jih zapisal."},
    {MistakeKind::Other, "other", "drugo", "Poglej še enkrat, kako se pretvarja med tema enotama."},
    {MistakeKind::NoData, "no-data", "ni podatka", "Datoteka ne hrani dovolj podatkov za to presojo."},
};
static_assert(std::size(kKinds) == static_cast<std::size_t>(MistakeKind::NoData) + 1);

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

std::vector<PartMistake> ClassifyAnswer(const QuestionNumbers &, std::span<const std::string> typed,
                                        const NumberFormat &) {
  return std::vector<PartMistake>(typed.size());
}

std::optional<QuestionFromTexts> QuestionOfTexts(int, std::string_view, std::string_view) { return std::nullopt; }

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
