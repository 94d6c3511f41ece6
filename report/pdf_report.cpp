// SPDX-License-Identifier: MIT
#include "pdf_document.h"
#include "pdf_layout.h"
#include "report.h"
#include "report_texts.h"
#include "text_encoding.h"

namespace kalvero {
namespace {

// Registration order gives the indices.
enum Font : int { kHelveticaBold, kHelvetica, kCourier, kTimesItalic };

// The fonts' encoding, with control characters (which the standard fonts
// draw nothing for, and a NUL would cut the text short) as "?".
std::string PageText(std::string_view utf8) {
  std::string text = Cp1250Text(utf8);
  for (char &c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return text;
}

void Write(PdfDocument &doc, int font, int size, PagePosition at, std::string_view utf8) {
  doc.SelectFont(font, size);
  doc.SetFillBlack();
  doc.WriteText(at.x, at.y, PageText(utf8));
}

} // namespace

std::string PdfReportBytes(const GradedPass &pass, const ReportInput &input) {
  const PageLayout page;
  const NumberFormat &number = input.settings.number;
  PdfDocument doc;
  doc.SetInfo(HPDF_INFO_TITLE, input.applicationTitle);
  doc.SetInfo(HPDF_INFO_AUTHOR, "RV");
  doc.SetInfo(HPDF_INFO_PRODUCER, "fpGUI Toolkit 1.4.1");
  doc.SetInfo(HPDF_INFO_CREATOR, input.applicationTitle);
  const LocalDateTime &now = input.now;
  doc.SetCreationDate({now.date.year, now.date.month, now.date.day, now.hour, now.minute, now.second});
  doc.AddPage(page.widthPoints, page.heightPoints);
  for (const char *name : {"Helvetica-Bold", "Helvetica", "Courier", "Times-Italic"}) doc.RegisterFont(name);

  Write(doc, kHelveticaBold, 23, page.title, "Pretvorbe merskih enot");
  Write(doc, kHelvetica, 20, page.name, input.pupilName);

  // The grid: Courier once, then each line at the place its check gave it.
  doc.SelectFont(kCourier, 14);
  doc.SetFillBlack();
  for (const PlacedLine &line : PlaceGridLines(pass, number, page.grid)) {
    doc.WriteText(line.x, line.y, PageText(line.text));
  }

  const SummaryTexts totals = SummaryTextsOf(pass.state, number);
  Write(doc, kHelveticaBold, 14, page.summary,
        "Pravilnih: " + totals.correct + "   Napacnih: " + totals.wrong + "   Tock: " + totals.points + " t (" +
            totals.percent + " %)");
  Write(doc, kHelveticaBold, 16, page.grade, PdfGradeText(pass.grade));
  Write(doc, kHelvetica, 12, page.time,
        "Cas resevanja: " + input.elapsedText + " " +
            "  Datum: " + ShortDateText(now.date, input.settings.shortDatePattern) + " ob " +
            TimeOfDayText(now, input.settings.time));

  Write(doc, kTimesItalic, 12, page.criteria, PdfCriteriaText(pass.state.maxPoints, input.gradeLimits, number));
  return doc.Bytes();
}

} // namespace kalvero
