// SPDX-License-Identifier: MIT
// kalvero-razred's class-test commands: --new-test, --key and --paper as
// its command line reads them, their files, messages and statuses.

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "class_test_command_line.h"
#include "class_test_definition.h"
#include "class_test_teacher.h"
#include "number_formats.h"
#include "row_names.h"
#include "run_program.h"
#include "sample_definition.h"

namespace kalvero {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TemporaryDirectory;

using testing::Teacher;

struct CommandRun {
  int status;
  std::string out;
  std::string err;
};

ParsedCommandLine Parsed(const std::vector<std::string> &arguments) {
  return ParseCommandLine(ClassViewCommandLineForm(QStringLiteral("0.1.0")), arguments);
}

// As the program runs them: its one parser, then the command.
CommandRun RunCommand(const std::vector<std::string> &arguments, const ClassTestContext &context) {
  const ParsedCommandLine line = Parsed(arguments);
  if (!line.run) return {ExitCode(line.exitStatus), "", line.output.toStdString()};
  std::ostringstream out;
  std::ostringstream err;
  const ExitStatus status = RunTestCommand(line, context, out, err);
  return {ExitCode(status), out.str(), err.str()};
}

mode_t ModeOf(const fs::path &path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

uid_t OwnerOf(const fs::path &path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return status.st_uid;
}

std::string TextOf(const fs::path &pdf) {
  const auto run = testing::RunProgram({"pdftotext", "-layout", pdf.string(), "-"});
  EXPECT_TRUE(run.started) << "pdftotext is missing: scripts/install-deps.sh installs poppler-utils";
  return run.output;
}

// ---- --new-test ----

TEST(NewTest, WritesTheDefinitionAndTellsTheCode) {
  const TemporaryDirectory folder;
  const CommandRun run = RunCommand({"--new-test", "--minutes", "30", "--extra-time-group", "dodatni-cas",
                                     "--extra-time-factor", "1,5", "--grades=50,62,76,88", folder.path().string()},
                                    Teacher(OwnerOf(folder.path())));
  const fs::path file = folder.path() / "kalvero-preizkus.json";
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, "Preizkus je zapisan v " + file.string() +
                         ".\nKoda za tablo: 345-678D\nČas reševanja: 30 min; skupina dodatni-cas ima 1,5-krat toliko "
                         "časa.\n");
  // kFullJson, signed with her key.
  EXPECT_EQ(ReadFile(file), testing::kSignedFullJson);
  EXPECT_EQ(ModeOf(file), 0644u);
  const DefinitionReading reading = ReadTestDefinition(folder.path(), testing::SystemFolderTrust(folder.path()));
  EXPECT_EQ(reading.problem, DefinitionProblem::None);
  ASSERT_TRUE(reading.signedBy);
  EXPECT_EQ(PublicKeyText(*reading.signedBy), testing::kTeacherPublicKey);
}

TEST(NewTest, WithoutOptionsNoLimitAndTheDefaultGrades) {
  const TemporaryDirectory folder;
  const CommandRun run = RunCommand({"--new-test", folder.path().string()}, Teacher(OwnerOf(folder.path())));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "Preizkus je zapisan v " + (folder.path() / "kalvero-preizkus.json").string() +
                         ".\nKoda za tablo: 345-678D\n");
  const DefinitionReading reading = ReadTestDefinition(folder.path(), testing::SystemFolderTrust(folder.path()));
  ASSERT_EQ(reading.problem, DefinitionProblem::None);
  EXPECT_FALSE(reading.definition.minutes);
  EXPECT_FALSE(reading.definition.extraTime);
  EXPECT_EQ(reading.definition.gradeLimits, GradeLimits{});
}

