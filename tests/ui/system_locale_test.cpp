// The regional settings the program reads at start-up, under a given LANG.
// Qt reads the system locale once per process, so each case runs this
// program again as a child with its own environment and compares what the
// child read. The machine need not have the locale generated in glibc.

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
};

void SystemLocaleTest::settings_data() {
  QTest::addColumn<QString>("lang");
  QTest::addColumn<QString>("expected");

  QTest::newRow("Slovenian") << "sl_SI.UTF-8"
                             << ",|.|:|1|d. MM. yy";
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

int main(int argc, char **argv) {
  if (argc > 1 && std::strcmp(argv[1], kProbe) == 0) return Probe(argc, argv);
  QCoreApplication application(argc, argv);
  SystemLocaleTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "system_locale_test.moc"
