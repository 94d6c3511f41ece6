// SPDX-License-Identifier: MIT
#include "report_folder.h"

#include <system_error>
#include <tuple>
#include <utility>

namespace kalvero {

namespace {

using Path = std::filesystem::path;

// Appended piece by piece: GCC 12 warns (-Wrestrict) about "\"" + text + "\"".
std::string Quoted(const Path &path) {
  std::string text(1, '"');
  text += path.string();
  text += '"';
  return text;
}

// Without a trailing separator, so messages name the folder one way.
Path Tidy(const Path &folder) {
  // Works on the text alone, so the folder need not exist. "/srv/a/../b/" becomes "/srv/b/", which
  // has no file name after its last separator, so parent_path gives "/srv/b"; "/" stays "/".
  const Path normal = folder.lexically_normal();
  return normal.has_filename() ? normal : normal.parent_path();
}

// Empty when the folder can be used, otherwise why not.
std::string FolderProblem(const Path &folder) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(folder, error);
  // Tested before the error code, which may be set for a missing path as well; the other way round
  // the message would be the system's own text.
  if (status.type() == std::filesystem::file_type::not_found) return "mapa ne obstaja";
  if (error) return error.message();
  // status has followed symbolic links, so a link to a folder passes.
  if (!std::filesystem::is_directory(status)) return "to ni mapa";
  return {};
}

// The first usable value of a key, the user's file before the system's.
std::optional<Path> FolderSetting(const std::vector<SettingsFile> &files,
                                  std::optional<std::string> SettingsFile::*member, const char *key,
                                  std::vector<std::string> &warnings) {
  for (const SettingsFile &file : files) {
    const std::optional<std::string> &value = file.*member;
    // Passed over without a warning: an absent or empty value is no mistake, and ChooseFolders has
    // already reported a file that cannot be read.
    if (!file.readError.empty() || !value || value->empty()) continue;
    const Path folder(*value);
    std::string problem;
    // Checked before the disk is touched, as a relative path would otherwise be looked up from
    // wherever the program was started.
    if (!folder.is_absolute())
      problem = "pot ni absolutna";
    else
      problem = FolderProblem(folder);
    if (problem.empty()) return Tidy(folder);
    // A refused value does not end the search; the next file still gets its turn. The warning
    // quotes the value as written, not tidied.
    warnings.push_back(std::string(key) + " v " + Quoted(file.path) + " je " + Quoted(folder) + ": " + problem +
                       ", zato se ne uporabi");
  }
  return std::nullopt;
}

Path ChooseResultsFolder(const FolderInputs &inputs, std::vector<std::string> &warnings) {
  // An absolute right-hand side replaces the left: with the current folder /home/u, "r" gives
  // /home/u/r, while "/srv/r" stays /srv/r. FolderProblem is not asked here, so a missing folder
  // is accepted.
  if (inputs.resultsDir && !inputs.resultsDir->empty()) return Tidy(inputs.currentFolder / *inputs.resultsDir);
  for (const SettingsFile &file : inputs.settings) {
    if (!file.readError.empty() || !file.resultsFolder || file.resultsFolder->empty()) continue;
    const Path folder(*file.resultsFolder);
    if (folder.is_absolute()) return Tidy(folder);
    warnings.push_back(std::string(kResultsFolderKey) + " v " + Quoted(file.path) + " je " + Quoted(folder) +
                       ": pot ni absolutna, zato se ne uporabi in datoteke z rezultati se ne pišejo");
  }
  return {};
}

// The folder, and whether it was named (by the command line or a setting).
std::pair<Path, bool> ChooseReportFolder(const FolderInputs &inputs, std::vector<std::string> &warnings) {
  // Each step returns as soon as it has a folder. A --report-dir that cannot be used leaves a
  // warning and falls through to the settings.
  if (inputs.commandLine && !inputs.commandLine->empty()) {
    Path folder = Tidy(inputs.currentFolder / *inputs.commandLine);
    const std::string problem = FolderProblem(folder);
    if (problem.empty()) return {folder, true};
    warnings.push_back("--report-dir " + Quoted(folder) + " ni mogoče uporabiti: " + problem);
  }
  if (const std::optional<Path> folder =
          FolderSetting(inputs.settings, &SettingsFile::reportFolder, kReportFolderKey, warnings))
    return {*folder, true};
  // From here on nobody named the folder, so the second value is false.
  if (inputs.isOwnFolder(inputs.executableFolder)) return {inputs.executableFolder, false};
  // A failure only adds a warning: the data folder is the last resort and is returned all the
  // same, so the caller gets its path even when it could not be made.
  if (!inputs.makeFolder(inputs.dataFolder))
    warnings.push_back("podatkovne mape " + Quoted(inputs.dataFolder) + " ni bilo mogoče narediti");
  return {inputs.dataFolder, false};
}

} // namespace

// The steps share one list of warnings, so their order here is the order in which the messages are
// printed: unreadable files, PDF folder, results folder, report folder. The closing line about
// output.html needs the report folder, so it comes last; it is added after any warning, even one
// about the PDF folder alone.
FolderChoice ChooseFolders(const FolderInputs &inputs) {
  FolderChoice choice;
  for (const SettingsFile &file : inputs.settings)
    if (!file.readError.empty()) choice.warnings.push_back(UnreadableSettingsWarning(file));
  if (const std::optional<Path> pdf =
          FolderSetting(inputs.settings, &SettingsFile::pdfFolder, kPdfFolderKey, choice.warnings))
    choice.pdfFolder = *pdf;
  choice.resultsFolder = ChooseResultsFolder(inputs, choice.warnings);
  std::tie(choice.reportFolder, choice.reportFolderSet) = ChooseReportFolder(inputs, choice.warnings);
  // A value passed over must not leave the teacher guessing where the report went.
  if (!choice.warnings.empty()) choice.warnings.push_back("output.html gre v " + Quoted(choice.reportFolder));
  return choice;
}

} // namespace kalvero
