// SPDX-License-Identifier: MIT
#include "pdf_sheet.h"

#include "text_encoding.h"

namespace kalvero {

void StartSheet(PdfDocument &doc, const std::string &title, const LocalDateTime &now, const PageLayout &page) {
  doc.SetInfo(HPDF_INFO_TITLE, title);
  doc.SetInfo(HPDF_INFO_AUTHOR, "RV");
  doc.SetInfo(HPDF_INFO_PRODUCER, "fpGUI Toolkit 1.4.1");
  doc.SetInfo(HPDF_INFO_CREATOR, title);
  doc.SetCreationDate({now.date.year, now.date.month, now.date.day, now.hour, now.minute, now.second});
  doc.AddPage(page.widthPoints, page.heightPoints);
  // The order must match SheetFont, where Helvetica-Bold is 0 and Times-Italic 3; swapping two
  // names would draw texts in the wrong font without any error.
  for (const char *name : {"Helvetica-Bold", "Helvetica", "Courier", "Times-Italic"}) doc.RegisterFont(name);
}

std::string PageText(std::string_view utf8) {
  std::string text = Cp1250Text(utf8);
  for (char &c : text) {
    // The cast matters where char is signed: the byte 0xE8 of "č" would be negative, count as
    // below 0x20 and turn into "?".
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return text;
}

void WriteSheetText(PdfDocument &doc, int font, int size, PagePosition at, std::string_view utf8) {
  // The font is an index from SheetFont, so StartSheet must have run on this document.
  doc.SelectFont(font, size);
  doc.SetFillBlack();
  doc.WriteText(at.x, at.y, PageText(utf8));
}

} // namespace kalvero
