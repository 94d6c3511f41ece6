// SPDX-License-Identifier: MIT
// The overview's watcher on a mounted share, as share_watch_test.sh runs it:
// results written straight into the server's folder (as another machine's
// would be, unseen by this client) must show within kLimitMs, whatever the
// share does with the folder's times. Prints how long each took.
// Usage: share_watch MOUNTED_FOLDER SERVER_FOLDER

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "result_file.h"
#include "results_model.h"
#include "results_watcher.h"
#include "sample_result.h"

namespace {

using kalvero::classview::ResultsTableModel;
using kalvero::classview::ResultsWatcher;

// Generous beside the overview's one look a second; a share whose times
// were trusted waited up to thirty.
constexpr int kLimitMs = 5000;

bool WriteAnother(const std::string &serverFolder, int index) {
  kalvero::results::QuizResult result = kalvero::testing::SampleResult();
  result.runId = std::string(24, 'c') + std::to_string(10000000 + index);
  result.name = "Druga Učenka " + std::to_string(index);
  return !kalvero::results::WriteResultFile(result, serverFolder, {"drug-racunalnik", 100 + index}).error;
}

// Runs the event loop until the table has `rows`; the milliseconds it took, or -1.
qint64 WaitForRows(const ResultsTableModel &model, int rows, int limitMs) {
  QElapsedTimer clock;
  clock.start();
  while (model.rowCount() < rows) {
    if (clock.elapsed() > limitMs) return -1;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(5);
  }
  return clock.elapsed();
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: share_watch MOUNTED_FOLDER SERVER_FOLDER\n");
    return 2;
  }
  QCoreApplication app(argc, argv);
  const QString mounted = QString::fromLocal8Bit(argv[1]);
  const std::string server = argv[2];
  for (int i = 0; i < 3; ++i)
    if (!WriteAnother(server, i)) return 1;
  ResultsTableModel model;
  ResultsWatcher watcher;
  watcher.OnBatch([&model](ResultsWatcher::Batch &batch) {
    if (batch.table) model.SwapIn(std::move(*batch.table));
    model.Update(std::move(batch.changes.arrivedRows), batch.changes.goneRows);
  });
  watcher.Open({mounted}, {});
  if (WaitForRows(model, 3, 20000) < 0) {
    std::fprintf(stderr, "the share's first three results were not read\n");
    return 1;
  }
  // Let the first look's own work settle, as in a lesson under way.
  WaitForRows(model, 4, 1500);
  if (watcher.watching(mounted)) {
    std::fprintf(stderr, "a share was taken for a local folder: inotify cannot see another machine's files\n");
    return 1;
  }
  int failures = 0;
  for (int i = 3; i < 6; ++i) {
    if (!WriteAnother(server, i)) return 1;
    const qint64 took = WaitForRows(model, i + 1, kLimitMs);
    std::printf("result %d shown after %lld ms\n", i + 1, static_cast<long long>(took));
    if (took < 0) ++failures;
    ::usleep(300000);
  }
  return failures == 0 ? 0 : 1;
}
