// SPDX-License-Identifier: MIT
#include "quiz_startup.h"

#include <unistd.h>

#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>

#include <memory>
#include <system_error>
#include <utility>

#include "build_config.h"
#include "executable.h"
#include "settings_text.h"

namespace kalvero {

namespace {

// Turns the command line, the settings files and the state of the file system into the plain
// values main() starts the quiz from. ReadCommandLine comes first and touches no settings; its
// folder options pass through GatherFolderInputs, which adds the settings, the current folder and
// two callbacks for ChooseFolders to decide with. The results folder chosen there then goes to
// ChooseQuizTest with the same CommandLine. SetIdentity has to run before GatherFolderInputs,
// because Qt builds AppDataLocation from the organisation and application names.
SettingsFile ReadSettingsFile(QSettings &settings) {
  SettingsFile file;
  // Filled in before the status is looked at, so that a warning about an unreadable file can still
  // name it.
  file.path = QDir::toNativeSeparators(settings.fileName()).toStdString();
  // QSettings reports NoError for a file that does not exist, so a missing file ends up with no
  // keys and no warning. The two error cases return early and leave all three folders unset.
  switch (settings.status()) {
  case QSettings::NoError: break;
  case QSettings::AccessError: file.readError = "ni je mogoče odpreti"; return file;
  case QSettings::FormatError: file.readError = "to ni nastavitvena datoteka"; return file;
  }
  // The value ends as a file-system path, so it is converted to the file system's bytes and not
  // simply to UTF-8.
  const auto read = [&settings](const char *key) -> std::optional<std::string> {
    const std::optional<QString> text = SettingText(settings, QString::fromLatin1(key));
    if (!text) return std::nullopt;
    return QFile::encodeName(*text).toStdString();
  };
  file.reportFolder = read(kReportFolderKey);
  file.pdfFolder = read(kPdfFolderKey);
  file.resultsFolder = read(kResultsFolderKey);
  return file;
}

} // namespace

void SetIdentity() {
  QCoreApplication::setOrganizationName(QString::fromLatin1(kOrganisationName));
  // The title the reports and message boxes carry is the executable's file
  // name, whatever is set here.
  QCoreApplication::setApplicationName(QStringLiteral("Kalvero"));
  QCoreApplication::setApplicationVersion(QString::fromLatin1(build::kVersion));
}

CommandLine ReadCommandLine(const std::vector<std::string> &arguments) {
  CommandLineForm form;
  form.program = QStringLiteral("kalvero");
  form.version = QString::fromLatin1(build::kVersion);
  form.summary = QStringLiteral("Kviz o pretvarjanju merskih enot za učence osnovne šole.");
  form.options = {
      {"report-dir", '\0', QStringLiteral("mapa"),
       QStringLiteral("Poročilo output.html zapiše v <mapa>, pred vsako mapo iz nastavitev.")},
      {"results-dir", '\0', QStringLiteral("mapa"),
       QStringLiteral("Ob vsakem zaključku pusti v <mapa> datoteko z rezultatom, za pregled razreda "
                      "kalvero-razred; pred nastavitvijo results/folder.")},
      {"high-contrast",
       '\0',
       {},
       QStringLiteral("Kviz v visokem kontrastu: svetlo besedilo na črni podlagi (kot nastavitev "
                      "view/contrast=high).")},
      {"test", '\0', QStringLiteral("koda"),
       QStringLiteral("Reši preizkus s to kodo: vsi z isto kodo dobijo ista vprašanja; pred preizkusom v mapi z "
                      "rezultati in nastavitvijo test/code.")},
  };
  form.epilogue = QStringLiteral("Poročilo output.html gre v prvo od teh map: mapa iz --report-dir; mapa iz\n"
                                 "nastavitve reports/folder (najprej uporabnikova datoteka\n"
                                 "~/.config/Kalvero/Kalvero.conf, nato sistemska /etc/xdg/Kalvero/Kalvero.conf);\n"
                                 "mapa programa, če je uporabnikova; uporabnikova podatkovna mapa\n"
                                 "~/.local/share/Kalvero/Kalvero. Več pove man kalvero.\n");
  const ParsedCommandLine parsed = ParseCommandLine(form, arguments);
  CommandLine line;
  line.run = parsed.run;
  line.exitStatus = parsed.exitStatus;
  line.toStderr = parsed.toStderr;
  line.output = parsed.output;
  // The names are looked up as strings and must match the entries of form.options above; the
  // compiler does not notice a difference.
  line.reportDir = parsed.value("report-dir");
  line.resultsDir = parsed.value("results-dir");
  line.testCode = parsed.value("test");
  line.highContrast = parsed.isSet("high-contrast");
  return line;
}

std::vector<SettingsFile> ReadSettingsFiles() {
  const std::unique_ptr<QSettings> user = OpenSettingsFile(QSettings::UserScope);
  const std::unique_ptr<QSettings> system = OpenSettingsFile(QSettings::SystemScope);
  // The order is the precedence: FolderSetting and ChooseResultsFolder take the first file with an
  // acceptable value.
  return {ReadSettingsFile(*user), ReadSettingsFile(*system)};
}

FolderInputs GatherFolderInputs(std::optional<std::string> reportDir, std::optional<std::string> resultsDir) {
  FolderInputs inputs;
  inputs.commandLine = std::move(reportDir);
  inputs.resultsDir = std::move(resultsDir);
  // As bytes: a folder name that is not valid UTF-8 must survive.
  inputs.currentFolder = QFile::encodeName(QDir::currentPath()).toStdString();
  inputs.settings = ReadSettingsFiles();
  inputs.executableFolder = ExecutableFolder();
  inputs.dataFolder =
      QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).toStdString();
  inputs.isOwnFolder = IsOwnFolder;
  inputs.makeFolder = [](const std::filesystem::path &folder) {
    if (folder.empty()) return false;
    // With an error_code nothing is thrown. create_directories returns false for a folder that
    // already exists, so its result is ignored and is_directory alone decides.
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return std::filesystem::is_directory(folder, error);
  };
  return inputs;
}

