// SPDX-License-Identifier: MIT
// The definition of a class test: its exact file, writing it, the files and
// codes the quiz refuses with their messages, and the time a pupil has.

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "class_test_definition.h"
#include "error_codes.h"
#include "row_names.h"
#include "run_program.h"
#include "sample_definition.h"
#include "time_allowance.h"

namespace kalvero {
namespace {

namespace fs = std::filesystem;
using testing::FullDefinition;
using testing::kFullJson;
using testing::ReadFile;
using testing::SystemFolderTrust;
using testing::TemporaryDirectory;
using testing::WriteFile;

// The exact bytes the writer must give when neither minutes nor extra time is set: both fields are
// left out, not written as null, while the default grade limits are written in full. The
// comparison is byte for byte, so the order of the fields, the indentation and the closing line
// break all belong to the expectation.
const char *const kPlainJson = R"({
  "format": "kalvero-test",
  "formatVersion": 1,
  "code": "ACD-EFHF",
  "gradeLimits": [45, 64, 78, 90],
  "created": "2026-12-20T07:00:00Z",
  "createdBy": "ucitelj"
}
)";

// Compares field by field, so that a failure names the field that differs.
void ExpectSame(const ClassTest &got, const ClassTest &expected) {
  EXPECT_EQ(got.code, expected.code);
  EXPECT_EQ(got.minutes, expected.minutes);
  // A fatal check, because the lines below read through both optionals: once this holds, looking
  // at got.extraTime alone is enough. It ends this helper only; the calling test goes on.
  ASSERT_EQ(got.extraTime.has_value(), expected.extraTime.has_value());
  if (got.extraTime) {
    EXPECT_EQ(got.extraTime->group, expected.extraTime->group);
    EXPECT_EQ(got.extraTime->factor, expected.extraTime->factor);
  }
  EXPECT_EQ(got.gradeLimits, expected.gradeLimits);
  EXPECT_EQ(got.created, expected.created);
  EXPECT_EQ(got.createdBy, expected.createdBy);
}

// ---- the file's bytes ----

TEST(DefinitionFile, EveryFieldInItsPlace) {
  // Writer and parser are each held against the same fixed text. A round trip alone would not
  // notice a mistake that both of them make in the same way.
  EXPECT_EQ(TestDefinitionBytes(FullDefinition()), kFullJson);
  const DefinitionReading back = ParseTestDefinition(kFullJson);
  // Stops here on a refusal, since comparing the fields of a refused file would only bury the
  // reason printed in the detail.
  ASSERT_EQ(back.problem, DefinitionProblem::None) << back.detail;
  ExpectSame(back.definition, FullDefinition());
}

TEST(DefinitionFile, WithoutTheOptionalFields) {
  ClassTest definition;
  definition.code = ReadTestCode("ACD-EFHF").code;
  definition.created = "2026-12-20T07:00:00Z";
  definition.createdBy = "ucitelj";
  // minutes and extraTime were never set, and gradeLimits keeps the value a new ClassTest has,
  // which is why the expected text still lists 45, 64, 78 and 90.
  EXPECT_EQ(TestDefinitionBytes(definition), kPlainJson);
  const DefinitionReading back = ParseTestDefinition(kPlainJson);
  ASSERT_EQ(back.problem, DefinitionProblem::None) << back.detail;
  ExpectSame(back.definition, definition);
}

// A file without grade limits gets the default; null counts as absent;
// a code as a teacher might have typed it in by hand is read as well.
TEST(DefinitionFile, DefaultsAndForgivingCode) {
  // The code is in small letters, with blanks where they do not belong and no hyphen: "acd efh f"
  // must come out as "ACD-EFHF". The field "later" checks that an unknown field is passed over and
  // does not make the file malformed.
  const DefinitionReading reading = ParseTestDefinition(
      R"({"format": "kalvero-test", "formatVersion": 1, "code": "acd efh f", "minutes": null, "extraTime": null,
          "later": "a field a newer program added", "created": "2026-12-20T07:00:00Z", "createdBy": "u"})");
  ASSERT_EQ(reading.problem, DefinitionProblem::None) << reading.detail;
  EXPECT_EQ(reading.definition.code.Text(), "ACD-EFHF");
  EXPECT_FALSE(reading.definition.minutes);
  EXPECT_FALSE(reading.definition.extraTime);
  // gradeLimits is missing from the text altogether, so this compares the parser's default with
  // that of the type itself.
  EXPECT_EQ(reading.definition.gradeLimits, GradeLimits{});
}

