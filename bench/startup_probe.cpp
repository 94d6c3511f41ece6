// SPDX-License-Identifier: MIT
// One start-up of a window, measured from the inside: started by
// startup_bench with the monotonic time just before exec, it builds either
// the quiz window (after the start-up steps of main(), Qt's translations
// included) or a minimal window of 40 plain widgets, shows it, and at
// its first paint prints the elapsed microseconds and the peak resident
// memory in KiB, then quits.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string_view>

#include "desktop_dialogs.h"
#include "quiz_startup.h"
#include "settings_text.h"
#include "slovenian_texts.h"
#include "system_locale.h"
#include "unitformapdf.h"

namespace {

long long MonotonicMicroseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1'000'000LL + now.tv_nsec / 1000;
}

// As many widgets as a small form: 14 labels, 14 edit fields, 12 buttons.
std::unique_ptr<QWidget> MinimalWindow() {
  auto window = std::make_unique<QWidget>();
  window->resize(920, 551);
  for (int i = 0; i < 14; ++i) {
    (new QLabel(QStringLiteral("Label %1").arg(i), window.get()))->setGeometry(10, 10 + 30 * i, 100, 23);
    (new QLineEdit(window.get()))->setGeometry(120, 10 + 30 * i, 160, 28);
  }
  for (int i = 0; i < 12; ++i)
    (new QPushButton(QStringLiteral("Button %1").arg(i), window.get()))->setGeometry(300, 10 + 36 * i, 120, 32);
  return window;
}

class FirstPaint : public QObject {
public:
  explicit FirstPaint(long long startedAt) : startedAt_(startedAt) {}

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::Paint && !done_) {
      done_ = true;
      const long long elapsed = MonotonicMicroseconds() - startedAt_;
      rusage usage{};
      getrusage(RUSAGE_SELF, &usage);
      std::printf("%lld %ld\n", elapsed, usage.ru_maxrss);
      std::fflush(stdout);
      QCoreApplication::exit(0);
    }
    return QObject::eventFilter(watched, event);
  }

private:
  long long startedAt_;
  bool done_ = false;
};

} // namespace

int main(int argc, char *argv[]) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s kalvero|minimal START_MICROSECONDS\n", argv[0]);
    return 2;
  }
  const std::string_view which = argv[1];
  const long long startedAt = std::atoll(argv[2]);
  if (which == "kalvero") kalvero::SetIdentity();
  QApplication application(argc, argv);
  FirstPaint firstPaint(startedAt);

  std::unique_ptr<QWidget> window;
  kalvero::DesktopDialogs dialogs;
  if (which == "kalvero") {
    // main()'s steps after the command line: Qt's Slovenian texts, the folders.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kalvero::kDesktopFileName));
    if (const std::string warning = kalvero::InstallSlovenianTranslations(application); !warning.empty())
      std::fprintf(stderr, "%s\n", warning.c_str());
    const kalvero::FolderChoice folders =
        kalvero::ChooseFolders(kalvero::GatherFolderInputs(std::nullopt, std::nullopt, kalvero::ReadSettingsFiles()));
    kalvero::WindowSettings settings;
    settings.reportFolder = folders.reportFolder;
    settings.pdfFolder = folders.pdfFolder;
    settings.regional = kalvero::ReadSystemSettings();
    window = std::make_unique<kalvero::TfrmKalvero>(std::move(settings), dialogs);
  } else {
    window = MinimalWindow();
  }
  window->installEventFilter(&firstPaint);
  window->show();
  return QApplication::exec();
}
