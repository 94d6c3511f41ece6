// SPDX-License-Identifier: MIT
#include "system_locale.h"

#include <QLocale>
#include <QRegularExpression>
#include <QString>

#include <cctype>
#include <clocale>
#include <langinfo.h>
#include <locale.h>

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

// A literal piece of a C format as pattern text: letters would read as
// fields, so they go in single quotes.
void AppendLiteral(std::string &pattern, char c) {
  if (c == '\'') {
    pattern += "''";
  } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
    pattern += '\'';
    pattern += c;
    pattern += '\'';
  } else {
    pattern += c;
  }
}

// The C library's date and time formats of the environment's locale, when
// that locale is generated here and is not the plain C one.
struct CLibraryFormats {
  std::string date;
  std::string time;
};
std::optional<CLibraryFormats> ReadCLibraryFormats() {
  const locale_t locale = ::newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr)) return std::nullopt;
  const std::string name = ::nl_langinfo_l(_NL_LOCALE_NAME(LC_TIME), locale);
  std::optional<CLibraryFormats> formats;
  if (name != "C" && name != "POSIX" && !name.starts_with("C.")) {
    formats = CLibraryFormats{::nl_langinfo_l(D_FMT, locale), ::nl_langinfo_l(T_FMT, locale)};
  }
  ::freelocale(locale);
  return formats;
}

} // namespace

std::optional<std::string> DatePatternOfStrftime(std::string_view format) {
  std::string pattern;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      AppendLiteral(pattern, format[i]);
      continue;
    }
    if (++i >= format.size()) return std::nullopt;
    const bool unpadded = format[i] == '-';
    if ((unpadded || format[i] == 'E' || format[i] == 'O') && ++i >= format.size()) return std::nullopt;
    switch (format[i]) {
    case 'd': pattern += unpadded ? "d" : "dd"; break;
    case 'e': pattern += "d"; break;
    case 'm': pattern += unpadded ? "M" : "MM"; break;
    case 'Y': pattern += "yyyy"; break;
    case 'y': pattern += "yy"; break;
    case 'D': pattern += "MM/dd/yy"; break;
    case 'F': pattern += "yyyy-MM-dd"; break;
    case '%': pattern += '%'; break;
    default: return std::nullopt; // names of months or weekdays, and the rest
    }
  }
  return pattern;
}

std::optional<TimeFormat> TimeFormatOfStrftime(std::string_view format) {
  for (std::size_t i = 0; i + 1 < format.size(); ++i) {
    if (format[i] != '%') continue;
    std::size_t at = i + 1;
    const bool unpadded = format[at] == '-';
    if (unpadded || format[at] == 'O') ++at;
    if (at >= format.size()) return std::nullopt;
    const char conversion = format[at];
    TimeFormat time;
    if (conversion == 'T' || conversion == 'R' || conversion == 'r') {
      time.hoursLeadingZero = true;
      return time;
    }
    if (conversion == '%') {
      i = at;
      continue;
    }
    if (conversion != 'H' && conversion != 'I' && conversion != 'k' && conversion != 'l') continue;
    time.hoursLeadingZero = !unpadded && (conversion == 'H' || conversion == 'I');
    const std::size_t next = at + 1;
    if (next < format.size() && format[next] != '%' && format[next] != ' ' &&
        !std::isalnum(static_cast<unsigned char>(format[next]))) {
      // The separator may be a multi-byte UTF-8 character.
      std::size_t end = next + 1;
      while (end < format.size() && (static_cast<unsigned char>(format[end]) & 0xC0) == 0x80) ++end;
      time.separator = std::string(format.substr(next, end - next));
    }
    return time;
  }
  return std::nullopt;
}

RegionalSettings ReadSystemSettings() {
  const QLocale locale = QLocale::system();
  RegionalSettings settings;
  settings.number = {FirstCharacter(locale.decimalPoint(), "."), FirstCharacter(locale.groupSeparator(), ",")};
  settings.time = TimeFormatOf(locale.timeFormat(QLocale::LongFormat));
  settings.shortDatePattern = ShortDatePatternOf(locale.dateFormat(QLocale::ShortFormat));
  if (const auto formats = ReadCLibraryFormats()) {
    if (const auto date = DatePatternOfStrftime(formats->date)) settings.shortDatePattern = *date;
    if (const auto time = TimeFormatOfStrftime(formats->time)) settings.time = *time;
  }
  return settings;
}

} // namespace kalvero
