// SPDX-License-Identifier: MIT
#include "settings_files.h"

namespace kalvero {

// Picks a setting's value from the settings files in their stored order, and words the warning for
// a file that could not be read. A setting is named by a pointer to its SettingsFile member, so
// one search serves them all.
std::string UnreadableSettingsWarning(const SettingsFile &file) {
  // Appended piece by piece: GCC 12 warns (-Wrestrict) about "\"" + text + "\"".
  std::string text = "nastavitvene datoteke \"";
  text += file.path;
  text += "\" ni mogoče prebrati (";
  text += file.readError;
  text += "), zato se ne uporabi";
  return text;
}

std::optional<std::string> SettingsFiles::First(std::optional<std::string> SettingsFile::*value) const {
  const SettingsFile *file = FirstWith(value);
  if (file == nullptr) return std::nullopt;
  return file->*value;
}

const SettingsFile *SettingsFiles::FirstWith(std::optional<std::string> SettingsFile::*value) const {
  for (const SettingsFile &file : files) {
    if (!file.readError.empty()) continue;
    // An empty value counts as absent, so it doesn't hide a later file's value. The pointer leads
    // into files.
    if (const std::optional<std::string> &text = file.*value; text && !text->empty()) return &file;
  }
  return nullptr;
}

} // namespace kalvero
