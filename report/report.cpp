// SPDX-License-Identifier: MIT
#include "report.h"

#include <system_error>

#include "pdf_document.h"

namespace kalvero {

FinishedReports BuildReports(const QuizTasks &tasks, const ReportInput &input) {
  FinishedReports reports;
  try {
    reports.html = RunHtmlPass(tasks, input.answers, input.settings.number, input.gradeLimits);
    // The file's bytes are made from these same lines, so the window and output.html show the same
    // report.
    reports.htmlLines = HtmlReportLines(reports.html, input);
    reports.htmlBytes = HtmlFileBytes(reports.htmlLines);
    // The PDF pass counts afresh; it shares nothing with the HTML pass.
    reports.pdf = RunPdfPass(tasks, input.answers, input.settings.number, input.gradeLimits);
    reports.pdfBytes = PdfReportBytes(reports.pdf, input);
  } catch (const PdfError &failure) {
    // The reset drops whatever was already built, such as a complete HTML report when only the PDF
    // failed. It must come before the error is set, since it clears that too.
    reports = {};
    reports.error = {Step::BuildReports, failure.code()};
  } catch (const std::system_error &failure) {
    reports = {};
    reports.error = {Step::BuildReports, failure.code()};
  }
  return reports;
}

} // namespace kalvero