TEST(NewTest, NeverOverAnExistingTest) {
  const TemporaryDirectory folder;
  const ClassTestContext teacher = Teacher(OwnerOf(folder.path()));
  ASSERT_EQ(RunCommand({"--new-test", "--minutes", "20", folder.path().string()}, teacher).status, 0);
  const std::string first = ReadFile(folder.path() / "kalvero-preizkus.json");
  const CommandRun again = RunCommand({"--new-test", folder.path().string()}, teacher);
  EXPECT_EQ(again.status, 1);
  EXPECT_EQ(again.out, "");
  EXPECT_EQ(again.err, "kalvero-razred: v mapi " + folder.path().string() +
                           " že je preizkus (kalvero-preizkus.json). Starega najprej umaknite; novega čezenj ne "
                           "zapišem.\n");
  EXPECT_EQ(ReadFile(folder.path() / "kalvero-preizkus.json"), first);
}

// The pupils' quizzes would refuse a definition its folder's owner did not
// write, so none is written.
TEST(NewTest, OnlyInTheTeachersOwnFolder) {
  const TemporaryDirectory folder;
  const uid_t owner = OwnerOf(folder.path());
  std::string ownerName = std::to_string(owner);
  if (const passwd *entry = ::getpwuid(owner)) ownerName = entry->pw_name;
  const CommandRun run = RunCommand({"--new-test", folder.path().string()}, Teacher(owner + 4001));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "kalvero-razred: mapa " + folder.path().string() + " ni vaša (njen lastnik je " + ownerName +
                         "), zato bi kvizi učencev preizkus zavrnili. Preizkus naj naredi lastnik mape.\n");
  EXPECT_FALSE(fs::exists(folder.path() / "kalvero-preizkus.json"));
}

// A pupil may have put a file there first: the teacher is told whose it is.
TEST(NewTest, AnOldTestOfAnotherAccountIsNamed) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving the old file to another account (chown) needs root";
  const TemporaryDirectory folder;
  const fs::path file = folder.path() / "kalvero-preizkus.json";
  testing::WriteFile(file, testing::kFullJson);
  ASSERT_EQ(::chown(file.c_str(), 4001, 4001), 0);
  const CommandRun run = RunCommand({"--new-test", folder.path().string()}, Teacher(0));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "kalvero-razred: v mapi " + folder.path().string() +
                         " že je preizkus (kalvero-preizkus.json, zapisal ga je uporabnik 4001, ne vi). Starega "
                         "najprej umaknite; novega čezenj ne zapišem.\n");
  EXPECT_EQ(ReadFile(file), testing::kFullJson);
}

TEST(NewTest, AMissingFolder) {
  const TemporaryDirectory scratch;
  const fs::path missing = scratch.path() / "ni";
  const CommandRun run = RunCommand({"--new-test", missing.string()}, Teacher(0));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "kalvero-razred: mape z rezultati " + missing.string() + " ni mogoče odpreti: " +
                         std::make_error_code(std::errc::no_such_file_or_directory).message() + ".\n");
}

// ---- --teacher-key ----

// The pair is made on first use and kept: the same key every time, its
// secret for the teacher's eyes alone whatever the umask.
TEST(TeacherKey, MadeOnceAndPrintedTheSame) {
  const TemporaryDirectory scratch;
  ClassTestContext teacher = Teacher(0);
  teacher.keyFolder = scratch.path() / "data" / "kalvero-razred";
  const mode_t previous = ::umask(0);
  const CommandRun first = RunCommand({"--teacher-key"}, teacher);
  ::umask(previous);
  const CommandRun second = RunCommand({"--teacher-key"}, teacher);
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.err, "");
  EXPECT_EQ(first.out.size(), 45u) << first.out; // 44 characters of base64 and the line's end
  EXPECT_EQ(first.out.back(), '\n');
  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(second.out, first.out);
  const fs::path secret = teacher.keyFolder / "skrivni-kljuc-preizkusov";
  EXPECT_EQ(ModeOf(secret), 0600u);
  EXPECT_EQ(ModeOf(teacher.keyFolder), 0700u);
  EXPECT_EQ(ReadFile(secret).size(), 45u);
  // What --new-test then signs with is that key.
  const TemporaryDirectory folder;
  ASSERT_EQ(RunCommand({"--new-test", folder.path().string()}, teacher).status, 0);
  const DefinitionReading reading = ParseTestDefinition(ReadFile(folder.path() / "kalvero-preizkus.json"));
  ASSERT_TRUE(reading.signedBy);
  EXPECT_EQ(PublicKeyText(*reading.signedBy) + "\n", first.out);
}

