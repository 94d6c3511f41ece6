// SPDX-License-Identifier: MIT
// A class test's results judged on the teacher's terms: each hand-edited
// term against the definition, the hand-in against the files' change times,
// a folder read with its real change times and the lesson counted from it.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QTimeZone>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>

#include "class_results.h"
#include "class_test_result.h"
#include "lesson.h"
#include "result_check.h"
#include "results_model.h"
#include "run_program.h"
#include "test_judging.h"

namespace kalvero::classview {
namespace {

namespace fs = std::filesystem;
using testing::kStart;
using testing::TemporaryDirectory;
using testing::TestDefinition;
using testing::TestResult;

// The group lookup is handed to JudgeTestResult, so the cases don't depend on which groups the
// machine has. It knows one name, dodatni-cas, as 4321; another name gives nullopt. An account
// counts as a member when 4321 stands in the groups a case passes.
constexpr gid_t kExtraGroup = 4321;
const GroupIds kGroups = [](const std::string &name) -> std::optional<gid_t> {
  if (name == "dodatni-cas") return kExtraGroup;
  return std::nullopt;
};
// 20 December 2026, 12:00 in Ljubljana: long after the test.
const std::int64_t kLater = kStart.toSecsSinceEpoch() + 3 * 3600;

// The definition's minutes are multiplied by 1.5 for members of the group: ten minutes, 600
// seconds, become 900. That is why the cases claiming extra time write limitSeconds = 900.
ClassTest WithExtraTime() {
  ClassTest test = TestDefinition("345-678D");
  test.extraTime = ExtraTime{"dodatni-cas", 1.5};
  return test;
}

// One edit of a result and the reason it must bring. `change` runs on a fresh result, `definition`
// is what the folder holds (nullopt for none), `groups` are the account's, `now` is the moment of
// judging, and an empty `mismatch` means the terms agree.
struct TermsCase {
  const char *what;
  std::function<void(results::QuizResult &)> change;
  std::optional<ClassTest> definition;
  std::vector<gid_t> groups;
  std::int64_t now;
  const char *mismatch;
};

TEST(TestTerms, EachHandEditedTermGetsItsReason) {
  const auto none = [](results::QuizResult &) {};
  // The flag and the limit change together, as a genuine grant would have them: 600 * 1.5 = 900.
  // The same edit passes for a member, fails without the group, and fails for a member too when
  // the definition gives no extra time.
  const auto extra = [](results::QuizResult &r) {
    r.test->extraTimeGranted = true;
    r.test->limitSeconds = 900;
  };
  const TermsCase cases[] = {
      {"as the quiz wrote it", none, TestDefinition("345-678D"), {}, kLater, ""},
      {"its own grade limits",
       [](auto &r) {
         // Nothing but the grade limits differs here, so the reason can come only from comparing
         // them with the definition's.
         r.test->gradeLimits = {1, 2, 3, 4};
       },
       TestDefinition("345-678D"),
       {},
       kLater,
       "meje ocen se ne ujemajo s preizkusom"},
      {"two hours on a ten-minute test",
       [](auto &r) {
         // Minutes and limit agree with each other (120 * 60 = 7200), so only the definition can
         // show them wrong. The expected text holds one reason, the test's time, though the
         // pupil's limit differs from 600 as well.
         r.test->minutes = 120;
         r.test->limitSeconds = 7200;
       },
       TestDefinition("345-678D"),
       {},
       kLater,
       "čas preizkusa se ne ujema s preizkusom"},
      {"its own limit alone",
       [](auto &r) { r.test->limitSeconds = 7200; },
       TestDefinition("345-678D"),
       {},
       kLater,
       "učenčev čas se ne ujema s preizkusom"},
      {"extra time without the group",
       extra,
       WithExtraTime(),
       {100, 200},
       kLater,
       "dodatni čas brez članstva v skupini dodatni-cas"},
      {"extra time as a member", extra, WithExtraTime(), {100, kExtraGroup}, kLater, ""},
      {"a member who claims none",
       none,
       WithExtraTime(),
       {kExtraGroup},
       kLater,
       "učenčev čas se ne ujema s preizkusom"},
      {"extra time the test does not give",
       extra,
       TestDefinition("345-678D"),
       {kExtraGroup},
       kLater,
       "dodatni čas, ki ga preizkus ne daje"},
      {"started before the test existed",
       [](auto &r) {
         // Both ends move two hours back, so the run still lasts ten minutes and stays within its
         // limit. What remains to object to is a start earlier than the definition's creation.
         r.started = "2026-12-20T07:00:00+01:00";
         r.finished = "2026-12-20T07:10:00+01:00";
       },
       TestDefinition("345-678D"),
       {},
       kLater,
       "začetek pred nastankom preizkusa"},
      {"the test's moment moved back",
       [](auto &r) { r.test->definitionCreated = "2026-12-19T08:00:00+01:00"; },
       TestDefinition("345-678D"),
       {},
       kLater,
       "čas nastanka se ne ujema s preizkusom"},
      {"finished in the future",
       none,
       TestDefinition("345-678D"),
       {},
       kStart.toSecsSinceEpoch() + 300,
       "konec v prihodnosti"},
      {"past its limit by its own times",
       [](auto &r) {
         // From 09:00:00 to 09:11:01 is 661 seconds, one more than the limit of 600 and the grace
         // minute. elapsedSeconds is set to match, so the times don't contradict each other and
         // the limit is the reason found.
         r.finished = "2026-12-20T09:11:01+01:00";
         r.elapsedSeconds = 661;
       },
       TestDefinition("345-678D"),
       {},
       kLater,
       "oddano po časovni omejitvi"},
      {"no definition in the folder: a bare code", none, std::nullopt, {}, kLater, "preizkusa s to kodo ni v mapi"},
      {"the folder's definition is another code's",
       none,
       TestDefinition("ACD-EFHF"),
       {},
       kLater,
       "preizkusa s to kodo ni v mapi"},
      {"a bare code as the quiz writes it",
       [](auto &r) { r.test = results::TestRecord{.code = "345-678D", .definitionCreated = {}}; },
       std::nullopt,
       {},
       kLater,
       ""},
      {"a bare code with a limit of its own",
       [](auto &r) {
         // A bare code passes without a definition, as the case before shows. With minutes and a
         // limit of its own it no longer counts as bare, and the reason names the time instead of
         // the code missing from the folder.
         r.test =
             results::TestRecord{.code = "345-678D", .minutes = 120, .limitSeconds = 7200, .definitionCreated = {}};
       },
       std::nullopt,
       {},
       kLater,
       "čas preizkusa se ne ujema s preizkusom"},
  };
  // The result is made anew for every case, since `change` edits it in place and an earlier edit
  // would otherwise give a later case its reason. The default RunTimes stands for a folder without
  // real change times, so lateness must stay empty even where the result's own times run past the
  // limit.
  for (const TermsCase &c : cases) {
    results::QuizResult result = TestResult("345-678D", {});
    c.change(result);
    const TestVerdict verdict = JudgeTestResult(result, c.definition, c.groups, RunTimes{}, c.now, kGroups);
    EXPECT_EQ(verdict.mismatch, c.mismatch) << c.what;
    EXPECT_EQ(verdict.lateness, "") << c.what << ": no real times, no lateness";
  }
}

// `times` holds, in order, whether the folder's change times are real, the start record's time if
// there is one, and the result's time, the last two in seconds. `lateness` is the expected text,
// empty for a hand-in in time or one that can't be measured.
struct LatenessCase {
  const char *what;
  bool extraTime; // a member of the extra-time group, who claims it (15 minutes)
  RunTimes times;
  const char *lateness;
};

// The limit plus 60 seconds is the last moment in time: 600 + 60 = 660 passes and 661 is late;
// with extra time 900 + 60 = 960, so 950 passes and 961 is late. Without real change times even
// 5000 seconds bring no lateness.
TEST(TestTerms, TheHandInIsMeasuredByTheFilesChangeTimes) {
  const std::int64_t start = kStart.toSecsSinceEpoch();
  // clang-format off: one case a row
  const LatenessCase cases[] = {
      {"handed in within the limit", false, {true, start, start + 600}, ""},
      {"at the limit and the grace minute", false, {true, start, start + 660}, ""},
      {"a second later", false, {true, start, start + 661}, "prepozno oddano"},
      {"a slowed clock: the file says ten minutes, the file system 25",
       false,
       {true, start, start + 1500},
       "prepozno oddano"},
      {"extra time as a member", true, {true, start, start + 950}, ""},
      {"past the extra time too", true, {true, start, start + 961}, "prepozno oddano"},
      {"no start record for the run", false, {true, std::nullopt, start + 600}, "ni zapisa o začetku"},
      {"a folder with no real times", false, {false, start, start + 5000}, ""},
  };
  // clang-format on
  for (const LatenessCase &c : cases) {
    results::QuizResult result = TestResult("345-678D", {});
    if (c.extraTime) {
      result.test->extraTimeGranted = true;
      result.test->limitSeconds = 900;
    }
    // The definition offers extra time in all the cases, so the groups have to follow the claim: a
    // member who claimed none, or a claim without the group, would be a mismatch. The empty
    // mismatch checked below shows that lateness alone decides the case.
    const TestVerdict verdict =
        JudgeTestResult(result, WithExtraTime(), c.extraTime ? std::vector<gid_t>{kExtraGroup} : std::vector<gid_t>{},
                        c.times, kLater, kGroups);
    EXPECT_EQ(verdict.mismatch, "") << c.what;
    EXPECT_EQ(verdict.lateness, c.lateness) << c.what;
  }
  // A bare code has no limit to be late for.
  results::QuizResult bare = TestResult("345-678D", {});
  // With a full record a missing start brings "ni zapisa o začetku", as in the cases above. The
  // bare code has neither a start nor a limit, and a hand-in 9000 seconds on still brings no
  // lateness.
  bare.test = results::TestRecord{.code = "345-678D", .definitionCreated = {}};
  EXPECT_EQ(JudgeTestResult(bare, std::nullopt, {}, {true, std::nullopt, start + 9000}, kLater).lateness, "");
}

// Some file systems give no usable change times, and lateness must not be measured by them.
// Entries all at zero, or three all equal to the folder's own time, count as not real. Two equal
// ones may share a clock tick, one zero beside a real time does no harm, and an empty folder
// passes.
TEST(TestFolder, RealChangeTimesOrNone) {
  constexpr std::int64_t kFolder = 1'797'762'660'000'000'000;
  struct Case {
    std::vector<std::int64_t> entries;
    bool real;
  };
  const Case cases[] = {
      {{}, true},
      {{kFolder - 5, kFolder - 3, kFolder}, true},
      {{kFolder, kFolder}, true}, // two files written in one tick of the clock
      {{kFolder, kFolder, kFolder}, false},
      {{0}, false},
      {{0, 0, 0, 0}, false},
      {{0, kFolder - 3}, true},
  };
  for (const Case &c : cases) EXPECT_EQ(ShowsRealChangeTimes(c.entries, kFolder), c.real) << c.entries.size();
}

// A lesson as the folder holds it, with the change times the file system
// gave its files: Ana and Ema handed in after their starts, Bor's result has
// no start record, Cene started twice and handed in the second run, Dana is
// still writing; Ema's result carries grade limits of its own.
TEST(TestFolder, IsJudgedByItsDefinitionAndItsStartRecords) {
  TemporaryDirectory folder;
  const fs::path &dir = folder.path();
  // ASSERT_TRUE needs a function returning void, which this lambda is. A failure leaves the lambda
  // only and the test goes on, though it is already marked as failed.
  const auto write = [&](const results::QuizResult &result, int pid) {
    ASSERT_TRUE(testing::WriteInTestFolder(result, dir, pid));
  };
  // Run ids are one letter repeated 32 times and go up in the order of the starts, because starts
  // so close together are ordered by run id. The start record's file name is made from the run id
  // too, so two runs must not share one.
  write(TestResult("345-678D", {.name = "Ana", .runId = std::string(32, 'a')}), 1);
  results::QuizResult bor = TestResult("345-678D", {.name = "Bor", .runId = std::string(32, 'b')});
  ASSERT_FALSE(results::WriteResultFile(bor, dir, {"pc", 2}).error);
  // Cene's first run, c, leaves a start record and no result. The result comes from run d, which
  // is therefore marked as a second attempt but still counted.
  testing::WriteStartRecord(testing::StartOf(TestResult("345-678D", {.name = "Cene", .runId = std::string(32, 'c')})),
                            dir);
  write(TestResult("345-678D", {.name = "Cene", .runId = std::string(32, 'd')}), 3);
  testing::WriteStartRecord(testing::StartOf(TestResult("345-678D", {.name = "Dana", .runId = std::string(32, 'e')})),
                            dir);
  results::QuizResult ema = TestResult("345-678D", {.name = "Ema", .runId = std::string(32, 'f')});
  ema.test->gradeLimits = {1, 2, 3, 4}; // all right: grade 5 under any limits
  write(ema, 4);
  // A start record that is none is listed with the refused files.
  std::ofstream(dir / (std::string(32, '9') + ".zacetek")) << "{}";

  // The lookup names every owner "ana" whoever runs the test, and the empty groups rule out extra
  // time. With a single account in the folder, its many names bring no mark on the rows, only the
  // notice checked below.
  FolderReader reader(QString::fromStdString(dir.string()), [](unsigned) { return QStringLiteral("ana"); },
                      {.ownerGroups = [](unsigned) { return std::vector<gid_t>{}; }});
  reader.Refresh();
  std::map<std::string, std::string> notes;
  const std::vector<ClassRow> rows = reader.Rows();
  for (const ClassRow &row : rows) notes[row.shownName.toStdString()] = NoteText(row).toStdString();
  // Rows come from results alone: Dana, who has only a start record, has none. The map is keyed by
  // name, which works because each name here has one result.
  EXPECT_EQ(notes, (std::map<std::string, std::string>{
                       {"Ana", ""},
                       {"Bor", "ni zapisa o začetku (ni v štetju)"},
                       {"Cene", "drugo reševanje"},
                       {"Ema", "ne ujema se: meje ocen se ne ujemajo s preizkusom"},
                   }));
  // Bor is held for want of a start record and Ema for her grade limits, which leaves two of the
  // four results counted.
  EXPECT_EQ(SummaryOf(rows).pupils, 2) << "Ana and Cene";
  ASSERT_EQ(reader.Refused().size(), 1U);
  EXPECT_EQ(reader.Refused()[0].reason.toStdString(), "Ni zapis začetka preizkusa: ni zapis začetka preizkusa.");
  EXPECT_EQ(reader.notices(), QStringList());
  EXPECT_EQ(OneAccountNotice(rows), QStringLiteral("Vsi rezultati so z enega računa: ana."));

  ASSERT_TRUE(reader.lesson().test);
  const std::vector<LessonPupil> &lesson = reader.lesson().pupils;
  QStringList pupils;
  for (const LessonPupil &pupil : lesson)
    pupils << pupil.name + (pupil.handedIn ? " oddal" : " piše") + (pupil.secondRun ? " (drugo)" : "");
  // The lesson is built from start records, so Bor is absent and Cene stands twice. Cene's first
  // run reads as handed in though it has no result of its own, since the second run brought one.
  // Ema's mismatch doesn't matter here: she did hand in.
  EXPECT_EQ(pupils, (QStringList{"Ana oddal", "Cene oddal", "Cene oddal (drugo)", "Dana piše", "Ema oddal"}));
  // The start is the start record's change time: this moment, give or take the test's own run.
  const QDateTime now = QDateTime::currentDateTime();
  for (const LessonPupil &pupil : lesson) {
    EXPECT_LE(std::abs(pupil.started.secsTo(now)), 60) << pupil.name.toStdString();
    EXPECT_EQ(pupil.limitSeconds, 600) << pupil.name.toStdString();
  }
  // Pupils are counted by name, not by run: five entries give four started, Ana, Cene, Dana and
  // Ema. Three of them handed in and Dana is writing.
  EXPECT_EQ(CountLesson(lesson, now), (LessonCounts{.started = 4, .handedIn = 3, .writing = 1, .late = 0}));
  // A count of zero late pupils is left out of the text. In the check after it, 600 + 61 seconds
  // is the first late moment and 60 more are slack. Dana is then late and still among those
  // writing, so the numbers overlap.
  EXPECT_EQ(LessonCountsText(CountLesson(lesson, now)), QStringLiteral("začelo 4, oddalo 3, piše 1"));
  // Dana's time runs out; a minute's grace later she is late.
  EXPECT_EQ(LessonCountsText(CountLesson(lesson, now.addSecs(600 + 61 + 60))),
            QStringLiteral("začelo 4, oddalo 3, piše 1, zamuja 1"));
}

// Miha's account starts the test under Ana's name after Ana has, and hands
// in there: the name's first start was Ana's account, so Miha's result is
// held, and so is the second start's; Ana's own is counted.
TEST(TestFolder, AResultFromAnotherAccountThanTheNamesFirstStartIsHeld) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another account needs root";
  constexpr unsigned kMiha = 4242;
  TemporaryDirectory folder;
  const fs::path &dir = folder.path();
  ASSERT_TRUE(
      testing::WriteInTestFolder(TestResult("345-678D", {.name = "Ana", .runId = std::string(32, 'a')}), dir, 1));
  const results::QuizResult forged = TestResult("345-678D", {.name = "Ana", .runId = std::string(32, 'f')});
  testing::WriteStartRecord(testing::StartOf(forged, "miha"), dir);
  const auto written = results::WriteResultFile(forged, dir, {"pc", 2});
  ASSERT_FALSE(written.error);
  // The group id -1 leaves a file's group as it is. chown renews a file's change time, so the
  // start record goes first and stays no later than the result. Both must change hands before
  // Refresh reads the owners.
  for (const fs::path &file : {dir / results::StartRecordFileName(forged.runId), written.path})
    ASSERT_EQ(::chown(file.c_str(), kMiha, static_cast<gid_t>(-1)), 0);
  FolderReader reader(QString::fromStdString(dir.string()),
                      [](unsigned id) { return id == kMiha ? QStringLiteral("miha") : QStringLiteral("ana"); },
                      {.ownerGroups = [](unsigned) { return std::vector<gid_t>{}; }});
  reader.Refresh();
  std::map<std::string, std::string> notes;
  const std::vector<ClassRow> rows = reader.Rows();
  // Both rows show the name Ana, so the account is the key here; by name, one note would overwrite
  // the other.
  for (const ClassRow &row : rows) notes[row.account.toStdString()] = NoteText(row).toStdString();
  EXPECT_EQ(notes, (std::map<std::string, std::string>{
                       {"ana", ""},
                       {"miha", "drugo reševanje; drug račun kot pri prejšnjih rezultatih tega imena (ni v štetju); "
                                "drug račun kot ob začetku preizkusa s tem imenom (ni v štetju)"},
                   }));
  EXPECT_EQ(SummaryOf(rows).pupils, 1);
}

// One account under two names, in one folder of one test. Each entry is a
// start record (unless it says not) and its result, both given to the
// entry's account, written in order; the starts fall within a second or two, where the earlier run id
// is the earlier start, so the run ids go up with the order.
struct Written {
  // `run` is repeated 32 times to make the run id, so the letters must rise from entry to entry.
  unsigned account;
  const char *name;
  char run;
  bool started = true; // false: the result alone, with no start record
};
struct AccountCase {
  const char *what;
  std::vector<Written> entries;
  std::map<std::string, std::string> notes; // by "account: name"
  int pupils;                               // counted (SummaryOf)
};
constexpr unsigned kAna = 4301;
constexpr unsigned kBor = 4302;
constexpr unsigned kLab = 4303;
// An id other than Ana's or Bor's counts as the lab's account, so a file left with root as its
// owner would show up as "ucilnica".
QString AccountOfId(unsigned id) {
  return id == kAna ? QStringLiteral("ana") : id == kBor ? QStringLiteral("bor") : QStringLiteral("ucilnica");
}

// Writes the entries from `from` up to but not including `to`. Times and file numbers come from
// the index in the whole list, so writing all at once or one by one gives the same results: entry
// 2 starts 120 seconds after kStart either way. A failed ASSERT leaves this helper only, not the
// calling test.
void WriteEntries(const fs::path &dir, const std::vector<Written> &entries, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i) {
    const Written &entry = entries[i];
    const results::QuizResult result = TestResult("345-678D", {.name = entry.name,
                                                               .runId = std::string(32, entry.run),
                                                               .started = kStart.addSecs(60 * static_cast<qint64>(i))});
    // The start record gets its owner before the result is written. chown renews the change time,
    // and done afterwards it could place the start behind the hand-in.
    if (entry.started) {
      testing::WriteStartRecord(testing::StartOf(result, AccountOfId(entry.account).toStdString()), dir);
      ASSERT_EQ(
          ::chown((dir / results::StartRecordFileName(result.runId)).c_str(), entry.account, static_cast<gid_t>(-1)),
          0);
    }
    const auto written = results::WriteResultFile(result, dir, {"pc", static_cast<int>(i + 1)});
    ASSERT_FALSE(written.error);
    ASSERT_EQ(::chown(written.path.c_str(), entry.account, static_cast<gid_t>(-1)), 0);
  }
}

