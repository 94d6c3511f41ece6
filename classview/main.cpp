// SPDX-License-Identifier: MIT
// kalvero-razred: the teacher's overview of a results folder, and the
// class test's commands.
//
// The command line is read from argv before any application object exists,
// so --help, --version, a refusal, --csv, --xlsx and the test commands need
// no display. The folder comes from the command line, else from the
// settings key results/folder that the quiz's results folder is set by.
// Exit status 0, 1 when an export or a test command could not be done, 2
// for a command line that is not understood or a folder that cannot be
// read.

#include <QApplication>
#include <QFile>
#include <QLocale>

#include <QDateTime>

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "class_csv.h"
#include "class_results.h"
#include "class_test_command_line.h"
#include "class_window.h"
#include "class_xlsx.h"
#include "command_line.h"
#include "safe_files.h"
#include "settings_text.h"
#include "slovenian_texts.h"
#include "system_locale.h"

namespace {

const QString kProgram = QStringLiteral("kalvero-razred");

// The folders named, each with the folders under it for --tree.
QStringList FoldersToRead(const QStringList &folders, bool tree) {
  if (!tree) return folders;
  QStringList all;
  for (const QString &folder : folders) all << kalvero::classview::FoldersOfTree(folder);
  return all;
}

// Where the rows' class folders are named from: the one folder of a tree.
QString RootOf(const QStringList &folders, bool tree) {
  return tree && folders.size() == 1 ? folders.front() : QString();
}

// An export's reading, left to the end of the process and never freed:
// freeing a school year's results one by one costs more than writing the
// file. Held here, so that a leak checker sees it still reachable.
struct ExportReading {
  kalvero::classview::FolderSetReader reader;
  std::vector<kalvero::classview::ClassRow> rows;
};
ExportReading *exportReading = nullptr; // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

// The rows of the folders for an export, the entries passed over named on
// standard error; nothing where the folders cannot be read.
const std::vector<kalvero::classview::ClassRow> *ReadForExport(const QStringList &folders, bool tree) {
  const QStringList read = FoldersToRead(folders, tree);
  exportReading = new ExportReading{kalvero::classview::FolderSetReader(read, RootOf(folders, tree)), {}};
  kalvero::classview::FolderSetReader &reader = exportReading->reader;
  reader.Refresh();
  if (!reader.problem().isEmpty()) {
    kalvero::PrintLine(stderr, kProgram,
                       read.size() == 1 ? QStringLiteral("%1: %2").arg(read.front(), reader.problem())
                                        : reader.problem());
    return nullptr;
  }
  for (const auto &file : reader.Refused())
    kalvero::PrintLine(stderr, kProgram, QStringLiteral("izpuščeno %1: %2").arg(file.fileName, file.reason));
  exportReading->rows = reader.TakeRows();
  return &exportReading->rows;
}

int WriteCsv(const QStringList &folders, bool tree) {
  const auto *rows = ReadForExport(folders, tree);
  if (rows == nullptr) return kalvero::ExitCode(kalvero::ExitStatus::Usage);
  const QByteArray csv = kalvero::classview::ClassCsv(*rows, QLocale::system());
  return std::fwrite(csv.constData(), 1, static_cast<size_t>(csv.size()), stdout) == static_cast<size_t>(csv.size()) &&
                 std::fflush(stdout) == 0
             ? kalvero::ExitCode(kalvero::ExitStatus::Ok)
             : kalvero::ExitCode(kalvero::ExitStatus::Failed);
}

int WriteXlsx(const QStringList &folders, bool tree, const QString &file) {
  const auto *rows = ReadForExport(folders, tree);
  if (rows == nullptr) return kalvero::ExitCode(kalvero::ExitStatus::Usage);
  QByteArray bytes;
  try {
    bytes = kalvero::classview::ClassXlsx(*rows, QDateTime::currentDateTime());
  } catch (const kalvero::classview::XlsxError &error) {
    kalvero::PrintLine(stderr, kProgram, QString::fromUtf8(error.what()));
    return kalvero::ExitCode(kalvero::ExitStatus::Failed);
  }
  // A new file only, as every export: an existing one is never replaced.
  const kalvero::StepError written =
      kalvero::PublishNewFile(QFile::encodeName(file).toStdString(), std::string_view(bytes.constData(), bytes.size()))
          .error;
  if (written) {
    kalvero::PrintLine(
        stderr, kProgram,
        QStringLiteral("datoteke %1 ni mogoče shraniti: %2").arg(file, QString::fromLocal8Bit(written.code.message())));
    return kalvero::ExitCode(kalvero::ExitStatus::Failed);
  }
  return kalvero::ExitCode(kalvero::ExitStatus::Ok);
}

int RunTestCommand(const kalvero::ParsedCommandLine &line) {
  std::ostringstream out;
  std::ostringstream err;
  kalvero::ClassTestContext context = kalvero::SystemClassTestContext(kalvero::ReadSystemSettings().number);
  // Where --key and --paper find the test when no --results-dir names it.
  if (const auto setting = kalvero::FirstSettingText(QString::fromLatin1(kalvero::kResultsFolderKey)))
    context.resultsFolder = QFile::encodeName(*setting).toStdString();
  const kalvero::ExitStatus status = kalvero::RunTestCommand(line, context, out, err);
  kalvero::Print(stdout, QString::fromStdString(out.str()));
  kalvero::Print(stderr, QString::fromStdString(err.str()));
  return kalvero::ExitCode(status);
}

} // namespace

