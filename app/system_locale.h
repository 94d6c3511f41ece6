#pragma once

#include "number_text.h"

namespace kalvero {

// The user's decimal and thousands separators, read once at start-up.
// Falls back to "." and "," where the locale gives none.
NumberFormat ReadSystemNumberFormat();

} // namespace kalvero
