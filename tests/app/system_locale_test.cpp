// SPDX-License-Identifier: MIT
// The regional settings the program reads at start-up, under a given LANG.
// Qt reads the system locale once per process, so each case runs this
// program again as a child with its own environment and compares what the
// child read. sl_SI.UTF-8 is generated on the test machine (the install
// script does it); sl_SI, Latin-2, is not, so Qt's own data serve there.

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <cstdio>
#include <cstring>

#include "system_locale.h"

namespace {

constexpr char kProbe[] = "--probe";

// What the program would read, on one line: decimal, thousands and time
// separators, a leading zero in hours, the short date pattern.
int Probe(int argc, char **argv) {
  QCoreApplication application(argc, argv); // as main() does before reading
  const kalvero::RegionalSettings settings = kalvero::ReadSystemSettings();
  std::printf("%s|%s|%s|%d|%s\n", settings.number.decimalSeparator.c_str(), settings.number.thousandsSeparator.c_str(),
              settings.time.separator.c_str(), settings.time.hoursLeadingZero ? 1 : 0,
              settings.shortDatePattern.c_str());
  return 0;
}

} // namespace

class SystemLocaleTest : public QObject {
  Q_OBJECT

private slots:
  void settings_data();
  void settings();
  void datePatterns_data();
  void datePatterns();
  void timeFormats_data();
  void timeFormats();
};

void SystemLocaleTest::settings_data() {
  QTest::addColumn<QString>("lang");
  QTest::addColumn<QString>("expected");

  // The C library's Slovenian date has the whole year, Qt's two digits.
  QTest::newRow("Slovenian, generated") << "sl_SI.UTF-8"
                                        << ",|.|:|1|dd. MM. yyyy";
  QTest::newRow("Slovenian, not generated") << "sl_SI"
                                            << ",|.|:|1|d. MM. yy";
  // Not generated here either: Qt's data, a decimal point and a 12-hour
  // clock ("h:mm:ss AP"), whose hours have no leading zero.
  QTest::newRow("American English") << "en_US.UTF-8"
                                    << ".|,|:|0|M/d/yy";
  // "H.mm.ss": a point between the hours and minutes, no leading zero; a
  // no-break space between thousands.
  QTest::newRow("Finnish") << "fi_FI.UTF-8" << QStringLiteral(",|\u00a0|.|0|d.M.yyyy");
  // The plain C locale's %m/%d/%y is nobody's choice: Qt's form stays.
  QTest::newRow("C") << "C"
                     << ".|,|:|1|yyyy-MM-dd";
}

void SystemLocaleTest::settings() {
  QFETCH(QString, lang);
  QFETCH(QString, expected);

  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char *name : {"LC_ALL", "LC_NUMERIC", "LC_TIME", "LC_MONETARY", "LC_MESSAGES", "LANGUAGE"})
    environment.remove(QString::fromLatin1(name));
  environment.insert(QStringLiteral("LANG"), lang);

  QProcess child;
  child.setProcessEnvironment(environment);
  child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kProbe)});
  QVERIFY(child.waitForFinished());
  QCOMPARE(child.exitStatus(), QProcess::NormalExit);
  QCOMPARE(child.exitCode(), 0);
  QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()).trimmed(), expected);
}

void SystemLocaleTest::datePatterns_data() {
  QTest::addColumn<QString>("format");
  QTest::addColumn<QString>("pattern"); // "-" where the C form is not taken

  QTest::newRow("Slovenian") << "%d. %m. %Y"
                             << "dd. MM. yyyy";
  QTest::newRow("German") << "%d.%m.%Y"
                          << "dd.MM.yyyy";
  QTest::newRow("American") << "%m/%d/%y"
                            << "MM/dd/yy";
  QTest::newRow("ISO") << "%F"
                       << "yyyy-MM-dd";
  QTest::newRow("unpadded and space-padded day") << "%-d. %e. %-m"
                                                 << "d. d. M";
  QTest::newRow("letters are quoted") << "%Y. g. %d"
                                      << "yyyy. 'g'. dd";
  QTest::newRow("alternative digits") << "%Od.%Om.%Ey"
                                      << "dd.MM.yy";
  QTest::newRow("a month name") << "%d %b %Y"
                                << "-";
  QTest::newRow("a weekday") << "%a %d.%m.%Y"
                             << "-";
  QTest::newRow("cut short") << "%d.%"
                             << "-";
}

void SystemLocaleTest::datePatterns() {
  QFETCH(QString, format);
  QFETCH(QString, pattern);

  const auto result = kalvero::DatePatternOfStrftime(format.toStdString());
  QCOMPARE(result ? QString::fromStdString(*result) : QStringLiteral("-"), pattern);
}

void SystemLocaleTest::timeFormats_data() {
  QTest::addColumn<QString>("format");
  QTest::addColumn<QString>("expected"); // separator|leading zero, or "-"

  QTest::newRow("%T") << "%T"
                      << ":|1";
  QTest::newRow("24 hours") << "%H:%M:%S"
                            << ":|1";
  QTest::newRow("Finnish") << "%H.%M.%S"
                           << ".|1";
  QTest::newRow("hours without a leading zero") << "%-H.%M.%S"
                                                << ".|0";
  QTest::newRow("space-padded hours") << "%k:%M:%S"
                                      << ":|0";
  QTest::newRow("12-hour clock") << "%I:%M:%S %p"
                                 << ":|1";
  QTest::newRow("12-hour clock, %r") << "%r"
                                     << ":|1";
  QTest::newRow("a non-ASCII separator") << "%H\u2236%M\u2236%S"
                                         << "\u2236|1";
  QTest::newRow("no hours") << "%M:%S"
                            << "-";
}

void SystemLocaleTest::timeFormats() {
  QFETCH(QString, format);
  QFETCH(QString, expected);

  const auto result = kalvero::TimeFormatOfStrftime(format.toStdString());
  QCOMPARE(result ? QString::fromStdString(result->separator) + (result->hoursLeadingZero ? "|1" : "|0")
                  : QStringLiteral("-"),
           expected);
}

int main(int argc, char **argv) {
  if (argc > 1 && std::strcmp(argv[1], kProbe) == 0) return Probe(argc, argv);
  QCoreApplication application(argc, argv);
  SystemLocaleTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "system_locale_test.moc"