// A Slovenian locale writes decimals with a comma, and 1,25 would break the JSON. The locale is
// process-wide, so the test sets it, makes the bytes and puts it back before judging them.
TEST(DefinitionFile, FactorIsWrittenWithAPointWhateverTheLocale) {
  ClassTest definition = FullDefinition();
  definition.extraTime->factor = 1.25;
  const char *previous = std::setlocale(LC_NUMERIC, nullptr);
  // Copied at once: setlocale returns a pointer into storage that the next call may overwrite, so
  // the bare pointer would no longer be good for restoring.
  const std::string saved = previous ? previous : "C";
  // A setlocale that fails leaves the locale as it was, so skipping here leaves nothing to
  // restore.
  if (std::setlocale(LC_NUMERIC, "sl_SI.UTF-8") == nullptr) GTEST_SKIP() << "no sl_SI.UTF-8 locale";
  const std::string bytes = TestDefinitionBytes(definition);
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_NE(bytes.find(R"("factor": 1.25})"), std::string::npos) << bytes;
}

// ---- definitions the quiz refuses for what they hold ----

struct BadBytesCase {
  const char *name;
  // The whole content of the file, not just the field at fault.
  std::string bytes;
  DefinitionProblem problem;
  std::string message; // for the file /srv/rez/7a/kalvero-preizkus.json
};
// gtest finds this function by the argument's type and prints the row's name with a failure,
// instead of a dump of the struct's bytes.
void PrintTo(const BadBytesCase &c, std::ostream *os) { *os << c.name; }

// Puts a valid format and version in front, so a row gets past those two checks and fails on the
// field it is about. The caller joins the fields with commas and leaves none at the end, because
// the closing brace follows directly.
std::string Definition(const std::string &fields) {
  return R"({"format": "kalvero-test", "formatVersion": 1, )" + fields + "}";
}
// The last two fields a valid definition needs; rows put their own field in front, ending in a
// comma. This and kFile must stay above kBadBytes: objects of one source file are initialised in
// the order they are defined, and the table is built from these strings.
const std::string kRest = R"("created": "2026-12-20T07:00:00Z", "createdBy": "u")";
// How most of the messages start. The path must be the one that RefusedWithTheirMessage passes in.
const std::string kFile = "Datoteka preizkusa /srv/rez/7a/kalvero-preizkus.json";

