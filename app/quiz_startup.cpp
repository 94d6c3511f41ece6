// SPDX-License-Identifier: MIT
#include "quiz_startup.h"

#include <unistd.h>

#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <system_error>
#include <utility>

#include "build_config.h"
#include "executable.h"
#include "settings_text.h"

namespace kalvero {

// Gathers what the quiz needs before its window exists: the command line, the inputs for choosing
// folders, the look and the sources of the class test. SetIdentity has to run before
// PrepareQuizStart and RunFolder, since Qt builds AppDataLocation from the organisation and
// application names. PrepareQuizStart ties the steps together: it reads the settings files once
// and hands the same SettingsFiles to each step. The choosing itself is left to ChooseFolders and
// ChooseClassTest; the functions here collect their inputs from Qt, the file system and the
// process.
void SetIdentity() {
  QCoreApplication::setOrganizationName(QString::fromLatin1(kOrganisationName));
  // The title the reports and message boxes carry is the executable's file
  // name, whatever is set here.
  QCoreApplication::setApplicationName(QStringLiteral("Kalvero"));
  QCoreApplication::setApplicationVersion(QString::fromLatin1(build::kVersion));
}

// Describes the options in a form, lets ParseCommandLine do the work and copies its outcome.
// Nothing is printed and the program is not ended here; that is left to the caller.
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
                      "kalvero-razred; pred nastavitvijo %1.")
           .arg(QLatin1String(kResultsFolderKey))},
      {"high-contrast",
       '\0',
       {},
       QStringLiteral("Kviz v visokem kontrastu: svetlo besedilo na črni podlagi (kot nastavitev %1=high).")
           .arg(QLatin1String(kContrastKey))},
      {"test", '\0', QStringLiteral("koda"),
       QStringLiteral("Reši preizkus s to kodo: vsi z isto kodo dobijo ista vprašanja; pred preizkusom v mapi z "
                      "rezultati in nastavitvijo %1.")
           .arg(QLatin1String(kTestCodeKey))},
  };
  // This help text spells out the order that ChooseReportFolder follows, so a change to one needs
  // the same change in the other.
  form.epilogue = QStringLiteral("Poročilo output.html gre v prvo od teh map: mapa iz --report-dir; mapa iz\n"
                                 "nastavitve %1 (najprej uporabnikova datoteka\n"
                                 "~/.config/Kalvero/Kalvero.conf, nato sistemska /etc/xdg/Kalvero/Kalvero.conf);\n"
                                 "mapa programa, če je uporabnikova; uporabnikova podatkovna mapa\n"
                                 "~/.local/share/Kalvero/Kalvero. Več pove man kalvero.\n")
                      .arg(QLatin1String(kReportFolderKey));
  const ParsedCommandLine parsed = ParseCommandLine(form, arguments);
  CommandLine line;
  line.run = parsed.run;
  line.exitStatus = parsed.exitStatus;
  line.toStderr = parsed.toStderr;
  line.output = parsed.output;
  // The names asked for here must match those in form.options above; a renamed option has to
  // change in both places.
  line.reportDir = parsed.value("report-dir");
  line.resultsDir = parsed.value("results-dir");
  line.testCode = parsed.value("test");
  line.highContrast = parsed.isSet("high-contrast");
  return line;
}

// Only collects: no value is checked and no folder is made here. The two checks are passed on as
// functions because ChooseReportFolder needs them only when neither the command line nor the
// settings gave a usable folder, so the data folder is not created for nothing.
FolderInputs GatherFolderInputs(std::optional<std::string> reportDir, std::optional<std::string> resultsDir,
                                const SettingsFiles &settings) {
  FolderInputs inputs;
  inputs.commandLine = std::move(reportDir);
  inputs.resultsDir = std::move(resultsDir);
  // As bytes: a folder name that is not valid UTF-8 must survive.
  inputs.currentFolder = QFile::encodeName(QDir::currentPath()).toStdString();
  inputs.settings = settings.files;
  inputs.executableFolder = ExecutableFolder();
  inputs.dataFolder =
      QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).toStdString();
  inputs.isOwnFolder = IsOwnFolder;
  inputs.makeFolder = [](const std::filesystem::path &folder) {
    // writableLocation gives an empty string when Qt cannot determine the place.
    if (folder.empty()) return false;
    std::error_code error;
    // The return value is no use here, as it is false for a folder that already exists. Whether a
    // folder is there afterwards decides instead, and the error code keeps both calls from
    // throwing.
    std::filesystem::create_directories(folder, error);
    return std::filesystem::is_directory(folder, error);
  };
  return inputs;
}

