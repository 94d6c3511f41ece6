// SPDX-License-Identifier: MIT
#include "startup.h"

#include <unistd.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QSettings>
#include <QStandardPaths>

#include <array>
#include <cstring>
#include <memory>
#include <system_error>
#include <utility>

#include "build_config.h"
#include "executable.h"

namespace kalvero {

namespace {

// Collects what has to be known before the window opens: the parsed options, the folder and view
// settings, and Qt's texts in Slovenian. ReadCommandLine either gives a line to run with or,
// through Stop, the text and status to end with. Its two folder options go on to
// GatherFolderInputs, which joins them with both settings files and the system's folders.
// SetIdentity must come before that, since Qt derives AppDataLocation from the names it sets.
// InstallSlovenianTranslations needs the application object, which takes ownership of the
// translators.
SettingsFile ReadSettingsFile(QSettings &settings) {
  SettingsFile file;
  // Set first, so that the early returns below still carry the path for the warning.
  file.path = QDir::toNativeSeparators(settings.fileName()).toStdString();
  switch (settings.status()) {
  case QSettings::NoError: break;
  case QSettings::AccessError: file.readError = "it cannot be opened"; return file;
  case QSettings::FormatError: file.readError = "it is not a settings file"; return file;
  }
  const auto read = [&settings](const char *key) -> std::optional<std::string> {
    const QString name = QString::fromLatin1(key);
    // Without this test a missing key would read as an empty string and could not be told from a
    // key that is present but empty.
    if (!settings.contains(name)) return std::nullopt;
    return QFile::encodeName(settings.value(name).toString()).toStdString();
  };
  file.reportFolder = read(kReportFolderKey);
  file.pdfFolder = read(kPdfFolderKey);
  file.resultsFolder = read(kResultsFolderKey);
  return file;
}

CommandLine Stop(int exitStatus, QString output) {
  CommandLine line;
  line.run = false;
  line.exitStatus = exitStatus;
  // The stream follows from the status: help and version, with status 0, go to stdout, and a
  // refusal, with status 2, goes to stderr.
  line.toStderr = exitStatus != 0;
  line.output = std::move(output);
  return line;
}

QString Refused(const QString &reason) {
  return QStringLiteral("kalvero: %1\nTry 'kalvero --help' for the options.\n").arg(reason);
}

} // namespace

void SetIdentity() {
  QCoreApplication::setOrganizationName(QString::fromLatin1(kOrganisationName));
  // The title the reports and message boxes carry is the executable's file
  // name, whatever is set here.
  QCoreApplication::setApplicationName(QStringLiteral("Kalvero"));
  QCoreApplication::setApplicationVersion(QString::fromLatin1(build::kVersion));
}

// The list must begin with the program's name, because the parser skips its first entry.
CommandLine ReadCommandLine(const QStringList &arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("A quiz on converting units of measurement, in Slovenian."));
  // Not addHelpOption(): its --help-all lists Qt's GUI options, which this
  // command line, read before the GUI exists, does not take.
  const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                QStringLiteral("Displays this help."));
  parser.addOption(help);
  const QCommandLineOption version = parser.addVersionOption();
  const QCommandLineOption reportDir(QStringLiteral("report-dir"),
                                     QStringLiteral("Write output.html into <folder>, before any folder "
                                                    "the settings name."),
                                     QStringLiteral("folder"));
  parser.addOption(reportDir);
  const QCommandLineOption resultsDir(QStringLiteral("results-dir"),
                                      QStringLiteral("Leave a result file of every finished quiz in <folder>, "
                                                     "for the class overview kalvero-razred."),
                                      QStringLiteral("folder"));
  parser.addOption(resultsDir);
  const QCommandLineOption highContrast(QStringLiteral("high-contrast"),
                                        QStringLiteral("Kviz v visokem kontrastu: svetlo besedilo na črni podlagi "
                                                       "(kot nastavitev view/contrast=high)."));
  parser.addOption(highContrast);

  // parse() only reports a failure, while process() would print and end the program itself. As
  // this test comes first, --help together with an unknown option is refused with status 2.
  if (!parser.parse(arguments)) return Stop(2, Refused(parser.errorText()));
  if (!parser.positionalArguments().isEmpty())
    return Stop(2, Refused(QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().constFirst())));
  if (parser.isSet(help)) return Stop(0, parser.helpText());
  if (parser.isSet(version)) return Stop(0, QStringLiteral("kalvero %1\n").arg(QString::fromLatin1(build::kVersion)));
  CommandLine line;
  // isSet keeps an option that was not given as nullopt. When the option is repeated, value()
  // gives the last one: "--report-dir a --report-dir b" yields "b".
  if (parser.isSet(reportDir)) line.reportDir = QFile::encodeName(parser.value(reportDir)).toStdString();
  if (parser.isSet(resultsDir)) line.resultsDir = QFile::encodeName(parser.value(resultsDir)).toStdString();
  line.highContrast = parser.isSet(highContrast);
  return line;
}

