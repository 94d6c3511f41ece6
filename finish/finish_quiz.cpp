// SPDX-License-Identifier: MIT
#include "finish_quiz.h"

#include <optional>
#include <vector>

#include "result_file.h"

namespace kalvero {
namespace {

// Turns the outcome of building and writing a quiz's files into results for the caller. FinishQuiz
// stops early when building fails; otherwise it passes one or two files to WriteFilesTogether and
// maps the entries that come back through ReportOutcome and ResultOutcomeOf. PublishPdfReport is a
// later step over the same FinishedReports, whose PDF bytes FinishQuiz leaves in memory, and
// PdfSheetMode supplies a mode that fits its options.
FinishResult ReportOutcome(const Published &written) {
  if (!written.error) return {FinishOutcome::ReportWritten, {}, written.path, written.folderSynced};
  if (written.error.step == Step::ProtectedFile) return {FinishOutcome::ReportProtected, written.error, {}, true};
  return {FinishOutcome::ReportNotWritten, written.error, {}, true};
}

ResultFileResult ResultOutcomeOf(const Published &written) {
  if (written.error) return {ResultOutcome::NotWritten, {}, written.error, true};
  return {ResultOutcome::Written, written.path, {}, written.folderSynced};
}

} // namespace

FinishedQuiz FinishQuiz(const QuizTasks &tasks, const ReportInput &input, const FinishPlaces &places,
                        const ResultMoments &moments) {
  FinishedQuiz finished{BuildReports(tasks, input), {}, {}};
  if (finished.reports.error) {
    finished.report = {FinishOutcome::ReportsNotBuilt, finished.reports.error, {}, true};
    // An unset results folder stays NoFolder even here, so NotBuilt appears only where a result
    // file was wanted.
    finished.result.outcome = places.resultsFolder.empty() ? ResultOutcome::NoFolder : ResultOutcome::NotBuilt;
    return finished;
  }
  // Both files go to the disk together, so their flushes overlap; each
  // still stands whole or not at all, and neither waits on the other's
  // failure.
  std::vector<FileToWrite> files{
      {places.reportFolder / kReportFileName, finished.reports.htmlBytes, true, {.mode = places.reportMode}}};
  std::optional<results::ResultFileToWrite> result;
  if (!places.resultsFolder.empty()) {
    result = results::PrepareResultFile(QuizResultOf(tasks, finished.reports, input, moments), places.resultsFolder);
    files.push_back(result->file());
  }
  const std::vector<Published> written = WriteFilesTogether(files);
  finished.report = ReportOutcome(written.at(0));
  // Entries are matched by position: the report went into `files` first and the result file
  // second, so the order of filling must agree with these indexes.
  if (result) finished.result = ResultOutcomeOf(written.at(1));
  return finished;
}

std::optional<unsigned> PdfSheetMode(const std::filesystem::path &chosen, const std::filesystem::path &handInFolder) {
  if (handInFolder.empty()) return {};
  std::error_code error;
  // Compares the folders on disk, so a link or another spelling still matches. With the error_code
  // overload a failed lookup gives false instead of throwing: a bare "a.pdf" has an empty parent
  // and gets no mode.
  if (std::filesystem::equivalent(chosen.parent_path(), handInFolder, error)) return kHandedInSheetMode;
  return {};
}

FinishResult PublishPdfReport(const FinishedReports &reports, const std::filesystem::path &chosen,
                              const PdfPublishing &publishing) {
  PublishOptions options;
  options.numbered = publishing.numbered;
  options.mode = publishing.mode;
  options.write = publishing.write;
  options.link = publishing.link;
  const Published published = PublishNewFile(chosen, reports.pdfBytes, options);
  const StepError &error = published.error;
  if (!error) return {FinishOutcome::PdfSaved, {}, published.path, published.folderSynced};
  // The same code from any other step is not a taken name and falls through to the checks below.
  if (error.step == Step::CreateFile && error.code == std::errc::file_exists)
    return {FinishOutcome::PdfExists, error, {}, true};
  if (error.step == Step::WriteFile) return {FinishOutcome::PdfNotWritten, error, {}, true};
  return {FinishOutcome::PdfNotCreated, error, {}, true};
}

} // namespace kalvero