// Most field rows spoil one thing in an otherwise complete definition, often just past the edge: 0
// minutes where 1 is the least, a factor of exactly 1, a limit of 101. Version 3 is the first one
// too new, and its row carries text that is no code, so the version must be judged before the
// code. "345-678" counts as 6 characters because the hyphen is not counted, and "345-678E" differs
// from the good "345-678D" in its last character alone.
const BadBytesCase kBadBytes[] = {
    {"NotJson", "{\"format\": ", DefinitionProblem::Malformed, kFile + " je pokvarjena: ni zapis JSON."},
    {"Empty", "", DefinitionProblem::Malformed, kFile + " je pokvarjena: ni zapis JSON."},
    {"AList", "[1, 2]", DefinitionProblem::Malformed, kFile + " je pokvarjena: ni zapis JSON."},
    {"AResultFile", R"({"format": "kalvero-result", "formatVersion": 1})", DefinitionProblem::Malformed,
     kFile + " je pokvarjena: ni zapis preizkusa."},
    {"NoVersion", R"({"format": "kalvero-test", "code": "345-678D"})", DefinitionProblem::Malformed,
     kFile + " je pokvarjena: manjka različica zapisa."},
    {"VersionAsText", R"({"format": "kalvero-test", "formatVersion": "1"})", DefinitionProblem::Malformed,
     kFile + " je pokvarjena: manjka različica zapisa."},
    {"HigherVersion", R"({"format": "kalvero-test", "formatVersion": 3, "code": "whatever it is now"})",
     DefinitionProblem::NewerVersion,
     "Datoteko preizkusa /srv/rez/7a/kalvero-preizkus.json je zapisala novejša različica programa (zapis različice "
     "3); ta Kalvero pozna le različici 1 in 2."},
    {"NoCode", Definition(kRest), DefinitionProblem::Malformed, kFile + " je pokvarjena: manjka koda."},
    {"CheckCharacterWrong", Definition(R"("code": "345-678E", )" + kRest), DefinitionProblem::BadCode,
     "V datoteki preizkusa /srv/rez/7a/kalvero-preizkus.json: Koda preizkusa »345-678E« ni pravilna: zadnji, "
     "kontrolni znak se ne ujema. Preverite, ali ste jo prav prepisali."},
    {"CodeTooShort", Definition(R"("code": "345-678", )" + kRest), DefinitionProblem::BadCode,
     "V datoteki preizkusa /srv/rez/7a/kalvero-preizkus.json: Koda preizkusa »345-678« ima 6 znakov, prava koda pa "
     "7 (na primer ABC-DEF7)."},
    {"ZeroMinutes", Definition(R"("code": "345-678D", "minutes": 0, )" + kRest), DefinitionProblem::Malformed,
     kFile + " je pokvarjena: čas reševanja mora biti celo število minut od 1 do 600."},
    {"HalfMinutes", Definition(R"("code": "345-678D", "minutes": 30.5, )" + kRest), DefinitionProblem::Malformed,
     kFile + " je pokvarjena: čas reševanja mora biti celo število minut od 1 do 600."},
    {"MinutesAsText", Definition(R"("code": "345-678D", "minutes": "30", )" + kRest), DefinitionProblem::Malformed,
     kFile + " je pokvarjena: čas reševanja mora biti celo število minut od 1 do 600."},
    {"FactorOne", Definition(R"("code": "345-678D", "extraTime": {"group": "dc", "factor": 1}, )" + kRest),
     DefinitionProblem::Malformed,
     kFile + " je pokvarjena: dodatni čas potrebuje ime skupine in faktor, večji od 1 in največ 4."},
    {"FactorTen", Definition(R"("code": "345-678D", "extraTime": {"group": "dc", "factor": 10}, )" + kRest),
     DefinitionProblem::Malformed,
     kFile + " je pokvarjena: dodatni čas potrebuje ime skupine in faktor, večji od 1 in največ 4."},
    {"GroupWithABlank", Definition(R"("code": "345-678D", "extraTime": {"group": "a b", "factor": 2}, )" + kRest),
     DefinitionProblem::Malformed,
     kFile + " je pokvarjena: dodatni čas potrebuje ime skupine in faktor, večji od 1 in največ 4."},
    {"NoGroup", Definition(R"("code": "345-678D", "extraTime": {"factor": 2}, )" + kRest), DefinitionProblem::Malformed,
     kFile + " je pokvarjena: dodatni čas potrebuje ime skupine in faktor, večji od 1 in največ 4."},
    {"LimitsDecreasing", Definition(R"("code": "345-678D", "gradeLimits": [45, 78, 64, 90], )" + kRest),
     DefinitionProblem::Malformed,
     kFile + " je pokvarjena: meje ocen morajo biti štiri naraščajoča cela števila od 0 do 100."},
    {"ThreeLimits", Definition(R"("code": "345-678D", "gradeLimits": [45, 64, 78], )" + kRest),
     DefinitionProblem::Malformed,
     kFile + " je pokvarjena: meje ocen morajo biti štiri naraščajoča cela števila od 0 do 100."},
    {"LimitAboveHundred", Definition(R"("code": "345-678D", "gradeLimits": [45, 64, 78, 101], )" + kRest),
     DefinitionProblem::Malformed,
     kFile + " je pokvarjena: meje ocen morajo biti štiri naraščajoča cela števila od 0 do 100."},
    {"NoCreated", Definition(R"("code": "345-678D", "createdBy": "u")"), DefinitionProblem::Malformed,
     kFile + " je pokvarjena: manjka čas, ko je bil preizkus narejen."},
    {"CreatedWithoutZone", Definition(R"("code": "345-678D", "created": "2026-12-20T07:00:00", "createdBy": "u")"),
     DefinitionProblem::Malformed, kFile + " je pokvarjena: manjka čas, ko je bil preizkus narejen."},
    {"NoCreatedBy", Definition(R"("code": "345-678D", "created": "2026-12-20T07:00:00Z")"),
     DefinitionProblem::Malformed, kFile + " je pokvarjena: manjka uporabnik, ki je preizkus naredil."},
};

