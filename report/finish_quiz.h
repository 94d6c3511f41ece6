// SPDX-License-Identifier: MIT
#pragma once

// Finishing a quiz, as a routine the window calls: no window, no dialog.
//
// FinishQuiz builds both reports and replaces output.html in the report
// folder. The window then shows the save dialog, and PublishPdfReport puts
// the PDF under the chosen name, never over an existing file. Each returns
// the outcome that ended it and, for a failure, the step and the system's
// reason; the window turns that into the pupil's message.

#include <filesystem>

#include "report.h"
#include "safe_files.h"
#include "step_error.h"

namespace kalvero {

enum class FinishOutcome {
  ReportWritten,    // output.html replaced; the PDF waits for its name
  ReportsNotBuilt,  // libharu or the character conversion failed
  ReportNotWritten, // output.html could not be written into its folder
  ReportProtected,  // output.html is write-protected by its owner and stays as it is
  PdfSaved,         // the PDF stands under the chosen name
  PdfExists,        // the chosen name is taken; nothing was touched
  PdfNotCreated,    // no file could be made under the chosen name
  PdfNotWritten,    // writing failed; no file is left under the chosen name
};

struct FinishResult {
  FinishOutcome outcome = FinishOutcome::ReportWritten;
  StepError error; // Step::None for ReportWritten and PdfSaved
};

struct FinishedQuiz {
  FinishedReports reports; // the HTML lines are there unless the reports were not built
  FinishResult result;
};

inline constexpr const char *kReportFileName = "output.html";

FinishedQuiz FinishQuiz(const QuizTasks &tasks, const ReportInput &input, const std::filesystem::path &reportFolder);

FinishResult PublishPdfReport(const FinishedReports &reports, const std::filesystem::path &chosen,
                              const ChunkWriter &write = {}, const LinkCall &link = {});

} // namespace kalvero
