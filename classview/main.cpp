// SPDX-License-Identifier: MIT
// kalvero-razred: the teacher's overview of a results folder, and the
// class test's commands.
//
// The command line is read from argv before any application object exists,
// so --help, --version, a refusal, --csv, --questions-csv, --xlsx and the
// test commands need no display. The folder comes from the command line,
// else from the settings key results/folder that the quiz's results folder
// is set by. Exit status 0, 1 when an export or a test command could not
// be done, 2 for a command line that is not understood or a folder that
// cannot be read, 3 for an export written without the entries it skipped.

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

// The folders to read: those named, each with the folders under it for
// --tree; what the walk passed over is added to `skipped`.
QStringList FoldersToRead(const QStringList &folders, bool tree,
                          std::vector<kalvero::classview::SkippedEntry> *skipped = nullptr) {
  if (!tree) return folders;
  QStringList all;
  for (const QString &folder : folders) {
    kalvero::classview::FolderTree walked = kalvero::classview::ReadFolderTree(folder);
    all << walked.folders;
    if (skipped != nullptr) skipped->insert(skipped->end(), walked.skipped.begin(), walked.skipped.end());
  }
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
  bool skipped = false; // some entry of the folders is not in the export
};
ExportReading *exportReading = nullptr; // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

// The rows of the folders for an export, each entry passed over named on
// standard error; nothing where a folder named on the command line cannot
// be read. A folder found under one of them that cannot be read is passed
// over like a file.
const ExportReading *ReadForExport(const QStringList &folders, bool tree) {
  std::vector<kalvero::classview::SkippedEntry> skipped;
  const QStringList read = FoldersToRead(folders, tree, &skipped);
  exportReading = new ExportReading{kalvero::classview::FolderSetReader(read, RootOf(folders, tree)), {}};
  kalvero::classview::FolderSetReader &reader = exportReading->reader;
  reader.Refresh();
  std::vector<kalvero::classview::SkippedEntry> unreadable;
  for (const auto &[folder, problem] : reader.problems()) {
    if (folders.contains(folder)) {
      kalvero::PrintLine(stderr, kProgram,
                         QStringLiteral("%1: %2").arg(kalvero::classview::ShownPath(folder), problem));
      return nullptr;
    }
    unreadable.push_back({kalvero::classview::ShownPath(folder), problem});
  }
  skipped.insert(skipped.end(), unreadable.begin(), unreadable.end());
  for (const auto &file : reader.Refused()) skipped.push_back({file.fileName, file.reason});
  for (const auto &entry : skipped)
    kalvero::PrintLine(stderr, kProgram, QStringLiteral("izpuščeno %1: %2").arg(entry.path, entry.reason));
  exportReading->skipped = !skipped.empty();
  exportReading->rows = reader.TakeRows();
  return exportReading;
}

// Ok, or Partial where entries were skipped.
int Written(const ExportReading &reading) {
  return kalvero::ExitCode(reading.skipped ? kalvero::ExitStatus::Partial : kalvero::ExitStatus::Ok);
}

// The table, or with `questions` the per-question table, on standard output.
int WriteCsv(const QStringList &folders, bool tree, bool questions) {
  const ExportReading *reading = ReadForExport(folders, tree);
  if (reading == nullptr) return kalvero::ExitCode(kalvero::ExitStatus::Usage);
  const QByteArray csv = questions ? kalvero::classview::QuestionsCsv(reading->rows, QLocale::system())
                                   : kalvero::classview::ClassCsv(reading->rows, QLocale::system());
  return std::fwrite(csv.constData(), 1, static_cast<size_t>(csv.size()), stdout) == static_cast<size_t>(csv.size()) &&
                 std::fflush(stdout) == 0
             ? Written(*reading)
             : kalvero::ExitCode(kalvero::ExitStatus::Failed);
}

int WriteXlsx(const QStringList &folders, bool tree, const QString &file) {
  const ExportReading *reading = ReadForExport(folders, tree);
  if (reading == nullptr) return kalvero::ExitCode(kalvero::ExitStatus::Usage);
  QByteArray bytes;
  try {
    bytes = kalvero::classview::ClassXlsx(reading->rows, QDateTime::currentDateTime());
  } catch (const kalvero::classview::XlsxError &error) {
    kalvero::PrintLine(stderr, kProgram, QString::fromUtf8(error.what()));
    return kalvero::ExitCode(kalvero::ExitStatus::Failed);
  }
  // A new file only, as every export: an existing one is never replaced.
  const kalvero::StepError written =
      kalvero::PublishNewFile(QFile::encodeName(file).toStdString(), std::string_view(bytes.constData(), bytes.size()))
          .error;
  if (written) {
    kalvero::PrintLine(stderr, kProgram,
                       QStringLiteral("datoteke %1 ni mogoče shraniti: %2")
                           .arg(kalvero::classview::ShownPath(file), QString::fromLocal8Bit(written.code.message())));
    return kalvero::ExitCode(kalvero::ExitStatus::Failed);
  }
  return Written(*reading);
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
  const bool questionsCsv = line.isSet("questions-csv");
  if (xlsx || line.isSet("csv") || questionsCsv) {
    const QCoreApplication application(qtArgc, argv);
    // One export at a time: the per-question table is no column of the other.
    if (questionsCsv && (xlsx || line.isSet("csv"))) {
      kalvero::PrintLine(stderr, kProgram, QStringLiteral("--questions-csv ne gre skupaj z --csv ali --xlsx."));
      return kalvero::ExitCode(kalvero::ExitStatus::Usage);
    }
    if (folders.isEmpty()) {
      kalvero::PrintLine(stderr, kProgram,
                         QStringLiteral("mapa z rezultati ni podana; navedite jo ali jo nastavite v "
                                        "nastavitvah (results/folder)."));
      return kalvero::ExitCode(kalvero::ExitStatus::Usage);
    }
    if (xlsx) return WriteXlsx(folders, tree, QFile::decodeName(QByteArray::fromStdString(*xlsx)));
    return WriteCsv(folders, tree, questionsCsv);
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
