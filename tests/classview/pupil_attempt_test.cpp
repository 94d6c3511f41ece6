// SPDX-License-Identifier: MIT
// One pupil's attempt as its dialog and page show it, from hand-made
// results: each question as asked, the typed text as typed (odd characters
// made visible), the split's three parts, the points in the teacher's
// locale, the test's limit and hand-in, and the file name suggested.

#include <gtest/gtest.h>

#include <QLocale>

#include <functional>
#include <string>
#include <vector>

#include "answer_mistakes.h"
#include "pupil_attempt.h"
#include "sample_result.h"

namespace kalvero::classview {
namespace {

const QLocale kSlovenian(QLocale::Slovenian, QLocale::Slovenia);

std::string Repeated(const std::string &text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

ClassRow RowOf(results::QuizResult result) {
  ClassRow row;
  row.finished = QDateTime::fromString(QString::fromStdString(result.finished), Qt::ISODate);
  row.sharedResult = std::make_shared<const results::QuizResult>(std::move(result));
  row.fileName = QStringLiteral("rezultat.json");
  NameRow(row);
  return row;
}

ClassRow ChangedRow(const std::function<void(results::QuizResult &)> &change) {
  results::QuizResult result = testing::SampleResult();
  change(result);
  return RowOf(std::move(result));
}

struct Expected {
  const char *number, *question, *typed, *correct, *verdict, *points;
};

void ExpectQuestion(const AttemptQuestion &got, const Expected &want) {
  EXPECT_EQ(got.number.toStdString(), std::string(want.number));
  EXPECT_EQ(got.question.toStdString(), std::string(want.question));
  EXPECT_EQ(got.typed.toStdString(), std::string(want.typed));
  EXPECT_EQ(got.correct.toStdString(), std::string(want.correct));
  EXPECT_EQ(got.verdict.toStdString(), std::string(want.verdict));
  EXPECT_EQ(got.points.toStdString(), std::string(want.points));
}

TEST(PupilAttempt, EveryQuestionAsAskedTypedAndJudged) {
  const PupilAttempt attempt = AttemptOf(RowOf(testing::SampleResult()), kSlovenian);
  EXPECT_EQ(attempt.title.toStdString(), std::string("Reševanje: Žiga Čebašek 7.a"));
  EXPECT_EQ(attempt.facts.join('\n').toStdString(),
            std::string("Zaključeno: 20. 12. 2026 11:30:05 · čas reševanja: 0:20:00\n"
                        "Preizkus: brez (navaden kviz)\n"
                        "Točke: 10,0 od 12,5 · 80,00 % · ocena: prav dobro (4)"));
  const Expected expected[] = {
      {"1", "15,8 km = ? cm", "1580000 cm", "1580000 cm", "pravilno", "1"},
      {"2", "50,4 q = ? g", "5040000 g", "5040000 g", "pravilno", "1"},
      {"3", "37,76 EUR = ? c", "3776 c", "3776 c", "pravilno", "1"},
      {"4", "4,76 hl = ? dl", "1.234,5 dl", "4760 dl", "napačno", "0"},
      {"5", "23,8 ha = ? mm2", "238000000000 mm2", "238000000000 mm2", "pravilno", "1"},
      {"6", "15,81 mm = ? km", "0,00001581 km", "0,00001581 km", "pravilno", "1"},
      {"7", "125 dag = ? t", "0,00125 t", "0,00125 t", "pravilno", "1"},
      {"8", "3,5 c = ? EUR", "0,035 EUR", "0,035 EUR", "pravilno", "1"},
      {"9", "318 ml = ? l", "0,318 l", "0,318 l", "pravilno", "1"},
      {"10", "3,5 cm2 = ? a", "(prazno)", "0,0000035 a", "napačno", "0"},
      {"11", "42 dni = ? min", "60480 min", "60480 min", "pravilno", "1"},
      {"12", "12345 min = ? dni ? h ? min", "8 dni 13 h 44 min", "8 dni 13 h 45 min", "napačno", "1"},
  };
  for (size_t slot = 0; slot < std::size(expected); ++slot) {
    SCOPED_TRACE(slot);
    ExpectQuestion(attempt.questions.at(slot), expected[slot]);
  }
}

// Which of the pupil's results it is, where they have more than one.
TEST(PupilAttempt, WhichOfThePupilsResultsItIs) {
  ClassRow row = RowOf(testing::SampleResult());
  row.attempt = 2;
  row.attempts = 3;
  EXPECT_EQ(AttemptOf(row, kSlovenian).facts.front().toStdString(),
            std::string("Zaključeno: 20. 12. 2026 11:30:05 · čas reševanja: 0:20:00 · poskus 2 od 3"));
}

// The kind of mistake of each slot, from the kinds the reader puts on the
// row (MistakesOf), in words.
TEST(PupilAttempt, TheKindOfEachMistake) {
  struct Case {
    size_t slot;
    std::vector<std::string> typed;
    const char *mistake;
  };
  const Case cases[] = {
      {0, {"1580000"}, ""},                                                       // 15,8 km = 1580000 cm
      {0, {"15,8"}, "prepisano število"},                                         // the given number
      {0, {"0,000158"}, "napačna smer"},                                          // divided by 100000
      {0, {"158000"}, "premaknjena decimalna vejica (1 mesto preveč v levo)"},    // a tenth
      {0, {"15800000"}, "premaknjena decimalna vejica (1 mesto preveč v desno)"}, // ten times
      {3, {"štiri"}, "ni število"},
      {9, {""}, "brez odgovora"},
      {11, {"8", "13", "44"}, "min: napaka v števkah"}, // 12345 min = 8 dni 13 h 45 min
      {11, {"8", "13", "45"}, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mistake);
    results::QuizResult result = testing::SampleResult();
    result.tasks.at(c.slot).typed = c.typed;
    // As the quiz writes it: a slot with a mistake is marked wrong.
    result.tasks.at(c.slot).right = *c.mistake == '\0';
    ClassRow row = RowOf(result);
    row.mistakes = MistakesOf(result);
    EXPECT_EQ(AttemptOf(row, kSlovenian).questions.at(c.slot).mistake.toStdString(), std::string(c.mistake));
  }
}

// What a result file holds is shown as typed: whatever a screen would not
// show becomes "?", blanks around it aside.
TEST(PupilAttempt, TypedTextAsTypedWithOddCharactersMadeVisible) {
  struct Case {
    const char *typed;
    const char *shown;
  };
  const Case cases[] = {
      {"4760", "4760 dl"},
      {"  4760 ", "4760 dl"},
      {"4.760,0", "4.760,0 dl"},
      {"4 760", "4 760 dl"},
      {"47\u200B60", "47?60 dl"},     // a zero-width space
      {"\u202E0674", "?0674 dl"},     // a right-to-left override
      {"\t4760", "?4760 dl"},         // a tab
      {"\x1b[2J4760", "?[2J4760 dl"}, // a terminal's escape
      {"47\xff"
       "60",
       "47?60 dl"},                      // not UTF-8
      {"štiri tisoč", "štiri tisoč dl"}, // words, with Slovenian letters
      {"4760 dl", "4760 dl dl"},         // the unit typed too
      {"", "(prazno)"},
      {"   ", "(prazno)"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.typed);
    const ClassRow row = ChangedRow([&](results::QuizResult &r) { r.tasks[3].typed = {c.typed}; });
    EXPECT_EQ(AttemptOf(row, kSlovenian).questions[3].typed.toStdString(), std::string(c.shown));
  }
}

// The split's three parts each with its unit, a blank part as "_"; its
// half points in the teacher's locale.
TEST(PupilAttempt, TheSplitsThreePartsAndItsPoints) {
  struct Case {
    std::vector<std::string> typed;
    bool right;
    double points;
    const char *shown;
    const char *verdict;
    const char *slovenianPoints;
    const char *cPoints;
  };
  const Case cases[] = {
      {{"8", "13", "45"}, true, 1.5, "8 dni 13 h 45 min", "pravilno", "1,5", "1.5"},
      {{"8", "13", "44"}, false, 1, "8 dni 13 h 44 min", "napačno", "1", "1"},
      {{"", "13", ""}, false, 0.5, "_ dni 13 h _ min", "napačno", "0,5", "0.5"},
      {{"0", "205", "45"}, false, 0.5, "0 dni 205 h 45 min", "napačno", "0,5", "0.5"},
      {{"", "", ""}, false, 0, "(prazno)", "napačno", "0", "0"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.shown);
    const ClassRow row = ChangedRow([&](results::QuizResult &r) {
      r.tasks[11].typed = c.typed;
      r.tasks[11].right = c.right;
      r.tasks[11].points = c.points;
    });
    const AttemptQuestion question = AttemptOf(row, kSlovenian).questions[11];
    EXPECT_EQ(question.question.toStdString(), std::string("12345 min = ? dni ? h ? min"));
    EXPECT_EQ(question.typed.toStdString(), std::string(c.shown));
    EXPECT_EQ(question.verdict.toStdString(), std::string(c.verdict));
    EXPECT_EQ(question.points.toStdString(), std::string(c.slovenianPoints));
    EXPECT_EQ(AttemptOf(row, QLocale::c()).questions[11].points.toStdString(), std::string(c.cPoints));
  }
  const PupilAttempt inC = AttemptOf(RowOf(testing::SampleResult()), QLocale::c());
  EXPECT_EQ(inC.facts.at(2).toStdString(), std::string("Točke: 10.0 od 12.5 · 80.00 % · ocena: prav dobro (4)"));
}

// A format version 1 file keeps no asked units: they are read off its
// texts, where they tell them.
TEST(PupilAttempt, AnOlderFilesUnitsFromItsTexts) {
  const ClassRow row = ChangedRow([](results::QuizResult &r) {
    r.formatVersion = 1;
    for (auto &task : r.tasks) {
      task.askedUnits.clear();
      task.correctValues.clear();
      task.givenUnit.clear();
    }
    // Texts that tell no units: the question alone.
    r.tasks[6].correctAnswer = "?";
  });
  const PupilAttempt attempt = AttemptOf(row, kSlovenian);
  ExpectQuestion(attempt.questions[0], {"1", "15,8 km = ? cm", "1580000 cm", "1580000 cm", "pravilno", "1"});
  ExpectQuestion(attempt.questions[4],
                 {"5", "23,8 ha = ? mm2", "238000000000 mm2", "238000000000 mm2", "pravilno", "1"});
  ExpectQuestion(attempt.questions[6], {"7", "125 dag", "0,00125", "?", "pravilno", "1"});
  ExpectQuestion(attempt.questions[11],
                 {"12", "12345 min = ? dni ? h ? min", "8 dni 13 h 44 min", "8 dni 13 h 45 min", "napačno", "1"});
}

// This pupil's limit, extra time included, and how the quiz was handed in.
TEST(PupilAttempt, TheTestsLimitAndHandIn) {
  struct Case {
    const char *code;
    int minutes;
    std::int64_t limitSeconds;
    bool extraTime;
    bool handedInByLimit;
    const char *testNote;
    const char *line;
    const char *note; // the last fact, where the row has a mark
  };
  const Case cases[] = {
      {"345-678D", 30, 2700, true, false, "",
       "Preizkus: 345-678D · časovna omejitev: 45 min (z dodatnim časom, sicer 30 min) · oddano pred iztekom časa",
       nullptr},
      {"345-678D", 20, 1200, false, true, "",
       "Preizkus: 345-678D · časovna omejitev: 20 min · oddano ob izteku časa (samodejno)", nullptr},
      {"345-678D", 25, 2250, true, false, "",
       "Preizkus: 345-678D · časovna omejitev: 37 min 30 s (z dodatnim časom, sicer 25 min) · oddano pred iztekom "
       "časa",
       nullptr},
      {"345-678D", 20, 1200, false, false, "prepozno oddano", "Preizkus: 345-678D · časovna omejitev: 20 min",
       "Opomba: prepozno oddano (ni v štetju)"},
      {"ACD-EFHF", 0, 0, false, false, "", "Preizkus: ACD-EFHF · brez časovne omejitve", nullptr},
      {"\x1b[2J", 0, 0, false, false, "", "Preizkus: ?[2J · brez časovne omejitve", nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.line);
    ClassRow row = ChangedRow([&](results::QuizResult &r) {
      r.test = results::TestRecord{.code = c.code,
                                   .minutes = c.minutes,
                                   .limitSeconds = c.limitSeconds,
                                   .extraTimeGranted = c.extraTime,
                                   .handedInByLimit = c.handedInByLimit};
    });
    row.testNote = QString::fromUtf8(c.testNote);
    const PupilAttempt attempt = AttemptOf(row, kSlovenian);
    ASSERT_EQ(attempt.facts.size(), c.note ? 4 : 3);
    EXPECT_EQ(attempt.facts.at(1).toStdString(), std::string(c.line));
    if (c.note) EXPECT_EQ(attempt.facts.at(3).toStdString(), std::string(c.note));
  }
}

// "<name>-<date>.pdf", the date the quiz was finished, the name as shown
// with what a file name may not hold as "_".
TEST(PupilAttempt, TheSuggestedFileNameAfterThePupilAndTheDate) {
  struct Case {
    std::string name;
    const char *finished;
    std::string fileName;
  };
  const Case cases[] = {
      {"Žiga Čebašek 7.a", "2026-12-20T11:30:05+01:00", "Žiga Čebašek 7.a-2026-12-20.pdf"},
      {"Ana Novak", "2027-01-04T00:10:00+01:00", "Ana Novak-2027-01-04.pdf"},
      {"Ana/Novak: \"7.a\" <b>|*?\\", "2026-12-20T11:30:05+01:00", "Ana_Novak_ _7.a_ _b_____-2026-12-20.pdf"},
      {"Luka\x01 Horvat", "2026-12-20T11:30:05+01:00", "Luka_ Horvat-2026-12-20.pdf"},
      {"..skrit", // not hidden
       "2026-12-20T11:30:05+01:00", "_.skrit-2026-12-20.pdf"},
      {"  ", "2026-12-20T11:30:05+01:00", "ucenec-2026-12-20.pdf"},
      {"Ana", "ni datum", "Ana.pdf"},
      // Cut to whole characters of at most 200 bytes: the date and ".pdf" stay within 255.
      {std::string(250, 'W'), "2026-12-20T11:30:05+01:00", std::string(200, 'W') + "-2026-12-20.pdf"},
      {Repeated("Ж", 120), "2026-12-20T11:30:05+01:00", Repeated("Ж", 100) + "-2026-12-20.pdf"},
      {Repeated("😀", 60), "2026-12-20T11:30:05+01:00", Repeated("😀", 50) + "-2026-12-20.pdf"},
      {std::string(199, 'a') + "Ž", "2026-12-20T11:30:05+01:00", std::string(199, 'a') + "-2026-12-20.pdf"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const ClassRow row = ChangedRow([&](results::QuizResult &r) {
      r.name = c.name;
      r.finished = c.finished;
    });
    EXPECT_EQ(AttemptOf(row, kSlovenian).fileName.toStdString(), c.fileName);
  }
}

} // namespace
} // namespace kalvero::classview
