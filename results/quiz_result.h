// SPDX-License-Identifier: MIT
#pragma once

// One finished quiz as the result file carries it, and its JSON form.
//
// The quiz fills a QuizResult at each press of Finish from the texts its
// reports print (so the file and the sheets can never disagree) and hands it
// to WriteResultFile (result_file.h). The class overview reads files back
// with ParseQuizResult, which accepts only what this version can show and
// says in Slovenian why anything else is refused.

#include <QByteArray>
#include <QDateTime>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "class_test.h"
#include "quiz_tasks.h"

namespace kalvero::results {

// Raised only for a change an older reader cannot follow. Version 2 added
// what grading a result again needs: the run, the number format and each
// question as numbers. Version 1 files are still read, never trusted.
inline constexpr int kFormatVersion = 2;
inline constexpr const char *kFormatName = "kalvero-result";
// The quiz's own slot count and split slot, under the names the result
// code has always used.
using kalvero::kSlotCount;
using kalvero::kSplitSlot;

struct SlotResult {
  std::string question;      // the question as shown, e.g. "15,8 km"
  std::string correctAnswer; // with its unit(s), e.g. "1580000 cm", "12 h 41 min 18 s"
  // One text for slots 0-10; three for the split, in screen order:
  // largest unit (txtP14), middle (txtP13), smallest (txtP12).
  std::vector<std::string> typed;
  bool right = false;
  double points = 0; // 0 or 1; for the split 0, 0.5, 1 or 1.5
  // Version 2: the question as numbers. Asked units and correct values in
  // the order of `typed` (the split's largest unit first).
  double given = 0;
  std::string givenUnit;
  std::vector<std::string> askedUnits;
  std::vector<double> correctValues;

  bool operator==(const SlotResult &) const = default;
};

struct Totals {
  int correct = 0;
  int wrong = 0;
  double points = 0;
  double percent = 0;
  std::string pointsText;  // as the reports print it, e.g. "12,5"
  std::string percentText; // e.g. "100,00"
  int grade = 1;

  bool operator==(const Totals &) const = default;
};

// The class test a result belongs to. A result of an ordinary quiz has none.
struct TestRecord {
  std::string code;              // "345-678D"
  int minutes = 0;               // the test's own limit; 0: none
  std::int64_t limitSeconds = 0; // this pupil's limit, extra time included; 0: none
  bool extraTimeGranted = false;
  std::array<int, 4> gradeLimits = GradeLimits{}.percent; // percent for grades 2 to 5
  bool handedInByLimit = false;                           // finished by the program when the time ran out
  std::string definitionCreated;                          // the definition's moment; empty for a bare code

  bool operator==(const TestRecord &) const = default;
};

// The file's record of a test as one pupil sat it, and the test a record
// belongs to: the one place the two shapes meet. A record whose code is not
// a valid one belongs to no test.
TestRecord TestRecordOf(const TestSitting &sitting, bool handedInByLimit);
std::optional<ClassTest> ClassTestOf(const TestRecord &record);

struct QuizResult {
  int formatVersion = kFormatVersion;
  std::string programVersion;
  std::string name;        // the name field as typed, UTF-8
  std::string started;     // ISO 8601 with the zone, e.g. "2026-12-20T11:10:05+01:00"
  std::string finished;    // likewise
  std::string elapsedText; // the clock's text, e.g. "0:20:00"
  int elapsedSeconds = 0;
  // Version 2. One quiz run from its Start: 32 hex digits, random, and which
  // press of Finish in that run this is (1, 2, ...).
  std::string runId;
  int finishNumber = 1;
  // The writer's separators, under which its texts were made and typed
  // answers read.
  std::string decimalSeparator;
  std::string thousandsSeparator;
  std::array<SlotResult, kSlotCount> tasks; // by slot number
  Totals totals;
  std::optional<TestRecord> test; // "test" in the file, absent for an ordinary quiz

  bool operator==(const QuizResult &) const = default;
};

// A moment as the file writes it: local time with its offset, whole
// seconds, e.g. "2026-12-20T11:30:05+01:00" ("Z" where the offset is 0).
std::string IsoDateTimeText(const QDateTime &when);

// "2026-12-20T11:30:05+01:00" (or "...Z") as a date-time at that offset;
// invalid for any other form, a missing zone included.
QDateTime IsoDateTimeWithZone(const std::string &text);

// Indented UTF-8 JSON; the keys come out sorted, as QJsonObject keeps them.
QByteArray ResultJson(const QuizResult &result);

struct ParseFailure {
  std::string reason; // Slovenian, one sentence, for the overview's list
  // Empty, all zero bytes, or the start of a valid file cut short: what a
  // writer killed part way leaves where it could not write aside first.
  bool unfinished = false;
};
// A result, or why the bytes are not one this version can read. A genuine
// version 2 file is read by ParseQuizResultFast; whatever that does not
// take goes to ParseQuizResultWithQt, which says why.
std::variant<QuizResult, ParseFailure> ParseQuizResult(const QByteArray &bytes);
// The same reading with Qt's JSON parser alone, and the fast one: the fast
// one takes only what the Qt one takes, into the same result, and returns
// nothing for anything else (a refusal, a version 1 file, a field written
// twice, an escape).
std::variant<QuizResult, ParseFailure> ParseQuizResultWithQt(const QByteArray &bytes);
std::optional<QuizResult> ParseQuizResultFast(std::string_view bytes);
// The fast reader into `into`, a default QuizResult, left part-read when it
// returns false. `padded`: at least kFastReaderPadding readable bytes follow
// `bytes` (a buffer's spare room), which spares copying them first.
inline constexpr std::size_t kFastReaderPadding = 64;
bool ReadQuizResultFast(std::string_view bytes, QuizResult &into, bool padded = false);

} // namespace kalvero::results
