#pragma once

#include "regional_settings.h"

namespace kalvero {

// The user's decimal and thousands separators, time separator, hour form
// and short date pattern, read once at start-up from the environment
// (LANG, LC_ALL, ...) through Qt's own locale data, so no generated glibc
// locale is needed. Falls back to ".", ",", ":" where the locale gives none.
RegionalSettings ReadSystemSettings();

} // namespace kalvero