// Needs no set-up of its own: the parser works on bytes, so no folder or file is made for these
// rows.
class BadDefinitionBytes : public ::testing::TestWithParam<BadBytesCase> {};

TEST_P(BadDefinitionBytes, RefusedWithTheirMessage) {
  const DefinitionReading reading = ParseTestDefinition(GetParam().bytes);
  EXPECT_EQ(reading.problem, GetParam().problem);
  // The path is used just as text for the message; nothing is written there. The reading has to
  // carry whatever the message quotes, such as the mistyped code or the version found.
  EXPECT_EQ(DefinitionProblemMessage(reading, "/srv/rez/7a/kalvero-preizkus.json"), GetParam().message);
}

// The last argument makes the test names. gtest accepts them only if they are unique within the
// suite and built of letters, digits and underscores, which a new row has to respect.
INSTANTIATE_TEST_SUITE_P(Bytes, BadDefinitionBytes, ::testing::ValuesIn(kBadBytes), testing::RowName());

// ---- definition files in a folder: which the quiz trusts ----

// A results folder with its definition file, as the quiz finds it.
class DefinitionFolder : public ::testing::Test {
protected:
  fs::path folder() const { return directory_.path(); }
  // Only the path. Tests put a file, a link, a FIFO, a folder or a socket under this name, or
  // leave it empty.
  fs::path file() const { return folder() / "kalvero-preizkus.json"; }
  // The default mode is one the quiz accepts, so a test that passes another mode is about that
  // mode.
  void WriteDefinition(const std::string &bytes, mode_t mode = 0644) const {
    WriteFile(file(), bytes);
    // The mode a file gets when it is created is cut by the umask, so it is set explicitly
    // afterwards. With a umask of 022 a file asked for as 0664 would end up as 0644, and the test
    // for group writing would be looking at an acceptable file.
    ASSERT_EQ(::chmod(file().c_str(), mode), 0);
  }
  std::string MessageFor(const DefinitionReading &reading) const { return DefinitionProblemMessage(reading, file()); }

private:
  // gtest makes a new fixture object for each test, so no test sees the files of another.
  TemporaryDirectory directory_;
};

// Missing is a problem like the others in the reading, but its message is empty, so a caller can
// pass the message on without treating this case apart.
TEST_F(DefinitionFolder, NoDefinitionIsNoTestAndNothingToSay) {
  const DefinitionReading reading = ReadTestDefinition(folder(), SystemFolderTrust(folder()));
  EXPECT_EQ(reading.problem, DefinitionProblem::Missing);
  EXPECT_EQ(MessageFor(reading), "");
}

// The accepted case that the refusals below depart from: a regular file, mode 0644, owned by the
// account that owns the folder.
TEST_F(DefinitionFolder, TheTeachersFileIsRead) {
  WriteDefinition(kFullJson);
  const DefinitionReading reading = ReadTestDefinition(folder(), SystemFolderTrust(folder()));
  ASSERT_EQ(reading.problem, DefinitionProblem::None) << MessageFor(reading);
  ExpectSame(reading.definition, FullDefinition());
}

