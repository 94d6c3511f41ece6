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

// What one run leaves behind. The two streams stay apart, so a test can require that a refusal
// leaves out empty and a success leaves err empty.
struct CommandRun {
  int status;
  std::string out;
  std::string err;
};

// Goes through the form built by ClassViewCommandLineForm, so unknown options and missing values
// are refused by the parser itself and the cases below can hold its exact wording.
ParsedCommandLine Parsed(const std::vector<std::string> &arguments) {
  return ParseCommandLine(ClassViewCommandLineForm(QStringLiteral("0.1.0")), arguments);
}

// As the program runs them: its one parser, then the command.
CommandRun RunCommand(const std::vector<std::string> &arguments, const ClassTestContext &context) {
  const ParsedCommandLine line = Parsed(arguments);
  // When the parser ends the run itself, the command is never called. The parser's output is filed
  // under err whatever its status, which is where the cases for an unknown option or a missing
  // value look for it.
  if (!line.run) return {ExitCode(line.exitStatus), "", line.output.toStdString()};
  std::ostringstream out;
  std::ostringstream err;
  const ExitStatus status = RunTestCommand(line, context, out, err);
  return {ExitCode(status), out.str(), err.str()};
}

// The mask drops the file type bits that stat puts in the same field and keeps the permissions
// with setuid, setgid and sticky, so a plain 0644 file compares equal to 0644u. A failed stat is
// recorded with EXPECT, because ASSERT cannot be used in a function that returns a value, and the
// zeroed struct then gives 0.
mode_t ModeOf(const fs::path &path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

// A failed stat gives 0 after its recorded failure, which is also root's uid, so look for that
// failure before believing the number.
uid_t OwnerOf(const fs::path &path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return status.st_uid;
}

// Reads the PDF back through an external program: -layout keeps words that share a line together,
// and the final "-" sends the text to standard output instead of a file. A machine without
// pdftotext fails these tests, it does not skip them.
std::string TextOf(const fs::path &pdf) {
  const auto run = testing::RunProgram({"pdftotext", "-layout", pdf.string(), "-"});
  EXPECT_TRUE(run.started) << "pdftotext is missing: scripts/install-deps.sh installs poppler-utils";
  return run.output;
}

// ---- --new-test ----

TEST(NewTest, WritesTheDefinitionAndTellsTheCode) {
  const TemporaryDirectory folder;
  // Both ways of giving a value are used here, "--minutes 30" and "--grades=50,62,76,88", and the
  // factor has a decimal comma; TeachersFolder below types 1.5 with a point. The context carries
  // the folder's real owner as its uid, so the ownership check passes whichever account runs the
  // tests.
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
  // Other accounts must be able to read the definition, since the pupils' quizzes take it from
  // this folder, but only its owner may write to it.
  EXPECT_EQ(ModeOf(file), 0644u);
  // Equal bytes are not enough: the file must also pass the reader with its check of the folder,
  // and the signature found in it must belong to the teacher's public key. signedBy is asserted
  // first because it is dereferenced on the next line.
  const DefinitionReading reading = ReadTestDefinition(folder.path(), testing::SystemFolderTrust(folder.path()));
  EXPECT_EQ(reading.problem, DefinitionProblem::None);
  ASSERT_TRUE(reading.signedBy);
  EXPECT_EQ(PublicKeyText(*reading.signedBy), testing::kTeacherPublicKey);
}

TEST(NewTest, WithoutOptionsNoLimitAndTheDefaultGrades) {
  const TemporaryDirectory folder;
  // The code is 345-678D here as well, so it does not depend on the options. The line about time
  // is left out altogether when there is no limit.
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
  // The first test has a limit of 20 minutes and the second call asks for none, so an overwrite
  // would change the text compared at the end.
  ASSERT_EQ(RunCommand({"--new-test", "--minutes", "20", folder.path().string()}, teacher).status, 0);
  const std::string first = ReadFile(folder.path() / "kalvero-preizkus.json");
  const CommandRun again = RunCommand({"--new-test", folder.path().string()}, teacher);
  EXPECT_EQ(again.status, 1);
  EXPECT_EQ(again.out, "");
  EXPECT_EQ(again.err, "kalvero-razred: v mapi " + folder.path().string() +
                           " že je preizkus (kalvero-preizkus.json). Starega najprej zaključite (--retire-test); "
                           "novega čezenj ne zapišem.\n");
  EXPECT_EQ(ReadFile(folder.path() / "kalvero-preizkus.json"), first);
}

// The pupils' quizzes would refuse a definition its folder's owner did not
// write, so none is written.
TEST(NewTest, OnlyInTheTeachersOwnFolder) {
  const TemporaryDirectory folder;
  const uid_t owner = OwnerOf(folder.path());
  std::string ownerName = std::to_string(owner);
  // The message names an account where the system has a name for the uid and otherwise shows the
  // number, so the expected text is built the same way.
  if (const passwd *entry = ::getpwuid(owner)) ownerName = entry->pw_name;
  // Only the uid in the context is shifted; the folder still belongs to whoever runs the test.
  // Adding to the real owner guarantees a different account, and no root rights are needed for it.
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
  // The test gets this far only as root, so uid 0 owns the folder and the ownership check passes.
  // What stops the command is the old file. As that file belongs to somebody else, the message
  // does not suggest --retire-test, which serves only the teacher who made the test.
  const CommandRun run = RunCommand({"--new-test", folder.path().string()}, Teacher(0));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "kalvero-razred: v mapi " + folder.path().string() +
                         " že je preizkus (kalvero-preizkus.json, zapisal ga je uporabnik 4001, ne vi). Starega "
                         "najprej umaknite; novega čezenj ne zapišem.\n");
  EXPECT_EQ(ReadFile(file), testing::kFullJson);
}

