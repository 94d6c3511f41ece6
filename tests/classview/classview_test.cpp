// SPDX-License-Identifier: MIT
// The overview's data: rows with repeated names marked, the class summary,
// the folder read as it is (and never changed), the CSV bytes, the PDF
// summary, and the --csv command without a display.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimeZone>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "checking.h"
#include "class_csv.h"
#include "class_pdf.h"
#include "class_results.h"
#include "example_quiz.h"
#include "genuine_result.h"
#include "odd_entries.h"
#include "result_file.h"
#include "results_model.h"
#include "run_program.h"
#include "sample_result.h"

namespace kalvero::classview {
namespace {

namespace fs = std::filesystem;
using testing::RunProgram;
using testing::TemporaryDirectory;

// Starts from the shared sample result and swaps the name, times and totals; the wrong count is
// derived as 12 less the right ones. The tasks stay as the sample has them, so a row with 12 right
// in its totals still carries the sample's wrong slots. The run id is the name's UTF-8 bytes in
// hex, filled with zeros or cut to 32 digits: two names that agree in their first 16 bytes would
// get one id and count as one run.
ClassRow Row(const char *name, const char *finished, const char *elapsed, int correct, double points, double percent,
             const char *pointsText, const char *percentText, int grade) {
  ClassRow row;
  auto result = testing::SampleResult();
  result.name = name;
  result.finished = finished;
  result.elapsedText = elapsed;
  result.totals = {correct, 12 - correct, points, percent, pointsText, percentText, grade};
  // Each a run of its own.
  result.runId = QByteArray(name).toHex().leftJustified(32, '0').left(32).toStdString();
  row.sharedResult = std::make_shared<const results::QuizResult>(std::move(result));
  row.fileName = QString::fromUtf8(name) + ".json";
  row.finished = QDateTime::fromString(finished, Qt::ISODate);
  return row;
}

// Five rows of four names, handed over out of order so that BuildRows has to sort and number them.
// "Ana Novak" and "ANA NOVAK" differ in case only and are meant as one pupil with two results. The
// other tests use fixed positions in the sorted outcome, so a row added here moves their indexes
// and counts.
std::vector<ClassRow> SampleRows() {
  ClassRow nobody = Row("=1+1", "2026-12-20T11:20:00+01:00", "0:05:00", 0, 0, 0, "0,0", "0,00", 1);
  // A row shares its result as const, so the tasks are changed in a copy and the pointer is then
  // replaced. Without this the row would claim no right answers in its totals but nine in its
  // tasks.
  auto nobodyResult = nobody.result();
  for (auto &task : nobodyResult.tasks) task.right = false;
  nobody.sharedResult = std::make_shared<const results::QuizResult>(std::move(nobodyResult));
  ClassRow ziga;
  ziga.sharedResult = std::make_shared<const results::QuizResult>(testing::SampleResult());
  ziga.fileName = "ziga.json";
  ziga.finished = QDateTime::fromString(QString::fromStdString(ziga.result().finished), Qt::ISODate);
  return BuildRows({
      ziga,
      Row("ANA NOVAK", "2026-12-20T11:28:00+01:00", "0:18:00", 12, 12.5, 100, "12,5", "100,00", 5),
      Row("Miha \"Mišo\" Kos", "2026-12-20T11:31:00+01:00", "0:21:00", 11, 11.5, 92, "11,5", "92,00", 5),
      nobody,
      Row("Ana Novak", "2026-12-20T11:25:00+01:00", "0:15:00", 7, 7.5, 60, "7,5", "60,00", 2),
  });
}

TEST(ClassRows, SortByNameThenTimeAndMarkSeveralResultsOfOneName) {
  const auto rows = SampleRows();
  std::vector<std::string> seen;
  seen.reserve(rows.size());
  for (const auto &row : rows)
    seen.push_back(row.result().name + " " + std::to_string(row.attempt) + "/" + std::to_string(row.attempts));
  // The order inside one name is by finishing time: 11:25 comes before 11:28, so "Ana Novak" is
  // 1/2 and "ANA NOVAK" 2/2 although the latter was handed over first. A name with one result
  // counts 1/1, for which AttemptText gives an empty text.
  EXPECT_EQ(seen, (std::vector<std::string>{"=1+1 1/1", "Ana Novak 1/2", "ANA NOVAK 2/2", "Miha \"Mišo\" Kos 1/1",
                                            "Žiga Čebašek 7.a 1/1"}));
  EXPECT_EQ(AttemptText(rows[1]), "1 od 2");
  EXPECT_EQ(AttemptText(rows[0]), "");
  EXPECT_EQ(DateTimeText(rows[4].finished), "20. 12. 2026 11:30:05");
}

// A row of `name` finished at `finished` (none where empty), in `file`.
ClassRow NamedAt(const char *name, const char *finished, const char *file) {
  auto result = testing::SampleResult();
  result.name = name;
  result.finished = finished;
  ClassRow row;
  row.sharedResult = std::make_shared<const results::QuizResult>(std::move(result));
  row.fileName = file;
  row.finished = QDateTime::fromString(finished, Qt::ISODate);
  return row;
}

// The exports' order, and the pupils' in the filter: names in Slovenian
// order (č after c, š after s, ž after z), case aside; one name's rows by
// the moment they finished, whatever the zone, no time first; rows
// finished at the same moment by file name.
TEST(ClassRows, SortedRowsAndPupilsFollowSlovenianNamesThenTimesThenFiles) {
  const std::vector<ClassRow> rows = {
      NamedAt("Žan", "2026-12-20T10:00:00+01:00", "zan.json"),
      NamedAt("Dan", "2026-12-20T10:00:00+01:00", "dan.json"),
      NamedAt("ana", "2026-12-20T10:05:00+01:00", "a-3.json"),
      NamedAt("Bor", "2026-12-20T10:30:00+01:00", "bor-3.json"),
      NamedAt("Šola", "2026-12-20T10:00:00+01:00", "sola.json"),
      NamedAt("Čebašek", "2026-12-20T10:00:00+01:00", "cebasek.json"),
      NamedAt("ANA", "2026-12-20T10:05:00+01:00", "a-2.json"),
      NamedAt("Tina", "2026-12-20T10:00:00+01:00", "tina.json"),
      NamedAt("Bor", "2026-12-20T11:00:00+02:00", "bor-2.json"),
      NamedAt("Zala", "2026-12-20T10:00:00+01:00", "zala.json"),
      NamedAt("Cene", "2026-12-20T10:00:00+01:00", "cene.json"),
      NamedAt("Ana", "2026-12-20T10:00:00+01:00", "a-1.json"),
      NamedAt("Sara", "2026-12-20T10:00:00+01:00", "sara.json"),
      NamedAt("Bor", "", "bor-1.json"),
  };
  QStringList files;
  for (const ClassRow &row : SortedRows(rows)) files << row.fileName;
  EXPECT_EQ(files,
            (QStringList{"a-1.json", "a-2.json", "a-3.json", "bor-1.json", "bor-2.json", "bor-3.json", "cene.json",
                         "cebasek.json", "dan.json", "sara.json", "sola.json", "tina.json", "zala.json", "zan.json"}));
  std::vector<ClassRow> named = rows;
  for (ClassRow &row : named) NameRow(row);
  QStringList pupils;
  for (const PupilChoice &choice : PupilChoicesOf(named)) pupils << choice.label;
  // Each pupil by their first row: "Ana" finished first of the three.
  EXPECT_EQ(pupils, (QStringList{"Ana", "Bor", "Cene", "Čebašek", "Dan", "Sara", "Šola", "Tina", "Zala", "Žan"}));
}

TEST(ClassSummary, CountsTheLatestResultOfEachName) {
  const ClassSummary summary = SummaryOf(SampleRows());
  // Five rows but four pupils: of Ana's two results only the one of 11:28 counts, so her earlier
  // grade 2 leaves the third expectation's second place at 0. The array index is the grade less
  // one: one 1, one 4 and two 5s.
  EXPECT_EQ(summary.pupils, 4);
  EXPECT_EQ(summary.grades, (std::array<int, 5>{1, 0, 0, 1, 2}));
  // Bands are ten percent wide: 0 falls in the first, 80 in index 8, and 92 in index 9. A full 100
  // shares that last band with 92, as there is no index 10 for it.
  EXPECT_EQ(summary.percentBands, (std::array<int, 10>{1, 0, 0, 0, 0, 0, 0, 0, 1, 2}));
  // The sample's slots 3, 9 and 11 are wrong; "=1+1" has every slot wrong.
  EXPECT_EQ(summary.rightBySlot, (std::array<int, 12>{3, 3, 3, 0, 3, 3, 3, 3, 3, 0, 3, 0}));
  // Slovenian has four forms, for one, two, three or four, and the rest, chosen by the last two
  // digits: 102 ends in 02 and takes the form for two, while 11 takes the last form and not the
  // one for 1.
  EXPECT_EQ(CountText(1, "rezultat", "rezultata", "rezultati", "rezultatov"), "1 rezultat");
  EXPECT_EQ(CountText(2, "rezultat", "rezultata", "rezultati", "rezultatov"), "2 rezultata");
  EXPECT_EQ(CountText(4, "rezultat", "rezultata", "rezultati", "rezultatov"), "4 rezultati");
  EXPECT_EQ(CountText(11, "rezultat", "rezultata", "rezultati", "rezultatov"), "11 rezultatov");
  EXPECT_EQ(CountText(102, "rezultat", "rezultata", "rezultati", "rezultatov"), "102 rezultata");
}

// Text cells are quoted and numbers are bare, so a decimal comma stands unquoted and the separator
// must be something else. The rows are in BuildRows order. The account column is empty because
// these rows were built without an owner, and the note column because none has a mismatch.
const char kSlovenianCsv[] =
    "\xEF\xBB\xBF"
    "\"Ime\";\"Datum in čas\";\"Čas reševanja\";\"Pravilnih\";\"Napačnih\";\"Točke\";\"Odstotek\";\"Ocena\";"
    "\"Poskus\";\"Račun\";\"Opomba\"\r\n"
    "\"'=1+1\";\"20. 12. 2026 11:20:00\";\"0:05:00\";0;12;0,0;0,00;1;\"\";\"\";\"\"\r\n"
    "\"Ana Novak\";\"20. 12. 2026 11:25:00\";\"0:15:00\";7;5;7,5;60,00;2;\"1 od 2\";\"\";\"\"\r\n"
    "\"ANA NOVAK\";\"20. 12. 2026 11:28:00\";\"0:18:00\";12;0;12,5;100,00;5;\"2 od 2\";\"\";\"\"\r\n"
    "\"Miha \"\"Mišo\"\" Kos\";\"20. 12. 2026 11:31:00\";\"0:21:00\";11;1;11,5;92,00;5;\"\";\"\";\"\"\r\n"
    "\"Žiga Čebašek 7.a\";\"20. 12. 2026 11:30:05\";\"0:20:00\";9;3;10,0;80,00;4;\"\";\"\";\"\"\r\n";

TEST(ClassCsv, SlovenianSettingsGiveSemicolonsDecimalCommasBomQuotesAndCrLf) {
  EXPECT_EQ(ClassCsv(SampleRows(), QLocale(QLocale::Slovenian, QLocale::Slovenia)).toStdString(), kSlovenianCsv);
  // A decimal point takes the comma as the separator.
  const QByteArray english = ClassCsv({SampleRows()[2]}, QLocale::c());
  // The row was numbered among all five and is exported alone, yet it still says "2 od 2": the
  // export takes the attempt from the row and does not count anew.
  EXPECT_EQ(english.toStdString(),
            "\xEF\xBB\xBF"
            "\"Ime\",\"Datum in čas\",\"Čas reševanja\",\"Pravilnih\",\"Napačnih\",\"Točke\","
            "\"Odstotek\",\"Ocena\",\"Poskus\",\"Račun\",\"Opomba\"\r\n"
            "\"ANA NOVAK\",\"20. 12. 2026 11:28:00\",\"0:18:00\",12,0,12.5,100.00,5,\"2 od 2\",\"\",\"\"\r\n");
}

// Maps each entry's name to its bytes and modification time, so that two snapshots are equal only
// if no regular file was rewritten, touched, added or removed. The map sorts by name, which makes
// the comparison independent of the order the directory gives.
std::map<std::string, std::string> Snapshot(const fs::path &folder) {
  std::map<std::string, std::string> files;
  for (const auto &entry : fs::directory_iterator(folder)) {
    // Asks about the entry itself: a plain status would follow a symbolic link and record the
    // target as a regular file.
    const auto type = entry.symlink_status().type();
    if (type != fs::file_type::regular) { // never opened: a FIFO would wait here
      files[entry.path().filename().string()] = "type " + std::to_string(static_cast<int>(type));
      continue;
    }
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    // Inserting an empty buffer sets the stream's fail bit, but str() still gives the empty text,
    // so an empty file is recorded properly.
    bytes << in.rdbuf();
    files[entry.path().filename().string()] =
        bytes.str() + "|" + std::to_string(fs::last_write_time(entry.path()).time_since_epoch().count());
  }
  return files;
}

// 2026-12-20 11:31:00 in Ljubljana.
void SetModified(const fs::path &file) {
  // The first time is the access time, the second the modification time. A fixed value is needed
  // because the reasons for unfinished files quote the modification time word for word.
  const timespec times[2] = {{1797762660, 0}, {1797762660, 0}};
  // A fatal assertion returns from this helper alone, which must therefore be void; the calling
  // test goes on.
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << file;
}

// Builds a folder with one good result and an entry for each kind of refusal, then compares the
// exact reasons. The time zone is set before the reader runs because the reasons give local time.
// A snapshot before and one after show that looking leaves the folder as it was.
TEST(FolderReader, ListsEachEntryThatIsNoResultWithItsReasonAndChangesNothing) {
  ::setenv("TZ", "Europe/Ljubljana", 1);
  ::tzset();
  TemporaryDirectory folder;
  const fs::path &dir = folder.path();
  ASSERT_FALSE(results::WriteResultFile(testing::SampleResult(), dir, {"pc1", 7}).error);
  results::QuizResult another = testing::SampleResult();
  // The completed copy needs a run id of its own; with the sample's id it would be the same run as
  // the first file and not a second row.
  another.runId = std::string(32, 'b');
  const QByteArray good = results::ResultJson(another);
  QByteArray newer = good;
  // Edits the finished JSON as text, so it relies on the exact spacing that ResultJson writes. If
  // that spacing changed, nothing would be replaced and the file would be read as an ordinary
  // result of format 2.
  newer.replace("\"formatVersion\": 2", "\"formatVersion\": 3");
  // Two of these are cut JSON ("{" and the one short of 40 bytes), one is empty and two are no
  // JSON from the first character on; the expected reasons keep these apart. The last two names
  // must not show up even among the refused files. The names with raw bytes test how such names
  // are shown.
  const std::pair<std::string, QByteArray> files[] = {
      {"odrezana.json", good.left(good.size() - 40)},
      {"novejsa.json", newer},
      {"prazna.json", ""},
      {"seznam.json", "Ime;Ocena\r\n"},
      {"\xff\xfeime.json", "{"},
      {"\x1b]0;naslov\x07.json", "x"},
      {"opombe.txt", "not a .json: not listed"},
      {".kalvero-AbC123.tmp", "a writer's temporary file"},
  };
  for (const auto &[name, bytes] : files) {
    std::ofstream(dir / name, std::ios::binary) << bytes.toStdString();
    SetModified(dir / name);
  }
  ASSERT_TRUE(testing::MakeSpecialEntries(dir.string()));
  // The link's target is a file in the same folder, and the link must still be refused for being a
  // link, not for what the target holds.
  fs::create_symlink(dir / "odrezana.json", dir / "povezava.json");
  const auto before = Snapshot(dir);

  FolderReader reader(QString::fromStdString(dir.string()));
  EXPECT_TRUE(reader.Refresh());
  EXPECT_EQ(reader.problem(), "");
  ASSERT_EQ(reader.Rows().size(), 1U);
  EXPECT_EQ(reader.Rows()[0].result(), testing::SampleResult());
  EXPECT_EQ(reader.Rows()[0].mismatch, "");
  std::vector<std::pair<std::string, std::string>> refused;
  for (const auto &file : reader.Refused())
    refused.emplace_back(file.fileName.toStdString(), file.reason.toStdString());
  // Control bytes and bytes that are not UTF-8 are shown as \x escapes. The order follows the raw
  // names and not the shown text: both escaped names start with a backslash, yet 0x1b comes first
  // and 0xff last, after "zz.json".
  EXPECT_EQ(refused,
            (std::vector<std::pair<std::string, std::string>>{
                {"\\x1b]0;naslov\\x07.json", "Datoteka ni pravilen zapis JSON (napaka pri znaku 1)."},
                {"cev.json", "To je cev (FIFO), ne datoteka z rezultatom."},
                {"mapa.json", "To je mapa, ne datoteka z rezultatom."},
                {"novejsa.json", "Datoteka je v novejši obliki (različica 3), ki je ta program še ne zna brati."},
                {"odrezana.json", "Nedokončan zapis, nazadnje spremenjen 20. 12. 2026 11:31:00. Datoteka je "
                                  "nepopolna: zapis se konča sredi podatkov."},
                {"povezava.json", "To je simbolna povezava, ne datoteka z rezultatom."},
                {"prazna.json", "Nedokončan zapis, nazadnje spremenjen 20. 12. 2026 11:31:00. Datoteka je prazna."},
                {"seznam.json", "Datoteka ni pravilen zapis JSON (napaka pri znaku 1)."},
                {"vticnica.json", "To je vtičnica, ne datoteka z rezultatom."},
                {"zz.json", "To je simbolna povezava, ne datoteka z rezultatom."},
                {"\\xff\\xfeime.json", "Nedokončan zapis, nazadnje spremenjen 20. 12. 2026 11:31:00. Datoteka je "
                                       "nepopolna: zapis se konča sredi podatkov."},
            }));
  EXPECT_FALSE(reader.Refresh()) << "nothing changed, nothing to show anew";

  // The cut file is finished by its writer (an exclusive create on a share):
  // it is read again and becomes a row.
  std::ofstream(dir / "odrezana.json", std::ios::binary | std::ios::app) << good.right(40).toStdString();
  // The first part lacked the last 40 bytes and these are now appended, so the file equals the
  // good bytes. It moves from the refused list, which drops from 11 to 10, to the rows. The link
  // that points to it stays refused.
  EXPECT_TRUE(reader.Refresh());
  EXPECT_EQ(reader.Rows().size(), 2U);
  EXPECT_EQ(reader.Refused().size(), 10U);

  auto after = Snapshot(dir);
  // This one file was changed by the test itself, so it is taken out of both snapshots. The count
  // of 1 also proves that it still exists.
  EXPECT_EQ(after.erase("odrezana.json"), 1U);
  auto expected = before;
  expected.erase("odrezana.json");
  EXPECT_EQ(after, expected) << "the reader changed, moved or deleted a file";

  FolderReader missing(QString::fromStdString((dir / "ni").string()));
  // A first look at a folder that does not exist counts as a change although there are no rows:
  // the problem text is something new to show.
  EXPECT_TRUE(missing.Refresh());
  EXPECT_EQ(missing.problem(), "Mapa ne obstaja.");
}

// One row per character that starts a formula in some spreadsheet.
// Every look lists the folder, whatever its own times say: a share need
// not move them when another machine adds a file, so a new name is read at
// the next look all the same. A file rewritten in place (the folder's times
// stay) is found within thirty looks, whichever of many files it is.
TEST(FolderReader, ANewNameIsReadAtTheNextLookAndAFileRewrittenInPlaceWithinThirty) {
  TemporaryDirectory folder;
  const fs::path &dir = folder.path();
  std::vector<fs::path> written;
  for (int i = 0; i < 45; ++i) {
    results::QuizResult result = testing::SampleResult();
    result.runId = std::string(30, 'a') + std::to_string(10 + i);
    const auto outcome = results::WriteResultFile(result, dir, {"pc1", 1 + i});
    ASSERT_FALSE(outcome.error);
    written.push_back(outcome.path);
  }
  struct stat folderTimes {};
  ASSERT_EQ(::stat(dir.c_str(), &folderTimes), 0);
  // The folder's times put back as they were, as a share may leave them.
  const auto keepFolderTimes = [&] {
    const timespec times[2] = {folderTimes.st_atim, folderTimes.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, dir.c_str(), times, 0), 0);
  };
  FolderReader reader(QString::fromStdString(dir.string()));
  ASSERT_TRUE(reader.Refresh());
  ASSERT_EQ(reader.Rows().size(), 45U);
  for (int look = 0; look < 31; ++look) ASSERT_FALSE(reader.Refresh()) << "nothing changed, nothing to show anew";

