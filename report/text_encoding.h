// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace kalvero {

// UTF-8 text in windows-1250, the character set of output.html and of the
// PDF fonts. Each character cp1250 cannot hold, and each byte that is not
// valid UTF-8, becomes one "?": a pupil's name never breaks the report.
std::string Cp1250Text(std::string_view utf8);

} // namespace kalvero
