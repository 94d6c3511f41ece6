// SPDX-License-Identifier: MIT
#pragma once

// Qt's own texts (the save dialog, message boxes, standard buttons) in
// Slovenian for both programs, whatever LANG says.

#include <QTranslator>

#include <string>

class QCoreApplication;

namespace kalvero {

// Answers the lookups that Qt 6 makes under contexts the Qt 6.4 catalogue
// lacks, from the same catalogue's older contexts: the standard buttons
// (QPlatformTheme, kept under QDialogButtonBox) and the file dialog's type
// column (QAbstractFileIconProvider, kept under QFileDialog).
class OlderContextTexts : public QTranslator {
public:
  explicit OlderContextTexts(const QTranslator &catalogue, QObject *parent = nullptr);
  QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                    int n = -1) const override;
  bool isEmpty() const override { return false; }

private:
  const QTranslator &catalogue_;
};

// Installs Qt's Slovenian catalogue and the standard buttons' texts on the
// application; the translators become its children. Empty on success,
// otherwise a warning to print.
std::string InstallSlovenianTranslations(QCoreApplication &application);

} // namespace kalvero
