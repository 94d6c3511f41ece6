// SPDX-License-Identifier: MIT
// What a test tells the teacher, counted from rows whose kinds of mistake
// are set by hand: every distinct wrong answer with its count, the blanks
// on their own, the kind most of the class made, the discrimination index
// worked out by hand, the kinds by family; and the kinds the folder reader
// puts on a row read from a real file.

#include <gtest/gtest.h>

#include <QDateTime>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "class_results.h"
#include "class_test_result.h"
#include "question_stats.h"
#include "result_file.h"
#include "run_program.h"
#include "sample_result.h"

namespace kalvero::classview {
namespace {

using testing::TemporaryDirectory;

constexpr PartMistake kRight{MistakeKind::Right};
constexpr PartMistake kBlank{MistakeKind::NoAnswer};
constexpr PartMistake kWrongDirection{MistakeKind::WrongDirection};
constexpr PartMistake kDigitSlip{MistakeKind::DigitSlip};
constexpr PartMistake kWholeNotRest{MistakeKind::SplitWholeNotRest};
constexpr PartMistake Moved(int places) { return {MistakeKind::DecimalPointMoved, static_cast<std::int8_t>(places)}; }

// The hand-written sample quiz (sample_result.h) with two questions of the
// lesson that was measured: 13,8 t in q and 64 min in s.
results::QuizResult Quiz() {
  results::QuizResult quiz = testing::SampleResult();
  quiz.tasks[1] = {"13,8 t", "138 q", {"138"}, true, 1, 13.8, "t", {"q"}, {138}};
  quiz.tasks[10] = {"64 min", "3840 s", {"3840"}, true, 1, 64, "min", {"s"}, {3840}};
  return quiz;
}

// The sample's answers as kinds, by hand: slot 3 typed "1.234,5", slot 9
// left empty, the split's minutes 44 for 45.
ResultMistakes QuizMistakes() {
  ResultMistakes mistakes{};
  for (auto &slot : mistakes) slot = {{kRight}, 1};
  mistakes[3] = {{PartMistake{MistakeKind::Other}}, 1};
  mistakes[9] = {{kBlank}, 1};
  mistakes[11] = {{kRight, kRight, kDigitSlip}, 3};
  return mistakes;
}

// A pupil's row, each its own run, counted.
ClassRow PupilRow(const std::string &name, const std::function<void(results::QuizResult &, ResultMistakes &)> &edit) {
  results::QuizResult result = Quiz();
  result.name = name;
  result.runId = QByteArray::fromStdString(name).toHex().leftJustified(32, '0').left(32).toStdString();
  ResultMistakes mistakes = QuizMistakes();
  if (edit) edit(result, mistakes);
  ClassRow row;
  row.fileName = QString::fromStdString(name) + ".json";
  row.finished = QDateTime::fromString(QString::fromStdString(result.finished), Qt::ISODate);
  row.sharedResult = std::make_shared<const results::QuizResult>(std::move(result));
  row.mistakes = mistakes;
  return row;
}

// One slot answered: its typed text(s), the verdict and the kinds.
auto Answer(int slot, std::vector<std::string> typed, std::vector<PartMistake> kinds) {
  return [slot, typed = std::move(typed), kinds = std::move(kinds)](results::QuizResult &result,
                                                                    ResultMistakes &mistakes) {
    results::SlotResult &task = result.tasks[slot];
    task.typed = typed;
    task.right = std::all_of(kinds.begin(), kinds.end(), [](const PartMistake &m) { return m == kRight; });
    task.points = task.right ? 1 : 0;
    SlotMistakes &slotKinds = mistakes[slot];
    slotKinds = {};
    slotKinds.partCount = static_cast<std::uint8_t>(kinds.size());
    for (size_t i = 0; i < kinds.size(); ++i) slotKinds.parts[i] = kinds[i];
  };
}

struct Seen {
  std::string text;
  int count;
  std::string kind;
  bool operator==(const Seen &) const = default;
};
std::vector<Seen> WrongOf(const QuestionStats &stats) {
  std::vector<Seen> seen;
  for (const WrongAnswer &wrong : stats.wrong)
    seen.push_back({wrong.text.toStdString(), wrong.count, wrong.kindText.toStdString()});
  return seen;
}

// The lesson measured: on the 13,8 t question one pupil left it empty and
// one typed 13800, and the old "most common wrong answer" showed
// "(prazno) (1×)" for the tie, hiding 13800; likewise 384 on 64 min.
TEST(QuestionStats, ARealWrongAnswerIsNeverHiddenBehindABlank) {
  const std::vector<ClassRow> rows = {
      PupilRow("Ana", Answer(10, {"384"}, {Moved(-1)})),
      PupilRow("Bor", Answer(10, {""}, {kBlank})),
      PupilRow("Cene", {}),
      PupilRow("Dana", Answer(1, {""}, {kBlank})),
      PupilRow("Eva", Answer(1, {"13800"}, {Moved(2)})),
  };
  const auto stats = QuestionStatsOf(rows);
  const QuestionStats &tons = stats[1];
  EXPECT_EQ(tons.slot, 1);
  EXPECT_EQ(tons.topic, "masa");
  EXPECT_EQ(tons.question, "13,8 t = ? q");
  EXPECT_EQ(tons.correct, "138 q");
  EXPECT_EQ(tons.results, 5);
  EXPECT_EQ(tons.right, 3);
  EXPECT_EQ(tons.blank, 1);
  EXPECT_EQ(WrongOf(tons),
            (std::vector<Seen>{{"13800 q", 1, "premaknjena decimalna vejica (2 mesti preveč v desno)"}}));
  ASSERT_EQ(tons.wrong.size(), 1U);
  EXPECT_EQ(tons.wrong[0].mistakes, (SlotMistakes{{Moved(2)}, 1}));
  EXPECT_EQ(tons.commonKind, Moved(2));
  EXPECT_EQ(tons.commonKindCount, 1);
  const QuestionStats &minutes = stats[10];
  EXPECT_EQ(minutes.question, "64 min = ? s");
  EXPECT_EQ(minutes.blank, 1);
  EXPECT_EQ(WrongOf(minutes),
            (std::vector<Seen>{{"384 s", 1, "premaknjena decimalna vejica (1 mesto preveč v levo)"}}));
  // Nothing but blanks wrong: no kind of mistake.
  const auto blanksOnly = QuestionStatsOf({rows[1], rows[2]});
  EXPECT_EQ(blanksOnly[10].blank, 1);
  EXPECT_TRUE(blanksOnly[10].wrong.empty());
  EXPECT_EQ(blanksOnly[10].commonKind, std::nullopt);
  EXPECT_EQ(blanksOnly[10].commonKindCount, 0);
  // The hours alone: the parts left empty are its kind.
  const auto hoursAlone = QuestionStatsOf({PupilRow("Cene", Answer(11, {"8", "", ""}, {kRight, kBlank, kBlank}))});
  EXPECT_EQ(hoursAlone[11].blank, 0);
  EXPECT_EQ(hoursAlone[11].commonKind, kBlank);
  EXPECT_EQ(hoursAlone[11].commonKindCount, 2);
}

TEST(QuestionStats, EveryDistinctWrongAnswerCountedByTheRowsSummaryOfCounts) {
  const PartMistake wholeNotRest = kWholeNotRest;
  std::vector<ClassRow> rows = {
      PupilRow("Ana", Answer(0, {"158000"}, {Moved(-1)})),
      PupilRow("Bor", Answer(0, {" 158000 "}, {Moved(-1)})), // the same answer as Ana's
      PupilRow("Cene", Answer(0, {"0,000158"}, {kWrongDirection})),
      PupilRow("Dana", Answer(0, {"0,000158"}, {kWrongDirection})),
      PupilRow("Eva", Answer(0, {""}, {kBlank})),
      PupilRow("Filip", Answer(0, {"  "}, {kBlank})),
      PupilRow("Gal", Answer(5, {"0,0001581"}, {Moved(1)})),
      PupilRow("Hana", Answer(5, {"0,000001581"}, {Moved(-1)})),
  };
  // The split: five of the sample's 44 minutes, the whole amounts, all
  // left empty, the hours alone.
  rows[5] = PupilRow("Filip", [&](auto &result, auto &mistakes) {
    Answer(0, {"  "}, {kBlank})(result, mistakes);
    Answer(11, {"8", "205", "12345"}, {kRight, wholeNotRest, wholeNotRest})(result, mistakes);
  });
  rows[6] = PupilRow("Gal", [&](auto &result, auto &mistakes) {
    Answer(5, {"0,0001581"}, {Moved(1)})(result, mistakes);
    Answer(11, {"", "", ""}, {kBlank, kBlank, kBlank})(result, mistakes);
  });
  rows[7] = PupilRow("Hana", [&](auto &result, auto &mistakes) {
    Answer(5, {"0,000001581"}, {Moved(-1)})(result, mistakes);
    Answer(11, {"8", "", ""}, {kRight, kBlank, kBlank})(result, mistakes);
  });
  // One counted row was asked another question in slot 4.
  rows[2] = PupilRow("Cene", [&](auto &result, auto &mistakes) {
    Answer(0, {"0,000158"}, {kWrongDirection})(result, mistakes);
    result.tasks[4].question = "2,5 ha";
    result.tasks[4].correctAnswer = "25000000000 mm2";
  });
  // Not counted, each with a wrong answer of its own and another question
  // in slot 2: Ana's earlier try, a result that does not match, a row held
  // for its account, a test's result handed in late.
  const auto notCounted = [](const char *name, const char *typed) {
    return PupilRow(name, [typed](auto &result, auto &mistakes) {
      Answer(0, {typed}, {kWrongDirection})(result, mistakes);
      result.tasks[2].question = "99 EUR";
      result.runId = std::string(32, 'e');
    });
  };
  ClassRow earlier = notCounted("Ana", "999");
  earlier.attempts = 2;
  rows[0].attempt = rows[0].attempts = 2;
  ClassRow notMatching = notCounted("Jure", "888");
  notMatching.mismatch = "ocena se ne ujema z odstotkom";
  ClassRow held = notCounted("Kaja", "777");
  held.otherAccount = true;
  ClassRow late = notCounted("Lan", "666");
  late.testNote = "prepozno oddano";
  for (const ClassRow &row : {earlier, notMatching, held, late}) rows.push_back(row);

  const auto stats = QuestionStatsOf(rows);
  const QuestionStats &km = stats[0];
  EXPECT_EQ(km.question, "15,8 km = ? cm");
  EXPECT_EQ(km.correct, "1580000 cm");
  EXPECT_EQ(km.results, 8);
  EXPECT_EQ(km.right, 2);
  EXPECT_EQ(km.blank, 2);
  // Equally many: by text; the kind of equally many: the earlier (simpler).
  EXPECT_EQ(WrongOf(km), (std::vector<Seen>{{"0,000158 cm", 2, "napačna smer"},
                                            {"158000 cm", 2, "premaknjena decimalna vejica (1 mesto preveč v levo)"}}));
  EXPECT_EQ(km.commonKind, kWrongDirection);
  EXPECT_EQ(km.commonKindCount, 2);
  // One kind at different places: the kind alone.
  const QuestionStats &mm = stats[5];
  EXPECT_EQ(WrongOf(mm),
            (std::vector<Seen>{{"0,000001581 km", 1, "premaknjena decimalna vejica (1 mesto preveč v levo)"},
                               {"0,0001581 km", 1, "premaknjena decimalna vejica (1 mesto preveč v desno)"}}));
  EXPECT_EQ(mm.commonKind, (PartMistake{MistakeKind::DecimalPointMoved, 0}));
  EXPECT_EQ(mm.commonKindCount, 2);
  const QuestionStats &split = stats[11];
  EXPECT_EQ(split.topic, "razčlenitev časa");
  EXPECT_EQ(split.question, "12345 min = ? dni ? h ? min");
  EXPECT_EQ(split.correct, "8 dni 13 h 45 min");
  EXPECT_EQ(split.right, 0);
  EXPECT_EQ(split.blank, 1);
  EXPECT_EQ(WrongOf(split),
            (std::vector<Seen>{{"8 dni 13 h 44 min", 5, "min: napaka v števkah"},
                               {"8 dni 205 h 12345 min", 1, "h: celota namesto ostanka; min: celota namesto ostanka"},
                               {"8 dni _ h _ min", 1, "h: brez odgovora; min: brez odgovora"}}));
  // Of the answers not blank: five slips, two whole amounts, two parts left empty.
  EXPECT_EQ(split.commonKind, kDigitSlip);
  EXPECT_EQ(split.commonKindCount, 5);
  // The question and its answer only where every counted result asked it.
  EXPECT_EQ(stats[2].question, "37,76 EUR = ? c");
  EXPECT_EQ(stats[2].correct, "3776 c");
  EXPECT_EQ(stats[4].question, "");
  EXPECT_EQ(stats[4].correct, "");
  EXPECT_EQ(stats[4].results, 8);
}

TEST(QuestionStats, ShowsTheFilesTextsMadeVisible) {
  const auto stats = QuestionStatsOf({PupilRow("Ana", [](auto &result, auto &mistakes) {
    Answer(0, {"1\u202E58000"}, {Moved(-1)})(result, mistakes);
    result.tasks[0].question = "15,8 k\x1b[2Jm";
    result.tasks[0].askedUnits = {"c\u200Bm"};
    result.tasks[0].correctAnswer = "1580000 c\u200Bm";
  })});
  EXPECT_EQ(stats[0].question, "15,8 k?[2Jm = ? c?m");
  EXPECT_EQ(stats[0].correct, "1580000 c?m");
  EXPECT_EQ(WrongOf(stats[0]),
            (std::vector<Seen>{{"1?58000 c?m", 1, "premaknjena decimalna vejica (1 mesto preveč v levo)"}}));
}

// Slot 0's and slot 1's points and each result's total, and the index
// worked out by hand, as in a spreadsheet (rest = total - the slot's points):
//
//   slot 0 x:  1  1  1  1  1  0  0  0  0  0      mean 0.5
//   rest   y: 10  9  8  7  6  7  5  4  3  1      mean 6
//   dy      :  4  3  2  1  0  1 -1 -2 -3 -5
//   Sxy = 0.5*(4+3+2+1+0) - 0.5*(1-1-2-3-5) = 10;  Sxx = 10*0.25 = 2.5
//   Syy = 16+9+4+1+0+1+1+4+9+25 = 70
//   r = 10 / sqrt(2.5*70) = 10 / sqrt(175) = 0.7559289460
//
//   slot 1 z:  0  0  0  0  0  1  1  1  1  1      mean 0.5
//   rest   w: 11 10  9  8  7  6  4  3  2  0      mean 6
//   dw      :  5  4  3  2  1  0 -2 -3 -4 -6
//   Szw = -0.5*(5+4+3+2+1) + 0.5*(0-2-3-4-6) = -15;  Szz = 2.5
//   Sww = 25+16+9+4+1+0+4+9+16+36 = 120
//   r = -15 / sqrt(2.5*120) = -15 / sqrt(300) = -0.8660254038
//
// Every other slot is the same for all: nobody varies on it.
constexpr double kSlot0[] = {1, 1, 1, 1, 1, 0, 0, 0, 0, 0};
constexpr double kSlot1[] = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1};
constexpr double kTotal[] = {11, 10, 9, 8, 7, 7, 5, 4, 3, 1};

std::vector<ClassRow> TenPupils() {
  std::vector<ClassRow> rows;
  rows.reserve(10);
  for (int i = 0; i < 10; ++i)
    rows.push_back(PupilRow("Pupil " + std::to_string(i), [i](auto &result, auto &mistakes) {
      Answer(0, {kSlot0[i] == 1 ? "1580000" : "158000"}, {kSlot0[i] == 1 ? kRight : Moved(-1)})(result, mistakes);
      Answer(1, {kSlot1[i] == 1 ? "138" : "1380"}, {kSlot1[i] == 1 ? kRight : Moved(1)})(result, mistakes);
      result.totals.points = kTotal[i];
    }));
  return rows;
}

TEST(QuestionStats, DiscriminationFromTenResultsOnAsWorkedOutByHand) {
  const auto stats = QuestionStatsOf(TenPupils());
  ASSERT_TRUE(stats[0].discrimination.has_value());
  EXPECT_NEAR(*stats[0].discrimination, 0.7559289460, 1e-9);
  EXPECT_EQ(DiscriminationNote(stats[0]), "");
  ASSERT_TRUE(stats[1].discrimination.has_value());
  EXPECT_NEAR(*stats[1].discrimination, -0.8660254038, 1e-9);
  EXPECT_EQ(DiscriminationNote(stats[1]), "dobri učenci so pri tem vprašanju pogosteje grešili");
  // All right (slot 2), all wrong (slot 3), all blank (slot 9), the split's
  // same point: nothing to correlate.
  for (const int slot : {2, 3, 9, 11}) {
    EXPECT_EQ(stats[slot].discrimination, std::nullopt) << slot;
    EXPECT_EQ(DiscriminationNote(stats[slot]), "") << slot;
  }
}

TEST(QuestionStats, NoDiscriminationUnderTenCountedResults) {
  std::vector<ClassRow> rows = TenPupils();
  // The tenth an earlier try of the ninth's name: nine counted.
  rows[9].attempts = 2;
  const auto stats = QuestionStatsOf(rows);
  EXPECT_EQ(stats[0].results, 9);
  for (const QuestionStats &slot : stats) EXPECT_EQ(slot.discrimination, std::nullopt) << slot.slot;
  EXPECT_EQ(DiscriminationNote(stats[1]), "");
}

TEST(MistakeCounts, WrongPartsByKindAndFamilyOverTheCountedRows) {
  const auto rowOf = [](const char *name, const std::vector<std::pair<int, std::vector<PartMistake>>> &bySlot) {
    ClassRow row = PupilRow(name, {});
    row.mistakes = {};
    for (const auto &[slot, parts] : bySlot) {
      row.mistakes[slot].partCount = static_cast<std::uint8_t>(parts.size());
      for (size_t i = 0; i < parts.size(); ++i) row.mistakes[slot].parts[i] = parts[i];
    }
    return row;
  };
  ClassRow ana = rowOf("Ana", {{0, {kWrongDirection}},
                               {5, {kWrongDirection}},
                               {4, {PartMistake{MistakeKind::LengthFactorForArea}}},
                               {6, {kRight}},
                               {11, {kRight, kWholeNotRest, kBlank}}});
  ClassRow bor =
      rowOf("Bor", {{1, {kWrongDirection}}, {9, {kBlank}}, {10, {PartMistake{MistakeKind::DecimalTimeFactor}}}});
  ClassRow earlier = rowOf("Bor", {{0, {kWrongDirection}}, {2, {PartMistake{MistakeKind::MoneyFactor}}}});
  earlier.attempts = 2;
  bor.attempt = bor.attempts = 2;
  ClassRow held = rowOf("Cene", {{3, {kWrongDirection}}});
  held.sharedRun = true;
  const MistakeCounts counts = MistakeCountsOf({ana, bor, earlier, held});
  EXPECT_EQ(counts.results, 2);
  // Kinds down, families across: dolžina, masa, denar, prostornina, ploščina, čas, razčlenitev časa.
  decltype(counts.byKindAndFamily) expected{};
  expected[static_cast<size_t>(MistakeKind::WrongDirection)] = {2, 1, 0, 0, 0, 0, 0};
  expected[static_cast<size_t>(MistakeKind::LengthFactorForArea)] = {0, 0, 0, 0, 1, 0, 0};
  expected[static_cast<size_t>(MistakeKind::SplitWholeNotRest)] = {0, 0, 0, 0, 0, 0, 1};
  expected[static_cast<size_t>(MistakeKind::NoAnswer)] = {0, 0, 0, 0, 1, 0, 1};
  expected[static_cast<size_t>(MistakeKind::DecimalTimeFactor)] = {0, 0, 0, 0, 0, 1, 0};
  EXPECT_EQ(counts.byKindAndFamily, expected);
  EXPECT_EQ(counts.ByKind(MistakeKind::WrongDirection), 3);
  EXPECT_EQ(counts.ByKind(MistakeKind::MoneyFactor), 0);
  EXPECT_EQ(counts.ByFamily(MistakeFamily::Length), 2);
  EXPECT_EQ(counts.ByFamily(MistakeFamily::Area), 2);
  EXPECT_EQ(counts.ByFamily(MistakeFamily::Split), 2);
  EXPECT_EQ(counts.ByFamily(MistakeFamily::Money), 0);
}

TEST(AnswerMistakes, MostCommonMistakeOfAResult) {
  struct Case {
    const char *what;
    std::vector<PartMistake> parts; // slot by slot, one part each
    std::optional<PartMistake> most;
  };
  const Case cases[] = {
      {"all right", {kRight, kRight}, std::nullopt},
      {"nothing read", {}, std::nullopt},
      {"the most given", {kRight, Moved(1), kWrongDirection, Moved(1)}, Moved(1)},
      {"equally many: the earlier kind", {Moved(1), kWrongDirection, Moved(1), kWrongDirection}, kWrongDirection},
      {"blanks count", {kBlank, kBlank, kWrongDirection}, kBlank},
      {"places that differ: the kind alone", {Moved(1), Moved(-2), kWrongDirection}, Moved(0)},
      {"no data", {PartMistake{MistakeKind::NoData}, kRight}, PartMistake{MistakeKind::NoData}},
  };
  for (const Case &c : cases) {
    ResultMistakes mistakes{};
    for (size_t slot = 0; slot < c.parts.size(); ++slot) mistakes[slot] = {{c.parts[slot]}, 1};
    EXPECT_EQ(MostCommonMistake(mistakes), c.most) << c.what;
  }
  // The split's parts count one by one.
  ResultMistakes split{};
  split[0] = {{kWrongDirection}, 1};
  split[11] = {{kRight, kWholeNotRest, kWholeNotRest}, 3};
  EXPECT_EQ(MostCommonMistake(split), kWholeNotRest);
}

TEST(AnswerMistakes, SlotMistakeTextNamesTheSplitsWrongPartsByUnit) {
  results::SlotResult single{"4 g", "0,4 dag", {"40"}, false, 0, 4, "g", {"dag"}, {0.4}};
  results::SlotResult split{"4000 s", "1 h 6 min 40 s",  {"1", "66", "4"}, false, 0.5, 4000,
                            "s",      {"h", "min", "s"}, {1, 6, 40}};
  results::SlotResult hidden = split;
  hidden.askedUnits = {"h", "mi\u202En", "s"};
  results::SlotResult older = split; // format version 1: the units in its texts alone
  older.askedUnits.clear();
  older.correctValues.clear();
  struct Case {
    SlotMistakes mistakes;
    const results::SlotResult *task;
    const char *text;
  };
  const Case cases[] = {
      {{{kWrongDirection}, 1}, &single, "napačna smer"},
      {{{Moved(2)}, 1}, &single, "premaknjena decimalna vejica (2 mesti preveč v desno)"},
      {{{kRight}, 1}, &single, ""},
      {{{kRight, kWholeNotRest, kWrongDirection}, 3}, &split, "min: celota namesto ostanka; s: napačna smer"},
      {{{kBlank, kRight, kRight}, 3}, &split, "h: brez odgovora"},
      {{{kRight, kRight, kRight}, 3}, &split, ""},
      {{{kRight, kWholeNotRest, kRight}, 3}, &hidden, "mi?n: celota namesto ostanka"},
      {{{kRight, kRight, kWrongDirection}, 3}, &older, "s: napačna smer"},
  };
  for (const Case &c : cases) EXPECT_EQ(SlotMistakeText(c.mistakes, *c.task), c.text) << c.text;
}

std::vector<ClassRow> ReadFolder(const TemporaryDirectory &folder) {
  FolderReader reader(QString::fromStdString(folder.path().string()), [](unsigned) { return QStringLiteral("ana"); });
  reader.Refresh();
  return reader.Rows();
}

// The sample's answers (sample_result.h) as the reader finds them, from the
// numbers of a file of this version and from the texts of an older one:
// "1.234,5" is no number the quiz reads, slot 9 was left empty, the
// split's 44 minutes are one digit off 45.
TEST(AnswerMistakes, TheReaderSetsEachRowsKindsAsItReadsTheFile) {
  ResultMistakes expected{};
  for (auto &slot : expected) slot = {{kRight}, 1};
  expected[3] = {{PartMistake{MistakeKind::NotANumber}}, 1};
  expected[9] = {{kBlank}, 1};
  expected[11] = {{kRight, kRight, kDigitSlip}, 3};
  for (const int version : {2, 1}) {
    results::QuizResult result = testing::SampleResult();
    result.formatVersion = version;
    TemporaryDirectory folder;
    ASSERT_FALSE(results::WriteResultFile(result, folder.path(), {"pc", 1}).error);
    const std::vector<ClassRow> rows = ReadFolder(folder);
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows[0].result().formatVersion, version);
    EXPECT_EQ(rows[0].mistakes, expected) << "version " << version;
    EXPECT_EQ(MostCommonMistake(rows[0].mistakes), PartMistake{MistakeKind::NoAnswer}) << "of one each, the first";
  }
}