TEST(NewTest, AMissingFolder) {
  const TemporaryDirectory scratch;
  // The folder is named but never made. The system's own text for the error is taken from the
  // error code, so the expectation does not depend on how the C library words it.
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
  // Neither "data" nor the folder inside it exists yet, so the command has to make the whole path
  // before it can write the key.
  teacher.keyFolder = scratch.path() / "data" / "kalvero-razred";
  // With a umask of 0 nothing is taken away from the modes the program asks for, so the 0600 and
  // 0700 below must come from the program itself. The umask belongs to the whole process and is
  // put back right after the one call that creates the files.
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
  // The text is parsed directly, without the checks of folder and owner, because only the
  // signature inside it matters here. The printed key ends its line, hence the added newline in
  // the comparison.
  const DefinitionReading reading = ParseTestDefinition(ReadFile(folder.path() / "kalvero-preizkus.json"));
  ASSERT_TRUE(reading.signedBy);
  EXPECT_EQ(PublicKeyText(*reading.signedBy) + "\n", first.out);
}

TEST(TeacherKey, AnExistingKeyIsPrinted) {
  // The context from Teacher already has a key, so the command must print that one and not make
  // another.
  const CommandRun run = RunCommand({"--teacher-key"}, Teacher(0));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, std::string(testing::kTeacherPublicKey) + "\n");
}

