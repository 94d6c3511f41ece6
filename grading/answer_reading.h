// SPDX-License-Identifier: MIT
#pragma once

// Reading what the pupil typed. Nothing here ever fails visibly: a text
// that is not a number reads as 0 and is graded like any other value.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "number_text.h"

namespace kalvero {

// The typed decimal answer with its first "." turned into the locale's
// decimal separator, so "1.5" and "1,5" read alike on a comma locale and
// "1.5" stays itself on a point locale. The reports show this text.
std::string DecimalAnswerText(std::string_view typed, const NumberFormat &format);

// A decimal number in the locale's separators: optional sign, digits with
// at most one separator, optional exponent; codes 0-32 around it are
// ignored. The nearest double, or 0 for an empty or invalid text and for a
// number beyond the range of a double.
double ParseDecimal(std::string_view text, const NumberFormat &format);

// A whole number after leading blanks and tabs: optional sign, then decimal
// digits, or "$", "x", "X", "0x" with hex digits, "%" with binary digits,
// "&" with octal digits. Anything else, trailing blanks included, reads 0,
// and so does a value outside the signed 32-bit range.
std::int32_t ParseWhole(std::string_view text);

// The same two readings, with nothing for a text they refuse: they read 0
// both for "0" and for what is no number of their form.
std::optional<double> ReadDecimalNumber(std::string_view text, const NumberFormat &format);
std::optional<std::int32_t> ReadWholeNumber(std::string_view text);

} // namespace kalvero
