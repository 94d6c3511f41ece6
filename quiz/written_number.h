// SPDX-License-Identifier: MIT
#pragma once

// A number in a setting or an option, read as a Slovenian admin or teacher
// writes it: a decimal comma or a point, never the locale's, so a lab reads
// a file the same under any LANG. The one reader of every numeric setting
// and option of both programs, and the one text of what each expects.
//
// Blanks around the value are dropped. A decimal number may carry a sign
// and an exponent ("1e0"), as the readers before this one took them; a
// whole number is digits alone, with an optional sign.

#include <optional>
#include <string>
#include <string_view>

namespace kalvero {

struct NumberRule {
  bool whole = false;    // no decimal separator, no exponent
  double low = 0;        // the least value taken ...
  bool aboveLow = false; // ... or, when set, only values above it
  double high = 0;       // the largest value taken
  std::string unit;      // after "število", e.g. "minut"; may be empty
  double example = 0;    // for a decimal rule: shown with a comma and a point
};

// Nothing for a text that is not such a number or lies outside the rule's range.
std::optional<double> ReadWrittenNumber(std::string_view written, const NumberRule &rule);

// "število od 0,5 do 3 (na primer 1,5 ali 1.5)", "celo število minut od 1 do 600".
std::string ExpectedNumberText(const NumberRule &rule);

} // namespace kalvero