TEST(TeacherKey, AnExistingKeyIsPrinted) {
  const CommandRun run = RunCommand({"--teacher-key"}, Teacher(0));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, std::string(testing::kTeacherPublicKey) + "\n");
}

TEST(TeacherKey, AFileThatHoldsNoKey) {
  const TemporaryDirectory scratch;
  ClassTestContext teacher = Teacher(0);
  teacher.keyFolder = scratch.path();
  testing::WriteFile(scratch.path() / "skrivni-kljuc-preizkusov", "to ni ključ\n");
  const CommandRun run = RunCommand({"--teacher-key"}, teacher);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "kalvero-razred: vašega ključa za podpis preizkusov " +
                         (scratch.path() / "skrivni-kljuc-preizkusov").string() +
                         " ni mogoče prebrati: datoteka ne drži ključa. Umaknite jo; program naredi nov ključ.\n");
}

// ---- arguments it cannot use ----

const std::string kUsage =
    "Uporaba: kalvero-razred --new-test [--minutes N] [--extra-time-group SKUPINA --extra-time-factor F]\n"
    "                        [--grades 45,64,78,90] MAPA\n"
    "         kalvero-razred --key KODA DATOTEKA.pdf [--minutes N] [--grades 45,64,78,90]\n"
    "         kalvero-razred --paper KODA DATOTEKA.pdf [--minutes N] [--grades 45,64,78,90]\n"
    "         kalvero-razred --teacher-key\n";

struct BadArgumentsCase {
  const char *name;
  std::vector<std::string> arguments;
  std::string err;
};
void PrintTo(const BadArgumentsCase &c, std::ostream *os) { *os << c.name; }

const std::string kHelp = "Pomoč: kalvero-razred --help\n";
const std::string kGradesMessage = "kalvero-razred: --grades potrebuje štiri naraščajoča cela števila od 0 do 100, "
                                   "ločena z vejicami (na primer 45,64,78,90), ne »";
const std::string kFactorMessage =
    "kalvero-razred: --extra-time-factor mora biti število, večje od 1 in največ 4 (na primer 1.5), ne »";

