// SPDX-License-Identifier: MIT
#pragma once

// The settings files both programs read, <config>/Kalvero/Kalvero.conf:
// system-wide under /etc/xdg (XDG_CONFIG_DIRS), the user's under ~/.config
// (XDG_CONFIG_HOME). Values are taken as written: Qt's own INI reader makes
// a list of a value with a comma, and a folder such as /srv/rez,7a would be
// lost.

#include <QSettings>
#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "settings_files.h"
#include "settings_keys.h"
#include "written_number.h"

namespace kalvero {

inline constexpr char kOrganisationName[] = "Kalvero";
inline constexpr char kSettingsName[] = "Kalvero";

// One settings file, user or system scope, without fallbacks to the other.
std::unique_ptr<QSettings> OpenSettingsFile(QSettings::Scope scope);

// How many times this process has opened the file of a scope. For the
// tests: a start opens each file once.
int SettingsFileOpenings(QSettings::Scope scope);

// The user's file, then the system-wide one, each opened once, with every
// key the quiz reads.
SettingsFiles ReadSettingsFiles();

// The value of group/key as written in the file; nothing when absent.
std::optional<QString> SettingText(const QSettings &settings, const QString &key);

// The first value of the key in the user's file, then the system-wide one;
// a file that cannot be read is passed over. Opens both files on each call.
std::optional<QString> FirstSettingText(const QString &key);

// The first value of a numeric setting (SettingsFiles::First), read by its
// rule; a value the rule refuses is named with its file in a warning, and
// nothing is returned, so the setting's default stays.
std::optional<double> NumberSetting(const SettingsFiles &files, std::optional<std::string> SettingsFile::*value,
                                    const char *key, const NumberRule &rule, std::vector<std::string> &warnings);

// Reads INI text into a map of "group/key" to the value as written: blanks
// around it dropped, a value in double quotes unquoted (\" and \\ inside),
// lines starting with ; or # skipped. For the tests.
bool ReadSettingsAsWritten(QIODevice &device, QSettings::SettingsMap &map);

} // namespace kalvero
