// SPDX-License-Identifier: MIT
#pragma once

// Each slot's record as the reports write it: the HTML table cell and the
// two PDF grid lines. Typed text is escaped for the HTML page here.

#include <array>
#include <string>
#include <vector>

#include "checking.h"
#include "number_text.h"

namespace kalvero {

// Three lines for slots 0-10, two for the split.
std::vector<std::string> HtmlCellLines(const SlotRecord &record, const NumberFormat &format);

// The solution line, then the answer line with the verdict.
std::array<std::string, 2> PdfLineTexts(const SlotRecord &record, const NumberFormat &format);

} // namespace kalvero
