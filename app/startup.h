// SPDX-License-Identifier: MIT
#pragma once

// What main() does before the window exists: the program's identity, the
// command line, the folders from the settings, Qt's Slovenian texts. Kept
// out of main() so the start-up benchmark and the tests run the same steps.

#include <QStringList>
#include <QTranslator>

#include <optional>
#include <string>
#include <vector>

#include "report_folder.h"

class QCoreApplication;

namespace kalvero {

// The settings files are <config>/Kalvero/Kalvero.conf, system-wide under
// /etc/xdg and the user's under ~/.config.
inline constexpr char kOrganisationName[] = "Kalvero";
inline constexpr char kSettingsName[] = "Kalvero";
inline constexpr char kDesktopFileName[] = "si.kalvero.Kalvero";

// Organisation, application name and version. The title the reports and
// message boxes carry is the executable's file name, whatever is set here.
void SetIdentity();

struct CommandLine {
  bool run = true;    // false: print output and end with exitStatus
  int exitStatus = 0; // 2 for a command line that is not understood
  bool toStderr = false;
  QString output;
  std::optional<std::string> reportDir;
  std::optional<std::string> resultsDir;
  bool highContrast = false; // --high-contrast
};

// Needs a QCoreApplication (any kind), but no display.
CommandLine ReadCommandLine(const QStringList &arguments);

// The user's settings file, then the system-wide one.
std::vector<SettingsFile> ReadSettingsFiles();

FolderInputs GatherFolderInputs(std::optional<std::string> reportDir, std::optional<std::string> resultsDir = {});

// How the quiz looks, from the settings: view/contrast=high and view/scale
// (a factor, 0.5 to 3), the user's file first, then the system-wide one.
struct ViewSettings {
  bool highContrast = false;
  double scale = 1.0;
  bool scaleSet = false; // view/scale given: the window is fitted to the screen
};
ViewSettings ReadViewSettings();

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
