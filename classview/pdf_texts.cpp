// SPDX-License-Identifier: MIT
#include "pdf_texts.h"

#include <QFileInfo>
#include <QTextBoundaryFinder>

#include <stdexcept>
#include <vector>

namespace kalvero::classview {
namespace {

// Finds an installed font pair, starts a PDF with it and prepares texts for its pages.
// StartDocument looks the fonts up before it touches the document, so a missing font throws with
// the document unchanged. Fitted measures each text through Utf8, so replaced characters count
// with the width of their replacements. The families stand in order of preference.
constexpr FontFiles kFontFamilies[] = {
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"},
    {"/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
     "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"},
};

} // namespace

const FontFiles &InstalledFonts() {
  for (const auto &family : kFontFamilies)
    if (QFileInfo::exists(QString::fromUtf8(family.regular)) && QFileInfo::exists(QString::fromUtf8(family.bold)))
      return family;
  throw std::runtime_error("ni pisave DejaVu Sans ali Liberation Sans (namestite paket fonts-dejavu-core)");
}

Fonts StartDocument(PdfDocument &pdf, const char *title, const QDateTime &now) {
  const FontFiles &fontFiles = InstalledFonts();
  pdf.CompressStreams();
  pdf.SetInfo(HPDF_INFO_TITLE, title);
  pdf.SetInfo(HPDF_INFO_CREATOR, "kalvero-razred");
  pdf.SetCreationDate({now.date().year(), now.date().month(), now.date().day(), now.time().hour(), now.time().minute(),
                       now.time().second()});
  // Filled by position: the regular font must be registered first to land in plain.
  return {pdf.RegisterTrueTypeFont(fontFiles.regular), pdf.RegisterTrueTypeFont(fontFiles.bold)};
}

std::string Utf8(const QString &text) {
  QString out;
  out.reserve(text.size());
  // toUcs4 joins surrogate pairs, so a character outside the plane gives one replacement
  // character, not two.
  for (const char32_t code : text.toUcs4()) {
    // Tested before the control characters, since these three also lie below 0x20.
    if (code == U'\t' || code == U'\n' || code == U'\r')
      out += QLatin1Char(' ');
    else if (code < 0x20 || (code >= 0x7F && code < 0xA0) || code >= 0xFFFE)
      out += QChar(0xFFFD);
    else
      out += QChar(static_cast<char16_t>(code));
  }
  return out.toStdString();
}

QString Fitted(PdfDocument &pdf, const QString &text, double widthMm, bool keepEnd) {
  if (pdf.TextWidthMm(Utf8(text)) <= widthMm) return text;
  std::vector<qsizetype> bounds;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  // Keeps only boundaries inside the text: "abc" gives 1 and 2.
  for (qsizetype at = finder.toNextBoundary(); at > 0 && at < text.size(); at = finder.toNextBoundary())
    bounds.push_back(at);
  const QChar ellipsis(0x2026);
  // count is the number of graphemes kept. For "abc" and 1, the front gives "a…" and the end "…c".
  const auto candidate = [&](size_t count) -> QString {
    if (count == 0) return ellipsis;
    return keepEnd ? ellipsis + text.mid(bounds[bounds.size() - count]).trimmed()
                   : text.left(bounds[count - 1]).trimmed() + ellipsis;
  };
  size_t low = 0; // fits (the ellipsis alone is taken as fitting)
  // One past the largest usable count and not tried itself, so candidate stays within bounds. A
  // single grapheme leaves bounds empty and yields the ellipsis alone.
  size_t high = bounds.size() + 1;
  while (high - low > 1) {
    const size_t middle = (low + high) / 2;
    if (pdf.TextWidthMm(Utf8(candidate(middle))) <= widthMm)
      low = middle;
    else
      high = middle;
  }
  return candidate(low);
}

} // namespace kalvero::classview
