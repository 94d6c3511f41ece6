// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "regional_settings.h"

namespace kalvero {

// The user's decimal and thousands separators, time separator, hour form
// and short date pattern, read once at start-up from the environment
// (LANG, LC_ALL, ...). The separators come from Qt's locale data. The short
// date and the long time come from the C library's locale where the
// environment names one that is generated on this machine: its Slovenian
// date carries the whole year, Qt's only two digits. Elsewhere, and for the
// plain C locale, Qt's data serve. Falls back to ".", ",", ":" where the
// locale gives none. Needs the application object (Qt sets the C library's
// locale from the environment when it is made).
RegionalSettings ReadSystemSettings();

// A C library date format (D_FMT, such as "%d. %m. %Y") as a short date
// pattern; nothing when it needs names of months or weekdays, or holds a
// conversion the pattern cannot write.
std::optional<std::string> DatePatternOfStrftime(std::string_view format);

// The hour form and separator of a C library time format (T_FMT, such as
// "%H:%M:%S" or "%T"); nothing when it holds no hours.
std::optional<TimeFormat> TimeFormatOfStrftime(std::string_view format);

} // namespace kalvero
