// SPDX-License-Identifier: MIT
#include "report_texts.h"

#include "grade_names.h"

namespace kalvero {

namespace {

std::string GradeText(int grade, std::string_view name) {
  const int shown = grade >= 1 && grade <= 5 ? grade : 1;
  return "Ocena: " + std::string(name) + "(" + std::to_string(shown) + ")";
}

} // namespace

std::string HtmlGradeText(int grade) {
  // The HTML page has always set the top grade off by two blanks.
  const std::string text = GradeText(grade, GradeNameOf(grade).reportWord);
  return grade == 5 ? "  " + text : text;
}

std::string PdfGradeText(int grade) { return GradeText(grade, GradeNameOf(grade).asciiReport); }

SummaryTexts SummaryTextsOf(const PassState &state, const NumberFormat &format) {
  return {std::to_string(state.correctCount), std::to_string(state.wrongCount),
          FixedDecimalsText(state.points, 1, format), FixedDecimalsText(state.percent, 2, format)};
}

std::string PdfCriteriaText(double maxPoints, const GradeLimits &limits, const NumberFormat &format) {
  const auto points = CriteriaPoints(maxPoints, limits);
  std::string text = "Kriterij ocenjevanja: ";
  for (int grade = 2; grade <= 5; ++grade) {
    const auto i = static_cast<std::size_t>(grade - 2);
    text += std::string(GradeNameOf(grade).asciiReport) + "(" + std::to_string(grade) + ") od " +
            FixedDecimalsText(points[i], 2, format) + " t (" + std::to_string(limits.percent[i]) + " %)" +
            (grade < 5 ? "; " : ". ");
  }
  return text;
}

} // namespace kalvero