ViewSettings ReadViewSettings(const SettingsFiles &settings) {
  ViewSettings view;
  const std::optional<std::string> contrast = settings.First(&SettingsFile::contrast);
  // Letter case does not matter, so "High" counts too. Any other value means normal contrast and,
  // unlike a refused scale, gives no warning.
  view.highContrast =
      contrast && QString::fromStdString(*contrast).compare(QStringLiteral("high"), Qt::CaseInsensitive) == 0;
  // Without an accepted number the scale stays 1.0 and scaleSet false, so the caller can tell a
  // default from a written 1.
  if (const std::optional<double> scale =
          NumberSetting(settings, &SettingsFile::scale, kScaleKey, kScaleRule, view.warnings)) {
    view.scale = *scale;
    view.scaleSet = true;
  }
  return view;
}

DefinitionTrust QuizDefinitionTrust(const SettingsFiles &settings) {
  DefinitionTrust trust;
  trust.keys = ReadTrustedKeys(kTrustedKeysFile);
  for (const SettingsFile &file : settings.files) {
    // Only a file marked as the admins' counts, so a folder from --results-dir or from the user's
    // own settings never becomes systemResultsFolder. Should several files qualify, the last one
    // wins.
    if (file.admins && file.readError.empty() && file.resultsFolder && !file.resultsFolder->empty()) {
      const std::filesystem::path folder(*file.resultsFolder);
      if (folder.is_absolute()) trust.systemResultsFolder = folder;
    }
  }
  return trust;
}

ClassTestSources QuizTestSources(const CommandLine &line, const std::filesystem::path &resultsFolder,
                                 const SettingsFiles &settings) {
  ClassTestSources sources;
  sources.commandLineCode = line.testCode;
  sources.settingCode = settings.First(&SettingsFile::testCode);
  // Has to be filled before the definition is read below, which is given it.
  sources.trust = QuizDefinitionTrust(settings);
  // Without a results folder there is nothing to read: the definition is marked as missing and
  // definitionFile stays empty.
  if (resultsFolder.empty()) {
    sources.folderDefinition.problem = DefinitionProblem::Missing;
  } else {
    sources.folderDefinition = ReadTestDefinition(resultsFolder, sources.trust);
    sources.definitionFile = resultsFolder / kTestDefinitionFileName;
  }
  sources.groups = CurrentGroupIds();
  return sources;
}

// Collects and chooses in one step, reading the definition anew on each call. PrepareQuizStart
// takes the two steps itself because it also keeps the sources.
ClassTestChoice ChooseQuizTest(const CommandLine &line, const std::filesystem::path &resultsFolder,
                               const SettingsFiles &settings) {
  return ChooseClassTest(QuizTestSources(line, resultsFolder, settings));
}

// The same place as dataFolder in GatherFolderInputs. The path is only named here, not created.
std::filesystem::path RunFolder() {
  return QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).toStdString();
}

QuizStart PrepareQuizStart(const CommandLine &line) {
  const SettingsFiles settings = ReadSettingsFiles();
  QuizStart start;
  start.folders = ChooseFolders(GatherFolderInputs(line.reportDir, line.resultsDir, settings));
  // Needs the results folder chosen just above, because the class test's definition is read from
  // it.
  start.testSources = QuizTestSources(line, start.folders.resultsFolder, settings);
  start.test = ChooseClassTest(start.testSources);
  start.view = ReadViewSettings(settings);
  return start;
}

bool IsOwnFolder(const std::filesystem::path &folder) {
  struct stat status {};
  // stat follows symbolic links, so a link to a folder is judged by its target. A missing folder
  // or an empty path fails here and counts as not the user's own.
  if (::stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return false;
  const uid_t user = ::geteuid();
  // Ownership alone is not enough: a folder of the user's with mode 0555, or one on a read-only
  // mount, fails the access check.
  return user != 0 && status.st_uid == user && ::access(folder.c_str(), W_OK) == 0;
}

} // namespace kalvero