TEST(TeacherKey, AFileThatHoldsNoKey) {
  const TemporaryDirectory scratch;
  ClassTestContext teacher = Teacher(0);
  teacher.keyFolder = scratch.path();
  testing::WriteFile(scratch.path() / "skrivni-kljuc-preizkusov", "to ni ključ\n");
  // A file of the right name without a key in it is an error and not a reason to make a new pair
  // at once. The teacher has to move it away first, since a new key would not match the tests
  // signed with the old one.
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
    "         kalvero-razred --key KODA DATOTEKA.pdf [--results-dir MAPA]\n"
    "         kalvero-razred --paper KODA DATOTEKA.pdf [--results-dir MAPA]\n"
    "         kalvero-razred --retire-test MAPA\n"
    "         kalvero-razred --teacher-key\n";

// One row of arguments with the whole text expected on the error stream. The status is not a field
// because each row must end with 2.
struct BadArgumentsCase {
  const char *name;
  std::vector<std::string> arguments;
  std::string err;
};
// GoogleTest finds this by argument-dependent lookup and uses it to show a row. Without it a row
// would be shown as raw bytes.
void PrintTo(const BadArgumentsCase &c, std::ostream *os) { *os << c.name; }

// Ends the refusals that come from the parser itself: an unknown option or a missing value. The
// command's own checks give their reason without this line.
const std::string kHelp = "Pomoč: kalvero-razred --help\n";
// Stops after the opening quotation mark, so that a row can add the value as typed and the closing
// mark: kGradesMessage + "45,64,78«.\n".
const std::string kGradesMessage = "kalvero-razred: --grades potrebuje štiri naraščajoča cela števila od 0 do 100, "
                                   "ločena z vejicami (na primer 45,64,78,90), ne »";
// Starts with a semicolon because it continues a sentence such as "--minutes velja le z
// --new-test".
const std::string kOwnTerms =
    "; rešitve in preizkus na papirju vzamejo čas in meje ocen iz preizkusa v mapi z rezultati.\n";
// The range is open below and closed above: 1 itself is refused, as extra time by a factor of 1
// would be no extra time, while 4 is still named as allowed.
const std::string kFactorMessage =
    "kalvero-razred: --extra-time-factor mora biti število, večje od 1 in največ 4 (na primer 1,5 ali 1.5), ne »";

// The rows also fix the order of the checks. "--extra-time-factor 1" has neither a group nor a
// limit, yet the complaint is about the factor, so single values are judged before combinations.
// Minutes are tried just outside their range, at 0 and 601. Control characters in a typed option
// come back as "?", so they cannot steer the terminal. The strings used here are built at start-up
// in the order of their definitions and must stay above the table.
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
     "kalvero-razred: --extra-time-group velja le z --new-test" + kOwnTerms},
    // The key and the paper version print the test's own terms, never typed ones.
    {"MinutesOnAKey",
     {"--key", "345-678D", "k.pdf", "--minutes", "30"},
     "kalvero-razred: --minutes velja le z --new-test" + kOwnTerms},
    {"GradesOnAPaper",
     {"--paper", "345-678D", "p.pdf", "--grades", "50,62,76,88"},
     "kalvero-razred: --grades velja le z --new-test" + kOwnTerms},
    {"AResultsFolderWithoutASheet",
     {"--new-test", "--results-dir", "d", "d"},
     "kalvero-razred: --results-dir velja le z --key ali --paper.\n"},
    {"AResultsFolderAlone", {"--results-dir", "d"}, "kalvero-razred: --results-dir velja le z --key ali --paper.\n"},
    // A group no account can be in would grant nobody the extra time.
    {"UnknownGroup",
     {"--new-test", "--minutes", "30", "--extra-time-group", "ni-te-skupine", "--extra-time-factor", "2", "d"},
     "kalvero-razred: skupine »ni-te-skupine« v tem sistemu ni; --extra-time-group mora biti obstoječa skupina "
     "Unix.\n"},
    {"RetireWithoutFolder", {"--retire-test"}, kUsage},
    {"RetireWithTwoFolders", {"--retire-test", "a", "b"}, kUsage},
    {"RetireWithMinutes",
     {"--retire-test", "--minutes", "30", "d"},
     "kalvero-razred: --minutes velja le z --new-test" + kOwnTerms},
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
     "kalvero-razred: --minutes, --grades in --extra-time-* veljajo le z --new-test.\n"},
    {"TwoCommands", {"--new-test", "--key", "345-678D", "d"}, kUsage},
    {"RetireAndNew", {"--new-test", "--retire-test", "d"}, kUsage},
    {"AnExportWithATest",
     {"--new-test", "--csv", "d"},
     "kalvero-razred: --csv ne gre skupaj z --new-test, --key, --paper, --retire-test ali --teacher-key.\n"},
    {"AQuestionsExportWithATest",
     {"--retire-test", "--questions-csv", "d"},
     "kalvero-razred: --questions-csv ne gre skupaj z --new-test, --key, --paper, --retire-test ali --teacher-key.\n"},
    {"ATeacherKeyWithAFolder", {"--teacher-key", "d"}, kUsage},
    {"ATeacherKeyWithATest", {"--teacher-key", "--new-test", "d"}, kUsage},
    {"ATeacherKeyWithMinutes",
     {"--teacher-key", "--minutes", "30"},
     "kalvero-razred: --minutes in --grades ne gresta skupaj s --teacher-key.\n"},
};