TEST_F(DefinitionFolder, GroupMayNotWriteIt) {
  // 0664 adds just the group's write bit to the accepted 0644. The content is a good definition,
  // so the refusal can come from the mode alone.
  WriteDefinition(kFullJson, 0664);
  const DefinitionReading reading = ReadTestDefinition(folder(), SystemFolderTrust(folder()));
  EXPECT_EQ(reading.problem, DefinitionProblem::WritableByOthers);
  EXPECT_EQ(MessageFor(reading), "Datoteko preizkusa " + file().string() +
                                     " lahko spreminjajo tudi drugi uporabniki, zato je kviz ne upošteva.");
}

TEST_F(DefinitionFolder, OthersMayNotWriteIt) {
  // 0646 sets the write bit for others and leaves the group's off, so the two bits are checked
  // separately.
  WriteDefinition(kFullJson, 0646);
  EXPECT_EQ(ReadTestDefinition(folder(), SystemFolderTrust(folder())).problem, DefinitionProblem::WritableByOthers);
}

TEST_F(DefinitionFolder, ASymbolicLinkIsRefused) {
  // The link leads to a good definition in the same folder, so it is refused for being a link and
  // not for what it leads to.
  const fs::path elsewhere = folder() / "drugje.json";
  WriteFile(elsewhere, kFullJson);
  fs::create_symlink(elsewhere, file());
  const DefinitionReading reading = ReadTestDefinition(folder(), SystemFolderTrust(folder()));
  EXPECT_EQ(reading.problem, DefinitionProblem::SymbolicLink);
  EXPECT_EQ(MessageFor(reading), "Datoteka preizkusa " + file().string() +
                                     " je simbolna povezava, zato je kviz ne upošteva: velja le navadna datoteka, ki "
                                     "jo zapiše učitelj.");
}

// A FIFO would block an ordinary open for good; the quiz must go on.
TEST_F(DefinitionFolder, AFifoIsRefusedWithoutBlocking) {
  // Nobody opens the writing end here. A reader that waited for one would show up as a hanging
  // test, not as a failed expectation.
  ASSERT_EQ(::mkfifo(file().c_str(), 0644), 0);
  const DefinitionReading reading = ReadTestDefinition(folder(), SystemFolderTrust(folder()));
  EXPECT_EQ(reading.problem, DefinitionProblem::NotRegularFile);
  EXPECT_EQ(MessageFor(reading), file().string() +
                                     " ni navadna datoteka, zato je kviz ne upošteva: velja le navadna datoteka, ki "
                                     "jo zapiše učitelj.");
}

TEST_F(DefinitionFolder, ASymbolicLinkToAFifoIsRefused) {
  ASSERT_EQ(::mkfifo((folder() / "cev").c_str(), 0644), 0);
  fs::create_symlink(folder() / "cev", file());
  // The answer is SymbolicLink and not NotRegularFile: the link itself is judged, and the FIFO
  // behind it is never reached.
  EXPECT_EQ(ReadTestDefinition(folder(), SystemFolderTrust(folder())).problem, DefinitionProblem::SymbolicLink);
}

TEST_F(DefinitionFolder, AFolderIsRefused) {
  // A folder can be opened for reading without an error, so a successful open does not prove that
  // there is a file to read; its kind has to be checked as well.
  fs::create_directory(file());
  EXPECT_EQ(ReadTestDefinition(folder(), SystemFolderTrust(folder())).problem, DefinitionProblem::NotRegularFile);
}