// A class test as the quiz writes it, read from its folder: slot 0 of
// 345-678D asks 175 dm in mm (17500 mm). 175 is the number copied, 1,75
// divided by 100 where it should multiply, 1750 a place short.
TEST(QuestionStats, AClassTestReadFromItsFolder) {
  TemporaryDirectory folder;
  const std::pair<const char *, const char *> answers[] = {
      {"Ana", ""}, {"Bor", " "}, {"Cene", "175"}, {"Dana", "1,75"}, {"Eva", "1750"}, {"Filip", "1,75"},
  };
  int pid = 1;
  for (const auto &[name, typed] : answers) {
    const testing::Pupil pupil{.name = name, .runId = std::string(32, static_cast<char>('a' + pid - 1))};
    // "" types the right answer; " " leaves it blank.
    ASSERT_TRUE(testing::WriteInTestFolder(testing::TestResult("345-678D", pupil, typed), folder.path(), pid++));
  }
  const QuestionStats slot0 = QuestionStatsOf(ReadFolder(folder))[0];
  EXPECT_EQ(slot0.question, "175 dm = ? mm");
  EXPECT_EQ(slot0.correct, "17500 mm");
  EXPECT_EQ(slot0.results, 6);
  EXPECT_EQ(slot0.right, 1);
  EXPECT_EQ(slot0.blank, 1);
  EXPECT_EQ(WrongOf(slot0),
            (std::vector<Seen>{{"1,75 mm", 2, "napačna smer"},
                               {"175 mm", 1, "prepisano število"},
                               {"1750 mm", 1, "premaknjena decimalna vejica (1 mesto preveč v levo)"}}));
  EXPECT_EQ(slot0.commonKind, kWrongDirection);
  EXPECT_EQ(slot0.commonKindCount, 2);
}

