// SPDX-License-Identifier: MIT
#pragma once

// The fixed texts and number forms the two reports print a pass's totals in.

#include <string>
#include <string_view>

#include "checking.h"
#include "number_text.h"

namespace kalvero {

// "Ocena: Dobro(3)"; the HTML report's top grade starts with two blanks.
std::string HtmlGradeText(int grade);
std::string PdfGradeText(int grade);

// The forms the summary lines print the totals in.
struct SummaryTexts {
  std::string correct;
  std::string wrong;
  std::string points;  // one decimal, cut
  std::string percent; // two decimals, cut
};
SummaryTexts SummaryTextsOf(const PassState &state, const NumberFormat &format);

} // namespace kalvero
