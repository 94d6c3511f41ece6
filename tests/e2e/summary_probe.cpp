// SPDX-License-Identifier: MIT
// What the overview's per-question view shows for a results folder, one
// line a slot: how many got it right, the question (where every counted
// result asked the same) and the most common wrong answer with its count.
// For the lesson's end-to-end run.

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

#include "class_results.h"

int main(int argc, char *argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: summary_probe FOLDER\n");
    return 2;
  }
  const QCoreApplication application(argc, argv);
  kalvero::classview::FolderReader reader(QFile::decodeName(argv[1]));
  reader.Refresh();
  const kalvero::classview::ClassSummary summary = kalvero::classview::SummaryOf(reader.Rows());
  std::printf("%d\n", summary.pupils);
  for (std::size_t slot = 0; slot < summary.rightBySlot.size(); ++slot)
    std::printf("%d;%s;%s;%d\n", summary.rightBySlot.at(slot), summary.questionBySlot.at(slot).toUtf8().constData(),
                summary.commonWrongBySlot.at(slot).toUtf8().constData(), summary.commonWrongCountBySlot.at(slot));
  return 0;
}