// An older file whose texts tell no numbers: what its verdicts and its
// empty answers tell, "ni podatka" for the rest.
TEST(AnswerMistakes, AnOlderFileWhoseQuestionsCannotBeReadBack) {
  results::QuizResult old = testing::SampleResult();
  old.formatVersion = 1;
  for (auto &task : old.tasks) task.question = task.correctAnswer = "?";
  TemporaryDirectory folder;
  ASSERT_FALSE(results::WriteResultFile(old, folder.path(), {"pc", 1}).error);
  const std::vector<ClassRow> rows = ReadFolder(folder);
  ASSERT_EQ(rows.size(), 1U);
  EXPECT_EQ(rows[0].mismatch, "starejša oblika zapisa, ki je ni mogoče preveriti");
  ResultMistakes expected{};
  for (auto &slot : expected) slot = {{kRight}, 1};
  expected[3] = {{PartMistake{MistakeKind::NoData}}, 1}; // "1.234,5"
  expected[9] = {{kBlank}, 1};
  expected[11] = {
      {PartMistake{MistakeKind::NoData}, PartMistake{MistakeKind::NoData}, PartMistake{MistakeKind::NoData}}, 3};
  EXPECT_EQ(rows[0].mistakes, expected);
}

// A run finished twice: the later finish shown with its own kinds, the
// earlier kept aside with its own, through the change made in place.
TEST(AnswerMistakes, RowsKeepTheirKindsThroughChangesAndEarlierFinishes) {
  ClassRow first = PupilRow("Ana", Answer(0, {"158000"}, {Moved(-1)}));
  ClassRow second = PupilRow("Ana", Answer(0, {"0,000158"}, {kWrongDirection}));
  auto again = second.result();
  again.finishNumber = 2;
  second.sharedResult = std::make_shared<const results::QuizResult>(std::move(again));
  second.fileName = "Ana-2.json";
  std::vector<ClassRow> superseded;
  const std::vector<ClassRow> shown = MarkRows({first}, &superseded);
  ASSERT_EQ(shown.size(), 1U);
  EXPECT_EQ(shown[0].mistakes[0], (SlotMistakes{{Moved(-1)}, 1}));
  const RowsChange change = PlanRowsChange(shown, superseded, {second}, {});
  ASSERT_EQ(change.changed.size() + change.inserted.size(), 1U);
  const ClassRow &now = change.changed.empty() ? change.inserted[0] : change.changed[0].second;
  EXPECT_EQ(now.fileName, "Ana-2.json");
  EXPECT_EQ(now.mistakes[0], (SlotMistakes{{kWrongDirection}, 1}));
  ASSERT_EQ(superseded.size(), 1U);
  EXPECT_EQ(superseded[0].mistakes[0], (SlotMistakes{{Moved(-1)}, 1}));
}

} // namespace
} // namespace kalvero::classview
