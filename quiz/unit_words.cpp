// SPDX-License-Identifier: MIT
#include "unit_words.h"

#include <array>
#include <utility>

namespace kalvero {
namespace {

// Every unit name of the six families, drawn or not, family by family.
constexpr std::array<std::pair<std::string_view, std::string_view>, 30> kWords = {{
    {"mm", "milimetri"},
    {"cm", "centimetri"},
    {"dm", "decimetri"},
    {"m", "metri"},
    {"km", "kilometri"},
    {"g", "grami"},
    {"dag", "dekagrami"},
    {"kg", "kilogrami"},
    {"q", "stoti"},
    {"t", "tone"},
    {"c", "centi"},
    {"EUR", "evri"},
    {"ml", "mililitri"},
    {"cl", "centilitri"},
    {"dl", "decilitri"},
    {"l", "litri"},
    {"hl", "hektolitri"},
    {"mm2", "kvadratni milimetri"},
    {"cm2", "kvadratni centimetri"},
    {"dm2", "kvadratni decimetri"},
    {"m2", "kvadratni metri"},
    {"a", "ari"},
    {"ha", "hektari"},
    {"km2", "kvadratni kilometri"},
    {"s", "sekunde"},
    {"min", "minute"},
    {"h", "ure"},
    {"dni", "dnevi"},
    {"mes", "meseci"},
    {"let", "leta"},
}};

} // namespace

std::string_view UnitWords(std::string_view unit) {
  // The match is exact and minds case, so "M2" finds nothing. The words are views of string
  // literals and stay valid for the whole run.
  for (const auto &[name, words] : kWords)
    if (name == unit) return words;
  return {};
}

std::string_view QuestionUnit(std::string_view question) {
  const std::size_t blank = question.rfind(' ');
  // A question without a blank gives an empty view, and so does one ending in a blank, because
  // substr at the very end is allowed. The result points into the question's own characters, so
  // the caller must keep that text alive while using it.
  return blank == std::string_view::npos ? std::string_view() : question.substr(blank + 1);
}

} // namespace kalvero
