// SPDX-License-Identifier: MIT
#pragma once

// What the settings files said at start-up, as plain values: the user's
// file and the system-wide one are each opened once (settings_text.h reads
// them), and whoever needs a setting takes it from here.

#include <optional>
#include <string>
#include <vector>

#include "settings_keys.h"

namespace kalvero {

// What one settings file holds for us, each value as written.
// The system-wide file, where the admin's settings are. The quiz trusts an
// unsigned class test only in the results folder this file names, so it is
// found here and not through XDG_CONFIG_DIRS, which every pupil may set.
inline constexpr char kSystemSettingsFile[] = "/etc/xdg/Kalvero/Kalvero.conf";

struct SettingsFile {
  std::string path; // for warnings
  // kSystemSettingsFile itself, a regular file of root's that only root may
  // write: what it says is the admin's.
  bool admins = false;
  std::string readError;                    // not empty: the file exists but could not be read
  std::optional<std::string> reportFolder;  // kReportFolderKey, as the file system's bytes
  std::optional<std::string> pdfFolder;     // kPdfFolderKey, as bytes
  std::optional<std::string> resultsFolder; // kResultsFolderKey, as bytes
  std::optional<std::string> contrast;      // kContrastKey, UTF-8
  std::optional<std::string> scale;         // kScaleKey, UTF-8
  std::optional<std::string> testCode;      // kTestCodeKey, UTF-8
};

// The warning for a file that cannot be read, which is then passed over.
std::string UnreadableSettingsWarning(const SettingsFile &file);

struct SettingsFiles {
  std::vector<SettingsFile> files; // the user's first, then the system-wide one

  // The first value of a key that is not empty, in a file that could be
  // read, the user's before the system's.
  std::optional<std::string> First(std::optional<std::string> SettingsFile::*value) const;
  // The file that value comes from; null when none has it.
  const SettingsFile *FirstWith(std::optional<std::string> SettingsFile::*value) const;
};

} // namespace kalvero
