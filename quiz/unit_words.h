// SPDX-License-Identifier: MIT
#pragma once

// The units as a screen reader should speak them: the Slovenian words, in
// the plural, for the abbreviations the quiz shows ("m2", "dag", "c").

#include <string>
#include <string_view>

namespace kalvero {

// The words for a unit of the families in quiz_tasks.cpp; empty for a text
// that is no such unit.
std::string_view UnitWords(std::string_view unit);

// The unit a question text ends with ("15,8 km" gives "km").
std::string_view QuestionUnit(std::string_view question);

} // namespace kalvero