const BadArgumentsCase kBadArguments[] = {
    {"NoFolder", {"--new-test"}, kUsage},
    {"EmptyFolder", {"--new-test", ""}, kUsage},
    {"TwoFolders", {"--new-test", "a", "b"}, kUsage},
    {"UnknownOption", {"--new-test", "--minute", "30", "d"}, "kalvero-razred: neznana možnost »--minute«\n" + kHelp},
    {"MinutesWithoutValue",
     {"--new-test", "d", "--minutes"},
     "kalvero-razred: možnosti »--minutes« manjka vrednost <N>\n" + kHelp},
    {"MinutesNotANumber",
     {"--new-test", "--minutes", "pol ure", "d"},
     "kalvero-razred: --minutes mora biti celo število minut od 1 do 600, ne »pol ure«.\n"},
    {"ZeroMinutes",
     {"--new-test", "--minutes=0", "d"},
     "kalvero-razred: --minutes mora biti celo število minut od 1 do 600, ne »0«.\n"},
    {"TooManyMinutes",
     {"--new-test", "--minutes", "601", "d"},
     "kalvero-razred: --minutes mora biti celo število minut od 1 do 600, ne »601«.\n"},
    {"GroupWithoutFactor",
     {"--new-test", "--minutes", "30", "--extra-time-group", "dc", "d"},
     "kalvero-razred: --extra-time-group in --extra-time-factor gresta skupaj.\n"},
    {"FactorWithoutGroup",
     {"--new-test", "--minutes", "30", "--extra-time-factor", "2", "d"},
     "kalvero-razred: --extra-time-group in --extra-time-factor gresta skupaj.\n"},
    {"ExtraTimeWithoutALimit",
     {"--new-test", "--extra-time-group", "dc", "--extra-time-factor", "2", "d"},
     "kalvero-razred: dodatni čas potrebuje časovno omejitev (--minutes).\n"},
    {"FactorOne", {"--new-test", "--extra-time-factor", "1", "d"}, kFactorMessage + "1«.\n"},
    {"FactorText", {"--new-test", "--extra-time-factor", "dvakrat", "d"}, kFactorMessage + "dvakrat«.\n"},
    {"BadGroup",
     {"--new-test", "--extra-time-group", "a;rm -rf", "d"},
     "kalvero-razred: --extra-time-group mora biti ime skupine, ne »a;rm -rf«.\n"},
    {"ThreeGrades", {"--new-test", "--grades", "45,64,78", "d"}, kGradesMessage + "45,64,78«.\n"},
    {"GradesDown", {"--new-test", "--grades", "90,78,64,45", "d"}, kGradesMessage + "90,78,64,45«.\n"},
    {"GradesWithBlanks", {"--new-test", "--grades", "45, 64, 78, 90", "d"}, kGradesMessage + "45, 64, 78, 90«.\n"},
    {"GradeAboveHundred", {"--new-test", "--grades", "45,64,78,101", "d"}, kGradesMessage + "45,64,78,101«.\n"},
    {"ExtraTimeOnAKey",
     {"--key", "345-678D", "k.pdf", "--extra-time-group", "dc"},
     "kalvero-razred: --extra-time-group velja le z --new-test.\n"},
    {"KeyWithoutFile", {"--key", "345-678D"}, kUsage},
    {"MistypedCode",
     {"--key", "345-678E", "k.pdf"},
     "kalvero-razred: Koda preizkusa »345-678E« ni pravilna: zadnji, kontrolni znak se ne ujema. Preverite, ali ste "
     "jo prav prepisali.\n"},
    {"ControlCharactersInAnOption",
     {"--new-test", "--\x1b]0;x\a", "d"},
     "kalvero-razred: neznana možnost »--?]0;x?«\n" + kHelp},
    {"AnOptionWithoutItsCommand",
     {"--minutes", "30", "d"},
     "kalvero-razred: --minutes, --grades in --extra-time-* veljajo le z --new-test, --key ali --paper.\n"},
    {"TwoCommands", {"--new-test", "--key", "345-678D", "d"}, kUsage},
    {"AnExportWithATest",
     {"--new-test", "--csv", "d"},
     "kalvero-razred: --csv ne gre skupaj z --new-test, --key, --paper ali --teacher-key.\n"},
    {"ATeacherKeyWithAFolder", {"--teacher-key", "d"}, kUsage},
    {"ATeacherKeyWithATest", {"--teacher-key", "--new-test", "d"}, kUsage},
    {"ATeacherKeyWithMinutes",
     {"--teacher-key", "--minutes", "30"},
     "kalvero-razred: --minutes in --grades ne gresta skupaj s --teacher-key.\n"},
};

class BadArguments : public ::testing::TestWithParam<BadArgumentsCase> {};

TEST_P(BadArguments, StatusTwoAndWhy) {
  const TemporaryDirectory scratch;
  const fs::path current = fs::current_path();
  fs::current_path(scratch.path()); // nothing may be written, not even here
  const CommandRun run = RunCommand(GetParam().arguments, Teacher(0));
  const std::set<std::string> left = testing::Listing(scratch.path());
  fs::current_path(current);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, GetParam().err);
  EXPECT_TRUE(left.empty());
}

INSTANTIATE_TEST_SUITE_P(Arguments, BadArguments, ::testing::ValuesIn(kBadArguments), testing::RowName());