// On Linux an ordinary open of a socket's file fails, unlike that of a folder. The quiz must still
// report the wrong kind of file and not a missing definition.
TEST_F(DefinitionFolder, ASocketIsRefused) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  // Zeroed because the path is copied in below without a terminating zero.
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = file().string();
  // Equal length is too long as well, since one byte must remain for the terminating zero: with
  // the 108 bytes Linux has here, a path of 107 characters fits and one of 108 does not.
  if (path.size() >= sizeof address.sun_path) {
    ::close(fd);
    GTEST_SKIP() << "the scratch folder's path is too long for a socket";
  }
  // std::string::copy writes no terminating zero; the one after the path comes from the zeroed
  // struct.
  path.copy(address.sun_path, path.size());
  // It is bind that creates the file under this name; until then the folder is empty.
  ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
  EXPECT_EQ(ReadTestDefinition(folder(), SystemFolderTrust(folder())).problem, DefinitionProblem::NotRegularFile);
  ::close(fd);
}

TEST_F(DefinitionFolder, ALargeFileIsNoDefinition) {
  // Blanks after the closing brace are still valid JSON, so the content gives no reason to refuse
  // it. The JSON comes on top of kTestDefinitionMaxBytes blanks, which puts the file over the
  // limit by its own length.
  WriteDefinition(std::string(kFullJson) + std::string(kTestDefinitionMaxBytes, ' '));
  const DefinitionReading reading = ReadTestDefinition(folder(), SystemFolderTrust(folder()));
  EXPECT_EQ(reading.problem, DefinitionProblem::TooLarge);
  EXPECT_EQ(MessageFor(reading),
            "Datoteka preizkusa " + file().string() + " je prevelika za preizkus, zato je kviz ne upošteva.");
}

// A share not mounted yet: an ordinary quiz, with no word of a test.
TEST_F(DefinitionFolder, AMissingResultsFolderIsNoTest) {
  const fs::path missing = folder() / "ni";
  // The trust is built for the missing folder too, so neither step may fail merely because the
  // folder is not there.
  const DefinitionReading reading = ReadTestDefinition(missing, SystemFolderTrust(missing));
  EXPECT_EQ(reading.problem, DefinitionProblem::Missing);
  EXPECT_EQ(DefinitionProblemMessage(reading, missing / "kalvero-preizkus.json"), "");
}

TEST_F(DefinitionFolder, AResultsFolderThatIsAFileIsNoTest) {
  WriteFile(folder() / "datoteka", "");
  // Looking up a name below a regular file fails with "not a directory" instead of "no such file".
  // Both must count as Missing, or the pupil would be told of a test that does not exist.
  const DefinitionReading reading = ReadTestDefinition(folder() / "datoteka", SystemFolderTrust(folder()));
  EXPECT_EQ(reading.problem, DefinitionProblem::Missing);
}

TEST_F(DefinitionFolder, AMalformedFileNamesItself) {
  WriteDefinition("{ to ni preizkus");
  const DefinitionReading reading = ReadTestDefinition(folder(), SystemFolderTrust(folder()));
  EXPECT_EQ(reading.problem, DefinitionProblem::Malformed);
  // The same text as in the NotJson row above, now with the real path: what the parser found
  // reaches the message unchanged when the bytes come from a file.
  EXPECT_EQ(MessageFor(reading), "Datoteka preizkusa " + file().string() + " je pokvarjena: ni zapis JSON.");
}

// A pupil's account (uid 4001 here, with no name on this system) owns it:
// anyone who may create files in the folder could have written it.
TEST_F(DefinitionFolder, APupilsFileIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving the file to another account (chown) needs root";
  WriteDefinition(kFullJson);
  // The folder stays root's while the file becomes 4001's. The mode is still 0644, so the owner is
  // the one thing wrong.
  ASSERT_EQ(::chown(file().c_str(), 4001, 4001), 0);
  const DefinitionReading reading = ReadTestDefinition(folder(), SystemFolderTrust(folder()));
  EXPECT_EQ(reading.problem, DefinitionProblem::UntrustedOwner);
  EXPECT_EQ(MessageFor(reading), "Datoteko preizkusa " + file().string() +
                                     " je zapisal uporabnik 4001, ki ni lastnik mape z rezultati, zato je kviz ne "
                                     "upošteva.");
}

