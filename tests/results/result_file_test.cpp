// SPDX-License-Identifier: MIT
// The result file: its exact JSON, its name, writing it into a folder, and
// the files the reader refuses.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QTimeZone>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <variant>

#include "result_file.h"
#include "sample_result.h"

namespace kalvero::results {
namespace {

namespace fs = std::filesystem;

// The text that testing::SampleResult() must turn into, byte for byte, with the keys of each
// object in alphabetical order and a newline at the end. The writing tests compare whole files
// with it, and the refusal tests edit or cut copies of it. Slot 11 has three answer parts: 12345
// min is 8 days (11520), 13 hours (780) and 45 minutes, and the typed 44 makes it wrong. It still
// earns its point, so the totals show 9 correct but 10 points. Bytes added before "slots" also
// move the error position expected further down.
const char *const kSampleJson = R"({
    "elapsed": "0:20:00",
    "elapsedSeconds": 1200,
    "finishNumber": 1,
    "finished": "2026-12-20T11:30:05+01:00",
    "format": "kalvero-result",
    "formatVersion": 2,
    "name": "Žiga Čebašek 7.a",
    "numberFormat": {
        "decimalSeparator": ",",
        "thousandsSeparator": "."
    },
    "programVersion": "0.1.0",
    "runId": "3f2a9c0e5b7d41e8a6c2f0d9b1e4a7c3",
    "slots": [
        {
            "askedUnits": [
                "cm"
            ],
            "correctAnswer": "1580000 cm",
            "correctValues": [
                1580000
            ],
            "given": 15.8,
            "givenUnit": "km",
            "points": 1,
            "question": "15,8 km",
            "right": true,
            "slot": 0,
            "typed": [
                "1580000"
            ]
        },
        {
            "askedUnits": [
                "g"
            ],
            "correctAnswer": "5040000 g",
            "correctValues": [
                5040000
            ],
            "given": 50.4,
            "givenUnit": "q",
            "points": 1,
            "question": "50,4 q",
            "right": true,
            "slot": 1,
            "typed": [
                "5040000"
            ]
        },
        {
            "askedUnits": [
                "c"
            ],
            "correctAnswer": "3776 c",
            "correctValues": [
                3776
            ],
            "given": 37.76,
            "givenUnit": "EUR",
            "points": 1,
            "question": "37,76 EUR",
            "right": true,
            "slot": 2,
            "typed": [
                "3776"
            ]
        },
        {
            "askedUnits": [
                "dl"
            ],
            "correctAnswer": "4760 dl",
            "correctValues": [
                4760
            ],
            "given": 4.76,
            "givenUnit": "hl",
            "points": 0,
            "question": "4,76 hl",
            "right": false,
            "slot": 3,
            "typed": [
                "1.234,5"
            ]
        },
        {
            "askedUnits": [
                "mm2"
            ],
            "correctAnswer": "238000000000 mm2",
            "correctValues": [
                238000000000
            ],
            "given": 23.8,
            "givenUnit": "ha",
            "points": 1,
            "question": "23,8 ha",
            "right": true,
            "slot": 4,
            "typed": [
                "238000000000"
            ]
        },
        {
            "askedUnits": [
                "km"
            ],
            "correctAnswer": "0,00001581 km",
            "correctValues": [
                1.581e-05
            ],
            "given": 15.81,
            "givenUnit": "mm",
            "points": 1,
            "question": "15,81 mm",
            "right": true,
            "slot": 5,
            "typed": [
                "0,00001581"
            ]
        },
        {
            "askedUnits": [
                "t"
            ],
            "correctAnswer": "0,00125 t",
            "correctValues": [
                0.00125
            ],
            "given": 125,
            "givenUnit": "dag",
            "points": 1,
            "question": "125 dag",
            "right": true,
            "slot": 6,
            "typed": [
                "0,00125"
            ]
        },
        {
            "askedUnits": [
                "EUR"
            ],
            "correctAnswer": "0,035 EUR",
            "correctValues": [
                0.035
            ],
            "given": 3.5,
            "givenUnit": "c",
            "points": 1,
            "question": "3,5 c",
            "right": true,
            "slot": 7,
            "typed": [
                "0,035"
            ]
        },
        {
            "askedUnits": [
                "l"
            ],
            "correctAnswer": "0,318 l",
            "correctValues": [
                0.318
            ],
            "given": 318,
            "givenUnit": "ml",
            "points": 1,
            "question": "318 ml",
            "right": true,
            "slot": 8,
            "typed": [
                "0,318"
            ]
        },
        {
            "askedUnits": [
                "a"
            ],
            "correctAnswer": "0,0000035 a",
            "correctValues": [
                3.5e-06
            ],
            "given": 3.5,
            "givenUnit": "cm2",
            "points": 0,
            "question": "3,5 cm2",
            "right": false,
            "slot": 9,
            "typed": [
                ""
            ]
        },
        {
            "askedUnits": [
                "min"
            ],
            "correctAnswer": "60480 min",
            "correctValues": [
                60480
            ],
            "given": 42,
            "givenUnit": "dni",
            "points": 1,
            "question": "42 dni",
            "right": true,
            "slot": 10,
            "typed": [
                "60480"
            ]
        },
        {
            "askedUnits": [
                "dni",
                "h",
                "min"
            ],
            "correctAnswer": "8 dni 13 h 45 min",
            "correctValues": [
                8,
                13,
                45
            ],
            "given": 12345,
            "givenUnit": "min",
            "points": 1,
            "question": "12345 min",
            "right": false,
            "slot": 11,
            "typed": [
                "8",
                "13",
                "44"
            ]
        }
    ],
    "started": "2026-12-20T11:10:05+01:00",
    "totals": {
        "correct": 9,
        "grade": 4,
        "percent": 80,
        "percentText": "80,00",
        "points": 10,
        "pointsText": "10,0",
        "wrong": 3
    }
}
)";

