// SPDX-License-Identifier: MIT
// The overview's trust rules: a result made as the quiz makes it is shown
// and counted; each kind of tampering is marked, with its reason, and left
// out of the class's counts; names are shown and grouped as they look.

#include <gtest/gtest.h>

#include <QTimeZone>

#include <unistd.h>

#include <functional>
#include <iostream>

#include "class_results.h"
#include "example_quiz.h"
#include "genuine_result.h"
#include "number_formats.h"
#include "result_check.h"
#include "result_file.h"
#include "run_program.h"

namespace kalvero::classview {
namespace {

using testing::TemporaryDirectory;

// Writes results into temporary folders, reads them back through FolderReader and compares the
// rows and the class summary with fixed expectations. The table test saves the result of Genuine()
// untouched as pc1 and an altered copy as pc2, so whatever is noted on the second row comes from
// that one alteration. Refresh() runs before Rows(), and the rows then feed SummaryOf(). The
// remaining tests call the account and text functions directly, with no folder involved.
constexpr unsigned kOtherOwner = 4242;

// The example quiz with slots 1 and 2 wrong: 10.5 points, 84 %, grade 4,
// ten minutes from Start to Finish.
results::QuizResult Genuine() {
  const QuizTasks tasks = testing::ExampleQuiz(testing::kSlovenian);
  // Starts from a fully correct sheet and spoils two answers, so the other ten slots stay right;
  // 10.5 points at 84 % means 12.5 were possible.
  TypedAnswers typed = CorrectAnswers(tasks, testing::kSlovenian);
  typed.single[1] = "0";
  typed.single[2] = "12,5";
  testing::Finish finish;
  // A fixed offset of 3600 seconds, not the machine's own zone, keeps the stored times at +01:00
  // wherever the test runs.
  finish.started = QDateTime(QDate(2026, 12, 20), QTime(11, 0, 0), QTimeZone(3600));
  return testing::GenuineResult(tasks, typed, finish);
}

struct Case {
  const char *what;
  std::function<void(results::QuizResult &)> change; // made to a copy of the genuine result
  unsigned owner;                                    // of the changed file; else the pupil's own
  const char *shownName;
  const char *note;
  // 1 only where both files fold into a single row, as when they hold two finishes of one run.
  size_t rows; // in the table, with the genuine result beside it
  // Stays 1 when the changed result belongs to the same pupil or is left out; 2 means its name was
  // taken for a second pupil.
  int counted; // pupils in the class's counts
};

TEST(TrustRules, EachKindOfTamperingGetsItsMark) {
  const unsigned pupil = ::getuid();
  // clang-format off: the changes are short lambdas, one case a row
  const Case cases[] = {
      {"the genuine result again, another run", [](auto &r) { r.runId = std::string(32, 'b'); }, pupil, "Ana Novak 7.a",
       "", 2, 1},
      {"two seconds off still fits",
       [](auto &r) {
         // A new run id makes this a separate attempt, so it isn't merged with the genuine one.
         // The 602 seconds then disagree slightly with both the ten minutes between the times and
         // the untouched clock text, and neither may be marked.
         r.runId = std::string(32, 'b');
         r.elapsedSeconds += 2;
       },
       pupil, "Ana Novak 7.a", "", 2, 1},
      {"a higher grade", [](auto &r) { r.totals.grade = 5; }, pupil, "Ana Novak 7.a",
       "ne ujema se: ocena se ne ujema z odstotkom", 2, 1},
      {"points that don't add up",
       [](auto &r) {
         // Number and text change together so that they agree with each other; only the sum over
         // the tasks, still 10.5, contradicts them.
         r.totals.points = 12.5;
         r.totals.pointsText = "12,5";
       },
       pupil, "Ana Novak 7.a", "ne ujema se: vsota točk se ne ujema z nalogami", 2, 1},
      {"percent not of the points", [](auto &r) { r.totals.percentText = "100,00"; }, pupil, "Ana Novak 7.a",
       "ne ujema se: odstotek se ne ujema s točkami", 2, 1},
      {"a changed correct answer",
       [](auto &r) {
         // Text and value both say 1, which leaves the question as the only thing that disagrees.
         r.tasks[0].correctAnswer = "1 cm";
         r.tasks[0].correctValues = {1};
       },
       pupil, "Ana Novak 7.a", "ne ujema se: naloga 1: pravilni odgovor se ne ujema z vprašanjem", 2, 1},
      {"a changed question", [](auto &r) { r.tasks[0].question = "1,5 km"; }, pupil, "Ana Novak 7.a",
       "ne ujema se: naloga 1: besedilo vprašanja se ne ujema z njegovimi števili", 2, 1},
      {"a unit the quiz never asks", [](auto &r) { r.tasks[4].givenUnit = "km2"; }, pupil, "Ana Novak 7.a",
       "ne ujema se: naloga 5: takega vprašanja kviz ne sestavi", 2, 1},
      {"a verdict flipped",
       [](auto &r) {
         // The totals are not adjusted, so they no longer fit the tasks either; the expected note
         // still names the answer's verdict alone.
         r.tasks[1].right = true;
         r.tasks[1].points = 1;
       },
       pupil, "Ana Novak 7.a", "ne ujema se: naloga 2: ocena odgovora se ne ujema z vpisanim odgovorom", 2, 1},
      {"counts not of the verdicts",
       [](auto &r) {
         // 11 and 1 still add up to twelve slots, so a check of the sum alone would miss this; the
         // verdicts say 10 and 2.
         r.totals.correct = 11;
         r.totals.wrong = 1;
       },
       pupil, "Ana Novak 7.a", "ne ujema se: števili pravilnih in napačnih odgovorov se ne ujemata z nalogami", 2, 1},
      {"a time that doesn't fit", [](auto &r) { r.elapsedSeconds = 300; }, pupil, "Ana Novak 7.a",
       "ne ujema se: čas reševanja se ne ujema s časom začetka in konca", 2, 1},
      {"a clock text that doesn't fit", [](auto &r) { r.elapsedText = "0:05:00"; }, pupil, "Ana Novak 7.a",
       "ne ujema se: čas na uri se ne ujema s časom reševanja", 2, 1},
      {"an older format", [](auto &r) { r.formatVersion = 1; }, pupil, "Ana Novak 7.a",
       "ne ujema se: starejša oblika zapisa, ki je ni mogoče preveriti", 2, 1},
      {"another account under the pupil's name", [](auto &r) { r.runId = std::string(32, 'b'); }, kOtherOwner,
       "Ana Novak 7.a", "drug račun kot pri prejšnjih rezultatih tega imena (ni v štetju)", 2, 1},
      {"the same run finished again",
       [](auto &r) {
         // The run id stays the same, which is what folds the two files into one row. Finish time,
         // seconds and clock text all move by 30, from 11:10:00 to 11:10:30, so the later finish
         // is consistent in itself and gets no mismatch note.
         r.finishNumber = 2;
         r.finished = "2026-12-20T11:10:30+01:00";
         r.elapsedSeconds += 30;
         r.elapsedText = "0:10:30";
       },
       pupil, "Ana Novak 7.a", "zaključeno 2-krat", 1, 1},
      {"U+202E before the name",
       [](auto &r) {
         // The invisible character makes the name differ from the plain one, so the result counts
         // as a second pupil instead of joining Ana's.
         r.name = "\u202EAna Novak 7.a";
         r.runId = std::string(32, 'b');
       },
       pupil, "?Ana Novak 7.a", "ime vsebuje nevidne znake", 2, 2},
      {"U+200B inside the name",
       [](auto &r) {
         r.name = "Ana\u200BNovak 7.a";
         r.runId = std::string(32, 'b');
       },
       pupil, "Ana?Novak 7.a", "ime vsebuje nevidne znake", 2, 2},
  };
  // clang-format on
  const results::QuizResult genuine = Genuine();
  // Every expected note relies on this baseline: if the unchanged result already failed a check,
  // the cases below would prove nothing about their own change.
  ASSERT_EQ(results::MismatchOf(genuine), "") << "the quiz's own result must match";
  ASSERT_EQ(genuine.totals.grade, 4);
  for (const auto &c : cases) {
    // Only this case is passed over without root; the others still run.
    if (c.owner != pupil && ::geteuid() != 0) {
      std::cout << "skipped \"" << c.what << "\": giving a file to another account needs root\n";
      continue;
    }
    // A new folder for each case, since files left from an earlier one would change the row and
    // pupil counts.
    TemporaryDirectory folder;
    ASSERT_FALSE(results::WriteResultFile(genuine, folder.path(), {"pc1", 1}).error);
    results::QuizResult changed = genuine;
    c.change(changed);
    const auto written = results::WriteResultFile(changed, folder.path(), {"pc2", 2});
    ASSERT_FALSE(written.error) << c.what;
    if (c.owner != pupil) {
      // A group of -1 tells chown to leave the group as it is.
      ASSERT_EQ(::chown(written.path.c_str(), c.owner, static_cast<gid_t>(-1)), 0) << c.what;
    }

    // The account lookup is supplied here, so the expected names don't depend on which accounts
    // the machine has.
    FolderReader reader(QString::fromStdString(folder.path().string()),
                        [pupil](unsigned id) { return id == pupil ? QString("ana") : QString("miha"); });
    reader.Refresh();
    const std::vector<ClassRow> rows = reader.Rows();
    EXPECT_EQ(rows.size(), c.rows) << c.what;
    // Found by file name, not position, so the test doesn't rely on the row order. A folded row
    // must carry the name of the later finish, pc2, to be found.
    const auto row =
        std::find_if(rows.begin(), rows.end(), [](const ClassRow &r) { return r.fileName.contains("pc2"); });
    ASSERT_NE(row, rows.end()) << c.what;
    EXPECT_EQ(row->shownName.toStdString(), c.shownName) << c.what;
    EXPECT_EQ(NoteText(*row).toStdString(), c.note) << c.what;
    EXPECT_EQ(row->account.toStdString(), c.owner == pupil ? "ana" : "miha") << c.what;
    EXPECT_EQ(SummaryOf(rows).pupils, c.counted) << c.what;
  }
}

TEST(TrustRules, ACountedClassLeavesOutWhatDoesNotMatch) {
  TemporaryDirectory folder;
  results::QuizResult forged = Genuine();
  // A name of its own keeps this result from being grouped with Ana's; if it were counted, there
  // would be two pupils and a grade 5.
  forged.name = "Miha Kos 7.a";
  forged.runId = std::string(32, 'c');
  forged.totals.grade = 5;
  ASSERT_FALSE(results::WriteResultFile(Genuine(), folder.path(), {"pc1", 1}).error);
  ASSERT_FALSE(results::WriteResultFile(forged, folder.path(), {"pc2", 2}).error);
  FolderReader reader(QString::fromStdString(folder.path().string()));
  reader.Refresh();
  const ClassSummary summary = SummaryOf(reader.Rows());
  EXPECT_EQ(summary.pupils, 1);
  // Index 3 holds grade 4, the 84 % falls in band 8, and slots 1 and 2 are the two wrong answers.
  EXPECT_EQ(summary.grades, (std::array<int, 5>{0, 0, 0, 1, 0}));
  EXPECT_EQ(summary.percentBands, (std::array<int, 10>{0, 0, 0, 0, 0, 0, 0, 0, 1, 0}));
  EXPECT_EQ(summary.rightBySlot, (std::array<int, 12>{1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
}

TEST(AccountName, LoginNameElseTheNumberElseAQuestionMark) {
  EXPECT_EQ(AccountName(0).toStdString(), "root");
  // Many systems give this id a login name such as nobody; the question mark must win over it.
  EXPECT_EQ(AccountName(65534).toStdString(), "?") << "the overflow id a share shows for an owner it hides";
  EXPECT_EQ(AccountName(3999999).toStdString(), "3999999");
}

TEST(VisibleText, ControlAndInvisibleCharactersShowAsQuestionMarks) {
  struct Case {
    const char *typed;
    const char *shown;
  };
  // One question mark stands for each hidden character, but for each byte of broken UTF-8, so a
  // cut-off two-byte sequence gives two. Characters beyond U+FFFF, which QString holds as
  // surrogate pairs, must come through whole.
  const Case cases[] = {
      {"Žiga Čebašek", "Žiga Čebašek"},
      {"Ана Ωμέγα", "Ана Ωμέγα"},
      {"Ana 😀 𠀀", "Ana 😀 𠀀"},
      {"Ana~\x7f", "Ana~?"},
      {"\u202Eabc", "?abc"},
      {"a\u202Ab\u202Cc", "a?b?c"},
      {"a\u2066b\u2069", "a?b?"},
      {"a\u200Bb\u200Fc", "a?b?c"},
      {"\uFEFFAna", "?Ana"},
      {"a\tb\x1b[2J", "a?b?[2J"},
      {"a\u2028b", "a?b"},
      {"\xC3(x", "?(x"},
      {"\xE2\x80", "??"},
      {"\xED\xA0\x80", "???"},
  };
  for (const auto &c : cases) EXPECT_EQ(VisibleText(c.typed).toStdString(), c.shown) << c.typed;
}

TEST(EscapedFileName, ControlCharactersAndBadBytesAreEscaped) {
  struct Case {
    const char *name;
    const char *shown;
  };
  const Case cases[] = {
      {"ziga.json", "ziga.json"},
      {"\x1b]0;title\x07.json", "\\x1b]0;title\\x07.json"},
      {"a\nb.json", "a\\x0ab.json"},
      {"\xff\xfe.json", "\\xff\\xfe.json"},
      {"\u202Enosj.exe", "\\u202enosj.exe"},
      {"back\\slash.json", "back\\\\slash.json"},
      {"Žiga.json", "Žiga.json"},
      {"😀\x7f.json", "😀\\x7f.json"},
  };
  for (const auto &c : cases) EXPECT_EQ(EscapedFileName(c.name).toStdString(), c.shown) << c.name;
}

} // namespace
} // namespace kalvero::classview
