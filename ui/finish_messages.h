// SPDX-License-Identifier: MIT
#pragma once

// The pupil's message for each outcome of the finish routine, in Slovenian
// with the system's reason, and the log line each failure leaves in the
// kalvero.files or kalvero.report category (silent unless enabled, e.g.
// QT_LOGGING_RULES="kalvero.*=true").

#include <QLoggingCategory>
#include <QString>

#include <filesystem>

#include "finish_quiz.h"

Q_DECLARE_LOGGING_CATEGORY(lcKalveroFiles)
Q_DECLARE_LOGGING_CATEGORY(lcKalveroReport)
Q_DECLARE_LOGGING_CATEGORY(lcKalveroResults)

namespace kalvero {

// Empty for ReportWritten and PdfSaved. `reportFolder` is the folder of
// output.html, `chosen` the PDF's path as the dialog gave it.
QString FinishMessage(const FinishResult &result, const std::filesystem::path &reportFolder,
                      const QString &chosen = {});

// The system's reason for a failed step, as the C library words it.
QString ReasonText(const StepError &error);

// Logs a failed outcome; nothing for a success.
void LogFinishFailure(const FinishResult &result, const QString &file);

// The result file's message, empty unless it was not written, and its log
// line in kalvero.results (also for a folder that could not be flushed).
QString ResultMessage(const ResultFileResult &result, const std::filesystem::path &resultsFolder);
void LogResultFailure(const ResultFileResult &result, const std::filesystem::path &resultsFolder);

} // namespace kalvero
