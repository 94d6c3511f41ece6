// SPDX-License-Identifier: MIT
#pragma once

// Finishing a quiz, as one routine the window calls: no window, no dialog.
//
// FinishQuiz builds both reports, replaces output.html in the report folder
// and then, when a results folder is set, publishes the quiz's result file
// there; it returns one outcome for each file. The window then asks for the
// PDF's name, and PublishPdfReport puts the PDF there, never over an
// existing file. Each failure carries the step and the system's reason; the
// window only asks and tells, turning outcomes into the pupil's messages.
//
// The result file is written even when output.html could not be: the
// teacher's copy should not depend on the program's folder.

#include <filesystem>
#include <optional>

#include "quiz_result_of.h"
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
  StepError error;            // Step::None for ReportWritten and PdfSaved
  std::filesystem::path path; // the file written, for ReportWritten and PdfSaved
  bool folderSynced = true;   // false: the file stands, but its folder could not be flushed
};

enum class ResultOutcome {
  NoFolder,   // no results folder is set: nothing to write
  NotBuilt,   // the reports were not built, so there is nothing to record
  Written,    // the result file stands at `path`
  NotWritten, // `error` says why
};

struct ResultFileResult {
  ResultOutcome outcome = ResultOutcome::NoFolder;
  std::filesystem::path path;
  StepError error;
  bool folderSynced = true;
};

struct FinishPlaces {
  std::filesystem::path reportFolder;  // of output.html
  std::filesystem::path resultsFolder; // of the result file; empty: none is written
  // output.html's mode whatever the umask (kSharedReportMode in a folder a
  // lab names); empty: as the umask leaves it.
  std::optional<unsigned> reportMode{};
};

// output.html in a folder named by --report-dir or the settings: only its
// pupil and the folder's group (the teachers', by set-group-ID) read it,
// whatever the umask.
inline constexpr unsigned kSharedReportMode = 0640;

struct FinishedQuiz {
  FinishedReports reports; // the HTML lines are there unless the reports were not built
  FinishResult report;     // output.html
  ResultFileResult result; // the result file
};

inline constexpr const char *kReportFileName = "output.html";

FinishedQuiz FinishQuiz(const QuizTasks &tasks, const ReportInput &input, const FinishPlaces &places,
                        const ResultMoments &moments);

struct PdfPublishing {
  bool numbered = false;        // a taken name gets "_2", "_3", ...: the sheet saved by the time limit
  std::optional<unsigned> mode; // whatever the umask; empty: as the umask leaves it
  ChunkWriter write;            // test hooks, as in PublishOptions
  LinkCall link;
};

// A sheet handed in: only its owner and the folder's group (the teachers',
// by the folder's set-group-ID bit) read it, whatever the umask.
inline constexpr unsigned kHandedInSheetMode = 0640;

// The mode of a sheet saved as `chosen`: kHandedInSheetMode when it lies
// directly in the hand-in folder (the same folder, however named), none
// elsewhere, so a sheet in the pupil's own folders is as any file the
// pupil makes.
std::optional<unsigned> PdfSheetMode(const std::filesystem::path &chosen, const std::filesystem::path &handInFolder);

FinishResult PublishPdfReport(const FinishedReports &reports, const std::filesystem::path &chosen,
                              const PdfPublishing &publishing = {});

} // namespace kalvero
