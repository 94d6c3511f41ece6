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

} // namespace kalvero
