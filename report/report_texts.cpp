// SPDX-License-Identifier: MIT
#include "report_texts.h"

namespace kalvero {

std::string_view HtmlGradeText(int grade) {
  switch (grade) {
  case 5: return "  Ocena: Odlično(5)";
  case 4: return "Ocena: Pravdobro(4)";
  case 3: return "Ocena: Dobro(3)";
  case 2: return "Ocena: Zadostno(2)";
  default: return "Ocena: Nezadostno(1)";
  }
}

std::string_view PdfGradeText(int grade) {
  switch (grade) {
  case 5: return "Ocena: Odlicno(5)";
  case 4: return "Ocena: Pravdobro(4)";
  case 3: return "Ocena: Dobro(3)";
  case 2: return "Ocena: Zadostno(2)";
  default: return "Ocena: Nezadostno(1)";
  }
}

SummaryTexts SummaryTextsOf(const PassState &state, const NumberFormat &format) {
  return {std::to_string(state.correctCount), std::to_string(state.wrongCount),
          FixedDecimalsText(state.points, 1, format), FixedDecimalsText(state.percent, 2, format)};
}

std::string PdfCriteriaText(double maxPoints, const GradeLimits &limits, const NumberFormat &format) {
  const auto points = CriteriaPoints(maxPoints, limits);
  const auto part = [&](int grade, std::string_view name, std::string_view end) {
    const auto i = static_cast<std::size_t>(grade - 2);
    return std::string(name) + " od " + FixedDecimalsText(points[i], 2, format) + " t (" +
           std::to_string(limits.percent[i]) + " %)" + std::string(end);
  };
  return "Kriterij ocenjevanja: " + part(2, "Zadostno(2)", "; ") + part(3, "Dobro(3)", "; ") +
         part(4, "Pravdobro(4)", "; ") + part(5, "Odlicno(5)", ". ");
}

} // namespace kalvero
