// SPDX-License-Identifier: MIT
#include "settings_text.h"

#include <QIODevice>

namespace kalvero {

namespace {

// Reads INI settings through QSettings with a reader of its own, so that values reach the program
// as plain text. AsWritten registers that reader as a format, OpenSettingsFile opens the file of
// one scope with it, and SettingText and FirstSettingText take single values out. The format is
// for reading only: its write function reports failure.
QString Unquoted(const QByteArray &value) {
  if (value.size() < 2 || !value.startsWith('"') || !value.endsWith('"')) return QString::fromUtf8(value);
  QByteArray inner;
  for (qsizetype i = 1; i + 1 < value.size(); ++i) {
    // A backslash right before the closing quote has nothing to escape and is kept.
    if (value.at(i) == '\\' && i + 2 < value.size()) ++i;
    inner += value.at(i);
  }
  return QString::fromUtf8(inner);
}

bool WriteNothing(QIODevice & /*device*/, const QSettings::SettingsMap & /*map*/) { return false; }

QSettings::Format AsWritten() {
  // Static, because each registration uses up one of Qt's limited custom formats.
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
      if (group.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0) group.clear();
      continue;
    }
    const qsizetype equals = line.indexOf('=');
    // Passes over lines without "=" or without a key before it.
    if (equals <= 0) continue;
    const QString key = QString::fromUtf8(line.left(equals).trimmed());
    // A key given twice keeps its last value.
    map.insert(group.isEmpty() ? key : group + QLatin1Char('/') + key, Unquoted(line.mid(equals + 1).trimmed()));
  }
  return true;
}

std::unique_ptr<QSettings> OpenSettingsFile(QSettings::Scope scope) {
  auto settings = std::make_unique<QSettings>(AsWritten(), scope, QString::fromLatin1(kOrganisationName),
                                              QString::fromLatin1(kSettingsName));
  settings->setFallbacksEnabled(false);
  return settings;
}

std::optional<QString> SettingText(const QSettings &settings, const QString &key) {
  if (!settings.contains(key)) return std::nullopt;
  return settings.value(key).toString();
}

std::optional<QString> FirstSettingText(const QString &key) {
  for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope}) {
    const std::unique_ptr<QSettings> settings = OpenSettingsFile(scope);
    if (settings->status() != QSettings::NoError) continue;
    // An empty value in the user's file does not hide the system-wide one.
    if (std::optional<QString> text = SettingText(*settings, key); text && !text->isEmpty()) return text;
  }
  return std::nullopt;
}

} // namespace kalvero
