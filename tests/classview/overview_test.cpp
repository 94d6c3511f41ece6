// SPDX-License-Identifier: MIT
// The overview over a class test and a school year: results of a test
// checked against the questions its code makes and against its times, the
// per-question view of a test, folders read as one and filtered, and each
// pupil's history, also as a PDF page read back with poppler.

#include <gtest/gtest.h>

#include <QDir>
#include <QTimeZone>
#include <QXmlStreamReader>

#include <filesystem>
#include <fstream>
#include <functional>

#include "class_pdf.h"
#include "class_results.h"
#include "class_test_code.h"
#include "class_test_result.h"
#include "genuine_result.h"
#include "number_formats.h"
#include "prepare_tasks.h"
#include "pupil_history.h"
#include "result_check.h"
#include "result_file.h"
#include "run_program.h"

namespace kalvero::classview {
namespace {

namespace fs = std::filesystem;
using testing::kStart;
using testing::Pupil;
using testing::TemporaryDirectory;
using testing::TestResult;

// With the test's definition and the run's start record beside it.
void Write(const results::QuizResult &result, const fs::path &folder, int pid) {
  // Being void lets this helper use ASSERT_TRUE, and lets the constructor of Year call it, where
  // an ASSERT_ itself would not compile. A failure returns from here only: the calling test runs
  // on and fails again at its count of rows.
  ASSERT_TRUE(testing::WriteInTestFolder(result, folder, pid));
}

// Reads the folder once, from scratch. The second argument answers "ana" to whatever number it is
// given, so the rows don't depend on the accounts of the machine the tests run on.
std::vector<ClassRow> ReadFolder(const fs::path &folder) {
  FolderReader reader(QString::fromStdString(folder.string()), [](unsigned) { return QStringLiteral("ana"); });
  reader.Refresh();
  return reader.Rows();
}

// One result alone in a folder, with the note its row must bear. An empty note goes with a result
// that counts, any other with one that is left out of the count.
struct CheckCase {
  const char *what;
  // A function, so that each result is built only when its case runs.
  std::function<results::QuizResult()> make;
  const char *note; // NoteText of the row
  // Pupils in the summary of this single row, so 1 or 0.
  int counted;
};

TEST(ClassTestResults, AreCheckedAgainstTheirCodeAndTheirTimes) {
  // The two time cases lie on either side of the edge: with a limit of 600 s and 60 s of grace,
  // 660 s still counts and 661 s does not. The start at 7:00 is an hour before the test was made,
  // so that case fails by its start and not by its length.
  const CheckCase cases[] = {
      {"the test's own questions", [] { return TestResult("345-678D", {}); }, "", 1},
      {"another code's questions under this code", [] { return TestResult("345-678D", {}, "", "ACD-EFHF"); },
       "ne ujema se: naloga 1: vprašanje ni tisto, ki ga da koda preizkusa", 0},
      {"handed in at the limit plus the grace minute", [] { return TestResult("345-678D", {.seconds = 660}); }, "", 1},
      {"a second past the grace minute", [] { return TestResult("345-678D", {.seconds = 661}); },
       "ne ujema se: oddano po časovni omejitvi", 0},
      {"started an hour before the test was made",
       [] { return TestResult("345-678D", {.started = QDateTime(QDate(2026, 12, 20), QTime(7, 0), QTimeZone(3600))}); },
       "ne ujema se: začetek pred nastankom preizkusa", 0},
      {"an ordinary quiz's result is no test's",
       [] {
         // Far beyond the 660 s a test allows. Once the test record is gone no limit applies, so
         // the result must count and bear no note.
         results::QuizResult result = TestResult("345-678D", {.seconds = 5000});
         result.test.reset();
         return result;
       },
       "", 1},
  };
  for (const auto &c : cases) {
    // A new folder for each case, or the rows of earlier cases would add to the one row expected.
    TemporaryDirectory folder;
    Write(c.make(), folder.path(), 1);
    const std::vector<ClassRow> rows = ReadFolder(folder.path());
    // Must be an ASSERT, since the next line reads rows[0].
    ASSERT_EQ(rows.size(), 1U) << c.what;
    EXPECT_EQ(NoteText(rows[0]).toStdString(), c.note) << c.what;
    EXPECT_EQ(SummaryOf(rows).pupils, c.counted) << c.what;
  }
}

// Both files added here are valid JSON but no pupil's result. The reader must pass over the
// definition silently and report only the other one, while the real result beside them is still
// read.
TEST(ClassTestResults, TheDefinitionIsNoRefusedFile) {
  TemporaryDirectory folder;
  Write(TestResult("345-678D", {}), folder.path(), 1);
  // The unnamed stream is destroyed at the end of the statement, which closes the file before the
  // reader opens it. The same holds for the next one.
  std::ofstream(folder.path() / "kalvero-preizkus.json") << "{\"format\": \"kalvero-test\"}\n";
  std::ofstream(folder.path() / "drugo.json") << "{}\n";
  FolderReader reader(QString::fromStdString(folder.path().string()));
  reader.Refresh();
  const std::vector<RefusedFile> refused = reader.Refused();
  ASSERT_EQ(refused.size(), 1U);
  EXPECT_EQ(refused[0].fileName, QStringLiteral("drugo.json"));
  EXPECT_EQ(reader.Rows().size(), 1U);
}

TEST(ClassTestResults, ThePerQuestionViewShowsEachQuestionAndTheMostCommonWrongAnswer) {
  TemporaryDirectory folder;
  // Slot 0 of 345-678D asks "175 dm" in mm (17500 mm): two give 1750, one 175, one is right.
  Write(TestResult("345-678D", {.name = "Ana", .runId = std::string(32, 'a')}, "1750"), folder.path(), 1);
  // Each result has its own name, run id and process number, so the four stay four separate runs.
  Write(TestResult("345-678D", {.name = "Bor", .runId = std::string(32, 'b')}, "175"), folder.path(), 2);
  Write(TestResult("345-678D", {.name = "Cene", .runId = std::string(32, 'c')}, "1750"), folder.path(), 3);
  Write(TestResult("345-678D", {.name = "Dana", .runId = std::string(32, 'd')}), folder.path(), 4);
  const ClassSummary summary = SummaryOf(ReadFolder(folder.path()));
  // Four, although ReadFolder gives every row the same account: the count does not merge them by
  // it.
  EXPECT_EQ(summary.pupils, 4);
  EXPECT_EQ(summary.questionBySlot[0], QStringLiteral("175 dm"));
  EXPECT_EQ(summary.rightBySlot[0], 1);
  // The unit is added to the typed "1750". It wins with two answers against one "175".
  EXPECT_EQ(summary.commonWrongBySlot[0], QStringLiteral("1750 mm"));
  EXPECT_EQ(summary.commonWrongCountBySlot[0], 2);
  EXPECT_EQ(summary.questionBySlot[10], QStringLiteral("88 h"));
  EXPECT_EQ(summary.rightBySlot[10], 4);
  // All four were right in slot 10, so there is no wrong answer to count.
  EXPECT_EQ(summary.commonWrongCountBySlot[10], 0);

  // Two tests together ask other questions: no question is shown. The
  // folder's definition is the other code's, so this one is a bare code.
  results::QuizResult bare = TestResult("ACD-EFHF", {.name = "Ema", .runId = std::string(32, 'e')});
  // Replaces the whole record, so every field not named here falls back to its default instead of
  // keeping what TestResult filled in.
  bare.test = results::TestRecord{.code = "ACD-EFHF", .definitionCreated = {}};
  Write(bare, folder.path(), 5);
  // An empty and a null QString compare equal, so either passes.
  EXPECT_EQ(SummaryOf(ReadFolder(folder.path())).questionBySlot[0], QString());
}

// A school year: 7a with a test and an ordinary quiz, 7b with the test; Ana in both.
struct Year {
  // Deleted together with Year, so a test must keep its Year for as long as it reads the folders.
  TemporaryDirectory root;
  Year() {
    fs::create_directories(root.path() / "7a");
    fs::create_directories(root.path() / "7b" / "preizkus");
    // A hidden folder, which the walk over the tree must leave out.
    fs::create_directories(root.path() / ".skrita");
    // The wrong "1750" in slot 0 is the only mistake in the tree. It is what makes the history
    // show 5 of 6 for lengths and 11,5 points.
    Write(TestResult("345-678D", {.name = "Ana Novak", .runId = std::string(32, 'a')}, "1750"), root.path() / "7a", 1);
    results::QuizResult ordinary =
        TestResult("345-678D", {.name = "Ana Novak", .runId = std::string(32, 'b'), .started = kStart.addDays(-30)});
    // Without its test record this becomes the ordinary quiz, which the filter "-" finds and which
    // adds no code to the list of tests.
    ordinary.test.reset();
    Write(ordinary, root.path() / "7a", 2);
    // Lies one folder deeper, so its class folder reads "7b/preizkus" and not "7b".
    Write(TestResult("ACD-EFHF", {.name = "Ana Novak", .runId = std::string(32, 'c'), .started = kStart.addDays(7)}),
          root.path() / "7b" / "preizkus", 3);
    Write(TestResult("345-678D", {.name = "Miha Kos", .runId = std::string(32, 'd')}), root.path() / "7b", 4);
  }
  QString Root() const { return QString::fromStdString(root.path().string()); }
  // Folder names on the rows are relative to the root. Every account is "?", so pupils are told
  // apart by name, and the keys in the tests below start with "ime:".
  std::vector<ClassRow> Rows() const {
    FolderSetReader reader(FoldersOfTree(Root()), Root(), [](unsigned) { return QStringLiteral("?"); });
    reader.Refresh();
    return reader.Rows();
  }
};

TEST(SchoolYear, TheTreeIsReadAsOneAndFilteredByClassTestDateAndPupil) {
  const Year year;
  const QStringList folders = FoldersOfTree(year.Root());
  // A folder comes before its own subfolders.
  EXPECT_EQ(folders,
            (QStringList{year.Root(), year.Root() + "/7a", year.Root() + "/7b", year.Root() + "/7b/preizkus"}));
  const std::vector<ClassRow> rows = year.Rows();
  ASSERT_EQ(rows.size(), 4U);
  struct FilterCase {
    const char *what;
    // A field left out lets every row pass, as the empty filter shows; fields set together must
    // all hold.
    RowFilter filter;
    QStringList shown; // "folder:name" in the table's order
  };
  const QDate day = kStart.date();
  // Both date bounds include their day: with from and to on 20 December 2026 the two tests of that
  // day remain, without the quiz 30 days earlier and the test 7 days later. The rows run by pupil,
  // so Ana's in 7b/preizkus precedes Miha's in 7b.
  const FilterCase cases[] = {
      {"everything", {}, {"7a:Ana Novak", "7a:Ana Novak", "7b/preizkus:Ana Novak", "7b:Miha Kos"}},
      {"class 7a", {.classFolder = "7a"}, {"7a:Ana Novak", "7a:Ana Novak"}},
      {"the test 345-678D", {.testCode = "345-678D"}, {"7a:Ana Novak", "7b:Miha Kos"}},
      {"no test", {.testCode = "-"}, {"7a:Ana Novak"}},
      {"7b and the test 345-678D", {.classFolder = "7b", .testCode = "345-678D"}, {"7b:Miha Kos"}},
      {"the test's day", {.from = day, .to = day}, {"7a:Ana Novak", "7b:Miha Kos"}},
      {"from the test's day on", {.from = day}, {"7a:Ana Novak", "7b/preizkus:Ana Novak", "7b:Miha Kos"}},
      {"until the day before", {.to = day.addDays(-1)}, {"7a:Ana Novak"}},
      {"one pupil", {.pupil = "ime:miha kos"}, {"7b:Miha Kos"}},
  };
  for (const auto &c : cases) {
    QStringList shown;
    for (const ClassRow &row : rows)
      if (PassesFilter(row, c.filter)) shown << row.classFolder + ":" + row.shownName;
    EXPECT_EQ(shown, c.shown) << c.what;
  }
}

TEST(SchoolYear, APupilsHistoryRunsAcrossFolders) {
  const Year year;
  // The key holds the name in lower case, while the label keeps the capitals as typed.
  const PupilHistory history = HistoryOf(year.Rows(), QStringLiteral("ime:ana novak"));
  ASSERT_EQ(history.rows.size(), 3U);
  EXPECT_EQ(history.label, QStringLiteral("Ana Novak"));
  QStringList order;
  for (const ClassRow &row : history.rows) order << row.classFolder;
  EXPECT_EQ(order, (QStringList{"7a", "7a", "7b/preizkus"})); // a month before, the test, a week after
  EXPECT_EQ(history.tests, (QStringList{"345-678D", "ACD-EFHF"}));
  // Two lengths a quiz (slots 0 and 5), one wrong of six; each result one time and one split.
  EXPECT_EQ(history.asked, (std::array<int, kKindCount>{6, 6, 6, 6, 6, 6}));
  EXPECT_EQ(history.right, (std::array<int, kKindCount>{5, 6, 6, 6, 6, 6}));
}

// A row without any file. The day also serves as the percent, so each row can be recognised by
// either.
ClassRow RowOf(const char *name, const char *account, int day) {
  ClassRow row;
  results::QuizResult result;
  result.name = name;
  result.totals.percent = day;
  // The result is moved from here, so its fields must be set before this line.
  row.sharedResult = std::make_shared<const results::QuizResult>(std::move(result));
  row.shownName = QString::fromUtf8(name);
  row.account = QString::fromUtf8(account);
  row.finished = QDateTime(QDate(2026, 12, day), QTime(10, 0), QTimeZone(3600));
  return row;
}

TEST(SchoolYear, APupilIsFoundByAccountWhenTwoTypedTheSameName) {
  // Five rows make three pupils: days 3 and 5 by account ana1, day 4 by ana2, and days 6 and 7 by
  // name, where capitals and a doubled blank make no difference.
  const std::vector<ClassRow> rows = {RowOf("Ana Novak", "ana1", 3), RowOf("Ana Novak", "ana2", 4),
                                      RowOf("Ana Novak", "ana1", 5), RowOf("Ana  novak", "?", 6),
                                      RowOf("ana novak", "?", 7)};
  const std::vector<PupilChoice> choices = PupilChoicesOf(rows);
  ASSERT_EQ(choices.size(), 3U);
  EXPECT_EQ(choices[0].label, QStringLiteral("Ana Novak (ana1)"));
  EXPECT_EQ(choices[1].label, QStringLiteral("Ana Novak (ana2)"));
  EXPECT_EQ(choices[2].label, QStringLiteral("Ana  novak")); // no account on the share: by name
  const auto days = [&rows](const QString &key) {
    std::vector<int> found;
    // Looping over the member itself keeps the temporary history alive until the loop ends.
    for (const ClassRow &row : HistoryOf(rows, key).rows) found.push_back(row.finished.date().day());
    return found;
  };
  EXPECT_EQ(days(choices[0].key), (std::vector<int>{3, 5}));
  EXPECT_EQ(days(choices[1].key), (std::vector<int>{4}));
  EXPECT_EQ(days(choices[2].key), (std::vector<int>{6, 7}));
}

// pdftotext -bbox: each page's words, left to right on one line each
// baseline, lines joined by new lines.
std::vector<QString> PageTexts(const fs::path &pdf) {
  // The "-" sends the output to run.output. If the program is missing, the result is an empty
  // list, which callers must check before taking a page.
  const auto run = testing::RunProgram({"pdftotext", "-bbox", pdf.string(), "-"});
  EXPECT_TRUE(run.started) << "pdftotext (poppler-utils) is missing";
  std::vector<QString> pages;
  // Sorted by height on the page, so lines come out from top to bottom.
  std::map<long, std::vector<std::pair<double, QString>>> lines;
  // Writes the collected words to the last page begun, then empties the collection so they don't
  // show up again on the next one.
  const auto flush = [&] {
    if (pages.empty()) return;
    for (auto &[baseline, words] : lines) {
      std::sort(words.begin(), words.end());
      QStringList texts;
      for (const auto &word : words) texts << word.second;
      pages.back() += texts.join(' ') + '\n';
    }
    lines.clear();
  };
  QXmlStreamReader xml(QByteArray::fromStdString(run.output));
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement()) continue;
    if (xml.name() == QLatin1String("page")) {
      // Before the new page is added, or the words of the previous page would land on it.
      flush();
      pages.emplace_back();
    }
    if (xml.name() != QLatin1String("word")) continue;
    const auto at = xml.attributes();
    const double x = at.value("xMin").toDouble();
    // Rounding brings words of one line together when their heights differ slightly: 99.8 and
    // 100.2 both become 100.
    const long baseline = std::lround(at.value("yMax").toDouble());
    // Position and height are read first, because readElementText moves the reader on to the end
    // of the word.
    lines[baseline].emplace_back(x, xml.readElementText());
  }
  // No further page start follows the last page, so its words are written here.
  flush();
  return pages;
}

