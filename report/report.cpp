#include "report.h"

namespace kalvero {

FinishedReports BuildReports(const QuizTasks &tasks, const ReportInput &input) {
  FinishedReports reports;
  reports.html = RunHtmlPass(tasks, input.answers, input.settings.number);
  reports.htmlLines = HtmlReportLines(reports.html, input);
  reports.htmlBytes = HtmlFileBytes(reports.htmlLines);
  // The PDF pass counts afresh; it shares nothing with the HTML pass.
  reports.pdf = RunPdfPass(tasks, input.answers, input.settings.number);
  reports.pdfBytes = PdfReportBytes(reports.pdf, input);
  return reports;
}

} // namespace kalvero