class BadArguments : public ::testing::TestWithParam<BadArgumentsCase> {};

// Arguments such as "d" and "k.pdf" are relative, so the test moves into an empty folder where a
// stray file would be seen. The current folder belongs to the whole process: the listing is taken
// first, then the old folder is restored before any expectation and before the scratch folder goes
// away.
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

// Options that belong to a test command count even without one: "--minutes 30 d" and
// "--results-dir d" are true, so they reach RunTestCommand and get its explanation. The question
// is only whether such an option is present, so its place among the arguments and a missing file
// name make no difference. No arguments, --csv and --tree are left to the rest of the program.
TEST(AsksForTestCommand, TheCommandsAndTheirOptions) {
  EXPECT_TRUE(AsksForTestCommand(Parsed({"--new-test", "d"})));
  EXPECT_TRUE(AsksForTestCommand(Parsed({"--key", "345-678D", "k.pdf"})));
  EXPECT_TRUE(AsksForTestCommand(Parsed({"x", "--paper", "345-678D"})));
  EXPECT_TRUE(AsksForTestCommand(Parsed({"--minutes", "30", "d"})));
  EXPECT_TRUE(AsksForTestCommand(Parsed({"--retire-test", "d"})));
  EXPECT_TRUE(AsksForTestCommand(Parsed({"--results-dir", "d"})));
  EXPECT_FALSE(AsksForTestCommand(Parsed({})));
  EXPECT_FALSE(AsksForTestCommand(Parsed({"--csv", "d"})));
  EXPECT_FALSE(AsksForTestCommand(Parsed({"--tree", "d"})));
}

// ---- --key and --paper ----

// A folder of the teacher's with the full test in it, made as the teacher
// makes it: 345-678D, 30 minutes, half as much again for dodatni-cas, the
// limits 50, 62, 76, 88.
struct TeachersFolder {
  TemporaryDirectory folder;
  // Its initializer reads the member above, and members are initialized in the order of their
  // declaration, so folder must stay first. The constructor's body can then use both.
  ClassTestContext teacher = Teacher(OwnerOf(folder.path()));
  TeachersFolder() {
    const CommandRun made =
        RunCommand({"--new-test", "--minutes", "30", "--extra-time-group", "dodatni-cas", "--extra-time-factor", "1.5",
                    "--grades", "50,62,76,88", folder.path().string()},
                   teacher);
    // ASSERT cannot be used in a constructor, so a failure is recorded here and the test goes on;
    // read this message first when several expectations fail together.
    EXPECT_EQ(made.status, 0) << made.err;
  }
  fs::path path() const { return folder.path(); }
};

TEST(Key, TheTeachersOwnTestWithItsLimitsAndTime) {
  const TeachersFolder teachers;
  // The name has a letter outside ASCII on purpose of coverage: it must come back unchanged in the
  // message and on the disk. The code is typed with blanks and a small letter and is printed in
  // its usual form, 345-678D.
  const fs::path file = teachers.path() / "rešitve.pdf";
  const CommandRun run =
      RunCommand({"--key", "345 678 d", file.string(), "--results-dir", teachers.path().string()}, teachers.teacher);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "Rešitve preizkusa 345-678D so v " + file.string() + ".\n");
  // The answers are for the teacher alone. The paper version holds none and is made with 0644 in
  // the next test.
  EXPECT_EQ(ModeOf(file), 0600u);
  const std::string text = TextOf(file);
  // The figures follow from the test's own terms: 30 min times 1,5 is 45 min, and with 12,5 points
  // in all, 50 % is 6,25 and 88 % is 11,00. The time is 12 h (43200 s), 16 min (960 s) and 24 s,
  // together 44184 s.
  for (const char *expected :
       {"Pretvorbe merskih enot: rešitve", "Preizkus 345-678D", "175 dm = 17500 mm", "44184 s = 12 h 16 min 24 s",
        "Čas reševanja: 30 min; skupina dodatni-cas ima 1,5-krat toliko časa (45 min)", "Zadostno(2) od 6,25 t (50 %)",
        "Odlicno(5) od 11,00 t (88 %)"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;
  }
}

