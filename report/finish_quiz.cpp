// SPDX-License-Identifier: MIT
#include "finish_quiz.h"

#include <utility>

namespace kalvero {

FinishedQuiz FinishQuiz(const QuizTasks &tasks, const ReportInput &input, const std::filesystem::path &reportFolder) {
  FinishedQuiz finished{BuildReports(tasks, input), {}};
  // Leaving here keeps the previous output.html untouched, since nothing has been written yet.
  if (finished.reports.error) {
    finished.result = {FinishOutcome::ReportsNotBuilt, finished.reports.error};
    return finished;
  }
  // Only the HTML bytes are written here; the PDF stays in memory in finished.reports until
  // PublishPdfReport gets a name for it.
  const StepError written = ReplaceFileAtomically(reportFolder / kReportFileName, finished.reports.htmlBytes).error;
  if (!written) {
    finished.result = {FinishOutcome::ReportWritten, {}};
  } else if (written.step == Step::ProtectedFile) {
    finished.result = {FinishOutcome::ReportProtected, written};
  } else {
    finished.result = {FinishOutcome::ReportNotWritten, written};
  }
  return finished;
}

FinishResult PublishPdfReport(const FinishedReports &reports, const std::filesystem::path &chosen,
                              const ChunkWriter &write, const LinkCall &link) {
  const StepError published = PublishNewFile(chosen, reports.pdfBytes, {.write = write, .link = link}).error;
  if (!published) return {FinishOutcome::PdfSaved, {}};
  // Both the step and the code must match: file_exists from another step does not mean that the
  // chosen name is taken, and is sorted by the tests below.
  if (published.step == Step::CreateFile && published.code == std::errc::file_exists) {
    return {FinishOutcome::PdfExists, published};
  }
  if (published.step == Step::WriteFile) return {FinishOutcome::PdfNotWritten, published};
  // Every step other than writing ends here, including a failed CreateFile with another code, such
  // as a refused permission.
  return {FinishOutcome::PdfNotCreated, published};
}

} // namespace kalvero
