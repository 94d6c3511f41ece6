// SPDX-License-Identifier: MIT
// When the clock first moves after Start, on the real window with the real
// timer and clock, under whatever display is set (Xvfb in scripts/bench.sh).
// Ten starts; each samples the clock label every 50 ms and reports when it
// first leaves 0:00:00. Target: every first change between 0.95 and 1.1 s.

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <vector>

#include "display_scaling.h"
#include "unitformapdf.h"

namespace {

constexpr int kStarts = 10;
constexpr int kSampleMs = 50;
constexpr double kEarliest = 0.95;
constexpr double kLatest = 1.1;

// Seconds from the click on Start to the clock's first change.
double FirstChange() {
  // Nothing here asks the pupil anything; a message would be a fault.
  class SilentDialogs final : public kalvero::PupilDialogs {
  public:
    std::optional<QString> AskPdfFileName(QWidget *, const QString &, const std::filesystem::path &) override {
      return std::nullopt;
    }
    void ShowMessage(QWidget *, const QString &) override {}
    bool ConfirmLeaving(QWidget *, const QString &) override { return true; }
    void Quit() override {}
  } dialogs;
  kalvero::TfrmKalvero window(kalvero::WindowSettings{}, dialogs);
  window.show();
  window.findChild<QLineEdit *>(QStringLiteral("txtImePriimek"))->setText(QStringLiteral("Ana Novak 6.b"));
  const auto *clock = window.findChild<QLabel *>(QStringLiteral("lblTime"));

  QElapsedTimer since;
  double seconds = -1;
  QTimer sampler;
  sampler.setTimerType(Qt::PreciseTimer);
  QObject::connect(&sampler, &QTimer::timeout, [&] {
    if (clock->text() != QStringLiteral("0:00:00") && clock->text() != QStringLiteral("00:00:00")) {
      seconds = static_cast<double>(since.nsecsElapsed()) / 1e9;
      QApplication::exit(0);
    } else if (since.elapsed() > 5000) {
      QApplication::exit(1);
    }
  });
  QTimer::singleShot(200, [&] {
    since.start();
    window.findChild<QPushButton *>(QStringLiteral("btnStart"))->click();
    sampler.start(kSampleMs);
  });
  QApplication::exec();
  return seconds;
}

} // namespace

int main(int argc, char **argv) {
  kalvero::KeepLayoutUnscaled();
  QApplication application(argc, argv);
  int missed = 0;
  std::printf("clock's first change after Start (sampled every %d ms):", kSampleMs);
  for (int start = 0; start < kStarts; ++start) {
    const double seconds = FirstChange();
    std::printf(" %.3f", seconds);
    if (seconds < kEarliest || seconds > kLatest) ++missed;
  }
  std::printf(" s\n%s: %d of %d outside %.2f to %.2f s\n", missed == 0 ? "PASS" : "FAIL", missed, kStarts, kEarliest,
              kLatest);
  return missed == 0 ? 0 : 1;
}
