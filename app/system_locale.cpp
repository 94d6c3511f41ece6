#include "system_locale.h"

#include <QLocale>
#include <QRegularExpression>
#include <QString>

namespace kalvero {
namespace {

std::string FirstCharacter(const QString &setting, const char *fallback) {
  if (setting.isEmpty()) return fallback;
  // A separator outside the BMP arrives as a surrogate pair.
  const qsizetype length = setting.at(0).isHighSurrogate() && setting.size() > 1 ? 2 : 1;
  return setting.left(length).toStdString();
}

// The hour form and the separator that follows the hours in a Qt time
// pattern such as "HH:mm:ss t" or "h.mm.ss".
TimeFormat TimeFormatOf(const QString &pattern) {
  TimeFormat format;
  const qsizetype hour = pattern.indexOf(QRegularExpression(QStringLiteral("[hH]")));
  if (hour < 0) return format;
  qsizetype end = hour;
  while (end < pattern.size() && pattern.at(end) == pattern.at(hour)) ++end;
  format.hoursLeadingZero = end - hour >= 2;
  if (end < pattern.size() && !pattern.at(end).isLetterOrNumber() && !pattern.at(end).isSpace() &&
      pattern.at(end) != QLatin1Char('\'')) {
    format.separator = FirstCharacter(pattern.mid(end), ":");
  }
  return format;
}

// Month and weekday names (MMM, ddd) would need the locale's words; such
// locales get the international numeric form instead.
std::string ShortDatePatternOf(const QString &pattern) {
  if (pattern.contains(QLatin1String("MMM")) || pattern.contains(QLatin1String("ddd"))) return "yyyy-MM-dd";
  return pattern.toStdString();
}

} // namespace

RegionalSettings ReadSystemSettings() {
  const QLocale locale = QLocale::system();
  RegionalSettings settings;
  settings.number = {FirstCharacter(locale.decimalPoint(), "."), FirstCharacter(locale.groupSeparator(), ",")};
  settings.time = TimeFormatOf(locale.timeFormat(QLocale::LongFormat));
  settings.shortDatePattern = ShortDatePatternOf(locale.dateFormat(QLocale::ShortFormat));
  return settings;
}

} // namespace kalvero