TEST(SchoolYear, TheHistoryPdfIsOnePageWithItsTexts) {
  const Year year;
  PupilHistory history = HistoryOf(year.Rows(), QStringLiteral("ime:ana novak"));
  // Latin, Cyrillic and Greek in one label: all three must come back as text from the PDF.
  history.label = QStringLiteral("Ana Novak – Љубица Ωμέγα");
  TemporaryDirectory out;
  const fs::path pdf = out.path() / "zgodovina.pdf";
  // Binary, so no line ending is changed and the byte offsets inside the PDF stay true.
  std::ofstream(pdf, std::ios::binary)
      << PupilHistoryPdf(history, QDateTime(QDate(2027, 1, 15), QTime(18, 0), QTimeZone(3600))).toStdString();
  EXPECT_EQ(kalvero::testing::PdfReadersProblems(pdf), "");
  const std::vector<QString> pages = PageTexts(pdf);
  ASSERT_EQ(pages.size(), 1U);
  const QString &page = pages[0];
  // A text ending in a new line must also end its line on the page; the others may have more after
  // them. The wrong answer costs one point: 11,5 of 12,5 is 92,00 %, and 5 of 6 is shown as 83 %.
  for (const char *text :
       {"Pretvorbe merskih enot – zgodovina učenca\n", "Ana Novak – Љубица Ωμέγα\n",
        "Izvoženo: 15. 1. 2027 18:00:00, 3 rezultati\n", "Odstotek skozi čas\n", "Uspeh po vrsti nalog\n",
        "dolžina: 5/6 (83 %)", "prostornina: 6/6 (100 %)", "čas: 6/6 (100 %)", "Preizkusi: 345-678D, ACD-EFHF\n",
        "Datum in čas Preizkus Točke % Ocena Opomba\n", "20. 11. 2026 09:10 12,5 100,00 5\n",
        "20. 12. 2026 09:10 345-678D 11,5 92,00 5\n", "27. 12. 2026 09:10 ACD-EFHF 12,5 100,00 5\n"})
    EXPECT_TRUE(page.contains(QString::fromUtf8(text))) << text << "\n---\n" << page.toStdString();
}

} // namespace
} // namespace kalvero::classview