// Keyed by account and name together, because the cases have one account under two names and one
// name under two accounts. Two rows with the same pair would overwrite each other, so no case
// holds such a pair.
std::map<std::string, std::string> NotesOf(const std::vector<ClassRow> &rows) {
  std::map<std::string, std::string> notes;
  for (const ClassRow &row : rows)
    notes[(row.account + ": " + row.shownName).toStdString()] = NoteText(row).toStdString();
  return notes;
}

ReaderChecks NoGroups(std::shared_ptr<const AcceptedRows> accepted = {}) {
  return {.ownerGroups = [](unsigned) { return std::vector<gid_t>{}; }, .accepted = std::move(accepted)};
}

constexpr const char *kTwoNames = "isti račun tudi pod drugim imenom (ni v štetju)";

// Ana's account hands in under Bor's name before Bor starts, and under her
// own: her account's rows are held, Bor's own is counted. The same marks
// come of the folder read at once and of its files arriving one by one, as
// the window's table takes them.
TEST(TestFolder, AnAccountUnderTwoNamesIsHeldAndTheNamesOwnPupilIsNot) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another account needs root";
  // Five cases have Ana's account beside Bor's, and Bor's own row stays unmarked in all of them,
  // even where Ana used his name first. The lab's case has one account and no other: three names,
  // no marks, three counted. Marks are joined by "; " in a fixed order, so the expected texts must
  // keep it.
  const AccountCase cases[] = {
      {"Ana under Bor's name before Bor starts, then under her own",
       {{kAna, "Bor", 'a'}, {kAna, "Ana", 'b'}, {kBor, "Bor", 'c'}},
       {{"ana: Bor", kTwoNames}, {"ana: Ana", std::string("drugo reševanje; ") + kTwoNames}, {"bor: Bor", ""}},
       1},
      {"Ana under two names, Bor under his own",
       {{kAna, "Ana", 'a'}, {kAna, "Cene", 'b'}, {kBor, "Bor", 'c'}},
       {{"ana: Ana", kTwoNames}, {"ana: Cene", std::string("drugo reševanje; ") + kTwoNames}, {"bor: Bor", ""}},
       1},
      {"Ana under Bor's name after Bor, then under her own",
       {{kBor, "Bor", 'a'}, {kAna, "Bor", 'b'}, {kAna, "Ana", 'c'}},
       {{"bor: Bor", ""},
        {"ana: Bor",
         std::string("drugo reševanje; drug račun kot pri prejšnjih rezultatih tega imena (ni v štetju); ") +
             kTwoNames},
        {"ana: Ana", std::string("drugo reševanje; ") + kTwoNames}},
       1},
      {"Ana under Bor's name after Bor, under no name of her own",
       {{kBor, "Bor", 'a'}, {kAna, "Bor", 'b'}},
       {{"bor: Bor", ""},
        {"ana: Bor",
         "drugo reševanje; drug račun kot pri prejšnjih rezultatih tega imena (ni v štetju); drug račun kot "
         "ob začetku preizkusa s tem imenom (ni v štetju)"}},
       1},
      {"Ana's result alone under Cene's name, after her own",
       {{kAna, "Ana", 'a'}, {kBor, "Bor", 'b'}, {kAna, "Cene", 'c', false}},
       {{"ana: Ana", kTwoNames},
        {"ana: Cene", std::string("ni zapisa o začetku (ni v štetju); ") + kTwoNames},
        {"bor: Bor", ""}},
       1},
      {"a lab's one account for everyone",
       {{kLab, "Ana", 'a'}, {kLab, "Bor", 'b'}, {kLab, "Cene", 'c'}},
       {{"ucilnica: Ana", ""}, {"ucilnica: Bor", ""}, {"ucilnica: Cene", ""}},
       3},
  };
  for (const AccountCase &c : cases) {
    SCOPED_TRACE(c.what);
    TemporaryDirectory whole;
    TemporaryDirectory oneByOne;
    // The definition goes in before the results; without it their code would match no test in the
    // folder and the notes would speak of that instead.
    for (const fs::path &dir : {whole.path(), oneByOne.path()})
      ASSERT_FALSE(WriteTestDefinition(dir, TestDefinition("345-678D")));
    WriteEntries(whole.path(), c.entries, 0, c.entries.size());
    FolderReader reader(QString::fromStdString(whole.path().string()), AccountOfId, NoGroups());
    reader.Refresh();
    const std::vector<ClassRow> rows = reader.Rows();
    EXPECT_EQ(NotesOf(rows), c.notes);
    EXPECT_EQ(SummaryOf(rows).pupils, c.pupils);

    // TrackChanges comes before the first Refresh, so that TakeChanges can hand over the rows of
    // the first file as well.
    FolderReader arriving(QString::fromStdString(oneByOne.path().string()), AccountOfId, NoGroups());
    arriving.TrackChanges();
    ResultsTableModel table;
    // A later file can change the mark of an earlier row. With Ana's account under two names, her
    // first row stands alone after step one and can't be marked yet; the mark is due once Cene's
    // file is there. The table gets only arrived and gone rows and must still end with the same
    // marks.
    for (size_t i = 0; i < c.entries.size(); ++i) {
      WriteEntries(oneByOne.path(), c.entries, i, i + 1);
      arriving.Refresh();
      FolderChanges changes = arriving.TakeChanges();
      table.Update(std::move(changes.arrivedRows), changes.goneRows);
    }
    EXPECT_EQ(NotesOf(arriving.Rows()), c.notes) << "the reader, one by one";
    EXPECT_EQ(NotesOf(table.rows()), c.notes) << "the table, one by one";
  }
}

