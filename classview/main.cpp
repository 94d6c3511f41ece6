// SPDX-License-Identifier: MIT
// kalvero-razred: the teacher's overview of a results folder.
//
// With --csv (or --help, --version) it runs without a window, so a script or
// an admin at a console needs no display. The folder comes from the command
// line, else from the settings key results/folder that the quiz's results
// folder is set by.

#include <QApplication>
#include <QCommandLineParser>
#include <QLocale>
#include <QSettings>

#include <cstdio>
#include <memory>
#include <string_view>

#include "class_results.h"
#include "class_window.h"
#include "startup.h"

namespace {

bool WantsNoWindow(int argc, char *argv[]) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--csv" || arg == "-h" || arg == "--help" || arg == "--help-all" || arg == "-v" || arg == "--version")
      return true;
  }
  return false;
}

void Print(std::FILE *stream, const QString &text) {
  const QByteArray bytes = text.toLocal8Bit();
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
}

int WriteCsv(const QString &folder) {
  kalvero::classview::FolderReader reader(folder);
  reader.Refresh();
  if (!reader.problem().isEmpty()) {
    Print(stderr, QStringLiteral("kalvero-razred: %1: %2\n").arg(folder, reader.problem()));
    return 1;
  }
  for (const auto &file : reader.Refused())
    Print(stderr, QStringLiteral("kalvero-razred: izpuščeno %1: %2\n").arg(file.fileName, file.reason));
  const QByteArray csv = kalvero::classview::ClassCsv(reader.Rows(), QLocale::system().decimalPoint().front());
  return std::fwrite(csv.constData(), 1, static_cast<size_t>(csv.size()), stdout) == static_cast<size_t>(csv.size()) &&
                 std::fflush(stdout) == 0
             ? 0
             : 1;
}

} // namespace

int main(int argc, char *argv[]) {
  const bool noWindow = WantsNoWindow(argc, argv);
  std::unique_ptr<QCoreApplication> application =
      noWindow ? std::make_unique<QCoreApplication>(argc, argv) : std::make_unique<QApplication>(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("Kalvero"));
  QCoreApplication::setApplicationName(QStringLiteral("kalvero-razred"));
  QCoreApplication::setApplicationVersion(QStringLiteral(KALVERO_VERSION));

  // Qt's own dialogs in Slovenian, as in the quiz.
  if (const std::string warning = kalvero::InstallSlovenianTranslations(*application); !warning.empty())
    Print(stderr, QStringLiteral("kalvero-razred: %1\n").arg(QString::fromStdString(warning)));

  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Pregled rezultatov razreda iz mape, v katero kviz Kalvero shranjuje rezultate."));
  parser.addHelpOption();
  parser.addVersionOption();
  const QCommandLineOption csvOption(QStringLiteral("csv"),
                                     QStringLiteral("Izpiše preglednico CSV na standardni izhod, brez okna."));
  parser.addOption(csvOption);
  parser.addPositionalArgument(QStringLiteral("mapa"),
                               QStringLiteral("Mapa z rezultati (privzeto iz nastavitve results/folder)."),
                               QStringLiteral("[mapa]"));
  if (!parser.parse(QCoreApplication::arguments())) {
    Print(stderr, QStringLiteral("kalvero-razred: %1\n").arg(parser.errorText()));
    return 2;
  }
  if (parser.isSet(QStringLiteral("help"))) parser.showHelp(0);
  if (parser.isSet(QStringLiteral("version"))) parser.showVersion();
  if (parser.positionalArguments().size() > 1) {
    Print(stderr, QStringLiteral("kalvero-razred: podajte največ eno mapo.\n"));
    return 2;
  }

  QString folder = parser.positionalArguments().value(0);
  if (folder.isEmpty())
    folder = QSettings(QStringLiteral("Kalvero"), QStringLiteral("Kalvero")).value("results/folder").toString();

  if (parser.isSet(csvOption)) {
    if (folder.isEmpty()) {
      Print(stderr, QStringLiteral("kalvero-razred: mapa z rezultati ni podana; navedite jo ali jo nastavite v "
                                   "nastavitvah (results/folder).\n"));
      return 2;
    }
    return WriteCsv(folder);
  }

  QGuiApplication::setDesktopFileName(QStringLiteral("si.kalvero.KalveroRazred"));
  kalvero::classview::ClassWindow window;
  if (!folder.isEmpty()) window.OpenFolder(folder);
  window.show();
  return QCoreApplication::exec();
}
