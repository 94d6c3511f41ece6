// SPDX-License-Identifier: MIT
// The result file: its exact JSON, its name, writing it into a folder, and
// the files the reader refuses.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QTimeZone>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <variant>

#include "result_file.h"
#include "sample_result.h"

namespace kalvero::results {
namespace {

namespace fs = std::filesystem;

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

class TempFolder {
public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "kalvero-results-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempFolder() {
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

std::string ReadAll(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::vector<std::string> Names(const fs::path &folder) {
  std::vector<std::string> names;
  for (const auto &entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ResultJson, AWholeQuizIsWrittenExactlyAndReadsBackTheSame) {
  const QuizResult sample = testing::SampleResult();
  const QByteArray json = ResultJson(sample);
  EXPECT_EQ(json.toStdString(), kSampleJson);

  const auto parsed = ParseQuizResult(json);
  ASSERT_TRUE(std::holds_alternative<QuizResult>(parsed)) << std::get<ParseFailure>(parsed).reason;
  EXPECT_EQ(std::get<QuizResult>(parsed), sample);
}

TEST(IsoDateTime, IsWrittenWithItsZoneAndReadBackOnlyWithOne) {
  const QDateTime ljubljana(QDate(2026, 12, 20), QTime(11, 30, 5, 700), QTimeZone("Europe/Ljubljana"));
  EXPECT_EQ(IsoDateTimeText(ljubljana), "2026-12-20T11:30:05+01:00");
  const QDateTime summer(QDate(2026, 6, 1), QTime(8, 0, 0), QTimeZone("Europe/Ljubljana"));
  EXPECT_EQ(IsoDateTimeText(summer), "2026-06-01T08:00:00+02:00");
  EXPECT_EQ(IsoDateTimeText(QDateTime(QDate(2026, 12, 20), QTime(10, 30, 5), QTimeZone::utc())),
            "2026-12-20T10:30:05Z");
  EXPECT_EQ(IsoDateTimeWithZone("2026-12-20T11:30:05+01:00").toSecsSinceEpoch(),
            QDateTime(QDate(2026, 12, 20), QTime(10, 30, 5), QTimeZone::utc()).toSecsSinceEpoch());
  EXPECT_EQ(IsoDateTimeWithZone("2026-12-20T05:30:05-05:00").toSecsSinceEpoch(),
            QDateTime(QDate(2026, 12, 20), QTime(10, 30, 5), QTimeZone::utc()).toSecsSinceEpoch());
  for (const char *bad : {"2026-12-20T11:30:05", "2026-12-20 11:30:05+01:00", "2026-13-01T00:00:00Z",
                          "2026-12-20T24:00:00Z", "2026-12-20T11:30:05+0100", "x026-12-20T11:30:05Z", ""})
    EXPECT_FALSE(IsoDateTimeWithZone(bad).isValid()) << bad;
}

TEST(ResultFileName, IsSafeOnLinuxAndWindowsAndNamesTimeNameHostAndProcess) {
  struct Case {
    const char *name;
    const char *host;
    const char *stem;
  };
  const Case cases[] = {
      {"Janez Novak 7.a", "ucilnica-3", "2026-12-20T11-30-05_Janez_Novak_7.a_ucilnica-3_12345"},
      {"Žiga Čebašek", "pc1", "2026-12-20T11-30-05_Žiga_Čebašek_pc1_12345"},
      {"a/b\\c:d*e?f\"g<h>i|j", "pc1", "2026-12-20T11-30-05_a_b_c_d_e_f_g_h_i_j_pc1_12345"},
      {"tab\there\nline\x7f", "pc1", "2026-12-20T11-30-05_tab_here_line__pc1_12345"},
      {"../../etc/passwd", "pc1", "2026-12-20T11-30-05_.._.._etc_passwd_pc1_12345"},
      {"", "", "2026-12-20T11-30-05_____12345"},
  };
  for (const auto &c : cases) {
    QuizResult result = testing::SampleResult();
    result.name = c.name;
    EXPECT_EQ(ResultFileStem(result, {c.host, 12345}), c.stem) << c.name;
  }
  // 80 bytes at most, never half a letter: 50 "č" are 100 bytes.
  std::string longName;
  for (int i = 0; i < 50; ++i) longName += "č";
  EXPECT_EQ(SafeFileNamePart(longName), longName.substr(0, 80));
  EXPECT_EQ(SafeFileNamePart("x" + longName).size(), 79U);
}

TEST(WriteResultFile, PublishesOneReadableFileWithMode0640AndLeavesNoTemporaryFile) {
  for (const bool useLink : {true, false}) {
    TempFolder folder;
    const PublishOutcome outcome =
        WriteResultFile(testing::SampleResult(), folder.path(), {"pc1", 42}, {.useLink = useLink});
    ASSERT_TRUE(outcome.ok()) << outcome.error.message();
    EXPECT_EQ(Names(folder.path()), std::vector<std::string>{"2026-12-20T11-30-05_Žiga_Čebašek_7.a_pc1_42.json"});
    EXPECT_EQ(ReadAll(outcome.path), kSampleJson);
    struct stat info {};
    ASSERT_EQ(::stat(outcome.path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640U) << "link " << useLink;
  }
}

TEST(WriteResultFile, NeverReplacesAFileOfTheSameNameButTakesTheNextName) {
  for (const bool useLink : {true, false}) {
    TempFolder folder;
    const fs::path taken = folder.path() / "2026-12-20T11-30-05_Žiga_Čebašek_7.a_pc1_42.json";
    std::ofstream(taken) << "somebody else's";
    QuizResult second = testing::SampleResult();
    second.totals.grade = 5;
    const auto first = WriteResultFile(second, folder.path(), {"pc1", 42}, {.useLink = useLink});
    const auto third = WriteResultFile(second, folder.path(), {"pc1", 42}, {.useLink = useLink});
    ASSERT_TRUE(first.ok() && third.ok());
    EXPECT_EQ(ReadAll(taken), "somebody else's");
    EXPECT_EQ(first.path.filename().string(), "2026-12-20T11-30-05_Žiga_Čebašek_7.a_pc1_42_2.json");
    EXPECT_EQ(third.path.filename().string(), "2026-12-20T11-30-05_Žiga_Čebašek_7.a_pc1_42_3.json");
    EXPECT_EQ(Names(folder.path()).size(), 3U);
  }
}

// The outcome of writing into `folder`, as an ordinary user would meet it:
// root may write into a read-only folder, so as root the write runs in a
// child process that has given up root.
struct Refusal {
  bool ok;
  PublishStep step;
  std::string message;
};
Refusal WriteAsOrdinaryUser(const fs::path &folder, bool useLink) {
  auto attempt = [&] {
    const auto outcome = WriteResultFile(testing::SampleResult(), folder, {"pc1", 1}, {.useLink = useLink});
    return Refusal{outcome.ok(), outcome.step, WriteFailureMessage(outcome, folder)};
  };
  if (::geteuid() != 0) return attempt();
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return {true, PublishStep::None, "pipe"};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeFds[0]);
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
    const Refusal refusal = attempt();
    const std::string report =
        std::to_string(static_cast<int>(refusal.step)) + (refusal.ok ? "+" : "-") + refusal.message;
    const bool written = ::write(pipeFds[1], report.data(), report.size()) == static_cast<ssize_t>(report.size());
    ::_exit(written ? 0 : 4);
  }
  ::close(pipeFds[1]);
  std::string report;
  char buffer[512];
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, static_cast<size_t>(n));
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (report.size() < 2) return {true, PublishStep::None, "the child reported nothing"};
  return {report[1] == '+', static_cast<PublishStep>(report[0] - '0'), report.substr(2)};
}

TEST(WriteResultFile, AFolderThatRefusesTellsThePupilWhyAndLeavesNothing) {
  enum class Make { Nothing, ReadOnlyFolder, File };
  struct Case {
    const char *what;
    Make make;
    const char *reason;
  };
  const Case cases[] = {
      {"missing", Make::Nothing, "(mapa ne obstaja)"},
      {"read-only", Make::ReadOnlyFolder, "(v mapo ni dovoljeno pisati)"},
      {"a file in its place", Make::File, "(to ni mapa)"},
  };
  for (const auto &c : cases) {
    TempFolder parent;
    fs::permissions(parent.path(), fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    const fs::path folder = parent.path() / "rezultati";
    if (c.make == Make::ReadOnlyFolder) {
      fs::create_directory(folder);
      fs::permissions(folder,
                      fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read | fs::perms::others_exec);
    }
    if (c.make == Make::File) std::ofstream(folder) << "a file where the folder should be";
    for (const bool useLink : {true, false}) {
      const Refusal refusal = WriteAsOrdinaryUser(folder, useLink);
      EXPECT_FALSE(refusal.ok) << c.what;
      EXPECT_EQ(refusal.step, useLink ? PublishStep::CreateTemporary : PublishStep::Publish) << c.what;
      EXPECT_EQ(refusal.message, "Rezultata ni bilo mogoče shraniti v mapo z rezultati " + folder.string() + " " +
                                     c.reason + ". Poročilo PDF lahko kljub temu shranite.")
          << c.what;
    }
    if (c.make == Make::ReadOnlyFolder) {
      fs::permissions(folder, fs::perms::owner_all);
      EXPECT_TRUE(fs::is_empty(folder)) << c.what;
    }
  }
}

TEST(ParseQuizResult, RefusesWhatIsNoResultOfThisVersionWithAReason) {
  const std::string good = kSampleJson;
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
    const auto parsed = ParseQuizResult(QByteArray::fromStdString(c.bytes));
    ASSERT_TRUE(std::holds_alternative<ParseFailure>(parsed)) << c.what;
    EXPECT_EQ(std::get<ParseFailure>(parsed).reason, c.reason) << c.what;
    EXPECT_EQ(std::get<ParseFailure>(parsed).unfinished, c.unfinished) << c.what;
  }
}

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
  EXPECT_FALSE(ResultJson(sample).contains("\"test\""));
  TestRecord test;
  test.code = "345-678D";
  test.minutes = 30;
  test.limitSeconds = 2700;
  test.extraTimeGranted = true;
  test.gradeLimits = {50, 62, 76, 88};
  test.handedInByLimit = true;
  test.definitionCreated = "2026-12-20T08:00:00+01:00";
  sample.test = test;
  const QByteArray json = ResultJson(sample);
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
  const Case cases[] = {
      {"limits not rising", "62,", "45,", "Podatek »test.gradeLimits« ima neveljavno vrednost."},
      {"a limit above 100", "88\n", "101\n", "Podatek »test.gradeLimits« ima neveljavno vrednost."},
      {"no code", "\"code\"", "\"koda\"", "V datoteki manjka podatek »test.code«."},
      {"minutes 0", "\"minutes\": 30", "\"minutes\": 0", "Podatek »test.minutes« ima neveljavno vrednost."},
  };
  for (const Case &c : cases) {
    std::string text = json.toStdString();
    text.replace(text.find(c.from, text.find("\"test\"")), c.from.size(), c.to);
    const auto refused = ParseQuizResult(QByteArray::fromStdString(text));
    ASSERT_TRUE(std::holds_alternative<ParseFailure>(refused)) << c.what;
    EXPECT_EQ(std::get<ParseFailure>(refused).reason, c.reason) << c.what;
  }
}

TEST(ParseQuizResult, AVersion1FileIsStillReadWithoutTheNewFields) {
  QuizResult old = testing::SampleResult();
  old.formatVersion = 1;
  const QByteArray json = ResultJson(old);
  EXPECT_FALSE(json.contains("runId"));
  EXPECT_FALSE(json.contains("askedUnits"));
  const auto parsed = ParseQuizResult(json);
  ASSERT_TRUE(std::holds_alternative<QuizResult>(parsed)) << std::get<ParseFailure>(parsed).reason;
  const QuizResult &read = std::get<QuizResult>(parsed);
  EXPECT_EQ(read.formatVersion, 1);
  EXPECT_EQ(read.runId, "");
  EXPECT_EQ(read.tasks[11].typed, (std::vector<std::string>{"8", "13", "44"}));
  EXPECT_TRUE(read.tasks[11].askedUnits.empty());
}

TEST(ReadResultFile, AFileTooLargeOrMissingIsRefusedWithoutReadingIt) {
  TempFolder folder;
  const fs::path big = folder.path() / "velika.json";
  std::ofstream(big) << std::string(kMaxResultFileBytes + 1, ' ');
  EXPECT_EQ(std::get<ParseFailure>(ReadResultFile(big)).reason, "Datoteka je prevelika, da bi bila rezultat.");
  EXPECT_EQ(std::get<ParseFailure>(ReadResultFile(folder.path() / "ni.json")).reason, "Datoteke ni mogoče prebrati.");
}

} // namespace
} // namespace kalvero::results
