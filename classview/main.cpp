// SPDX-License-Identifier: MIT
// kalvero-razred: the teacher's overview of a results folder.
//
// The command line is read from argv before any application object exists,
// so --help, --version, a refusal and --csv need no display. The folder
// comes from the command line, else from the settings key results/folder
// that the quiz's results folder is set by. Exit status 0, 1 when the CSV
// cannot be written out, 2 for a command line that is not understood or a
// folder that cannot be read.

#include <QApplication>
#include <QFile>
#include <QLocale>

#include <cstdio>
#include <optional>
#include <string>

#include "class_results.h"
#include "class_window.h"
#include "command_line.h"
#include "settings_text.h"
#include "slovenian_texts.h"

namespace {

constexpr int kExitOutput = 1;

const QString kProgram = QStringLiteral("kalvero-razred");

kalvero::CommandLineSpec Spec() {
  kalvero::CommandLineSpec spec;
  spec.program = kProgram;
  spec.version = QStringLiteral(KALVERO_VERSION);
  spec.summary = QStringLiteral("Pregled rezultatov razreda iz mape, v katero kviz Kalvero shranjuje rezultate.");
  spec.options = {
      {"csv", '\0', {}, QStringLiteral("Izpiše preglednico CSV na standardni izhod, brez okna.")},
  };
  spec.argumentName = QStringLiteral("mapa");
  spec.argumentDescription = QStringLiteral("Mapa z rezultati (privzeto iz nastavitve results/folder).");
  spec.epilogue = QStringLiteral("Nastavitev results/folder se bere iz ~/.config/Kalvero/Kalvero.conf, nato iz\n"
                                 "/etc/xdg/Kalvero/Kalvero.conf. Več pove man kalvero-razred.\n");
  return spec;
}

int WriteCsv(const QString &folder) {
  kalvero::classview::FolderReader reader(folder);
  reader.Refresh();
  if (!reader.problem().isEmpty()) {
    kalvero::PrintLine(stderr, kProgram, QStringLiteral("%1: %2").arg(folder, reader.problem()));
    return kalvero::kExitUsage;
  }
  for (const auto &file : reader.Refused())
    kalvero::PrintLine(stderr, kProgram, QStringLiteral("izpuščeno %1: %2").arg(file.fileName, file.reason));
  const QByteArray csv = kalvero::classview::ClassCsv(reader.Rows(), QLocale::system().decimalPoint().front());
  return std::fwrite(csv.constData(), 1, static_cast<size_t>(csv.size()), stdout) == static_cast<size_t>(csv.size()) &&
                 std::fflush(stdout) == 0
             ? kalvero::kExitOk
             : kExitOutput;
}

} // namespace

int main(int argc, char *argv[]) {
  const kalvero::ParsedCommandLine line = kalvero::ParseCommandLine(Spec(), kalvero::ArgumentsOf(argc, argv));
  if (!line.run) {
    kalvero::Print(line.toStderr ? stderr : stdout, line.output);
    return line.exitStatus;
  }
  QCoreApplication::setOrganizationName(QString::fromLatin1(kalvero::kOrganisationName));
  QCoreApplication::setApplicationName(kProgram);
  QCoreApplication::setApplicationVersion(QStringLiteral(KALVERO_VERSION));

  QString folder;
  if (!line.arguments.empty()) folder = QFile::decodeName(QByteArray::fromStdString(line.arguments.front()));
  if (folder.isEmpty()) folder = kalvero::FirstSettingText(QStringLiteral("results/folder")).value_or(QString());

  // Qt gets the program's name alone: every argument has been read above.
  int qtArgc = 1;
  if (line.isSet("csv")) {
    const QCoreApplication application(qtArgc, argv);
    if (folder.isEmpty()) {
      kalvero::PrintLine(stderr, kProgram,
                         QStringLiteral("mapa z rezultati ni podana; navedite jo ali jo nastavite v "
                                        "nastavitvah (results/folder)."));
      return kalvero::kExitUsage;
    }
    return WriteCsv(folder);
  }

  QApplication application(qtArgc, argv);
  // Qt's own dialogs in Slovenian, as in the quiz.
  if (const std::string warning = kalvero::InstallSlovenianTranslations(application); !warning.empty())
    kalvero::PrintLine(stderr, kProgram, QString::fromStdString(warning));
  QGuiApplication::setDesktopFileName(QStringLiteral("si.kalvero.KalveroRazred"));
  kalvero::classview::ClassWindow window;
  if (!folder.isEmpty()) window.OpenFolder(folder);
  window.show();
  return QCoreApplication::exec();
}