// Without --results-dir the folder is the settings' (results/folder).
TEST(Paper, FromTheSettingsFolder) {
  const TeachersFolder teachers;
  // A copy, because the fixture is const and only this test sets the settings' folder.
  ClassTestContext teacher = teachers.teacher;
  teacher.resultsFolder = teachers.path();
  const fs::path file = teachers.path() / "papir.pdf";
  const CommandRun run = RunCommand({"--paper", "345-678D", file.string()}, teacher);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "Preizkus 345-678D za reševanje na papirju je v " + file.string() + ".\n");
  EXPECT_EQ(ModeOf(file), 0644u);
  const std::string text = TextOf(file);
  // The same two questions as in the key, now with blanks where the answers were, so the code
  // leads to one test in both forms. The limits and the extra time are printed here too.
  for (const char *expected :
       {"Preizkus 345-678D", "Ime, priimek in razred:", "175 dm = ____________ mm", "44184 s = ____ h ____ min ____ s",
        "Čas reševanja: 30 min; skupina dodatni-cas ima 1,5-krat toliko časa (45 min)",
        "Zadostno(2) od 6,25 t (50 %)"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;
  }
}

// Who asks, where, and for which code: only the teacher who made the
// folder's test gets its key or paper version, never from a bare code.
enum class Asker { Teacher, Pupil, TeachersNameOtherAccount };
// TheTest is the fixture's folder, Empty a second one without a definition, Unsigned the fixture's
// folder with its definition written again without a signature, and None leaves --results-dir out
// of the arguments.
enum class Folder { TheTest, Empty, Unsigned, None };
// One refusal, which must read the same for --key and for --paper. The code is always given, so
// what differs is who asks and what the folder holds.
struct RefusedSheetCase {
  const char *name;
  Asker asker;
  Folder folder;
  const char *code;
  std::string err; // after "kalvero-razred: "; FOLDER and OWNER stand for the folder and its owner
};
void PrintTo(const RefusedSheetCase &c, std::ostream *os) { *os << c.name; }

// Starts with a blank because it follows a finished sentence, while kOnlyItsMaker below starts
// with a comma and continues one.
const std::string kBareCode =
    " Rešitve in preizkus na papirju dobite le za preizkus, ki ste ga naredili v tej mapi; koda sama jih ne da.\n";
const std::string kOnlyItsMaker =
    ", ne vi: njegove rešitve, preizkus na papirju in zaključek so le za učitelja, ki ga je naredil.\n";

// The first two rows differ in whom they name. A pupil reads the account name of the maker, but an
// asker who bears that same name reads the name of the owner instead, as "made by you, not you"
// would explain nothing. The code ACD-EFHF is well formed, so it is refused for not being the
// folder's and not as a typing mistake.
const RefusedSheetCase kRefusedSheets[] = {
    {"APupilsAccount", Asker::Pupil, Folder::TheTest, "345-678D",
     "Preizkus 345-678D v mapi FOLDER je naredil uporabnik mojca.kovač" + kOnlyItsMaker},
    {"TheTeachersNameOnAnotherAccount", Asker::TeachersNameOtherAccount, Folder::TheTest, "345-678D",
     "Preizkus 345-678D v mapi FOLDER je naredil uporabnik OWNER" + kOnlyItsMaker},
    {"ABareCode", Asker::Teacher, Folder::Empty, "345-678D",
     "V mapi FOLDER ni preizkusa (kalvero-preizkus.json)." + kBareCode},
    {"AnotherTestsCode", Asker::Teacher, Folder::TheTest, "ACD-EFHF",
     "Preizkus v mapi FOLDER ima kodo 345-678D." + kBareCode},
    // The teacher's name and file, but anyone could have written it.
    {"ADefinitionNotSignedWithTheTeachersKey", Asker::Teacher, Folder::Unsigned, "345-678D",
     "Preizkus v datoteki FOLDER/kalvero-preizkus.json ni podpisan z vašim ključem: njegove rešitve, preizkus na "
     "papirju in zaključek so le za učitelja, ki ga je naredil.\n"},
    {"NoFolderAtAll", Asker::Teacher, Folder::None, "345-678D",
     "mapa z rezultati ni podana: rešitve in preizkus na papirju nastanejo le iz preizkusa v mapi z rezultati "
     "(--results-dir MAPA ali nastavitev results/folder), koda sama jih ne da.\n"},
};

