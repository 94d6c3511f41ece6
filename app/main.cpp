// Kalvero: a quiz on conversions of measurement units.
//
// Until the window is in place the program prepares one quiz and prints its
// twelve questions, so the whole chain from draws to question texts runs.

#include <QCoreApplication>

#include <cstdio>

#include "prepare_tasks.h"
#include "system_locale.h"

int main(int argc, char *argv[]) {
  QCoreApplication application(argc, argv);
  const kalvero::NumberFormat format = kalvero::ReadSystemSettings().number;

  kalvero::QuizTasks tasks;
  kalvero::TickSeededDraws draws;
  kalvero::PrepareTasks(tasks, draws, format);

  std::printf("Pretvorbe merskih enot\n\n");
  for (int slot = 0; slot < kalvero::kSlotCount; ++slot) {
    if (slot == kalvero::kSplitSlot) {
      std::printf("%2d. %s = ___ %s ___ %s ___ %s\n", slot + 1, tasks.questionText[slot].c_str(),
                  tasks.unitLabel3[slot].c_str(), tasks.unitLabel2[slot].c_str(), tasks.unitLabel[slot].c_str());
    } else {
      std::printf("%2d. %s = ___ %s\n", slot + 1, tasks.questionText[slot].c_str(), tasks.unitLabel[slot].c_str());
    }
  }
  return 0;
}
