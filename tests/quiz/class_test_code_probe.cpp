// SPDX-License-Identifier: MIT
// Prints the twelve questions and correct answers of a class test's code,
// one slot a line, as another process, another locale or another machine
// makes them. Usage: class_test_code_probe [--host NAME] [--point] CODE
// --host renames the machine first (in a UTS namespace of its own, as root);
// --point writes the numbers with a decimal point instead of a comma.

#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>

#include "class_test_code.h"
#include "draws.h"
#include "prepare_tasks.h"

int main(int argc, char **argv) {
  // Whatever the environment's locale would change, it may change here.
  std::setlocale(LC_ALL, "");
  kalvero::NumberFormat format{",", "."};
  const char *typed = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--host") == 0 && i + 1 < argc) {
      const char *host = argv[++i];
      if (sethostname(host, std::strlen(host)) != 0) {
        std::perror("sethostname");
        return 1;
      }
    } else if (std::strcmp(argv[i], "--point") == 0) {
      format = {".", ","};
    } else {
      typed = argv[i];
    }
  }
  if (typed == nullptr) {
    std::fputs("usage: class_test_code_probe [--host NAME] [--point] CODE\n", stderr);
    return 2;
  }
  const kalvero::CodeReading reading = kalvero::ReadTestCode(typed);
  if (reading.problem != kalvero::CodeProblem::None) {
    std::fprintf(stderr, "%s\n", kalvero::CodeProblemMessage(reading, typed).c_str());
    return 1;
  }
  const kalvero::QuizTasks tasks = kalvero::QuizOfTestCode(reading.code, format);
  for (int slot = 0; slot < kalvero::kSlotCount; ++slot) {
    std::string answer;
    if (slot == kalvero::kSplitSlot) {
      answer = kalvero::PlainNumberText(tasks.answerHigh[slot], format) + " " + tasks.unitLabel3[slot] + " " +
               kalvero::PlainNumberText(tasks.answerMid[slot], format) + " " + tasks.unitLabel2[slot] + " ";
    }
    answer += kalvero::PlainNumberText(tasks.answerValue[slot], format) + " " + tasks.unitLabel[slot];
    std::printf("%d: %s = %s\n", slot, tasks.questionText[slot].c_str(), answer.c_str());
  }
  return 0;
}