  results::QuizResult other = testing::SampleResult();
  other.runId = std::string(32, 'b');
  ASSERT_FALSE(results::WriteResultFile(other, dir, {"pc2", 1}).error);
  keepFolderTimes();
  EXPECT_TRUE(reader.Refresh());
  EXPECT_EQ(reader.Rows().size(), 46U);

  for (const size_t which : {size_t{0}, size_t{17}, size_t{44}}) {
    std::ofstream(written[which], std::ios::trunc) << "{"; // in place: the name and its inode stay
    keepFolderTimes();
    int looks = 1;
    while (!reader.Refresh() && looks < 100) ++looks;
    EXPECT_LE(looks, 30) << "file " << which;
    EXPECT_EQ(reader.Refused().size(), which == 0 ? 1U : which == 17 ? 2U : 3U);
  }
  EXPECT_EQ(reader.Rows().size(), 43U);
}

// One finish of a run, owned by `account`.
ClassRow Finish(const char *file, const char *name, char run, int finishNumber, const char *finished,
                const char *account = "ana") {
  auto result = testing::SampleResult();
  result.name = name;
  result.finished = finished;
  // One letter stands for a whole run: rows made with the same letter are finishes of one run,
  // told apart by the finish number, and another letter makes a new run.
  result.runId = std::string(32, run);
  result.finishNumber = finishNumber;
  ClassRow row;
  row.sharedResult = std::make_shared<const results::QuizResult>(std::move(result));
  row.fileName = file;
  row.finished = QDateTime::fromString(finished, Qt::ISODate);
  row.account = account;
  return row;
}

// Takes the row by value, so the caller's row is untouched. Any text in mismatch marks the row;
// such a row is shown with attempt 0/0 and counted by notMatching, not among the pupil's attempts.
ClassRow NotMatching(ClassRow row) {
  row.mismatch = "ocena se ne ujema z odstotkom";
  return row;
}

// Each shown row as "file attempt/attempts ×finishes", "!" for another account, by name and time.
std::vector<std::string> Shown(const std::vector<ClassRow> &rows) {
  std::vector<std::string> shown;
  // Sorts a copy first, so the expectations don't depend on where the model puts an arriving row
  // in its own list.
  for (const ClassRow &row : SortedRows(rows))
    shown.push_back(row.fileName.toStdString() + " " + std::to_string(row.attempt) + "/" +
                    std::to_string(row.attempts) + " x" + std::to_string(row.finishes) +
                    (row.otherAccount ? " !" : ""));
  return shown;
}

// A hand-in changes the table in place: a later finish takes its run's
// row, a new run adds one, a finish removed brings back the one before,
// another account's result of the same name is marked; the model never
// resets, so the view keeps its place.
TEST(ClassRows, ArrivingAndGoneFilesChangeOnlyTheirPupilsRowsInPlace) {
  ResultsTableModel model;
  model.SetRows({Finish("ana1.json", "Ana", 'a', 1, "2026-12-20T10:00:00+01:00"),
                 Finish("bor.json", "Bor", 'b', 1, "2026-12-20T10:05:00+01:00", "bor")});
  int resets = 0;
  int inserted = 0;
  int removed = 0;
  int changed = 0;
  QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });
  QObject::connect(&model, &QAbstractItemModel::rowsInserted,
                   [&](const QModelIndex &, int first, int last) { inserted += last - first + 1; });
  QObject::connect(&model, &QAbstractItemModel::rowsRemoved,
                   [&](const QModelIndex &, int first, int last) { removed += last - first + 1; });
  QObject::connect(&model, &QAbstractItemModel::dataChanged, [&] { ++changed; });
  struct Step {
    const char *what;
    std::vector<ClassRow> arriving;
    std::vector<EntryId> gone;
    std::vector<std::string> shown;
    int inserted, removed, changed;
    int notMatching = 0;
  };
  const std::vector<Step> steps = {
      {"a second finish of Ana's run",
       {Finish("ana2.json", "Ana", 'a', 2, "2026-12-20T10:10:00+01:00")},
       {},
       {"ana2.json 1/1 x2", "bor.json 1/1 x1"},
       1,
       1,
       0},
      {"a new run of Ana's",
       {Finish("ana3.json", "ANA", 'c', 1, "2026-12-20T10:20:00+01:00")},
       {},
       {"ana2.json 1/2 x2", "ana3.json 2/2 x1", "bor.json 1/1 x1"},
       1,
       0,
       1},
      {"the second finish removed",
       {},
       {{"", "ana2.json"}},
       {"ana1.json 1/2 x1", "ana3.json 2/2 x1", "bor.json 1/1 x1"},
       1,
       1,
       1},
      // Not Ana's earlier account: shown, and no attempt of hers until the teacher accepts it.
      {"Ana from another account",
       {Finish("ana4.json", "Ana", 'd', 1, "2026-12-20T10:30:00+01:00", "miha")},
       {},
       {"ana1.json 1/2 x1", "ana3.json 2/2 x1", "ana4.json 0/0 x1 !", "bor.json 1/1 x1"},
       1,
       0,
       2},
      {"Bor's file removed",
       {},
       {{"", "bor.json"}},
       {"ana1.json 1/2 x1", "ana3.json 2/2 x1", "ana4.json 0/0 x1 !"},
       0,
       1,
       0},
      {"a file of Ana's name in another class folder removes nothing",
       {},
       {{"7.b", "ana1.json"}},
       {"ana1.json 1/2 x1", "ana3.json 2/2 x1", "ana4.json 0/0 x1 !"},
       0,
       0,
       0},
      {"a result that does not match its answers",
       {NotMatching(Finish("cene.json", "Cene", 'e', 1, "2026-12-20T10:40:00+01:00", "cene"))},
       {},
       {"ana1.json 1/2 x1", "ana3.json 2/2 x1", "ana4.json 0/0 x1 !", "cene.json 0/0 x1"},
       1,
       0,
       0,
       1},
      {"that result removed",
       {},
       {{"", "cene.json"}},
       {"ana1.json 1/2 x1", "ana3.json 2/2 x1", "ana4.json 0/0 x1 !"},
       0,
       1,
       0,
       0},
  };
  for (const Step &step : steps) {
    inserted = removed = changed = 0;
    model.Update(step.arriving, step.gone);
    EXPECT_EQ(Shown(model.rows()), step.shown) << step.what;
    EXPECT_EQ(inserted, step.inserted) << step.what;
    EXPECT_EQ(removed, step.removed) << step.what;
    EXPECT_EQ(changed, step.changed) << step.what;
    EXPECT_EQ(model.notMatching(), step.notMatching) << step.what;
  }
  EXPECT_EQ(resets, 0);
}

