// SPDX-License-Identifier: MIT
#include "pdf_layout.h"
#include "pdf_sheet.h"
#include "report.h"
#include "report_texts.h"

namespace kalvero {

std::string PdfReportBytes(const GradedPass &pass, const ReportInput &input) {
  const PageLayout page;
  const NumberFormat &number = input.settings.number;
  PdfDocument doc;
  // This must come before any writing: it adds the page and registers the fonts that the indices
  // below refer to.
  StartSheet(doc, input.applicationTitle, input.now, page);
  const LocalDateTime &now = input.now;

  WriteSheetText(doc, kHelveticaBold, 23, page.title, "Pretvorbe merskih enot");
  WriteSheetText(doc, kHelvetica, 20, page.name, input.pupilName);

  // The grid: Courier once, then each line at the place its check gave it.
  doc.SelectFont(kCourier, 14);
  doc.SetFillBlack();
  for (const PlacedLine &line : PlaceGridLines(pass, number, page.grid)) {
    // PageText is called directly because WriteSheetText would select the font again for each
    // line; the text still needs the conversion and the masking of control characters.
    doc.WriteText(line.x, line.y, PageText(line.text));
  }

  // The totals come from the state of the pass handed in, so they agree with the verdict lines
  // drawn above.
  const SummaryTexts totals = SummaryTextsOf(pass.state, number);
  WriteSheetText(doc, kHelveticaBold, 14, page.summary,
                 "Pravilnih: " + totals.correct + "   Napacnih: " + totals.wrong + "   Tock: " + totals.points +
                     " t (" + totals.percent + " %)");
  WriteSheetText(doc, kHelveticaBold, 16, page.grade, PdfGradeText(pass.grade));
  // Date and time come from the same input.now that StartSheet took as the creation date, so page
  // and document information agree.
  WriteSheetText(doc, kHelvetica, 12, page.time,
                 "Cas resevanja: " + input.elapsedText + " " +
                     "  Datum: " + ShortDateText(now.date, input.settings.shortDatePattern) + " ob " +
                     TimeOfDayText(now, input.settings.time));

  // The criteria are worked out from this quiz's maximum and its own limits, so a class test with
  // other limits prints those.
  WriteSheetText(doc, kTimesItalic, 12, page.criteria,
                 PdfCriteriaText(pass.state.maxPoints, input.gradeLimits, number));
  return doc.Bytes();
}

} // namespace kalvero
