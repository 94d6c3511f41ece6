#include "system_locale.h"

#include <QLocale>
#include <QString>

namespace kalvero {
namespace {

std::string FirstCharacter(const QString &setting, const char *fallback) {
  if (setting.isEmpty()) return fallback;
  // A separator outside the BMP arrives as a surrogate pair.
  const qsizetype length = setting.at(0).isHighSurrogate() && setting.size() > 1 ? 2 : 1;
  return setting.left(length).toStdString();
}

} // namespace

NumberFormat ReadSystemNumberFormat() {
  const QLocale locale = QLocale::system();
  return {FirstCharacter(locale.decimalPoint(), "."), FirstCharacter(locale.groupSeparator(), ",")};
}

} // namespace kalvero