// The folder's owner, not root, is the teacher: their file is trusted.
TEST_F(DefinitionFolder, TheFolderOwnersFileIsTrusted) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving the folder and the file to another account (chown) needs root";
  WriteDefinition(kFullJson);
  ASSERT_EQ(::chown(file().c_str(), 4001, 4001), 0);
  // Now the folder and the file have the same owner, and the file that the test above saw refused
  // is accepted. Without this line the two tests would be alike.
  ASSERT_EQ(::chown(folder().c_str(), 4001, 4001), 0);
  EXPECT_EQ(ReadTestDefinition(folder(), SystemFolderTrust(folder())).problem, DefinitionProblem::None);
  // Gives the folder back to root, as it was when the fixture made it.
  ASSERT_EQ(::chown(folder().c_str(), 0, 0), 0);
}

// ---- writing it ----

class WritingUnderUmask : public ::testing::TestWithParam<mode_t> {};

// The file's mode must not depend on the umask of the teacher's session. Left to the umask, 077
// would give a file pupils cannot read, and a looser one could let through write bits for which
// the quiz refuses the file.
TEST_P(WritingUnderUmask, ReadableByAllWritableByTheOwnerOnly) {
  TemporaryDirectory directory;
  // The umask belongs to the whole process. It is changed after the directory is made and restored
  // right after the write, before a fatal check could leave the test with it still changed.
  const mode_t previous = ::umask(GetParam());
  const StepError written = WriteTestDefinition(directory.path(), FullDefinition());
  ::umask(previous);
  // A StepError counts as true when something failed, so this reads as "no error"; the failing
  // step and the system's reason are printed.
  ASSERT_FALSE(written) << StepName(written.step) << ": " << written.code.message();
  const fs::path file = directory.path() / "kalvero-preizkus.json";
  struct stat status {};
  ASSERT_EQ(::stat(file.c_str(), &status), 0);
  // The mask drops the file type and keeps setuid, setgid and the sticky bit, so the check also
  // rules those out. S_IFREG | 0644, which is 0100644, becomes 0644.
  EXPECT_EQ(status.st_mode & 07777, 0644u);
  EXPECT_EQ(ReadFile(file), kFullJson);
  // The writer's result is put to the reader's own rules, so the two cannot drift apart on what
  // mode is acceptable.
  EXPECT_EQ(ReadTestDefinition(directory.path(), SystemFolderTrust(directory.path())).problem, DefinitionProblem::None);
}

// 000 takes no bit away, 002 leaves the group's write bit, 022 takes both write bits away, and 077
// leaves group and others nothing.
INSTANTIATE_TEST_SUITE_P(Umasks, WritingUnderUmask, ::testing::Values(022, 002, 000, 077));

TEST(WritingADefinition, NeverReplacesOne) {
  TemporaryDirectory directory;
  ASSERT_FALSE(WriteTestDefinition(directory.path(), FullDefinition()));
  ClassTest other = FullDefinition();
  // Another code makes the second definition's bytes differ from the first's; otherwise a replaced
  // file would look the same as an untouched one.
  other.code = ReadTestCode("ACD-EFHF").code;
  const StepError second = WriteTestDefinition(directory.path(), other);
  // The step matters as well as the code: the write must fail when it creates the file, before the
  // earlier one has been touched.
  EXPECT_EQ(second.step, Step::CreateFile);
  EXPECT_EQ(second.code, std::errc::file_exists);
  EXPECT_EQ(ReadFile(directory.path() / "kalvero-preizkus.json"), kFullJson);
}

// ---- the time a pupil has ----

struct AllowanceCase {
  const char *name;
  // nullopt is a test without a time limit, which is not the same as zero minutes.
  std::optional<int> minutes;
  std::optional<ExtraTime> extraTime;
  // The pupil's group ids as they would come from the system; extra time depends on whether the
  // named group's id is among them.
  std::vector<gid_t> groups;
  // In braces: whether there is a limit, the seconds, and whether extra time was granted.
  TimeAllowance expected;
};
void PrintTo(const AllowanceCase &c, std::ostream *os) { *os << c.name; }