std::vector<SettingsFile> ReadSettingsFiles() {
  const QString organisation = QString::fromLatin1(kOrganisationName);
  const QString name = QString::fromLatin1(kSettingsName);
  QSettings user(QSettings::NativeFormat, QSettings::UserScope, organisation, name);
  // With fallbacks on, a key missing from the user's file would be answered from the system-wide
  // one, and a warning would then name the wrong file.
  user.setFallbacksEnabled(false);
  QSettings system(QSettings::NativeFormat, QSettings::SystemScope, organisation, name);
  // User first: the folder choice goes through the list in this order.
  return {ReadSettingsFile(user), ReadSettingsFile(system)};
}

FolderInputs GatherFolderInputs(std::optional<std::string> reportDir, std::optional<std::string> resultsDir) {
  FolderInputs inputs;
  inputs.commandLine = std::move(reportDir);
  inputs.resultsDir = std::move(resultsDir);
  // As bytes: a folder name that is not valid UTF-8 must survive.
  inputs.currentFolder = QFile::encodeName(QDir::currentPath()).toStdString();
  inputs.settings = ReadSettingsFiles();
  inputs.executableFolder = ExecutableFolder();
  // AppDataLocation contains the organisation and application names, hence the need for
  // SetIdentity beforehand.
  inputs.dataFolder =
      QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).toStdString();
  inputs.isWritable = [](const std::filesystem::path &folder) { return ::access(folder.c_str(), W_OK) == 0; };
  inputs.makeFolder = [](const std::filesystem::path &folder) {
    if (folder.empty()) return false;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // Asks for the outcome instead of trusting create_directories, which returns false when the
    // folder was there already. A file of that name gives false.
    return std::filesystem::is_directory(folder, error);
  };
  return inputs;
}

ViewSettings ReadViewSettings() {
  // Fallbacks on: a key the user's file lacks comes from the system-wide one.
  const QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QString::fromLatin1(kOrganisationName),
                           QString::fromLatin1(kSettingsName));
  ViewSettings view;
  // A missing key gives an empty string, which differs from "high", so high contrast stays off.
  view.highContrast =
      settings.value(QStringLiteral("view/contrast")).toString().compare(QStringLiteral("high"), Qt::CaseInsensitive) ==
      0;
  bool isNumber = false;
  // A missing key or a text that is no number leaves isNumber false. So "2.5" is taken, while "4"
  // and "big" both leave the scale at 1.0 with scaleSet false.
  const double scale = settings.value(QStringLiteral("view/scale")).toDouble(&isNumber);
  // Outside 0.5 to 3 the window would be unusable: such a value is ignored.
  if (isNumber && scale >= 0.5 && scale <= 3.0) {
    view.scale = scale;
    view.scaleSet = true;
  }
  return view;
}

// Only a reference is kept, so the catalogue must stay alive as long as lookups are made through
// this object.
OlderContextTexts::OlderContextTexts(const QTranslator &catalogue, QObject *parent)
    : QTranslator(parent), catalogue_(catalogue) {}

QString OlderContextTexts::translate(const char *context, const char *sourceText, const char *disambiguation,
                                     int n) const {
  if (context == nullptr) return {};
  // Qt 6's context, and the Qt 5 one under which the catalogue has the same text.
  static constexpr std::array<std::pair<const char *, const char *>, 2> kOlderContexts{{
      {"QPlatformTheme", "QDialogButtonBox"},
      {"QAbstractFileIconProvider", "QFileDialog"},
  }};
  for (const auto &[newer, older] : kOlderContexts) {
    // The contexts are C strings, so their characters are compared and not their addresses.
    if (std::strcmp(context, newer) != 0) continue;
    // A button text asked for under QPlatformTheme is looked up under QDialogButtonBox, with the
    // source text unchanged.
    QString text = catalogue_.translate(older, sourceText, disambiguation, n);
    // The newer lookups carry a disambiguation that the older ones lack.
    if (text.isEmpty() && disambiguation != nullptr) text = catalogue_.translate(older, sourceText, nullptr, n);
    return text;
  }
  // An empty answer for other contexts makes Qt go on to the next installed translator, which is
  // the catalogue itself.
  return {};
}

std::string InstallSlovenianTranslations(QCoreApplication &application) {
  // Every text of the program is Slovenian, whatever LANG says, so Qt's are too.
  auto catalogue = std::make_unique<QTranslator>();
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  // load() adds the .qm ending itself. On failure nothing has been installed yet and the
  // unique_ptr frees the translator.
  if (!catalogue->load(QStringLiteral("qt_sl"), folder))
    return "Qt's Slovenian texts (qt_sl.qm) are not in " + QDir::toNativeSeparators(folder).toStdString() +
           ", so the save dialog and the message boxes speak English";
  // The reference stays valid when the unique_ptr gives up ownership below, because the translator
  // itself does not move.
  auto buttons = std::make_unique<OlderContextTexts>(*catalogue);
  // The application owns both from here on.
  catalogue->setParent(&application);
  buttons->setParent(&application);
  // Qt asks the translator installed last first, so the older contexts are tried before the
  // catalogue. release() comes after setParent, so each object has an owner throughout.
  QCoreApplication::installTranslator(catalogue.release());
  QCoreApplication::installTranslator(buttons.release());
  return {};
}

} // namespace kalvero
