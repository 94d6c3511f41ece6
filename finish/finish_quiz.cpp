// SPDX-License-Identifier: MIT
#include "finish_quiz.h"

#include "result_file.h"

namespace kalvero {
namespace {

FinishResult WriteReport(const FinishedReports &reports, const std::filesystem::path &folder) {
  const StepError written = ReplaceFileAtomically(folder / kReportFileName, reports.htmlBytes);
  if (!written) return {FinishOutcome::ReportWritten, {}};
  if (written.step == Step::ProtectedFile) return {FinishOutcome::ReportProtected, written};
  return {FinishOutcome::ReportNotWritten, written};
}

// The result file's publishing reports its own steps; the finish speaks in
// the file library's.
StepError StepErrorOf(const results::PublishOutcome &published) {
  switch (published.step) {
  case results::PublishStep::None:
  case results::PublishStep::SyncFolder: return {};
  case results::PublishStep::CreateTemporary:
  case results::PublishStep::Publish: return {Step::CreateFile, published.error};
  case results::PublishStep::Write:
  case results::PublishStep::Flush: return {Step::WriteFile, published.error};
  }
  return {Step::WriteFile, published.error};
}

ResultFileResult WriteResult(const QuizTasks &tasks, const FinishedReports &reports, const ReportInput &input,
                             const std::filesystem::path &folder, const ResultMoments &moments) {
  const results::PublishOutcome published =
      results::WriteResultFile(QuizResultOf(tasks, reports, input, moments), folder);
  const StepError error = StepErrorOf(published);
  if (error) return {ResultOutcome::NotWritten, {}, error};
  return {ResultOutcome::Written, published.path, {}};
}

} // namespace

FinishedQuiz FinishQuiz(const QuizTasks &tasks, const ReportInput &input, const FinishPlaces &places,
                        const ResultMoments &moments) {
  FinishedQuiz finished{BuildReports(tasks, input), {}, {}};
  if (finished.reports.error) {
    finished.report = {FinishOutcome::ReportsNotBuilt, finished.reports.error};
    finished.result.outcome = places.resultsFolder.empty() ? ResultOutcome::NoFolder : ResultOutcome::NotBuilt;
    return finished;
  }
  finished.report = WriteReport(finished.reports, places.reportFolder);
  if (!places.resultsFolder.empty())
    finished.result = WriteResult(tasks, finished.reports, input, places.resultsFolder, moments);
  return finished;
}

FinishResult PublishPdfReport(const FinishedReports &reports, const std::filesystem::path &chosen,
                              const ChunkWriter &write, const LinkCall &link) {
  const StepError published = PublishNewFile(chosen, reports.pdfBytes, write, link);
  if (!published) return {FinishOutcome::PdfSaved, {}};
  if (published.step == Step::CreateFile && published.code == std::errc::file_exists) {
    return {FinishOutcome::PdfExists, published};
  }
  if (published.step == Step::WriteFile) return {FinishOutcome::PdfNotWritten, published};
  return {FinishOutcome::PdfNotCreated, published};
}

} // namespace kalvero
