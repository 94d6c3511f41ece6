// SPDX-License-Identifier: MIT
#pragma once

// A generated class: `count` results with Slovenian names, quizzes and
// answers drawn from a fixed seed and written as the quiz writes them, two
// pupils who did the quiz twice. For the window tests, the
// screenshots, the LibreOffice check and the benchmark.

#include <QDateTime>
#include <QTimeZone>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "draws.h"
#include "genuine_result.h"
#include "prepare_tasks.h"
#include "result_file.h"

namespace kalvero::testing {

inline results::QuizResult GeneratedResult(int index, std::mt19937 &random) {
  static const char *const kFirst[] = {"Ana",  "Luka", "Maja", "Nik",   "Zala",  "Jakob", "Eva", "Žiga",
                                       "Lara", "Tim",  "Neža", "Filip", "Špela", "Jan",   "Ema", "Miha"};
  static const char *const kLast[] = {"Novak",  "Horvat", "Kovačič", "Krajnc", "Zupančič", "Potočnik",
                                      "Mlakar", "Kos",    "Vidmar",  "Golob",  "Turk",     "Božič"};
  const NumberFormat format = SlovenianSettings().number;
  const std::uint32_t seed = random();
  TickSeededDraws draws([seed] { return seed; });
  QuizTasks tasks;
  PrepareTasks(tasks, draws, format);
  // Each answer right or "0", more of them right for some pupils than others.
  const TypedAnswers correct = CorrectAnswers(tasks, format);
  std::bernoulli_distribution right(0.45 + 0.5 * ((index * 37) % 11) / 10.0);
  TypedAnswers typed;
  for (int slot = 0; slot < kSplitSlot; ++slot) typed.single.at(slot) = right(random) ? correct.single.at(slot) : "0";
  typed.split = {.high = right(random) ? correct.split.high : "0",
                 .mid = right(random) ? correct.split.mid : "0",
                 .low = right(random) ? correct.split.low : "0"};

  Finish finish;
  finish.htmlPassOnly = true;
  finish.name = std::string(kFirst[index % 16]) + " " + kLast[(index * 7) % 12] + " 7.a";
  finish.started = QDateTime(QDate(2026, 12, 20), QTime(10, 0, 0), QTimeZone(3600)).addSecs(60 * (index % 40));
  finish.seconds = 300 + (index * 97) % 900;
  finish.runId.clear();
  for (int word = 0; word < 4; ++word)
    finish.runId += QString::number(random(), 16).rightJustified(8, '0').toStdString();
  return GenuineResult(tasks, typed, finish);
}

// Writes the class into `folder`; pupils 3 and 7 do the quiz a second time.
inline void WriteSampleClass(const std::string &folder, int count, unsigned seed = 20261220) {
  std::mt19937 random(seed);
  for (int i = 0; i < count; ++i) {
    const auto result = GeneratedResult(i, random);
    results::WriteResultFile(result, folder, {"ucilnica", 1000 + i});
    if (count < 100 && (i == 3 || i == 7)) {
      auto again = GeneratedResult(i, random); // a new run, with a later start
      again.name = result.name;
      for (std::string *moment : {&again.started, &again.finished})
        *moment = QDateTime::fromString(QString::fromStdString(*moment), Qt::ISODate)
                      .addSecs(120 + 3600)
                      .toString(Qt::ISODate)
                      .toStdString();
      results::WriteResultFile(again, folder, {"ucilnica", 1000 + i});
    }
  }
}

} // namespace kalvero::testing