// The teacher accepts the held row of an account under two names: counted
// from then on, its mark says so.
TEST(TestFolder, ARowOfAnAccountUnderTwoNamesIsCountedOnceAccepted) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another account needs root";
  TemporaryDirectory folder;
  // The list of accepted rows is kept in a directory of its own, so the reader doesn't come across
  // it among the test's files.
  TemporaryDirectory data;
  ASSERT_FALSE(WriteTestDefinition(folder.path(), TestDefinition("345-678D")));
  WriteEntries(folder.path(), {{kAna, "Ana", 'a'}, {kAna, "Cene", 'b'}, {kBor, "Bor", 'c'}}, 0, 3);
  const QString dir = QString::fromStdString(folder.path().string());
  const auto accepted = std::make_shared<AcceptedRows>(QString::fromStdString((data.path() / "sprejeti.txt").string()));
  FolderReader first(dir, AccountOfId, NoGroups(accepted));
  first.Refresh();
  std::vector<ClassRow> rows = first.Rows();
  // `ana` points into `rows`, so the row has to be accepted before `rows` is filled again below,
  // which leaves the iterator invalid.
  const auto ana = std::find_if(rows.begin(), rows.end(), [](const ClassRow &row) { return row.shownName == "Ana"; });
  ASSERT_NE(ana, rows.end());
  // Accept returns an error text, empty on success. The second reader shares the same list and
  // reads the folder afresh, with the acceptance already in place.
  ASSERT_EQ(accepted->Accept(*ana), QString());
  FolderReader reader(dir, AccountOfId, NoGroups(accepted));
  reader.Refresh();
  rows = reader.Rows();
  EXPECT_EQ(NotesOf(rows), (std::map<std::string, std::string>{
                               {"ana: Ana", "isti račun tudi pod drugim imenom (sprejeto)"},
                               {"ana: Cene", std::string("drugo reševanje; ") + kTwoNames},
                               {"bor: Bor", ""},
                           }));
  // Ana's accepted row and Bor's. The same three entries count one pupil without the acceptance,
  // and it covers one row only: the row under Cene's name stays held.
  EXPECT_EQ(SummaryOf(rows).pupils, 2);
}

} // namespace
} // namespace kalvero::classview