TEST(AsksForTestCommand, TheCommandsAndTheirOptions) {
  EXPECT_TRUE(AsksForTestCommand(Parsed({"--new-test", "d"})));
  EXPECT_TRUE(AsksForTestCommand(Parsed({"--key", "345-678D", "k.pdf"})));
  EXPECT_TRUE(AsksForTestCommand(Parsed({"x", "--paper", "345-678D"})));
  EXPECT_TRUE(AsksForTestCommand(Parsed({"--minutes", "30", "d"})));
  EXPECT_FALSE(AsksForTestCommand(Parsed({})));
  EXPECT_FALSE(AsksForTestCommand(Parsed({"--csv", "d"})));
  EXPECT_FALSE(AsksForTestCommand(Parsed({"--tree", "d"})));
}

// ---- --key and --paper ----

TEST(Key, TheAnswersForTheTeachersEyesOnly) {
  const TemporaryDirectory folder;
  const fs::path file = folder.path() / "rešitve.pdf";
  const CommandRun run = RunCommand({"--key", "345 678 d", file.string(), "--minutes", "30"}, Teacher(0));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "Rešitve preizkusa 345-678D so v " + file.string() + ".\n");
  EXPECT_EQ(ModeOf(file), 0600u);
  const std::string text = TextOf(file);
  for (const char *expected : {"Pretvorbe merskih enot: rešitve", "Preizkus 345-678D", "175 dm = 17500 mm",
                               "44184 s = 12 h 16 min 24 s", "Čas reševanja: 30 min", "Zadostno(2) od 5,62 t (45 %)"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;
  }
}

TEST(Paper, TheQuestionsForEveryone) {
  const TemporaryDirectory folder;
  const fs::path file = folder.path() / "papir.pdf";
  const CommandRun run = RunCommand({"--paper", "345-678D", file.string(), "--grades", "50,62,76,88"}, Teacher(0));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "Preizkus 345-678D za reševanje na papirju je v " + file.string() + ".\n");
  EXPECT_EQ(ModeOf(file), 0644u);
  const std::string text = TextOf(file);
  for (const char *expected : {"Preizkus 345-678D", "Ime, priimek in razred:", "175 dm = ____________ mm",
                               "44184 s = ____ h ____ min ____ s", "Zadostno(2) od 6,25 t (50 %)"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;
  }
}

// As a teacher types it: a file name in the current folder.
TEST(Paper, ARelativeFileName) {
  const TemporaryDirectory folder;
  const fs::path current = fs::current_path();
  fs::current_path(folder.path());
  const CommandRun run = RunCommand({"--paper", "ACD-EFHF", "papir.pdf"}, Teacher(0));
  fs::current_path(current);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "Preizkus ACD-EFHF za reševanje na papirju je v papir.pdf.\n");
  EXPECT_NE(TextOf(folder.path() / "papir.pdf").find("72,28 dm = ____________ m"), std::string::npos);
}

TEST(Paper, NeverOverAnExistingFile) {
  const TemporaryDirectory folder;
  const fs::path file = folder.path() / "papir.pdf";
  testing::WriteFile(file, "moje");
  const CommandRun run = RunCommand({"--paper", "345-678D", file.string()}, Teacher(0));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "kalvero-razred: datoteka " + file.string() + " že obstaja; izberite drugo ime.\n");
  EXPECT_EQ(ReadFile(file), "moje");
}

TEST(Key, IntoAFolderThatIsMissing) {
  const TemporaryDirectory folder;
  const fs::path file = folder.path() / "ni" / "k.pdf";
  const CommandRun run = RunCommand({"--key", "345-678D", file.string()}, Teacher(0));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "kalvero-razred: datoteke " + file.string() + " ni mogoče zapisati: " +
                         std::make_error_code(std::errc::no_such_file_or_directory).message() + ".\n");
}

// The system's context: this account and a time with its zone.
TEST(SystemClassTestContext, ThisAccountNow) {
  const ClassTestContext context = SystemClassTestContext(testing::kSlovenian);
  EXPECT_EQ(context.uid, ::geteuid());
  EXPECT_FALSE(context.account.empty());
  EXPECT_TRUE(IsIsoDateTimeWithZone(context.created)) << context.created;
  EXPECT_GE(context.now.date.year, 2024);
}

} // namespace
} // namespace kalvero