int main(int argc, char *argv[]) {
  kalvero::classview::TuneAllocatorForReading();
  const kalvero::ParsedCommandLine line = kalvero::ParseCommandLine(
      kalvero::ClassViewCommandLineForm(QStringLiteral(KALVERO_VERSION)), kalvero::ArgumentsOf(argc, argv));
  if (!line.run) {
    kalvero::Print(line.toStderr ? stderr : stdout, line.output);
    return kalvero::ExitCode(line.exitStatus);
  }
  QCoreApplication::setOrganizationName(QString::fromLatin1(kalvero::kOrganisationName));
  QCoreApplication::setApplicationName(kProgram);
  QCoreApplication::setApplicationVersion(QStringLiteral(KALVERO_VERSION));

  QStringList folders;
  for (const std::string &argument : line.arguments)
    if (!argument.empty()) folders << QFile::decodeName(QByteArray::fromStdString(argument));
  if (folders.isEmpty())
    if (const auto setting = kalvero::FirstSettingText(QString::fromLatin1(kalvero::kResultsFolderKey));
        setting && !setting->isEmpty())
      folders << *setting;
  const bool tree = line.isSet("tree");

  // Qt gets the program's name alone: every argument has been read above.
  int qtArgc = 1;
  if (kalvero::AsksForTestCommand(line)) {
    const QCoreApplication application(qtArgc, argv);
    return RunTestCommand(line);
  }
  const std::optional<std::string> xlsx = line.value("xlsx");
  if (xlsx || line.isSet("csv")) {
    const QCoreApplication application(qtArgc, argv);
    if (folders.isEmpty()) {
      kalvero::PrintLine(stderr, kProgram,
                         QStringLiteral("mapa z rezultati ni podana; navedite jo ali jo nastavite v "
                                        "nastavitvah (results/folder)."));
      return kalvero::ExitCode(kalvero::ExitStatus::Usage);
    }
    if (xlsx) return WriteXlsx(folders, tree, QFile::decodeName(QByteArray::fromStdString(*xlsx)));
    return WriteCsv(folders, tree);
  }

  QApplication application(qtArgc, argv);
  // Qt's own dialogs in Slovenian, as in the quiz.
  if (const std::string warning = kalvero::InstallSlovenianTranslations(application); !warning.empty())
    kalvero::PrintLine(stderr, kProgram, QString::fromStdString(warning));
  QGuiApplication::setDesktopFileName(QStringLiteral("si.kalvero.KalveroRazred"));
  kalvero::classview::ClassWindow window;
  if (folders.size() == 1 && !tree) {
    window.OpenFolder(folders.front());
  } else if (!folders.isEmpty()) {
    window.OpenFolders(FoldersToRead(folders, tree), RootOf(folders, tree));
  }
  window.show();
  return QCoreApplication::exec();
}