// The system's groups, as the lookup sees them: "dodatni-cas" is 4242.
std::optional<gid_t> FakeGroups(const std::string &name) {
  if (name == "dodatni-cas") return 4242;
  if (name == "ucenci") return 100;
  // An unknown name gives nothing rather than some id, so a group such as "ni-je" cannot match any
  // pupil.
  return std::nullopt;
}

// 45 minutes are 2700 s; a factor of 1.5 makes 4050 s and a factor of 2 makes 5400 s. Without a
// limit there is nothing to multiply, so even a member gets no extra time marked. In
// TheMembersPrimaryGroup 4242 is the pupil's only group. A group the system does not know leaves
// the plain limit in force.
const AllowanceCase kAllowances[] = {
    {"NoLimit", std::nullopt, std::nullopt, {100}, {false, 0, false}},
    {"NoLimitEvenForTheGroup", std::nullopt, ExtraTime{"dodatni-cas", 2}, {100, 4242}, {false, 0, false}},
    {"Limit", 45, std::nullopt, {100}, {true, 2700, false}},
    {"NotAMember", 45, ExtraTime{"dodatni-cas", 1.5}, {100}, {true, 2700, false}},
    {"AMember", 45, ExtraTime{"dodatni-cas", 1.5}, {100, 4242}, {true, 4050, true}},
    {"TheMembersPrimaryGroup", 45, ExtraTime{"dodatni-cas", 2}, {4242}, {true, 5400, true}},
    // 7 min * 1.33 = 558.6 s: rounded up, never less than granted.
    {"RoundedUpToAWholeSecond", 7, ExtraTime{"dodatni-cas", 1.33}, {4242}, {true, 559, true}},
    {"AGroupTheSystemDoesNotKnow", 45, ExtraTime{"ni-je", 2}, {100, 4242}, {true, 2700, false}},
};

class Allowances : public ::testing::TestWithParam<AllowanceCase> {};

TEST_P(Allowances, LimitForThePupil) {
  const AllowanceCase &c = GetParam();
  ClassTest definition = FullDefinition();
  // Both fields are overwritten, also with nullopt, so the sample's own minutes and extra time
  // never reach the calculation.
  definition.minutes = c.minutes;
  definition.extraTime = c.extraTime;
  // The lookup is passed in as a function, so the result does not depend on the groups of the
  // machine that runs the test.
  const TimeAllowance got = AllowanceFor(definition, c.groups, FakeGroups);
  EXPECT_EQ(got.limited, c.expected.limited);
  EXPECT_EQ(got.seconds, c.expected.seconds);
  EXPECT_EQ(got.extraTimeGranted, c.expected.extraTimeGranted);
}

INSTANTIATE_TEST_SUITE_P(Pupils, Allowances, ::testing::ValuesIn(kAllowances), testing::RowName());

// POSIX leaves open whether getgroups lists the effective group, so the list has to take care of
// it itself; here it must come first.
TEST(CurrentGroupIds, HoldTheEffectiveGroup) {
  const std::vector<gid_t> groups = CurrentGroupIds();
  // front() on an empty vector is undefined, so an empty list must end the test here.
  ASSERT_FALSE(groups.empty());
  EXPECT_EQ(groups.front(), ::getegid());
}

TEST(SystemGroupId, RootIsZeroAndNonsenseIsNothing) {
  // Root's id is 0, a valid answer. Hence the optional: "not found" could not be told apart from
  // root if it were returned as 0.
  EXPECT_EQ(SystemGroupId("root"), std::optional<gid_t>(0));
  EXPECT_EQ(SystemGroupId("kalvero-ni-take-skupine"), std::nullopt);
}

} // namespace
} // namespace kalvero
