// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace kalvero {

// Text the pupil typed, made safe to stand inside an HTML page: it shows
// as typed and can never add markup. Control characters (codes 0-31, 127)
// become "?".
std::string HtmlEscaped(std::string_view text);

} // namespace kalvero
