// SPDX-License-Identifier: MIT
#pragma once

// What the quiz's main() does before the window exists: the program's
// identity, the command line, the folders from the settings. Kept out of
// main() so the start-up benchmark and the tests run the same steps.

#include <optional>
#include <string>
#include <vector>

#include "class_test_terms.h"
#include "command_line.h"
#include "report_folder.h"
#include "settings_files.h"
#include "written_number.h"

namespace kalvero {

inline constexpr char kDesktopFileName[] = "si.kalvero.Kalvero";

// Organisation, application name and version. The title the reports and
// message boxes carry is the executable's file name, whatever is set here.
void SetIdentity();

struct CommandLine {
  bool run = true; // false: print output and end with exitStatus
  ExitStatus exitStatus = ExitStatus::Ok;
  bool toStderr = false;
  QString output;
  std::optional<std::string> reportDir;
  std::optional<std::string> resultsDir;
  std::optional<std::string> testCode;
  bool highContrast = false; // --high-contrast
};

// The quiz's options; needs no application object and no display.
CommandLine ReadCommandLine(const std::vector<std::string> &arguments);

// The folders' inputs with what the settings files said.
FolderInputs GatherFolderInputs(std::optional<std::string> reportDir, std::optional<std::string> resultsDir,
                                const SettingsFiles &settings);

// How the quiz looks, from the settings: view/contrast=high and view/scale
// (a factor, 0.5 to 3), the user's file first, then the system-wide one.
struct ViewSettings {
  bool highContrast = false;
  double scale = 1.0;
  bool scaleSet = false;             // view/scale given: the window is fitted to the screen
  std::vector<std::string> warnings; // a value refused, for standard error
};
// What view/scale takes: outside it the window would be unusable.
inline const NumberRule kScaleRule{false, 0.5, false, 3, "", 1.5};
ViewSettings ReadViewSettings(const SettingsFiles &settings);

// What the quiz trusts a class test's definition by: the admin's list of
// keys (kTrustedKeysFile) and the results folder of kSystemSettingsFile.
DefinitionTrust QuizDefinitionTrust(const SettingsFiles &settings);

// What the class test is chosen from: the command line's code, the results
// folder's definition as it reads now, the setting test/code.
ClassTestSources QuizTestSources(const CommandLine &line, const std::filesystem::path &resultsFolder,
                                 const SettingsFiles &settings);
// The class test this quiz runs under, from those (class_test_terms.h).
ClassTestChoice ChooseQuizTest(const CommandLine &line, const std::filesystem::path &resultsFolder,
                               const SettingsFiles &settings);

// Everything the quiz takes from its settings before the window, with the
// settings files read once: the folders and their warnings, the class test,
// the look.
struct QuizStart {
  FolderChoice folders;
  ClassTestChoice test;
  ClassTestSources testSources; // chosen from again at the first Start, the folder read anew
  ViewSettings view;
};

// The pupil's own data folder (AppDataLocation), where a class test's run is kept.
std::filesystem::path RunFolder();
QuizStart PrepareQuizStart(const CommandLine &line);

// The program's folder takes output.html only when it is the user's own:
// writable, owned by the user, and the user is not root. A folder that
// belongs to root (an install under /usr, /opt or /srv) never does, even
// for root.
bool IsOwnFolder(const std::filesystem::path &folder);

} // namespace kalvero