class RefusedSheets : public ::testing::TestWithParam<RefusedSheetCase> {};

// Puts with in place of each occurrence of what. The search goes on after the inserted text, so a
// replacement that contains what is not replaced again without end. For "a FOLDER b" and "/tmp/x"
// the match is at 2 and the search resumes at 8. what must not be empty, since an empty string is
// found at every position and the loop would not end.
std::string Replaced(std::string text, const std::string &what, const std::string &with) {
  for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += with.size())
    text.replace(at, what.size(), with);
  return text;
}

TEST_P(RefusedSheets, NeitherTheKeyNorThePaperStatusOne) {
  const RefusedSheetCase &c = GetParam();
  const TeachersFolder teachers;
  const TemporaryDirectory empty;
  fs::path folder = c.folder == Folder::Empty ? empty.path() : teachers.path();
  // Takes the definition out of the signed file and writes it back without a key. Terms, code and
  // owner stay the same, so the refusal can rest only on the missing signature.
  // WriteTestDefinition returns something that tests false when it succeeds.
  if (c.folder == Folder::Unsigned) {
    const fs::path file = folder / "kalvero-preizkus.json";
    const DefinitionReading signedOne = ParseTestDefinition(ReadFile(file));
    ASSERT_EQ(signedOne.problem, DefinitionProblem::None);
    fs::remove(file);
    ASSERT_FALSE(WriteTestDefinition(folder, signedOne.definition));
  }
  // Both other askers start as copies of the teacher and keep her key folder, so they are refused
  // for their account and not for want of a key. The pupil differs in name and uid, the namesake
  // in uid alone, which shows that the name does not decide.
  ClassTestContext asker = teachers.teacher;
  if (c.asker == Asker::Pupil) {
    asker.account = "ana.novak";
    asker.uid += 4001;
  }
  if (c.asker == Asker::TeachersNameOtherAccount) asker.uid += 4001;
  const TemporaryDirectory out;
  for (const char *command : {"--key", "--paper"}) {
    SCOPED_TRACE(command);
    // Both commands get the same file name. That works because neither may leave a file, and one
    // left by --key would fail the check at the end of its own round.
    const fs::path file = out.path() / "list.pdf";
    std::vector<std::string> arguments = {command, c.code, file.string()};
    if (c.folder != Folder::None) arguments.insert(arguments.end(), {"--results-dir", folder.string()});
    const CommandRun run = RunCommand(arguments, asker);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    std::string owner = std::to_string(OwnerOf(teachers.path()));
    if (const passwd *entry = ::getpwuid(OwnerOf(teachers.path()))) owner = entry->pw_name;
    EXPECT_EQ(run.err, "kalvero-razred: " + Replaced(Replaced(c.err, "FOLDER", folder.string()), "OWNER", owner));
    EXPECT_FALSE(fs::exists(file));
  }
}

INSTANTIATE_TEST_SUITE_P(Sheets, RefusedSheets, ::testing::ValuesIn(kRefusedSheets), testing::RowName());

