// SPDX-License-Identifier: MIT
#pragma once

// A generated class: `count` results with Slovenian names, answers drawn from
// a fixed seed, two pupils who finished twice. For the window tests, the
// screenshots, the LibreOffice check and the benchmark.

#include <QDateTime>
#include <QTimeZone>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "result_file.h"
#include "sample_result.h"

namespace kalvero::testing {

inline results::QuizResult GeneratedResult(int index, std::mt19937 &random) {
  static const char *const kFirst[] = {"Ana",  "Luka", "Maja", "Nik",   "Zala",  "Jakob", "Eva", "Žiga",
                                       "Lara", "Tim",  "Neža", "Filip", "Špela", "Jan",   "Ema", "Miha"};
  static const char *const kLast[] = {"Novak",  "Horvat", "Kovačič", "Krajnc", "Zupančič", "Potočnik",
                                      "Mlakar", "Kos",    "Vidmar",  "Golob",  "Turk",     "Božič"};
  results::QuizResult r = SampleResult();
  r.name = std::string(kFirst[index % 16]) + " " + kLast[(index * 7) % 12] + " 7.a";
  std::bernoulli_distribution right(0.45 + 0.5 * ((index * 37) % 11) / 10.0);
  double points = 0;
  int correct = 0;
  for (int slot = 0; slot < results::kSlotCount; ++slot) {
    auto &task = r.tasks.at(slot);
    task.right = right(random);
    if (slot == results::kSplitSlot) {
      task.points = task.right ? 1.5 : 0.5 * std::uniform_int_distribution<int>(0, 2)(random);
    } else {
      task.points = task.right ? 1 : 0;
      task.typed = {task.right ? task.correctAnswer.substr(0, task.correctAnswer.find(' ')) : "0"};
    }
    points += task.points;
    correct += task.right ? 1 : 0;
  }
  const double percent = points * 100 / 12.5;
  char text[16];
  std::snprintf(text, sizeof text, "%.1f", points);
  r.totals.pointsText = text;
  std::snprintf(text, sizeof text, "%.2f", percent);
  r.totals.percentText = text;
  for (auto *t : {&r.totals.pointsText, &r.totals.percentText})
    for (char &c : *t)
      if (c == '.') c = ',';
  r.totals.correct = correct;
  r.totals.wrong = results::kSlotCount - correct;
  r.totals.points = points;
  r.totals.percent = percent;
  r.totals.grade = percent >= 90 ? 5 : percent >= 78 ? 4 : percent >= 64 ? 3 : percent >= 45 ? 2 : 1;
  const QDateTime start(QDate(2026, 12, 20), QTime(10, 0, 0), QTimeZone(3600));
  const int seconds = 300 + (index * 97) % 900;
  const QDateTime finished = start.addSecs(60 * (index % 40) + seconds);
  r.started = start.addSecs(60 * (index % 40)).toString(Qt::ISODate).toStdString();
  r.finished = finished.toString(Qt::ISODate).toStdString();
  r.elapsedSeconds = seconds;
  r.elapsedText = QStringLiteral("%1:%2:%3")
                      .arg(seconds / 3600)
                      .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                      .arg(seconds % 60, 2, 10, QLatin1Char('0'))
                      .toStdString();
  return r;
}

// Writes the class into `folder`; pupils 3 and 7 finish a second time.
inline void WriteSampleClass(const std::string &folder, int count, unsigned seed = 20261220) {
  std::mt19937 random(seed);
  for (int i = 0; i < count; ++i) {
    const auto result = GeneratedResult(i, random);
    results::WriteResultFile(result, folder, {"ucilnica", 1000 + i});
    if (count < 100 && (i == 3 || i == 7)) {
      auto again = GeneratedResult(i, random);
      again.name = result.name;
      again.finished = QDateTime::fromString(QString::fromStdString(result.finished), Qt::ISODate)
                           .addSecs(120)
                           .toString(Qt::ISODate)
                           .toStdString();
      results::WriteResultFile(again, folder, {"ucilnica", 1000 + i});
    }
  }
}

} // namespace kalvero::testing
