// SPDX-License-Identifier: MIT
#pragma once

// Where output.html goes and where the save dialog opens, chosen once at
// start-up from plain values, so every row of the choice can be tested
// without a desktop or real settings files.
//
// The report folder, first that applies: the folder given with
// --report-dir; the folder the settings name (reports/folder, the user's
// file before the system-wide one); the executable's folder when it is the
// user's own; the user's data folder. A value that cannot be used (not
// absolute, missing, not a folder, or in a settings file that cannot be
// read) is passed over with a warning that names it, and then a last
// warning says where output.html goes instead.
//
// The results folder: --results-dir, else results/folder of the settings;
// only a relative value in the settings is passed over.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "settings_files.h"

namespace kalvero {

struct FolderInputs {
  std::optional<std::string> commandLine; // --report-dir, as typed
  std::optional<std::string> resultsDir;  // --results-dir, as typed
  std::filesystem::path currentFolder;    // a relative --report-dir is taken from here
  std::vector<SettingsFile> settings;     // the user's first, then the system-wide one (SettingsFiles)
  std::filesystem::path executableFolder;
  std::filesystem::path dataFolder; // QStandardPaths::AppDataLocation
  // Writable and the user's own: a folder of root's is never written into.
  std::function<bool(const std::filesystem::path &)> isOwnFolder;
  // Makes the data folder and its parents if missing; false when that fails.
  std::function<bool(const std::filesystem::path &)> makeFolder;
};

struct FolderChoice {
  std::filesystem::path reportFolder;
  // Named by --report-dir or the settings (a lab's folder, whose group
  // reads the reports), not the user's own folder.
  bool reportFolderSet = false;
  std::filesystem::path pdfFolder; // empty: the save dialog's own default
  // Where each finished quiz leaves its result file; empty: none is written.
  // A folder that is missing now is kept (a share may be mounted later): a
  // result that cannot be written is the pupil's message at Finish.
  std::filesystem::path resultsFolder;
  std::vector<std::string> warnings;
};

FolderChoice ChooseFolders(const FolderInputs &inputs);

} // namespace kalvero