// As a teacher types it: a file name in the current folder.
TEST(Paper, ARelativeFileName) {
  const TeachersFolder teachers;
  const fs::path current = fs::current_path();
  fs::current_path(teachers.path());
  // Both the file and the results folder are relative to the current folder. The message must
  // repeat the name as it was typed, not as a full path. The old folder is restored before the
  // fixture is destroyed.
  const CommandRun run = RunCommand({"--paper", "345-678D", "papir.pdf", "--results-dir", "."}, teachers.teacher);
  fs::current_path(current);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "Preizkus 345-678D za reševanje na papirju je v papir.pdf.\n");
  EXPECT_NE(TextOf(teachers.path() / "papir.pdf").find("175 dm = ____________ mm"), std::string::npos);
}

TEST(Paper, NeverOverAnExistingFile) {
  const TeachersFolder teachers;
  const fs::path file = teachers.path() / "papir.pdf";
  // Even the teacher's own file in her own folder is not replaced; its content is compared
  // afterwards to show that it was not emptied either.
  testing::WriteFile(file, "moje");
  const CommandRun run =
      RunCommand({"--paper", "345-678D", file.string(), "--results-dir", teachers.path().string()}, teachers.teacher);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "kalvero-razred: datoteka " + file.string() + " že obstaja; izberite drugo ime.\n");
  EXPECT_EQ(ReadFile(file), "moje");
}

TEST(Key, IntoAFolderThatIsMissing) {
  const TeachersFolder teachers;
  // The folder for a sheet is not made on the way, unlike the folder for the teacher's key, so a
  // mistyped path ends in an error.
  const fs::path file = teachers.path() / "ni" / "k.pdf";
  const CommandRun run =
      RunCommand({"--key", "345-678D", file.string(), "--results-dir", teachers.path().string()}, teachers.teacher);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "kalvero-razred: datoteke " + file.string() + " ni mogoče zapisati: " +
                         std::make_error_code(std::errc::no_such_file_or_directory).message() + ".\n");
}

// ---- --retire-test ----

TEST(RetireTest, MovedAsideUnderItsDateThenANewTest) {
  const TeachersFolder teachers;
  const std::string made = ReadFile(teachers.path() / "kalvero-preizkus.json");
  const CommandRun run = RunCommand({"--retire-test", teachers.path().string()}, teachers.teacher);
  // The date and minute are those of the context and not of the machine's clock, so the name can
  // be written out here.
  const fs::path aside = teachers.path() / "kalvero-preizkus-2026-12-20T08-00.json";
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, "Preizkus 345-678D je zaključen: kvizi ga ne vzamejo več, njegova datoteka je zdaj " +
                         aside.string() + ".\nV mapi lahko naredite nov preizkus.\n");
  EXPECT_EQ(testing::Listing(teachers.path()), (std::set<std::string>{"kalvero-preizkus-2026-12-20T08-00.json"}));
  // Retiring only renames: text and mode stay as they were. The reader then finds no definition
  // under the usual name, which is what lets a new test be made.
  EXPECT_EQ(ReadFile(aside), made);
  EXPECT_EQ(ModeOf(aside), 0644u);
  EXPECT_EQ(ReadTestDefinition(teachers.path(), testing::SystemFolderTrust(teachers.path())).problem,
            DefinitionProblem::Missing);

  // A new test, and it retired within the same minute: the next number, nothing replaced.
  ClassTestContext teacher = teachers.teacher;
  // Takes the place of the context's own source of numbers and gives 7, 8, 9 and so on, whatever
  // argument it gets. It is mutable because each call changes the captured counter.
  teacher.random = [next = 6](int) mutable { return ++next; };
  const CommandRun again = RunCommand({"--new-test", teachers.path().string()}, teacher);
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(ReadTestDefinition(teachers.path(), testing::SystemFolderTrust(teachers.path())).problem,
            DefinitionProblem::None);
  EXPECT_EQ(RunCommand({"--retire-test", teachers.path().string()}, teacher).status, 0);
  // The context's time has not moved, so the name for the second retired test is taken already and
  // gets "-2" before its extension. The first file is compared once more to show that it was left
  // alone.
  EXPECT_EQ(testing::Listing(teachers.path()), (std::set<std::string>{"kalvero-preizkus-2026-12-20T08-00.json",
                                                                      "kalvero-preizkus-2026-12-20T08-00-2.json"}));
  EXPECT_EQ(ReadFile(aside), made);
}