// Another account under a name with earlier results, and a run id met
// under two names (a forgery reusing a pupil's run on a shared account to
// hide that pupil's row), are shown, marked and left out of the counts;
// the teacher's acceptance counts a row again and is kept, readable by the
// teacher alone.
TEST(ClassRows, AnotherAccountAndASharedRunAreHeldUntilAccepted) {
  ClassRow intruder = Finish("ana2.json", "Ana", 'd', 1, "2026-12-20T10:30:00+01:00", "miha");
  const std::vector<ClassRow> rows = {
      Finish("ana1.json", "Ana", 'a', 1, "2026-12-20T10:00:00+01:00", "ana"),
      intruder,
      Finish("bor.json", "Bor", 'b', 1, "2026-12-20T10:05:00+01:00", "bor"),
      Finish("miha.json", "Miha", 'b', 2, "2026-12-20T10:20:00+01:00", "bor"),
  };
  std::map<std::string, std::string> notes;
  const std::vector<ClassRow> marked = BuildRows(rows);
  for (const ClassRow &row : marked)
    notes[row.fileName.toStdString()] = NoteText(row).toStdString() + " " + std::to_string(row.attempt);
  EXPECT_EQ(notes, (std::map<std::string, std::string>{
                       {"ana1.json", " 1"},
                       {"ana2.json", "drug račun kot pri prejšnjih rezultatih tega imena (ni v štetju) 0"},
                       {"bor.json", "ista oznaka reševanja tudi pod drugim imenom ali računom (ni v štetju) 0"},
                       {"miha.json",
                        "zaključeno 2-krat; ista oznaka reševanja tudi pod drugim imenom ali računom (ni v štetju) 0"},
                   }));
  EXPECT_EQ(SummaryOf(marked).pupils, 1) << "Ana's own result alone";
  EXPECT_EQ(OneAccountNotice(marked), QString());

  TemporaryDirectory data;
  const QString file = QString::fromStdString((data.path() / "kalvero" / "sprejeti-rezultati.txt").string());
  EXPECT_EQ(AcceptedRows(file).Accept(marked[1]), QString());
  struct stat status {};
  ASSERT_EQ(::stat(file.toLocal8Bit().constData(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0600U);
  const AcceptedRows again(file);
  EXPECT_TRUE(again.Contains(AcceptKey(intruder)));
  intruder.accepted = again.Contains(AcceptKey(intruder));
  const std::vector<ClassRow> accepted = BuildRows({rows[0], intruder});
  EXPECT_EQ(NoteText(accepted[1]).toStdString(), "drug račun kot pri prejšnjih rezultatih tega imena (sprejeto)");
  EXPECT_EQ(AttemptText(accepted[1]).toStdString(), "2 od 2");
  ClassRow rewritten = intruder;
  rewritten.handedInNs += 1;
  EXPECT_FALSE(again.Contains(AcceptKey(rewritten))) << "a file changed after it was accepted is judged afresh";

  std::vector<ClassRow> shared = {Finish("a.json", "Ana", 'a', 1, "2026-12-20T10:00:00+01:00", "ucenec"),
                                  Finish("b.json", "Bor", 'b', 1, "2026-12-20T10:05:00+01:00", "ucenec")};
  EXPECT_EQ(OneAccountNotice(BuildRows(shared)), QStringLiteral("Vsi rezultati so z enega računa: ucenec."));
}

// Names that arrive one by one take their places in Slovenian order in the
// sorting view: Č after C and before Z, not after Z as in code points.
TEST(ClassRows, ArrivingNamesTakeTheirSlovenianPlaceInTheSortedView) {
  ResultsTableModel model;
  model.SetRows({Finish("ana.json", "Ana", 'a', 1, "2026-12-20T10:00:00+01:00"),
                 Finish("zala.json", "Zala", 'z', 1, "2026-12-20T10:01:00+01:00", "zala")});
  ResultsFilterModel sorted;
  sorted.setSourceModel(&model);
  // Sorted once, before anything arrives, so the later rows have to be put in their places by the
  // view itself.
  sorted.sort(ResultsTableModel::Name);
  model.Update({Finish("cedo.json", "Čedo", 'c', 1, "2026-12-20T10:02:00+01:00", "cedo")}, {});
  model.Update({Finish("cvetka.json", "Cvetka", 'v', 1, "2026-12-20T10:03:00+01:00", "cvetka")}, {});
  // Finished an hour before the Ana already shown, so this late arrival becomes the first of two
  // and the row in the table has to be renumbered as the second.
  model.Update({Finish("ana2.json", "ANA", 'b', 1, "2026-12-20T09:00:00+01:00")}, {});
  QStringList order;
  for (int row = 0; row < sorted.rowCount(); ++row)
    order << sorted.index(row, ResultsTableModel::Name).data(Qt::ToolTipRole).toString();
  // The tooltips serve to tell the rows apart: a name with several results gives its place among
  // them, any other row its file name. The expected order of names is ANA, Ana, Cvetka, Čedo,
  // Zala.
  EXPECT_EQ(order, QStringList({"Za to ime je v mapi 2 rezultata; ta je 1. po vrsti.",
                                "Za to ime je v mapi 2 rezultata; ta je 2. po vrsti.", "Datoteka: cvetka.json",
                                "Datoteka: cedo.json", "Datoteka: zala.json"}));
}

// The model keeps its rows by name and time, whatever order they come in
// and however they change, so the sorting view by name needs no sorting of
// its own: a row whose file was written again with a later time moves to
// its place, and the view's place on another row is kept.
TEST(ClassRows, TheRowsStayByNameAndTimeAsTheyComeAndChange) {
  ResultsTableModel model;
  model.SetRows({Finish("bor.json", "Bor", 'b', 1, "2026-12-20T10:05:00+01:00", "bor"),
                 Finish("ana.json", "Ana", 'a', 1, "2026-12-20T10:00:00+01:00"),
                 Finish("cene.json", "Ana", 'c', 1, "2026-12-20T10:10:00+01:00")});
  ResultsFilterModel sorted;
  sorted.setSourceModel(&model);
  sorted.sort(ResultsTableModel::Name);
  const auto files = [&model](const QAbstractItemModel &view) {
    QStringList order;
    for (int row = 0; row < view.rowCount(); ++row) {
      const QModelIndex shown = view.index(row, ResultsTableModel::Name);
      const auto *proxy = dynamic_cast<const QSortFilterProxyModel *>(&view);
      order << model.rows().at(static_cast<size_t>(proxy ? proxy->mapToSource(shown).row() : row)).fileName;
    }
    return order;
  };
  EXPECT_EQ(files(model), QStringList({"ana.json", "cene.json", "bor.json"}));
  EXPECT_EQ(files(sorted), QStringList({"ana.json", "cene.json", "bor.json"}));
  const QPersistentModelIndex bor = sorted.index(2, ResultsTableModel::Name);
  struct Step {
    const char *what;
    std::vector<ClassRow> arriving;
    std::vector<EntryId> gone;
    QStringList shown;
  };
  const std::vector<Step> steps = {
      {"Ana's file written again, later than Cene's",
       {Finish("ana.json", "Ana", 'a', 1, "2026-12-20T10:20:00+01:00")},
       {},
       {"cene.json", "ana.json", "bor.json"}},
      {"an earlier result of Bor's",
       {Finish("bor0.json", "Bor", 'd', 1, "2026-12-20T09:00:00+01:00", "bor")},
       {},
       {"cene.json", "ana.json", "bor0.json", "bor.json"}},
      {"a first name, and Cene's file gone",
       {Finish("aljaz.json", "Aljaž", 'e', 1, "2026-12-20T11:00:00+01:00", "aljaz")},
       {{"", "cene.json"}},
       {"aljaz.json", "ana.json", "bor0.json", "bor.json"}},
  };
  for (const Step &step : steps) {
    model.Update(step.arriving, step.gone);
    EXPECT_EQ(files(model), step.shown) << step.what;
    EXPECT_EQ(files(sorted), step.shown) << step.what;
    EXPECT_EQ(model.rows().at(static_cast<size_t>(sorted.mapToSource(bor).row())).fileName, "bor.json") << step.what;
  }
  // Sorted the other way and back, the view shows the same order again.
  sorted.sort(ResultsTableModel::Name, Qt::DescendingOrder);
  EXPECT_EQ(files(sorted), QStringList({"bor.json", "bor0.json", "ana.json", "aljaz.json"}));
  sorted.sort(ResultsTableModel::Name);
  EXPECT_EQ(files(sorted), QStringList({"aljaz.json", "ana.json", "bor0.json", "bor.json"}));
}

// Rows of one name finished at the same moment are shown and counted in
// file-name order, whether they came together or one joined them later.
TEST(ClassRows, RowsOfOneMomentGoByFileName) {
  const char *moment = "2026-12-20T10:00:00+01:00";
  ResultsTableModel model;
  model.SetRows({Finish("c.json", "Ana", 'c', 1, moment), Finish("a.json", "Ana", 'a', 1, moment)});
  ResultsFilterModel sorted;
  sorted.setSourceModel(&model);
  sorted.sort(ResultsTableModel::Name);
  model.Update({Finish("b.json", "Ana", 'b', 1, moment)}, {});
  QStringList order;
  for (int row = 0; row < sorted.rowCount(); ++row) {
    // The view and the model number their rows differently, so the position in the view is mapped
    // back before the model's list is indexed.
    const ClassRow &shown = model.rows().at(static_cast<size_t>(sorted.mapToSource(sorted.index(row, 0)).row()));
    order << QStringLiteral("%1 %2").arg(shown.fileName).arg(shown.attempt);
  }
  // With c and a alone, c was the second attempt; b arrives between them, takes number 2 and moves
  // c to 3.
  EXPECT_EQ(order, QStringList({"a.json 1", "b.json 2", "c.json 3"}));
}

// The refused files keep file-name order however they arrive: in one
// batch, in batches that came together (sorted runs), in no order at all,
// and into a table that holds some already.
TEST(RefusedFiles, KeepFileNameOrderHoweverTheyArrive) {
  const auto files = [](const std::vector<std::string> &names) {
    std::vector<RefusedFile> made;
    made.reserve(names.size());
    for (const std::string &name : names) made.push_back({QString::fromStdString(name), "Ni rezultat."});
    return made;
  };
  const auto shown = [](const RefusedTableModel &model) {
    QStringList names;
    for (const RefusedFile &file : model.files()) names << file.fileName;
    return names.join(' ').toStdString();
  };
  // `first` fills the table and `then` arrives in an update. Where `then` is empty the update must
  // leave the order alone.
  struct Case {
    const char *what;
    std::vector<std::string> first, then;
    std::string shown;
  };
  const Case cases[] = {
      {"two unsorted", {"b", "a"}, {}, "a b"},
      {"two sorted runs", {"a", "c", "b", "d"}, {}, "a b c d"},
      {"arriving among those shown", {"b", "d"}, {"c", "a", "e"}, "a b c d e"},
  };
  for (const Case &c : cases) {
    RefusedTableModel model;
    model.SetFiles(files(c.first));
    model.Update(files(c.then), {});
    EXPECT_EQ(shown(model), c.shown) << c.what;
  }
  // More than a table changes in place, in 20 falling runs of four: "ta tb tc td", ..., "aa ab ac ad".
  std::vector<std::string> many;
  // The runs fall from t to a while the letters inside each rise, 20 times 4 names, so the batch
  // as a whole is unsorted but made of sorted pieces.
  for (char run = 't'; run >= 'a'; --run)
    for (const char *letter : {"a", "b", "c", "d"}) many.push_back(run + std::string(letter));
  RefusedTableModel model;
  model.SetFiles(files({"ab", "zz"}));
  // One update both adds the 80 names and removes "zz", which would otherwise stand last. "ab" is
  // in the table already and arrives again; it is kept twice, hence 1 + 80 = 81 files and "ab ab"
  // near the start.
  model.Update(files(many), {{"", "zz"}});
  const std::string all = shown(model);
  // Ten names of two letters with nine spaces between them are 29 characters; the four at the end
  // take 11.
  EXPECT_EQ(all.substr(0, 29), "aa ab ab ac ad ba bb bc bd ca") << all;
  EXPECT_EQ(all.substr(all.size() - 11), "ta tb tc td") << all;
  EXPECT_EQ(model.files().size(), 81U);
}

// The reader tells what each look found new and gone: a file rewritten is
// gone and new again, a file read by its name alone (as a notice names
// it) is found without listing the folder.
TEST(FolderReader, TellsWhatEachLookFoundNewAndGone) {
  TemporaryDirectory folder;
  const fs::path &dir = folder.path();
  const auto first = results::WriteResultFile(testing::SampleResult(), dir, {"pc1", 1});
  ASSERT_FALSE(first.error);
  std::ofstream(dir / "pokvarjena.json") << "{";
  FolderReader reader(QString::fromStdString(dir.string()));
  // Switched on before the first look, so that everything the first look finds is told as arrived.
  reader.TrackChanges();
  ASSERT_TRUE(reader.Refresh());
  FolderChanges changes = reader.TakeChanges();
  ASSERT_EQ(changes.arrivedRows.size(), 1U);
  EXPECT_EQ(changes.arrivedRows[0].shownName, QString("Žiga Čebašek 7.a"));
  ASSERT_EQ(changes.arrivedRefused.size(), 1U);
  EXPECT_EQ(changes.arrivedRefused[0].fileName, QString("pokvarjena.json"));
  EXPECT_TRUE(changes.goneRows.empty());

  // The added spaces change the file's size, but the JSON is still cut, so the file leaves the
  // refused list and comes back to it in the same look.
  std::ofstream(dir / "pokvarjena.json", std::ios::app) << "   ";
  // Three kinds of name in one call: a changed file, a hidden name that does not exist and a file
  // that is as before. Only the first may appear in the changes.
  ASSERT_TRUE(reader.RefreshNames({"pokvarjena.json", ".skrita.json", first.path.filename().string()}));
  changes = reader.TakeChanges();
  // Also shows that taking the changes empties them: the row told after the first look is not told
  // again.
  EXPECT_TRUE(changes.arrivedRows.empty());
  ASSERT_EQ(changes.goneRefused.size(), 1U);
  EXPECT_EQ(changes.goneRefused[0].second, QString("pokvarjena.json"));
  EXPECT_EQ(changes.arrivedRefused.size(), 1U);

  fs::remove(first.path);
  results::QuizResult other = testing::SampleResult();
  other.name = "Ana";
  other.runId = std::string(32, 'b');
  const auto second = results::WriteResultFile(other, dir, {"pc2", 1});
  ASSERT_FALSE(second.error);
  // Both names must be given, since without a listing the reader learns of the removed file only
  // by looking for its name.
  ASSERT_TRUE(reader.RefreshNames({first.path.filename().string(), second.path.filename().string()}));
  changes = reader.TakeChanges();
  ASSERT_EQ(changes.goneRows.size(), 1U);
  EXPECT_EQ(changes.goneRows[0].second.toStdString(), first.path.filename().string());
  ASSERT_EQ(changes.arrivedRows.size(), 1U);
  EXPECT_EQ(changes.arrivedRows[0].shownName, QString("Ana"));
  EXPECT_EQ(reader.Rows().size(), 1U);
  EXPECT_FALSE(reader.RefreshNames({second.path.filename().string()})); // unchanged
  EXPECT_TRUE(reader.TakeChanges().empty());
}

TEST(CsvText, AFormulaStaysText) {
  struct Case {
    const char *text;
    const char *cell;
  };
  // Each of = + - @, tab and carriage return at the start gets an apostrophe before it, inside the
  // quotes. The same sign further on, as in "Ana =1", is left alone. A quote in the text is
  // doubled, so a"b becomes "a""b", and an empty text is still a quoted cell.
  const Case cases[] = {
      {"=1+1", "\"'=1+1\""},         {"+1+1", "\"'+1+1\""},  {"-1+1", "\"'-1+1\""},
      {"@SUM(A1)", "\"'@SUM(A1)\""}, {"\t=1", "\"'\t=1\""},  {"\r=1", "\"'\r=1\""},
      {"Ana =1", "\"Ana =1\""},      {"a\"b", "\"a\"\"b\""}, {"", "\"\""},
  };
  for (const auto &c : cases) EXPECT_EQ(CsvText(QString::fromUtf8(c.text)).toStdString(), c.cell) << c.text;
}

TEST(ClassSummaryPdf, OnePageWithTheTableAndTheGradeCounts) {
  TemporaryDirectory folder;
  const QByteArray pdf = ClassSummaryPdf(SampleRows(), "/srv/rezultati/7.a",
                                         QDateTime(QDate(2026, 12, 20), QTime(12, 0, 0), QTimeZone(3600)));
  const fs::path file = folder.path() / "razred.pdf";
  std::ofstream(file, std::ios::binary) << pdf.toStdString();
  const auto info = RunProgram({"pdfinfo", file.string()});
  ASSERT_TRUE(info.started) << "pdfinfo (poppler-utils) is missing";
  // The table's page, then the questions' own.
  EXPECT_NE(info.output.find("Pages:           2"), std::string::npos) << info.output;
  EXPECT_NE(info.output.find("Page size:       595 x 842 pts (A4)"), std::string::npos) << info.output;
  const auto text = RunProgram({"pdftotext", "-layout", file.string(), "-"});
  for (const char *expected :
       {"Pretvorbe merskih enot – pregled razreda", "Mapa z rezultati: /srv/rezultati/7.a",
        "Izvoženo: 20. 12. 2026 12:00:00, 5 rezultatov", "Ana Novak (1/2)", "ANA NOVAK (2/2)", "Miha \"Mišo\" Kos",
        "Žiga Čebašek 7.a", "Ocene (zadnji rezultat vsakega učenca, 4 učenci):", "odlično (5): 2", "prav dobro (4): 1",
        "dobro (3): 0", "zadostno (2): 0", "nezadostno (1): 1"})
    EXPECT_NE(text.output.find(expected), std::string::npos) << expected << "\n" << text.output;
  // Žiga's row, column by column as pdftotext separates them.
  const size_t start = text.output.find("Žiga Čebašek 7.a");
  ASSERT_NE(start, std::string::npos);
  std::istringstream line(text.output.substr(start, text.output.find('\n', start) - start));
  std::vector<std::string> words;
  for (std::string word; line >> word;) words.push_back(word);
  EXPECT_EQ(words, (std::vector<std::string>{"Žiga", "Čebašek", "7.a", "20.", "12.", "2026", "11:30", "0:20:00", "9",
                                             "3", "10,0", "80,00", "4"}));
}

TEST(CsvCommand, WritesTheCsvToStandardOutputWithNoDisplayAndListsSkippedFiles) {
  TemporaryDirectory folder;
  const fs::path dir = folder.path() / "rezultati";
  fs::create_directory(dir);
  ASSERT_FALSE(results::WriteResultFile(testing::SampleResult(), dir, {"pc", 1}).error);
  results::QuizResult forged = testing::SampleResult();
  forged.name = "Miha Kos";
  forged.runId = std::string(32, 'd');
  forged.totals.grade = 5;
  ASSERT_FALSE(results::WriteResultFile(forged, dir, {"pc", 2}).error);
  std::ofstream(dir / "pokvarjena.json") << "{";
  std::ofstream(dir / "\x1b]0;naslov\x07\x1b[2J.json") << "x";
  ASSERT_TRUE(testing::MakeSpecialEntries(dir.string()));
  const std::string account = ::getpwuid(::geteuid())->pw_name;

  const std::string home = "HOME=" + folder.path().string();
  // No DISPLAY, no WAYLAND_DISPLAY, no QT_QPA_PLATFORM: a console or a script.
  // The timeout turns a hang on the FIFO into a failure.
  const auto run =
      RunProgram({"timeout", "20", "env", "-i", "LANG=sl_SI.UTF-8", home, KALVERO_RAZRED, "--csv", dir.string()});
  ASSERT_TRUE(run.started);
  EXPECT_EQ(run.exitCode, 3); // written, with entries skipped
  EXPECT_EQ(run.output, "\xEF\xBB\xBF"
                        "\"Ime\";\"Datum in čas\";\"Čas reševanja\";\"Pravilnih\";\"Napačnih\";\"Točke\";\"Odstotek\";"
                        "\"Ocena\";\"Poskus\";\"Račun\";\"Opomba\"\r\n"
                        "\"Miha Kos\";\"20. 12. 2026 11:30:05\";\"0:20:00\";9;3;10,0;80,00;5;\"\";\"" +
                            account +
                            "\";\"ne ujema se: ocena se ne ujema z odstotkom\"\r\n"
                            "\"Žiga Čebašek 7.a\";\"20. 12. 2026 11:30:05\";\"0:20:00\";9;3;10,0;80,00;4;\"\";\"" +
                            account + "\";\"\"\r\n");

  // What was left out goes to standard error, with no byte that a terminal obeys.
  const auto skipped =
      RunProgram({"timeout", "20", "sh", "-c", "\"$0\" --csv \"$1\" 2>&1 >/dev/null", KALVERO_RAZRED, dir.string()});
  EXPECT_EQ(skipped.exitCode, 3);
  EXPECT_EQ(skipped.output.find('\x1b'), std::string::npos) << skipped.output;
  for (const char *line :
       {"izpuščeno \\x1b]0;naslov\\x07\\x1b[2J.json: ", "izpuščeno cev.json: ", "izpuščeno zz.json: ",
        "izpuščeno mapa.json: ", "izpuščeno vticnica.json: ", "izpuščeno pokvarjena.json: Nedokončan zapis"})
    EXPECT_NE(skipped.output.find(line), std::string::npos) << line << "\n" << skipped.output;

  const auto english = RunProgram({"env", "-i", "LANG=C", home, KALVERO_RAZRED, "--csv", dir.string()});
  EXPECT_EQ(english.output.substr(0, 9), "\xEF\xBB\xBF\"Ime\",");

  const auto missing = RunProgram({"env", "-i", home, KALVERO_RAZRED, "--csv", (dir / "ni").string()});
  EXPECT_EQ(missing.exitCode, 2); // as the manual page says
  EXPECT_EQ(missing.output, "");
  const auto unknown = RunProgram({"env", "-i", home, KALVERO_RAZRED, "--csv", "--kaj", dir.string()});
  EXPECT_EQ(unknown.exitCode, 2);
  const auto noFolder = RunProgram({"env", "-i", home, KALVERO_RAZRED, "--csv"});
  EXPECT_EQ(noFolder.exitCode, 2);
  const auto version = RunProgram({"env", "-i", home, KALVERO_RAZRED, "--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.output, "kalvero-razred 0.1.0\n");
}

// Five pupils on one quiz, each wrong where the case says, through the
// real program: the per-question table on standard output, in the form of
// --csv, with no display.
TEST(QuestionsCsvCommand, ThePerQuestionTableOfAFolderAsCsv) {
  TemporaryDirectory folder;
  const fs::path dir = folder.path() / "rezultati";
  fs::create_directory(dir);
  const NumberFormat format = testing::SlovenianSettings().number;
  const QuizTasks tasks = testing::ExampleQuiz(format);
  struct Pupil {
    const char *name;
    std::vector<std::pair<int, const char *>> single; // slot, typed
    const char *splitMinutes = nullptr;
  };
  const Pupil pupils[] = {
      {"Ana", {}},
      {"Bor", {{0, "0,000158"}, {4, "0,2031"}}},        // divided; the factor of length for an area
      {"Cene", {{0, "0,000158"}, {10, "2100"}}, "761"}, // divided; 100 for 60; the whole in minutes
      {"Dana", {{0, "158000"}, {1, ""}}},               // the point a place off; blank
      {"Eva", {{0, ""}, {1, "2,031"}}},                 // blank; copied unchanged
  };
  int file = 0;
  for (const Pupil &pupil : pupils) {
    TypedAnswers typed = CorrectAnswers(tasks, format);
    for (const auto &[slot, text] : pupil.single) typed.single.at(static_cast<size_t>(slot)) = text;
    if (pupil.splitMinutes != nullptr) typed.split.mid = pupil.splitMinutes;
    testing::Finish finish;
    finish.name = pupil.name;
    finish.started = QDateTime(QDate(2026, 12, 20), QTime(10, 0, 0), QTimeZone(3600)).addSecs(60 * file);
    finish.runId = std::string(31, 'a') + static_cast<char>('0' + file);
    ASSERT_FALSE(results::WriteResultFile(testing::GenuineResult(tasks, typed, finish), dir, {"pc", ++file}).error);
  }
  const std::string home = "HOME=" + folder.path().string();
  const auto run = RunProgram(
      {"timeout", "20", "env", "-i", "LANG=sl_SI.UTF-8", home, KALVERO_RAZRED, "--questions-csv", dir.string()});
  ASSERT_TRUE(run.started);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output,
            "\xEF\xBB\xBF\"Naloga\";\"Vrsta\";\"Vprašanje\";\"Pravilni odgovor\";\"Pravilno\";\"Od\";\"Delež\";"
            "\"Brez odgovora\";\"Najpogostejša napaka\";\"Razločevanje\";\"Opomba\"\r\n"
            "1;\"dolžina\";\"15,8 km = ? cm\";\"1580000 cm\";1;5;20,00;1;\"napačna smer: 2×\";;\"\"\r\n"
            "2;\"masa\";\"2,031 g = ? dag\";\"0,2031 dag\";3;5;60,00;1;\"prepisano število: 1×\";;\"\"\r\n"
            "3;\"denar\";\"2,031 c = ? EUR\";\"0,02031 EUR\";5;5;100,00;0;\"\";;\"\"\r\n"
            "4;\"prostornina\";\"2,031 ml = ? cl\";\"0,2031 cl\";5;5;100,00;0;\"\";;\"\"\r\n"
            "5;\"ploščina\";\"2,031 mm2 = ? cm2\";\"0,02031 cm2\";4;5;80,00;0;\"faktor dolžine pri ploščini: 1×\";;"
            "\"\"\r\n"
            "6;\"dolžina\";\"15,81 mm = ? km\";\"0,00001581 km\";5;5;100,00;0;\"\";;\"\"\r\n"
            "7;\"masa\";\"2,031 g = ? dag\";\"0,2031 dag\";5;5;100,00;0;\"\";;\"\"\r\n"
            "8;\"denar\";\"2,031 c = ? EUR\";\"0,02031 EUR\";5;5;100,00;0;\"\";;\"\"\r\n"
            "9;\"prostornina\";\"2,031 ml = ? cl\";\"0,2031 cl\";5;5;100,00;0;\"\";;\"\"\r\n"
            "10;\"ploščina\";\"2,031 mm2 = ? cm2\";\"0,02031 cm2\";5;5;100,00;0;\"\";;\"\"\r\n"
            "11;\"čas\";\"21 min = ? s\";\"1260 s\";4;5;80,00;0;\"100 namesto 60: 1×\";;\"\"\r\n"
            "12;\"razčlenitev časa\";\"45678 s = ? h ? min ? s\";\"12 h 41 min 18 s\";4;5;80,00;0;"
            "\"celota namesto ostanka: 1×\";;\"\"\r\n");

  // Under C, commas between fields; the table of --csv is no part of it.
  const auto english = RunProgram({"env", "-i", "LANG=C", home, KALVERO_RAZRED, "--questions-csv", dir.string()});
  EXPECT_EQ(english.exitCode, 0);
  EXPECT_NE(english.output.find("\r\n1,\"dolžina\",\"15,8 km = ? cm\",\"1580000 cm\",1,5,20.00,1,"), std::string::npos)
      << english.output;
  EXPECT_EQ(english.output.find("\"Ime\""), std::string::npos) << english.output;
}

// A school year where pupils planted what an export cannot read: a link to
// a device, a FIFO, a folder nobody but its owner may enter (the export is
// run as a throwaway user where the test runs as root, whom no mode stops),
// names with terminal commands in them and one that is no UTF-8. The
// export passes over each, names it escaped on standard error, writes every
// other row and says so.
TEST(TreeExport, SkipsWhatItCannotReadAndWritesEveryOtherRow) {
  const bool root = ::geteuid() == 0;
  if (root && RunProgram({"setpriv", "--version"}).exitCode != 0) GTEST_SKIP() << "no setpriv to run as another user";
  TemporaryDirectory folder;
  const fs::path year = folder.path() / "leto";
  const std::string escape = "\x1b[31m7c";
  const std::string notUtf8 = "\xff"
                              "7d";
  for (const fs::path &dir : {year / "7a", year / "7b", year / "8a", year / escape, year / notUtf8})
    fs::create_directories(dir);
  ASSERT_FALSE(results::WriteResultFile(testing::SampleResult(), year / "7a", {"pc", 1}).error);
  results::QuizResult miha = testing::SampleResult();
  miha.name = "Miha Kos";
  miha.runId = std::string(32, 'd');
  ASSERT_FALSE(results::WriteResultFile(miha, year / escape, {"pc", 2}).error);
  results::QuizResult hidden = miha;
  hidden.name = "Skrit Rezultat";
  hidden.runId = std::string(32, 'e');
  ASSERT_FALSE(results::WriteResultFile(hidden, year / "8a", {"pc", 3}).error);
  ASSERT_FALSE(results::WriteResultFile(hidden, year / notUtf8, {"pc", 4}).error);
  std::ofstream(year / escape / "pokvarjena.json") << "{";
  ASSERT_EQ(::symlink("/dev/null", (year / "7a" / "nic").c_str()), 0);
  ASSERT_EQ(::mkfifo((year / "7b" /
                      "\x1b]0;t\x07"
                      "cev")
                         .c_str(),
                     0644),
            0);
  // Readable by the throwaway user, but for 8a.
  for (const auto &entry : fs::recursive_directory_iterator(folder.path()))
    fs::permissions(entry.path(), entry.is_directory() ? fs::perms(0755) : fs::perms(0644));
  fs::permissions(folder.path(), fs::perms(0755));
  fs::permissions(year / "8a", fs::perms(0700));
  const fs::path out = folder.path() / "izvoz"; // where the throwaway user may write
  fs::create_directory(out);
  fs::permissions(out, fs::perms(0777));
  std::vector<std::string> as = {"timeout", "20"};
  if (root)
    as.insert(as.end(), {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
  else
    fs::permissions(year / "8a", fs::perms(0)); // the owner is stopped by no bit of its own
  const std::string home = "HOME=" + folder.path().string();

  std::vector<std::string> csv = as;
  csv.insert(csv.end(), {"env", "-i", "LANG=sl_SI.UTF-8", home, KALVERO_RAZRED, "--tree", "--csv", year.string()});
  const auto rows = RunProgram(csv);
  ASSERT_TRUE(rows.started);
  EXPECT_EQ(rows.exitCode, 3);
  EXPECT_NE(rows.output.find("\"Žiga Čebašek 7.a\";"), std::string::npos) << rows.output;
  EXPECT_NE(rows.output.find("\"Miha Kos\";"), std::string::npos) << rows.output;
  EXPECT_EQ(rows.output.find("Skrit"), std::string::npos) << rows.output;

  const std::string base = year.string();
  const std::vector<std::string> expectedLines = {
      "kalvero-razred: izpuščeno " + base + "/7a/nic: Simbolna povezava na napravo, ne na mapo.",
      "kalvero-razred: izpuščeno " + base + "/7b/\\x1b]0;t\\x07cev: To je cev (FIFO), ne mapa.",
      "kalvero-razred: izpuščeno " + base + "/8a: Mape ni mogoče brati (ni dovoljenja).",
      "kalvero-razred: izpuščeno " + base + "/\\xff7d: Imena mape ni mogoče prebrati (ni v kodiranju sistema).",
      "kalvero-razred: izpuščeno \\x1b[31m7c/pokvarjena.json: Nedokončan zapis"};
  for (const char *option : {"--csv", "--xlsx"}) {
    std::vector<std::string> run = as;
    run.insert(run.end(), {"sh", "-c", "out=$1; shift; \"$@\" 2>&1 >\"$out\"", "sh", (out / "stdout").string(), "env",
                           "-i", "LANG=sl_SI.UTF-8", home, KALVERO_RAZRED, "--tree", option});
    if (std::string(option) == "--xlsx") run.push_back((out / "leto.xlsx").string());
    run.push_back(year.string());
    const auto err = RunProgram(run);
    EXPECT_EQ(err.exitCode, 3) << option;
    EXPECT_EQ(err.output.find('\x1b'), std::string::npos) << option << "\n" << err.output;
    for (const std::string &line : expectedLines)
      EXPECT_NE(err.output.find(line), std::string::npos) << option << ": " << line << "\n" << err.output;
  }
  EXPECT_TRUE(fs::is_regular_file(out / "leto.xlsx"));

  // A year that is not there is no export, and its name is escaped too.
  const auto missing = RunProgram({"sh", "-c", "\"$@\" 2>&1 >/dev/null", "sh", "env", "-i", "LANG=sl_SI.UTF-8", home,
                                   KALVERO_RAZRED, "--tree", "--csv", (folder.path() / "\x1b[2Jni").string()});
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_EQ(missing.output, "kalvero-razred: " + folder.path().string() + "/\\x1b[2Jni: Mapa ne obstaja.\n");
  fs::permissions(year / "8a", fs::perms(0700)); // for the clean-up
}

} // namespace
} // namespace kalvero::classview