// A fresh folder for one test, removed with its contents when the test ends. It cannot be copied,
// since two owners would both remove the same path.
class TempFolder {
public:
  TempFolder() {
    // mkdtemp writes the chosen name over the six X in place, so it needs a writable buffer. It
    // creates the folder with mode 0700, which is why tests that write as another user first open
    // it to others.
    std::string pattern = (fs::temp_directory_path() / "kalvero-results-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempFolder() {
    // The overloads taking an error_code do not throw on a file system error, which must not
    // happen in a destructor. The owner's rights come back first, as a folder without them could
    // not be emptied; this reaches the top folder alone, not those beneath it.
    std::error_code ignored;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder &) = delete;
  TempFolder &operator=(const TempFolder &) = delete;
  const fs::path &path() const { return path_; }

private:
  fs::path path_;
};

// Reads in binary mode, so line ends stay as written. A file that cannot be opened gives an empty
// string, which then fails the comparison with the expected text.
std::string ReadAll(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Sorted, because directory_iterator promises no order. Names starting with a dot are listed too,
// so a temporary file left behind shows up in the comparisons.
std::vector<std::string> Names(const fs::path &folder) {
  std::vector<std::string> names;
  for (const auto &entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ResultJson, AWholeQuizIsWrittenExactlyAndReadsBackTheSame) {
  const QuizResult sample = testing::SampleResult();
  const QByteArray json = ResultJson(sample);
  // Compares the bytes, so a change in key order, indentation or number style fails here even
  // where the reader would still accept the file.
  EXPECT_EQ(json.toStdString(), kSampleJson);

  const auto parsed = ParseQuizResult(json);
  // The reason is fetched only when the assertion fails, when the variant does hold a
  // ParseFailure.
  ASSERT_TRUE(std::holds_alternative<QuizResult>(parsed)) << std::get<ParseFailure>(parsed).reason;
  EXPECT_EQ(std::get<QuizResult>(parsed), sample);
}

TEST(IsoDateTime, IsWrittenWithItsZoneAndReadBackOnlyWithOne) {
  // The 700 milliseconds are there to be dropped: the text ends at whole seconds.
  const QDateTime ljubljana(QDate(2026, 12, 20), QTime(11, 30, 5, 700), QTimeZone("Europe/Ljubljana"));
  EXPECT_EQ(IsoDateTimeText(ljubljana), "2026-12-20T11:30:05+01:00");
  // The same zone in June, so the offset must come from the date: +02:00 instead of December's
  // +01:00.
  const QDateTime summer(QDate(2026, 6, 1), QTime(8, 0, 0), QTimeZone("Europe/Ljubljana"));
  EXPECT_EQ(IsoDateTimeText(summer), "2026-06-01T08:00:00+02:00");
  EXPECT_EQ(IsoDateTimeText(QDateTime(QDate(2026, 12, 20), QTime(10, 30, 5), QTimeZone::utc())),
            "2026-12-20T10:30:05Z");
  // Compared as moments in time: 11:30:05 at +01:00 and 05:30:05 at -05:00 are both 10:30:05 UTC.
  EXPECT_EQ(IsoDateTimeWithZone("2026-12-20T11:30:05+01:00").toSecsSinceEpoch(),
            QDateTime(QDate(2026, 12, 20), QTime(10, 30, 5), QTimeZone::utc()).toSecsSinceEpoch());
  EXPECT_EQ(IsoDateTimeWithZone("2026-12-20T05:30:05-05:00").toSecsSinceEpoch(),
            QDateTime(QDate(2026, 12, 20), QTime(10, 30, 5), QTimeZone::utc()).toSecsSinceEpoch());
  // In order: no zone, a blank instead of the T, month 13, hour 24, an offset without its colon, a
  // letter in the year, and an empty text. Each must give an invalid date, not a guessed one.
  for (const char *bad : {"2026-12-20T11:30:05", "2026-12-20 11:30:05+01:00", "2026-13-01T00:00:00Z",
                          "2026-12-20T24:00:00Z", "2026-12-20T11:30:05+0100", "x026-12-20T11:30:05Z", ""})
    EXPECT_FALSE(IsoDateTimeWithZone(bad).isValid()) << bad;
}

TEST(ResultFileName, IsSafeOnLinuxAndWindowsAndNamesTimeNameHostProcessAndRandomPart) {
  struct Case {
    const char *name;
    const char *host;
    const char *randomPart;
    const char *stem;
  };
  const Case cases[] = {
      {"Janez Novak 7.a", "ucilnica-3", "k3x7q2ma", "2026-12-20T11-30-05_Janez_Novak_7.a_ucilnica-3_12345_k3x7q2ma"},
      {"Žiga Čebašek", "pc1", "aaaaaaaa", "2026-12-20T11-30-05_Žiga_Čebašek_pc1_12345_aaaaaaaa"},
      {"a/b\\c:d*e?f\"g<h>i|j", "pc1", "", "2026-12-20T11-30-05_a_b_c_d_e_f_g_h_i_j_pc1_12345"},
      {"tab\there\nline\x7f", "pc1", "", "2026-12-20T11-30-05_tab_here_line__pc1_12345"},
      {"../../etc/passwd", "pc1", "", "2026-12-20T11-30-05_.._.._etc_passwd_pc1_12345"},
      {"", "", "", "2026-12-20T11-30-05_____12345"},
  };
  for (const auto &c : cases) {
    QuizResult result = testing::SampleResult();
    result.name = c.name;
    EXPECT_EQ(ResultFileStem(result, {c.host, 12345, c.randomPart}), c.stem) << c.name;
  }
  // 80 bytes at most, never half a letter: 50 "č" are 100 bytes.
  std::string longName;
  for (int i = 0; i < 50; ++i) longName += "č";
  // "č" takes two bytes, so 40 of them fill the 80 bytes exactly.
  EXPECT_EQ(SafeFileNamePart(longName), longName.substr(0, 80));
  // After the one-byte "x", 39 letters reach 79 bytes; the next would end at 81, so it is left out
  // whole.
  EXPECT_EQ(SafeFileNamePart("x" + longName).size(), 79U);
}

// Eight characters of a-z and 2-7, a new draw each time (two equal draws
// in a row come once in 2^40).
TEST(RandomNamePart, IsEightBase32LettersAndDiffersEachTime) {
  const std::regex base32("[a-z2-7]{8}");
  const std::string first = RandomNamePart();
  const std::string second = RandomNamePart();
  // regex_match must cover the whole string, so a ninth character or a capital letter fails.
  EXPECT_TRUE(std::regex_match(first, base32)) << first;
  EXPECT_TRUE(std::regex_match(second, base32)) << second;
  EXPECT_NE(first, second);
}

// Where link(2) works, and where it is refused as on a share without hard
// links (the exclusive create).
PublishOptions LinkRefusedWhen(bool refused) {
  PublishOptions hooks;
  if (refused) {
    hooks.link = [](const char *, const char *) {
      errno = EPERM;
      return -1;
    };
  }
  return hooks;
}

TEST(WriteResultFile, PublishesOneReadableFileWithMode0640AndLeavesNoTemporaryFile) {
  // Both ways of publishing must give the same name, bytes and mode, so the whole test runs once
  // for each.
  for (const bool linkRefused : {false, true}) {
    TempFolder folder;
    const mode_t previous = ::umask(077); // a pupil's strict umask still lets the group read
    // The umask belongs to the whole process, so it is put back right after this call, before an
    // assertion can leave the test early.
    const Published written =
        WriteResultFile(testing::SampleResult(), folder.path(), {"pc1", 42, "k3x7q2ma"}, LinkRefusedWhen(linkRefused));
    ::umask(previous);
    ASSERT_FALSE(written.error) << written.error.code.message();
    EXPECT_TRUE(written.folderSynced);
    // A single name in the listing also shows that no temporary file was left.
    EXPECT_EQ(Names(folder.path()),
              std::vector<std::string>{"2026-12-20T11-30-05_Žiga_Čebašek_7.a_pc1_42_k3x7q2ma.json"});
    EXPECT_EQ(written.path, folder.path() / "2026-12-20T11-30-05_Žiga_Čebašek_7.a_pc1_42_k3x7q2ma.json");
    EXPECT_EQ(ReadAll(written.path), kSampleJson);
    struct stat info {};
    ASSERT_EQ(::stat(written.path.c_str(), &info), 0);
    // The mask strips the file type and keeps the permission and special bits. Under umask 077, a
    // file merely created with 0640 would end up as 0600, so this checks that the mode does not
    // depend on the umask.
    EXPECT_EQ(info.st_mode & 07777, 0640U) << "link refused " << linkRefused;
  }
}

// The finish writes the result beside output.html in one batch: the same
// name, bytes and mode as on its own.
TEST(PrepareResultFile, GoesBesideOutputHtmlInOneBatch) {
  TempFolder folder;
  // Two separate folders, so the batch has to publish into more than one place.
  fs::create_directory(folder.path() / "bin");
  fs::create_directory(folder.path() / "rezultati");
  const ResultFileToWrite prepared =
      PrepareResultFile(testing::SampleResult(), folder.path() / "rezultati", {"pc1", 42, "k3x7q2ma"});
  const FileToWrite files[] = {{folder.path() / "bin" / "output.html", "<html>\r\n", true}, prepared.file()};
  // The answers come in the order of the files given: written[0] is output.html and written[1] the
  // result.
  const std::vector<Published> written = WriteFilesTogether(files);
  ASSERT_EQ(written.size(), 2U);
  ASSERT_FALSE(written[0].error || written[1].error);
  EXPECT_EQ(written[1].path, folder.path() / "rezultati" / "2026-12-20T11-30-05_Žiga_Čebašek_7.a_pc1_42_k3x7q2ma.json");
  EXPECT_EQ(ReadAll(written[1].path), kSampleJson);
  // The carriage return must survive: the batch writes the bytes as given, without changing line
  // ends.
  EXPECT_EQ(ReadAll(folder.path() / "bin" / "output.html"), "<html>\r\n");
  struct stat info {};
  ASSERT_EQ(::stat(written[1].path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640U);
}

// The quiz itself gives no random part: the file gets a fresh one, so a
// pupil who knows the time, name, host and process id cannot take the name.
TEST(WriteResultFile, DrawsTheRandomPartOfTheName) {
  TempFolder folder;
  // The identity has no third part here. ResultFileStem would simply leave it out of the name, but
  // WriteResultFile must fill it in.
  const Published first = WriteResultFile(testing::SampleResult(), folder.path(), {"pc1", 42});
  const Published second = WriteResultFile(testing::SampleResult(), folder.path(), {"pc1", 42});
  ASSERT_FALSE(first.error || second.error);
  // The dots are escaped to match themselves. The pattern leaves no room for a number such as _2
  // after the random part, so a second file that merely stepped aside for the first would not
  // match.
  const std::regex named("2026-12-20T11-30-05_Žiga_Čebašek_7\\.a_pc1_42_[a-z2-7]{8}\\.json");
  EXPECT_TRUE(std::regex_match(first.path.filename().string(), named)) << first.path;
  EXPECT_TRUE(std::regex_match(second.path.filename().string(), named)) << second.path;
  EXPECT_NE(first.path, second.path);
}

// A file already standing under the wanted name is kept, and the writer counts up from _2 until a
// name is free. The random part is fixed here to force the collision, and both ways of publishing
// have to behave alike.
TEST(WriteResultFile, NeverReplacesAFileOfTheSameNameButTakesTheNextName) {
  for (const bool linkRefused : {false, true}) {
    TempFolder folder;
    const fs::path taken = folder.path() / "2026-12-20T11-30-05_Žiga_Čebašek_7.a_pc1_42_k3x7q2ma.json";
    std::ofstream(taken) << "somebody else's";
    QuizResult second = testing::SampleResult();
    // A grade other than the sample's, so these results differ from the standard text.
    second.totals.grade = 5;
    const WriterIdentity writer{"pc1", 42, "k3x7q2ma"};
    const auto first = WriteResultFile(second, folder.path(), writer, LinkRefusedWhen(linkRefused));
    // The same result and identity once more: the plain name and _2 are now taken, so this one
    // must get _3.
    const auto third = WriteResultFile(second, folder.path(), writer, LinkRefusedWhen(linkRefused));
    ASSERT_FALSE(first.error || third.error);
    EXPECT_EQ(ReadAll(taken), "somebody else's");
    EXPECT_EQ(first.path.filename().string(), "2026-12-20T11-30-05_Žiga_Čebašek_7.a_pc1_42_k3x7q2ma_2.json");
    EXPECT_EQ(third.path.filename().string(), "2026-12-20T11-30-05_Žiga_Čebašek_7.a_pc1_42_k3x7q2ma_3.json");
    // The file that was there first and the two results, with no temporary file beside them.
    EXPECT_EQ(Names(folder.path()).size(), 3U);
  }
}

// What writing into `folder` left, as an ordinary user would meet it: root
// may write into a read-only folder, so as root the write runs in a child
// process that has given up root.
struct Attempt {
  // Step::None with code 0 means that the file was written.
  Step step = Step::None;
  // The value of the error code, compared by the tests with std::errc numbers.
  int code = 0;
  bool folderSynced = true;
  bool reported = true; // false when the child said nothing
};
// Makes one write without root's rights and returns how it went. A process that is not root writes
// directly. As root it forks, and since the child's memory is its own copy, the outcome comes back
// through a pipe as text: "0 0 1" is a write without error whose folder was flushed.
Attempt WriteAsOrdinaryUser(const fs::path &folder, bool linkRefused) {
  // Shared by both paths, so the write is the same whether or not a child makes it.
  auto attempt = [&] {
    const Published written =
        WriteResultFile(testing::SampleResult(), folder, {"pc1", 1}, LinkRefusedWhen(linkRefused));
    return Attempt{written.error.step, written.error.code.value(), written.folderSynced};
  };
  if (::geteuid() != 0) return attempt();
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return {.reported = false};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeFds[0]);
    // The group goes first: once the user id is no longer root's, the process may not change its
    // group. Leaving through _exit skips the exit handlers and buffered output the child has
    // inherited from the test program.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
    const Attempt result = attempt();
    const std::string report = std::to_string(static_cast<int>(result.step)) + " " + std::to_string(result.code) + " " +
                               (result.folderSynced ? "1" : "0");
    // A partly written report counts as a failure too.
    const bool written = ::write(pipeFds[1], report.data(), report.size()) == static_cast<ssize_t>(report.size());
    ::_exit(written ? 0 : 4);
  }
  ::close(pipeFds[1]);
  std::string report;
  char buffer[512];
  // Reads until every write end of the pipe is closed. The parent has to close its own copy before
  // this loop, or the read would wait for ever after the child has gone.
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, static_cast<size_t>(n));
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  std::istringstream fields(report);
  int step = 0;
  Attempt result;
  // A child that could not give up root, or died early, leaves the report empty. The fields then
  // fail to parse, and the caller learns that nothing was reported instead of seeing a success.
  if (!(fields >> step >> result.code >> result.folderSynced)) return {.reported = false};
  result.step = static_cast<Step>(step);
  return result;
}

TEST(WriteResultFile, AFolderThatRefusesGivesTheStepAndReasonAndLeavesNothing) {
  // What stands where the results folder should be: nothing at all, a folder without write
  // permission, or an ordinary file.
  enum class Make { Nothing, ReadOnlyFolder, File };
  struct Case {
    const char *what;
    Make make;
    std::errc reason;
  };
  const Case cases[] = {
      {"missing", Make::Nothing, std::errc::no_such_file_or_directory},
      {"read-only", Make::ReadOnlyFolder, std::errc::permission_denied},
      {"a file in its place", Make::File, std::errc::not_a_directory},
  };
  for (const auto &c : cases) {
    TempFolder parent;
    // The temporary folder is open to its owner alone. Without these rights the child could not
    // pass through it, and each case would end in "permission denied" whatever its real cause.
    fs::permissions(parent.path(), fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    const fs::path folder = parent.path() / "rezultati";
    if (c.make == Make::ReadOnlyFolder) {
      fs::create_directory(folder);
      // No write permission for the owner or for others, so the refusal is the same whether the
      // test runs as an ordinary user or through the child.
      fs::permissions(folder,
                      fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read | fs::perms::others_exec);
    }
    if (c.make == Make::File) std::ofstream(folder) << "a file where the folder should be";
    for (const bool linkRefused : {false, true}) {
      const Attempt attempt = WriteAsOrdinaryUser(folder, linkRefused);
      ASSERT_TRUE(attempt.reported) << c.what;
      // The refusal comes when the file is created, before any link is tried, so the step is the
      // same in both rounds.
      EXPECT_EQ(attempt.step, Step::CreateFile) << c.what;
      EXPECT_EQ(attempt.code, static_cast<int>(c.reason)) << c.what;
    }
    if (c.make == Make::ReadOnlyFolder) {
      // The temporary folder's destructor restores rights on itself but not on folders inside it,
      // so a file left here by a failing run could not be removed without this.
      fs::permissions(folder, fs::perms::owner_all);
      EXPECT_TRUE(fs::is_empty(folder)) << c.what;
    }
  }
}

// A shared results folder that pupils may write into but not list (as the
// setgid, sticky folder is to pupils outside the teachers' group) cannot be
// flushed by them: the result is written all the same and no failure is
// reported, only the flag.
TEST(WriteResultFile, AFolderThePupilCannotListStillTakesTheResult) {
  for (const bool linkRefused : {false, true}) {
    TempFolder parent;
    fs::permissions(parent.path(), fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    const fs::path folder = parent.path() / "rezultati";
    fs::create_directory(folder);
    // Write and search permission for everybody but read for nobody, not even the owner. A file
    // can be created by name, while opening the folder to flush it needs the missing read
    // permission.
    fs::permissions(folder, fs::perms::owner_write | fs::perms::owner_exec | fs::perms::group_write |
                                fs::perms::group_exec | fs::perms::others_write | fs::perms::others_exec |
                                fs::perms::sticky_bit);
    const Attempt attempt = WriteAsOrdinaryUser(folder, linkRefused);
    ASSERT_TRUE(attempt.reported);
    EXPECT_EQ(attempt.step, Step::None) << "link refused " << linkRefused;
    EXPECT_EQ(attempt.code, 0);
    // The one trace of the missing flush: step and code above still report success.
    EXPECT_FALSE(attempt.folderSynced);
    // Read permission is needed again before Names can list the folder.
    fs::permissions(folder, fs::perms::owner_all);
    const std::vector<std::string> names = Names(folder);
    // The file's name has a random part the test does not know, so it takes the single entry it
    // finds.
    ASSERT_EQ(names.size(), 1U);
    EXPECT_EQ(ReadAll(folder / names[0]), kSampleJson);
  }
}

TEST(ParseQuizResult, RefusesWhatIsNoResultOfThisVersionWithAReason) {
  const std::string good = kSampleJson;
  // Changes the first match in a fresh copy of the sample. A text that is not there makes
  // std::string::replace throw, so an outdated case cannot pass unnoticed.
  auto replaced = [&](const std::string &from, const std::string &to) {
    std::string text = good;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  struct Case {
    const char *what;
    std::string bytes;
    const char *reason;
    bool unfinished = false; // what a writer killed part way leaves
  };
  // In "broken inside" the wrong bracket is the 405th byte, counted from 1, with "Ž", "Č" and "š"
  // taking two bytes each. Version 3 gets a message of its own, while version 0 is simply an
  // invalid value. "1580000\n" matches the number in correctValues, as the other places have a
  // unit or a quote after it. With "wrong" at 2 the counts give 9 + 2 = 11 instead of 12. Blanks
  // count as empty but not as unfinished, unlike no bytes or zero bytes.
  const Case cases[] = {
      {"empty", "", "Datoteka je prazna.", true},
      {"zero bytes only", std::string(40, '\0'), "Datoteka je prazna.", true},
      {"blanks only", " \n", "Datoteka je prazna."},
      {"truncated", good.substr(0, good.size() / 2), "Datoteka je nepopolna: zapis se konča sredi podatkov.", true},
      {"truncated at the end", good.substr(0, good.size() - 3), "Datoteka je nepopolna: zapis se konča sredi podatkov.",
       true},
      {"broken inside", replaced("\"slots\": [", "\"slots\": ]"),
       "Datoteka ni pravilen zapis JSON (napaka pri znaku 405)."},
      {"not JSON", "Ime;Ocena\nJanez;5\n", "Datoteka ni pravilen zapis JSON (napaka pri znaku 1)."},
      {"an array", "[1, 2]", "Datoteka ni rezultat kviza Kalvero."},
      {"another program's JSON", R"({"name": "x"})", "Datoteka ni rezultat kviza Kalvero."},
      {"newer format", replaced("\"formatVersion\": 2", "\"formatVersion\": 3"),
       "Datoteka je v novejši obliki (različica 3), ki je ta program še ne zna brati."},
      {"format 0", replaced("\"formatVersion\": 2", "\"formatVersion\": 0"),
       "Podatek »formatVersion« ima neveljavno vrednost."},
      {"no name", replaced("\"name\": \"Žiga Čebašek 7.a\",", ""), "V datoteki manjka podatek »name«."},
      {"name a number", replaced("\"name\": \"Žiga Čebašek 7.a\"", "\"name\": 7"),
       "Podatek »name« ima neveljavno vrednost."},
      {"time without zone", replaced("11:30:05+01:00", "11:30:05"), "Podatek »finished« ima neveljavno vrednost."},
      {"no such day", replaced("2026-12-20T11:10:05", "2026-02-30T11:10:05"),
       "Podatek »started« ima neveljavno vrednost."},
      {"zone too far", replaced("11:30:05+01:00", "11:30:05+15:00"), "Podatek »finished« ima neveljavno vrednost."},
      {"grade 6", replaced("\"grade\": 4", "\"grade\": 6"), "Podatek »totals.grade« ima neveljavno vrednost."},
      {"split with one part", replaced("\"8\",\n                \"13\",\n                \"44\"", "\"8\""),
       "Podatek »slots[11].typed« ima neveljavno vrednost."},
      {"no run id", replaced("\"runId\"", "\"run\""), "V datoteki manjka podatek »runId«."},
      {"run id not hex", replaced("3f2a9c0e", "3f2a9c0X"), "Podatek »runId« ima neveljavno vrednost."},
      {"finish number 0", replaced("\"finishNumber\": 1", "\"finishNumber\": 0"),
       "Podatek »finishNumber« ima neveljavno vrednost."},
      {"two-letter separator", replaced("\"decimalSeparator\": \",\"", "\"decimalSeparator\": \",,\""),
       "Podatek »numberFormat.decimalSeparator« ima neveljavno vrednost."},
      {"split with one asked unit", replaced("\"dni\",\n                \"h\",\n                \"min\"", "\"dni\""),
       "Podatek »slots[11].askedUnits« ima neveljavno vrednost."},
      {"correct value a text", replaced("1580000\n", "\"1580000\"\n"),
       "Podatek »slots[0].correctValues« ima neveljavno vrednost."},
      {"no totals", replaced("\"totals\"", "\"sums\""), "V datoteki manjka podatek »totals«."},
      {"counts not adding to 12", replaced("\"wrong\": 3", "\"wrong\": 2"),
       "Podatek »totals.wrong« ima neveljavno vrednost."},
  };
  for (const auto &c : cases) {
    // fromStdString goes by the string's length, so the case of 40 zero bytes arrives whole
    // instead of ending at the first.
    const auto parsed = ParseQuizResult(QByteArray::fromStdString(c.bytes));
    ASSERT_TRUE(std::holds_alternative<ParseFailure>(parsed)) << c.what;
    EXPECT_EQ(std::get<ParseFailure>(parsed).reason, c.reason) << c.what;
    EXPECT_EQ(std::get<ParseFailure>(parsed).unfinished, c.unfinished) << c.what;
  }
}

// Cuts the sample at one length after another, from the empty file up to the brace that closes
// "totals". Some cuts fall inside a number, a key or a two-byte letter such as "Ž"; those too must
// count as unfinished and not as broken JSON.
TEST(ParseQuizResult, EveryCutOfAWrittenFileIsAnUnfinishedWrite) {
  const std::string good = kSampleJson;
  // The last newline may go: the object is whole without it.
  for (size_t length = 0; length + 2 < good.size(); ++length) {
    const auto parsed = ParseQuizResult(QByteArray::fromStdString(good.substr(0, length)));
    ASSERT_TRUE(std::holds_alternative<ParseFailure>(parsed)) << length;
    EXPECT_TRUE(std::get<ParseFailure>(parsed).unfinished) << length << ": " << std::get<ParseFailure>(parsed).reason;
  }
}

// A result of a class test says which test, on what terms, and whether
// the time ran out; an ordinary quiz's has no "test" at all.
TEST(ResultJson, AClassTestsTermsAreWrittenAndReadBack) {
  QuizResult sample = testing::SampleResult();
  // Checked before the test record is set, so that an ordinary quiz is seen to write no such key.
  EXPECT_FALSE(ResultJson(sample).contains("\"test\""));
  TestRecord test;
  test.code = "345-678D";
  test.minutes = 30;
  // 2700 seconds are 45 minutes, more than the 30 in "minutes": the two are separate fields and
  // must both survive the round trip.
  test.limitSeconds = 2700;
  test.extraTimeGranted = true;
  test.gradeLimits = {50, 62, 76, 88};
  test.handedInByLimit = true;
  test.definitionCreated = "2026-12-20T08:00:00+01:00";
  sample.test = test;
  const QByteArray json = ResultJson(sample);
  // The fragment includes its indentation and the comma at the end, so it also fixes the place of
  // "test" inside the outer object, with another key after it.
  EXPECT_TRUE(json.contains(R"(    "test": {
        "code": "345-678D",
        "definitionCreated": "2026-12-20T08:00:00+01:00",
        "extraTimeGranted": true,
        "gradeLimits": [
            50,
            62,
            76,
            88
        ],
        "handedInByLimit": true,
        "limitSeconds": 2700,
        "minutes": 30
    },)"))
      << json.toStdString();
  const auto parsed = ParseQuizResult(json);
  ASSERT_TRUE(std::holds_alternative<QuizResult>(parsed)) << std::get<ParseFailure>(parsed).reason;
  EXPECT_EQ(std::get<QuizResult>(parsed), sample);

  struct Case {
    const char *what;
    std::string from;
    std::string to;
    const char *reason;
  };
  // The first edit makes the limits 50, 45, 76, 88, which no longer rise; the second puts the last
  // one at 101.
  const Case cases[] = {
      {"limits not rising", "62,", "45,", "Podatek »test.gradeLimits« ima neveljavno vrednost."},
      {"a limit above 100", "88\n", "101\n", "Podatek »test.gradeLimits« ima neveljavno vrednost."},
      {"no code", "\"code\"", "\"koda\"", "V datoteki manjka podatek »test.code«."},
      {"minutes 0", "\"minutes\": 30", "\"minutes\": 0", "Podatek »test.minutes« ima neveljavno vrednost."},
  };
  for (const Case &c : cases) {
    std::string text = json.toStdString();
    // The search starts at "test", so a short text such as "62," cannot match something earlier in
    // the file.
    text.replace(text.find(c.from, text.find("\"test\"")), c.from.size(), c.to);
    const auto refused = ParseQuizResult(QByteArray::fromStdString(text));
    ASSERT_TRUE(std::holds_alternative<ParseFailure>(refused)) << c.what;
    EXPECT_EQ(std::get<ParseFailure>(refused).reason, c.reason) << c.what;
  }
}

TEST(ParseQuizResult, AVersion1FileIsStillReadWithoutTheNewFields) {
  QuizResult old = testing::SampleResult();
  // ResultJson writes in the version the result carries, so this gives an old file without keeping
  // one beside the tests.
  old.formatVersion = 1;
  const QByteArray json = ResultJson(old);
  EXPECT_FALSE(json.contains("runId"));
  EXPECT_FALSE(json.contains("askedUnits"));
  const auto parsed = ParseQuizResult(json);
  ASSERT_TRUE(std::holds_alternative<QuizResult>(parsed)) << std::get<ParseFailure>(parsed).reason;
  // Not compared with the whole of "old", which still holds the run id and asked units that
  // version 1 does not write. They come back empty.
  const QuizResult &read = std::get<QuizResult>(parsed);
  EXPECT_EQ(read.formatVersion, 1);
  EXPECT_EQ(read.runId, "");
  // The three parts of a split answer are read even though no asked units are there to say how
  // many to expect.
  EXPECT_EQ(read.tasks[11].typed, (std::vector<std::string>{"8", "13", "44"}));
  EXPECT_TRUE(read.tasks[11].askedUnits.empty());
}

TEST(ReadResultFile, AFileTooLargeOrMissingIsRefusedWithoutReadingIt) {
  TempFolder folder;
  const fs::path big = folder.path() / "velika.json";
  // One byte over the limit and nothing but blanks. Had the content been judged, the reason would
  // be that the file is empty, so the message shows that the size decided.
  std::ofstream(big) << std::string(kMaxResultFileBytes + 1, ' ');
  EXPECT_EQ(std::get<ParseFailure>(ReadResultFile(big)).reason, "Datoteka je prevelika, da bi bila rezultat.");
  EXPECT_EQ(std::get<ParseFailure>(ReadResultFile(folder.path() / "ni.json")).reason, "Datoteke ni mogoče prebrati.");
}

// A pupil renames a FIFO, or a link to one, over their own result between
// the folder's listing and the reading: the reader of that one entry opens
// it without waiting for a writer that never comes and answers with what
// it is. The alarm turns a wait into a failure rather than a hang.
TEST(ReadResultFileAt, AFifoRenamedOverAResultIsAnsweredAtOnceWithItsReason) {
  // One thing put in the result's place and the answer expected for it.
  struct SwapCase {
    const char *name;
    bool link; // a link to the FIFO rather than the FIFO itself
    const char *reason;
    // Whether the reader got as far as opening the entry: a FIFO is opened and then refused, a
    // symbolic link is refused without being opened.
    bool opened;
    mode_t type;
  };
  const SwapCase cases[] = {
      {"Fifo", false, "To je cev (FIFO), ne datoteka z rezultatom.", true, S_IFIFO},
      {"LinkToFifo", true, "To je simbolna povezava, ne datoteka z rezultatom.", false, S_IFLNK},
  };
  for (const SwapCase &c : cases) {
    TempFolder folder;
    const fs::path result = folder.path() / "rezultat.json";
    std::ofstream(result) << ResultJson(testing::SampleResult()).toStdString();
    // The file reads well before the swap, so the refusal below can come only from what replaced
    // it.
    ASSERT_TRUE(std::holds_alternative<QuizResult>(ReadResultFile(result))) << c.name;
    const fs::path fifo = folder.path() / "cev";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // The replacement is made ready under another name and then renamed over the result, so the
    // name never goes missing in between. Renaming a symbolic link moves the link itself, not the
    // FIFO it points to.
    const fs::path swapped = folder.path() / ".nov";
    if (c.link)
      fs::create_symlink(fifo, swapped);
    else
      fs::rename(fifo, swapped);
    fs::rename(swapped, result);

    // ReadResultFileAt takes an open folder and a bare name, so the entry is looked up in this
    // folder.
    const int folderFd = ::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folderFd, 0);
    // Filled beforehand, so that the last check can show that a refusal clears it and no earlier
    // file's bytes are taken for this one's.
    std::string buffer = "left from the file before";
    ::alarm(10);
    const ReadResult read = ReadResultFileAt(folderFd, "rezultat.json", buffer);
    ::alarm(0);
    ::close(folderFd);
    ASSERT_TRUE(std::holds_alternative<ParseFailure>(read.content)) << c.name;
    EXPECT_EQ(std::get<ParseFailure>(read.content).reason, c.reason) << c.name;
    EXPECT_EQ(read.opened, c.opened) << c.name;
    ASSERT_TRUE(read.info) << c.name;
    // For the link this must be the link's own type, not that of the FIFO behind it.
    EXPECT_EQ(read.info->st_mode & S_IFMT, c.type) << c.name;
    EXPECT_TRUE(buffer.empty()) << c.name;
  }
}

} // namespace
} // namespace kalvero::results