// Has no code field, unlike RefusedSheetCase, because --retire-test takes just the folder. For the
// same reason the row without a test ends without the sentence about a bare code.
struct RefusedRetireCase {
  const char *name;
  Asker asker;
  Folder folder;
  std::string err;
};
void PrintTo(const RefusedRetireCase &c, std::ostream *os) { *os << c.name; }

const RefusedRetireCase kRefusedRetires[] = {
    {"APupilsAccount", Asker::Pupil, Folder::TheTest,
     "Preizkus 345-678D v mapi FOLDER je naredil uporabnik mojca.kovač" + kOnlyItsMaker},
    {"NoTest", Asker::Teacher, Folder::Empty, "V mapi FOLDER ni preizkusa (kalvero-preizkus.json).\n"},
};

class RefusedRetires : public ::testing::TestWithParam<RefusedRetireCase> {};

TEST_P(RefusedRetires, NothingMovedStatusOne) {
  const RefusedRetireCase &c = GetParam();
  const TeachersFolder teachers;
  const TemporaryDirectory empty;
  const fs::path folder = c.folder == Folder::Empty ? empty.path() : teachers.path();
  // The listing is taken before the command and compared after it, so a definition moved aside or
  // an additional file would both show.
  const std::set<std::string> before = testing::Listing(folder);
  ClassTestContext asker = teachers.teacher;
  if (c.asker == Asker::Pupil) {
    asker.account = "ana.novak";
    asker.uid += 4001;
  }
  const CommandRun run = RunCommand({"--retire-test", folder.string()}, asker);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "kalvero-razred: " + Replaced(c.err, "FOLDER", folder.string()));
  EXPECT_EQ(testing::Listing(folder), before);
}

INSTANTIATE_TEST_SUITE_P(Retire, RefusedRetires, ::testing::ValuesIn(kRefusedRetires), testing::RowName());

// The system's own group database, as --new-test asks it by default.
TEST(NewTest, TheExtraTimeGroupMustBeOneTheSystemKnows) {
  const TemporaryDirectory folder;
  ClassTestContext teacher = Teacher(OwnerOf(folder.path()));
  // Without a function of its own in the context the command asks the system. The other tests keep
  // the one from Teacher, so a group like dodatni-cas need not exist on the machine that runs
  // them.
  teacher.groupExists = nullptr;
  const CommandRun unknown = RunCommand({"--new-test", "--minutes", "30", "--extra-time-group", "kalvero-ni-skupine",
                                         "--extra-time-factor", "2", folder.path().string()},
                                        teacher);
  EXPECT_EQ(unknown.status, 2);
  EXPECT_EQ(unknown.err, "kalvero-razred: skupine »kalvero-ni-skupine« v tem sistemu ni; --extra-time-group mora "
                         "biti obstoječa skupina Unix.\n");
  // This also matters for the next call: a file left by the refused one would make the second fail
  // as an existing test. The group root has to be in the machine's group database for that call to
  // succeed.
  EXPECT_FALSE(fs::exists(folder.path() / "kalvero-preizkus.json"));
  const CommandRun known = RunCommand({"--new-test", "--minutes", "30", "--extra-time-group", "root",
                                       "--extra-time-factor", "2", folder.path().string()},
                                      teacher);
  EXPECT_EQ(known.status, 0) << known.err;
}

// The system's context: this account and a time with its zone.
TEST(SystemClassTestContext, ThisAccountNow) {
  // These values change with the account and the moment, so only their form is checked: the
  // effective uid, some account name, a time text with a zone, and a year that is plausible and
  // not exact.
  const ClassTestContext context = SystemClassTestContext(testing::kSlovenian);
  EXPECT_EQ(context.uid, ::geteuid());
  EXPECT_FALSE(context.account.empty());
  EXPECT_TRUE(IsIsoDateTimeWithZone(context.created)) << context.created;
  EXPECT_GE(context.now.date.year, 2024);
}

} // namespace
} // namespace kalvero
