// SPDX-License-Identifier: MIT
// Kalvero: a quiz on conversions of measurement units.
//
// Start-up: the command line is read before any display is opened, so
// --help and --version work at a console; then the application object, Qt's
// Slovenian texts, the report folders from the command line and settings,
// the user's regional settings read once, the quiz window, the event loop.
// Warnings about folders that cannot be used go to stderr; the quiz runs
// anyway. The program ends with status 0 on Exit or when the window is
// closed, 2 for a command line it does not understand.

#include <QApplication>
#include <QCoreApplication>

#include <cstdio>
#include <optional>
#include <string>

#include "build_config.h"
#include "desktop_dialogs.h"
#include "display_scaling.h"
#include "startup.h"
#include "system_locale.h"
#include "unitformapdf.h"

namespace {

void Warn(const std::string &text) { std::fprintf(stderr, "kalvero: %s\n", text.c_str()); }

} // namespace

int main(int argc, char *argv[]) {
  kalvero::KeepLayoutUnscaled();
  kalvero::SetIdentity();
  std::optional<std::string> reportDir;
  std::optional<std::string> resultsDir;
  bool highContrast = false;
  {
    const QCoreApplication console(argc, argv);
    const kalvero::CommandLine line = kalvero::ReadCommandLine(QCoreApplication::arguments());
    if (!line.run) {
      std::fputs(line.output.toLocal8Bit().constData(), line.toStderr ? stderr : stdout);
      return line.exitStatus;
    }
    reportDir = line.reportDir;
    resultsDir = line.resultsDir;
    highContrast = line.highContrast;
  }

  QApplication application(argc, argv);
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kalvero::kDesktopFileName));
  if (const std::string warning = kalvero::InstallSlovenianTranslations(application); !warning.empty()) Warn(warning);
  const kalvero::FolderChoice folders = kalvero::ChooseFolders(kalvero::GatherFolderInputs(reportDir, resultsDir));
  for (const std::string &warning : folders.warnings) Warn(warning);

  kalvero::WindowSettings settings;
  settings.regional = kalvero::ReadSystemSettings();
  settings.testMode = kalvero::build::kTestMode;
  settings.reportFolder = folders.reportFolder;
  settings.pdfFolder = folders.pdfFolder;
  settings.resultsFolder = folders.resultsFolder;
  // How the quiz looks: high contrast, and a scale that never outgrows the screen.
  const kalvero::ViewSettings view = kalvero::ReadViewSettings();
  settings.highContrast = highContrast || view.highContrast;
  settings.scale = view.scale;
  settings.fitToScreen = view.scaleSet || qEnvironmentVariableIsSet("QT_SCALE_FACTOR");
  kalvero::DesktopDialogs dialogs;
  kalvero::TfrmKalvero frmKalvero(std::move(settings), dialogs);
  frmKalvero.show();
  return QApplication::exec();
}
