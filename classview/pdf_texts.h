// SPDX-License-Identifier: MIT
#pragma once

// What the overview's PDF pages share: the embedded TrueType fonts, texts
// made printable for libharu, and a text cut by its printed width.

#include <QDateTime>
#include <QString>

#include <string>

#include "pdf_document.h"

namespace kalvero::classview {

struct FontFiles {
  const char *regular;
  const char *bold;
};
// DejaVu Sans, else Liberation Sans; std::runtime_error where neither is installed.
const FontFiles &InstalledFonts();

struct Fonts {
  int plain;
  int bold;
};
// The document's information and its two embedded fonts.
Fonts StartDocument(PdfDocument &pdf, const char *title, const QDateTime &now);

// UTF-8 that libharu can print: it maps only the Basic Multilingual Plane,
// and control characters would print as nothing at all.
std::string Utf8(const QString &text);

// The longest run of whole characters (graphemes) that prints within
// `widthMm` with an ellipsis: from the front, or, with keepEnd, from the end.
QString Fitted(PdfDocument &pdf, const QString &text, double widthMm, bool keepEnd = false);

} // namespace kalvero::classview
