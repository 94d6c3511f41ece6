// SPDX-License-Identifier: MIT
#include "slovenian_texts.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>

#include <array>
#include <cstring>
#include <memory>
#include <utility>

namespace kalvero {

OlderContextTexts::OlderContextTexts(const QTranslator &catalogue, QObject *parent)
    : QTranslator(parent), catalogue_(catalogue) {}

QString OlderContextTexts::translate(const char *context, const char *sourceText, const char *disambiguation,
                                     int n) const {
  if (context == nullptr) return {};
  // Qt 6's context, and the Qt 5 one under which the catalogue has the same text.
  static constexpr std::array<std::pair<const char *, const char *>, 2> kOlderContexts{{
      {"QPlatformTheme", "QDialogButtonBox"},
      {"QAbstractFileIconProvider", "QFileDialog"},
  }};
  for (const auto &[newer, older] : kOlderContexts) {
    if (std::strcmp(context, newer) != 0) continue;
    QString text = catalogue_.translate(older, sourceText, disambiguation, n);
    // The newer lookups carry a disambiguation that the older ones lack.
    if (text.isEmpty() && disambiguation != nullptr) text = catalogue_.translate(older, sourceText, nullptr, n);
    return text;
  }
  return {};
}

std::string InstallSlovenianTranslations(QCoreApplication &application) {
  // Every text of the program is Slovenian, whatever LANG says, so Qt's are too.
  auto catalogue = std::make_unique<QTranslator>();
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  if (!catalogue->load(QStringLiteral("qt_sl"), folder))
    return "Qtjevih slovenskih besedil (qt_sl.qm) ni v " + QDir::toNativeSeparators(folder).toStdString() +
           ", zato so Qtjeva okna in gumbi v angleščini";
  auto buttons = std::make_unique<OlderContextTexts>(*catalogue);
  // The application owns both from here on.
  catalogue->setParent(&application);
  buttons->setParent(&application);
  QCoreApplication::installTranslator(catalogue.release());
  QCoreApplication::installTranslator(buttons.release());
  return {};
}

} // namespace kalvero
