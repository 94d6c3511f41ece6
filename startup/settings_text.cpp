// SPDX-License-Identifier: MIT
#include "settings_text.h"

#include <QDir>
#include <QFile>
#include <QIODevice>

#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <utility>

#include "visible_text.h"

namespace kalvero {

namespace {

// Reads the settings files through a QSettings format of its own that keeps values as written, and
// copies them into plain structs. AsWritten registers the format, OpenSettingsFile opens one scope
// with it and counts the opening, and ReadSettingsFiles collects the user's file before the
// system's. NumberSetting works on structs already read, while FirstSettingText opens the files
// itself. Unquoted drops one outer pair of quotes and lets a backslash yield the character after
// it, so "a\"b" becomes a"b.
QString Unquoted(const QByteArray &value) {
  if (value.size() < 2 || !value.startsWith('"') || !value.endsWith('"')) return QString::fromUtf8(value);
  QByteArray inner;
  for (qsizetype i = 1; i + 1 < value.size(); ++i) {
    if (value.at(i) == '\\' && i + 2 < value.size()) ++i;
    inner += value.at(i);
  }
  return QString::fromUtf8(inner);
}

// Fails every write, so a QSettings of this format can't change the file.
bool WriteNothing(QIODevice & /*device*/, const QSettings::SettingsMap & /*map*/) { return false; }

std::atomic<int> userOpenings{0};
std::atomic<int> systemOpenings{0};

SettingsFile ReadSettingsFile(const QSettings &settings) {
  SettingsFile file;
  file.path = QDir::toNativeSeparators(settings.fileName()).toStdString();
  // A missing file is no error to QSettings: it gives a struct without values and without
  // readError. On an error only path and readError are filled, and admins stays false.
  switch (settings.status()) {
  case QSettings::NoError: break;
  case QSettings::AccessError: file.readError = "ni je mogoče odpreti"; return file;
  case QSettings::FormatError: file.readError = "to ni nastavitvena datoteka"; return file;
  }
  // Folders as the file system's bytes, the other values as UTF-8.
  const auto folder = [&settings](const char *key) -> std::optional<std::string> {
    const std::optional<QString> text = SettingText(settings, QString::fromLatin1(key));
    if (!text) return std::nullopt;
    return QFile::encodeName(*text).toStdString();
  };
  const auto text = [&settings](const char *key) -> std::optional<std::string> {
    const std::optional<QString> value = SettingText(settings, QString::fromLatin1(key));
    if (!value) return std::nullopt;
    return value->toStdString();
  };
  file.reportFolder = folder(kReportFolderKey);
  file.pdfFolder = folder(kPdfFolderKey);
  file.resultsFolder = folder(kResultsFolderKey);
  file.contrast = text(kContrastKey);
  file.scale = text(kScaleKey);
  file.testCode = text(kTestCodeKey);
  struct stat status {};
  // The path is compared after normalising, so "/etc/xdg/../xdg/Kalvero/Kalvero.conf" matches too.
  // lstat doesn't follow a symbolic link, so a link in the file's place fails S_ISREG. Mode 0644
  // passes, 0664 doesn't.
  file.admins = std::filesystem::path(file.path).lexically_normal() == kSystemSettingsFile &&
                ::lstat(kSystemSettingsFile, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == 0 &&
                (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
  return file;
}

QSettings::Format AsWritten() {
  // The static makes registration happen once per process; each further one would use up another
  // of Qt's few custom formats. "conf" becomes the file's extension.
  static const QSettings::Format format =
      QSettings::registerFormat(QStringLiteral("conf"), ReadSettingsAsWritten, WriteNothing);
  return format;
}

} // namespace

bool ReadSettingsAsWritten(QIODevice &device, QSettings::SettingsMap &map) {
  QString group;
  for (const QByteArray &raw : device.readAll().split('\n')) {
    const QByteArray line = raw.trimmed();
    if (line.isEmpty() || line.startsWith(';') || line.startsWith('#')) continue;
    if (line.startsWith('[') && line.endsWith(']')) {
      group = QString::fromUtf8(line.mid(1, line.size() - 2).trimmed());
      // As in Qt's own INI files, keys under [General] have no group prefix.
      if (group.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0) group.clear();
      continue;
    }
    const qsizetype equals = line.indexOf('=');
    // Skips a line without '=' (-1) and one without a key (0).
    if (equals <= 0) continue;
    const QString key = QString::fromUtf8(line.left(equals).trimmed());
    // Under [view], the line scale = "1,5" becomes view/scale with the value 1,5. A repeated key
    // replaces the earlier value.
    map.insert(group.isEmpty() ? key : group + QLatin1Char('/') + key, Unquoted(line.mid(equals + 1).trimmed()));
  }
  return true;
}

std::unique_ptr<QSettings> OpenSettingsFile(QSettings::Scope scope) {
  auto settings = std::make_unique<QSettings>(AsWritten(), scope, QString::fromLatin1(kOrganisationName),
                                              QString::fromLatin1(kSettingsName));
  // With fallbacks on, the user's settings would also answer from the system-wide file, and a
  // value's origin would be lost.
  settings->setFallbacksEnabled(false);
  ++(scope == QSettings::UserScope ? userOpenings : systemOpenings);
  return settings;
}

int SettingsFileOpenings(QSettings::Scope scope) {
  return scope == QSettings::UserScope ? userOpenings.load() : systemOpenings.load();
}

SettingsFiles ReadSettingsFiles() {
  SettingsFiles files;
  // This order is what gives the user's value precedence in SettingsFiles::FirstWith.
  for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
    files.files.push_back(ReadSettingsFile(*OpenSettingsFile(scope)));
  return files;
}

std::optional<QString> SettingText(const QSettings &settings, const QString &key) {
  // Keeps an absent key apart from one written with an empty value.
  if (!settings.contains(key)) return std::nullopt;
  return settings.value(key).toString();
}

std::optional<double> NumberSetting(const SettingsFiles &files, std::optional<std::string> SettingsFile::*value,
                                    const char *key, const NumberRule &rule, std::vector<std::string> &warnings) {
  // Only the first value that is not empty is tried: if the rule refuses the user's, the
  // system-wide one is not consulted.
  const SettingsFile *file = files.FirstWith(value);
  if (file == nullptr) return std::nullopt;
  const std::string &written = *(file->*value);
  if (const std::optional<double> number = ReadWrittenNumber(written, rule)) return number;
  // Appended piece by piece: GCC 12 warns (-Wrestrict) about "\"" + text + "\"".
  std::string warning = key;
  warning += " v \"";
  warning += file->path;
  warning += "\" je \"";
  warning += VisibleText(written, 200);
  warning += "\": to ni ";
  warning += ExpectedNumberText(rule);
  warning += ", zato se ne uporabi";
  warnings.push_back(std::move(warning));
  return std::nullopt;
}

std::optional<QString> FirstSettingText(const QString &key) {
  for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope}) {
    const std::unique_ptr<QSettings> settings = OpenSettingsFile(scope);
    if (settings->status() != QSettings::NoError) continue;
    // An empty value in the user's file lets the search go on to the system-wide one.
    if (std::optional<QString> text = SettingText(*settings, key); text && !text->isEmpty()) return text;
  }
  return std::nullopt;
}

} // namespace kalvero
