// SPDX-License-Identifier: MIT
#pragma once

// What every landscape sheet of the quiz shares: the document set up as the
// pupil's sheet always was (its information, one page, the four standard
// fonts in their order) and writing a UTF-8 text in a font at a place.

#include <string>
#include <string_view>

#include "pdf_document.h"
#include "pdf_layout.h"
#include "report.h"

namespace kalvero {

// Registration order gives the indices.
enum SheetFont : int { kHelveticaBold, kHelvetica, kCourier, kTimesItalic };

// Information (Title and Creator `title`, Author, Producer, the creation
// date `now`), the page and the fonts.
void StartSheet(PdfDocument &doc, const std::string &title, const LocalDateTime &now, const PageLayout &page);

// The fonts' encoding, with control characters (which the standard fonts
// draw nothing for, and a NUL would cut the text short) as "?".
std::string PageText(std::string_view utf8);

// Selects the font and black, then writes the text.
void WriteSheetText(PdfDocument &doc, int font, int size, PagePosition at, std::string_view utf8);

} // namespace kalvero
