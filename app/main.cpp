// SPDX-License-Identifier: MIT
// Kalvero: a quiz on conversions of measurement units.
//
// Start-up: the command line is read from argv before any application
// object exists, so --help, --version and a refusal work at a console and
// Qt sees none of its own options; then the application object, Qt's
// Slovenian texts, the report folders from the command line and settings,
// the user's regional settings read once, the quiz window, the event loop.
// Warnings about folders that cannot be used go to stderr; the quiz runs
// anyway. The program ends with status 0 on Exit or when the window is
// closed, 2 for a command line it does not understand.

#include <QApplication>

#include <cstdio>
#include <optional>
#include <string>

#include "build_config.h"
#include "desktop_dialogs.h"
#include "display_scaling.h"
#include "quiz_startup.h"
#include "slovenian_texts.h"
#include "system_locale.h"
#include "unitformapdf.h"

namespace {

void Warn(const std::string &text) {
  kalvero::PrintLine(stderr, QStringLiteral("kalvero"), QString::fromStdString(text));
}

} // namespace

int main(int argc, char *argv[]) {
  const kalvero::CommandLine line = kalvero::ReadCommandLine(kalvero::ArgumentsOf(argc, argv));
  if (!line.run) {
    kalvero::Print(line.toStderr ? stderr : stdout, line.output);
    return kalvero::ExitCode(line.exitStatus);
  }
  kalvero::KeepLayoutUnscaled();
  kalvero::SetIdentity();

  // Qt gets the program's name alone: every argument has been read above.
  int qtArgc = 1;
  QApplication application(qtArgc, argv);
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kalvero::kDesktopFileName));
  if (const std::string warning = kalvero::InstallSlovenianTranslations(application); !warning.empty()) Warn(warning);
  // The settings files are read once, here.
  kalvero::QuizStart start = kalvero::PrepareQuizStart(line);
  const kalvero::FolderChoice &folders = start.folders;
  for (const std::string &warning : folders.warnings) Warn(warning);

  kalvero::WindowSettings settings;
  settings.regional = kalvero::ReadSystemSettings();
  settings.testMode = kalvero::build::kTestMode;
  settings.reportFolder = folders.reportFolder;
  settings.reportFolderSet = folders.reportFolderSet;
  settings.pdfFolder = folders.pdfFolder;
  settings.resultsFolder = folders.resultsFolder;
  kalvero::ClassTestChoice &test = start.test;
  kalvero::WindowSources sources;
  settings.test = std::move(test.test);
  settings.testProblem = std::move(test.problem);
  settings.testSources = std::move(start.testSources);
  settings.runFolder = kalvero::RunFolder();
  // How the quiz looks: high contrast, and a scale that never outgrows the screen.
  const kalvero::ViewSettings &view = start.view;
  for (const std::string &warning : view.warnings) Warn(warning);
  settings.highContrast = line.highContrast || view.highContrast;
  settings.scale = view.scale;
  settings.fitToScreen = view.scaleSet || qEnvironmentVariableIsSet("QT_SCALE_FACTOR");
  kalvero::DesktopDialogs dialogs;
  kalvero::TfrmKalvero frmKalvero(std::move(settings), dialogs, std::move(sources));
  frmKalvero.show();
  return QApplication::exec();
}