ViewSettings ReadViewSettings() {
  ViewSettings view;
  const std::optional<QString> contrast = FirstSettingText(QStringLiteral("view/contrast"));
  view.highContrast = contrast && contrast->compare(QStringLiteral("high"), Qt::CaseInsensitive) == 0;
  if (const std::optional<QString> text = FirstSettingText(QStringLiteral("view/scale"))) {
    bool isNumber = false;
    const double scale = text->toDouble(&isNumber);
    // Outside 0.5 to 3 the window would be unusable: such a value is ignored.
    if (isNumber && scale >= 0.5 && scale <= 3.0) {
      view.scale = scale;
      // Kept apart from the value, because a setting of exactly 1.0 equals the default and must
      // still make main() fit the window to the screen.
      view.scaleSet = true;
    }
  }
  return view;
}

ClassTestChoice ChooseQuizTest(const CommandLine &line, const std::filesystem::path &resultsFolder) {
  ClassTestSources sources;
  sources.commandLineCode = line.testCode;
  if (const std::optional<QString> code = FirstSettingText(QStringLiteral("test/code")))
    sources.settingCode = code->toStdString();
  // Empty means that no results folder was chosen, so there is nowhere to look for a definition
  // and it counts as missing.
  if (resultsFolder.empty()) {
    sources.folderDefinition.problem = DefinitionProblem::Missing;
  } else {
    sources.folderDefinition = ReadTestDefinition(resultsFolder);
    sources.definitionFile = resultsFolder / kTestDefinitionFileName;
  }
  sources.groups = CurrentGroupIds();
  return ChooseClassTest(sources);
}

bool IsOwnFolder(const std::filesystem::path &folder) {
  struct stat status {};
  // stat follows symbolic links, so a link is judged by the folder it points to. A path that
  // cannot be examined is not the user's own.
  if (::stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return false;
  const uid_t user = ::geteuid();
  // Ownership is not enough: the user's own folder with mode 0555 still fails the access check.
  return user != 0 && status.st_uid == user && ::access(folder.c_str(), W_OK) == 0;
}

} // namespace kalvero
