// SPDX-License-Identifier: MIT
// Which definitions the quiz trusts, as a pupil with a shell would try it:
// their own file in a folder of their own or under the admin's, signed by
// no key, by another key, with a signature taken from another file; and
// the admin's list of keys, which counts only as root's alone.
//
// Files of root's come from running as root, or under `unshare -r`
// (as_namespace_root.sh); files of a pupil's (uid 4001) need real root.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "class_test_definition.h"
#include "row_names.h"
#include "run_program.h"
#include "sample_definition.h"
#include "teacher_keys.h"

namespace kalvero {
namespace {

namespace fs = std::filesystem;
using testing::OtherKey;
using testing::TeacherKey;
using testing::TemporaryDirectory;
using testing::WriteFile;

// Stands as a literal "4001" in the expected messages below, so the two must change together.
constexpr uid_t kPupil = 4001;

// What a pupil writes: the real code, and every grade within reach.
ClassTest PupilsDefinition() {
  // Keeps the sample's code, so the definition passes for the real test; what differs is the
  // limits and the name.
  ClassTest definition = testing::FullDefinition();
  // Still four rising whole numbers from 0 to 100, so the file is well formed and any refusal
  // comes from the question of trust. The limits also show later whose definition was read.
  definition.gradeLimits = {{1, 2, 3, 4}};
  definition.createdBy = "ucenec";
  return definition;
}

// `signedBytes` with the definition of `otherBytes` put in: a teacher's
// signature beside a pupil's definition.
std::string Swapped(const std::string &signedBytes, const std::string &otherBytes) {
  // Gives the start and length of the definition's line, without its line break. It relies on the
  // layout of a signed file, which has this field on a line of its own; for bytes without it, the
  // cutting below throws std::out_of_range.
  const auto line = [](const std::string &bytes) {
    const std::size_t start = bytes.find("  \"definition\": ");
    return std::pair{start, bytes.find('\n', start) - start};
  };
  const auto [start, length] = line(signedBytes);
  const auto [otherStart, otherLength] = line(otherBytes);
  // Everything before and after the line stays from the first file, so its key and signature now
  // stand beside the other definition.
  return signedBytes.substr(0, start) + otherBytes.substr(otherStart, otherLength) + signedBytes.substr(start + length);
}

// The system folder is the one the trust names; the subfolder lies inside it and the pupil's
// folder beside it.
enum class Where { SystemFolder, Subfolder, PupilsFolder };
enum class Signing { None, Teacher, Other, SwappedDefinition };

struct TrustCase {
  const char *name;
  Where where;
  Signing signing;
  // When false, the list of keys is empty, which makes the folder decide instead of the signature.
  bool teachersKeyListed;
  // Owner of the definition file, and of the pupil's own folder.
  uid_t owner;
  DefinitionProblem problem;
  std::string message; // after "Datoteka preizkusa FILE" or the like; empty: trusted
};
void PrintTo(const TrustCase &c, std::ostream *os) { *os << c.name; }

// Must be defined before kNotSystem and the table, which are built from it when the program
// starts.
const std::string kByPupil = " (zapisal jo je uporabnik 4001), zato je kviz ne upošteva.";
const std::string kNotSystem =
    " ni podpisana s ključem učitelja in ni v mapi z rezultati iz sistemskih nastavitev" + kByPupil;

// One row a line: the formatter would spread each row over several lines.
// clang-format off
const TrustCase kCases[] = {
    {"UnsignedInTheSystemFolder", Where::SystemFolder, Signing::None, false, 0, DefinitionProblem::None, ""},
    {"UnsignedInAPupilsOwnFolder", Where::PupilsFolder, Signing::None, false, kPupil, DefinitionProblem::NotSystemFolder, kNotSystem},
    {"UnsignedInASubfolderOfTheSystemFolder", Where::Subfolder, Signing::None, false, kPupil, DefinitionProblem::NotSystemFolder, kNotSystem},
    {"SignedByAnyKeyWithNoneListedInAPupilsFolder", Where::PupilsFolder, Signing::Other, false, kPupil, DefinitionProblem::NotSystemFolder, kNotSystem},
    {"SignedByAnyKeyWithNoneListedInTheSystemFolder", Where::SystemFolder, Signing::Other, false, 0, DefinitionProblem::None, ""},
    {"SignedByAListedKeyInAPupilsFolder", Where::PupilsFolder, Signing::Teacher, true, kPupil, DefinitionProblem::None, ""},
    {"SignedByAListedKeyInASubfolder", Where::Subfolder, Signing::Teacher, true, kPupil, DefinitionProblem::None, ""},
    {"SignedByAListedKeyInTheSystemFolder", Where::SystemFolder, Signing::Teacher, true, 0, DefinitionProblem::None, ""},
    {"SignedByAnUnlistedKey", Where::SystemFolder, Signing::Other, true, kPupil, DefinitionProblem::UnlistedKey,
     " je podpisana s ključem 5/FioQvsVZr+oZXk3OhLaVaNXSywlj60RsBoXisX8vA=, ki ga skrbnik ni navedel med ključi učiteljev" + kByPupil},
    {"UnsignedWhereKeysAreListed", Where::SystemFolder, Signing::None, true, 0, DefinitionProblem::NotSigned,
     " ni podpisana s ključem učitelja, ki ga je navedel skrbnik (zapisal jo je uporabnik root), zato je kviz ne upošteva."},
    {"ATeachersSignatureOverAnotherDefinition", Where::PupilsFolder, Signing::SwappedDefinition, true, kPupil, DefinitionProblem::BadSignature,
     " se ne ujema z njeno vsebino" + kByPupil},
    {"ASwappedDefinitionWithNoKeysListed", Where::SystemFolder, Signing::SwappedDefinition, false, 0, DefinitionProblem::BadSignature,
     " se ne ujema z njeno vsebino (zapisal jo je uporabnik root), zato je kviz ne upošteva."},
};
// clang-format on

class Trust : public ::testing::TestWithParam<TrustCase> {};

// Two rules meet in the rows. With no key listed, the folder decides: a file directly in the
// system folder counts, while one in its subfolder does not. Once a key is listed, the signature
// decides: a file signed with it counts in any folder, even when a pupil owns it, and an unsigned
// one is refused even in the system folder. A signature that does not fit its content is refused
// under both.
TEST_P(Trust, AsTheQuizJudgesIt) {
  const TrustCase &c = GetParam();
  const TemporaryDirectory root;
  const fs::path system = root.path() / "rezultati";
  // Makes the system folder and its subfolder in one go.
  fs::create_directories(system / "7a");
  const fs::path own = root.path() / "ucenec";
  fs::create_directory(own);
  const fs::path folder = c.where == Where::SystemFolder ? system : c.where == Where::Subfolder ? system / "7a" : own;
  // Also finds out whether this run can give files away at all. An ordinary account cannot, and
  // under unshare -r the id 4001 is not mapped, so those rows are skipped instead of failing.
  if (c.owner != ::geteuid() && (::chown(own.c_str(), c.owner, c.owner) != 0)) {
    GTEST_SKIP() << "a pupil's files (chown to " << c.owner << ") need root";
  }

  std::string bytes;
  switch (c.signing) {
  case Signing::None: bytes = TestDefinitionBytes(PupilsDefinition()); break;
  case Signing::Teacher: bytes = SignedTestDefinitionBytes(PupilsDefinition(), TeacherKey()); break;
  case Signing::Other: bytes = SignedTestDefinitionBytes(PupilsDefinition(), OtherKey()); break;
  case Signing::SwappedDefinition:
    // The second envelope serves only to supply the pupil's definition in the right form; its key
    // and signature are dropped.
    bytes = Swapped(SignedTestDefinitionBytes(testing::FullDefinition(), TeacherKey()),
                    SignedTestDefinitionBytes(PupilsDefinition(), OtherKey()));
    break;
  }
  const fs::path file = folder / "kalvero-preizkus.json";
  WriteFile(file, bytes);
  // Set explicitly, since the umask may have cut the mode; write bits for group or others would be
  // another reason to refuse the file.
  ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
  ASSERT_EQ(::chown(file.c_str(), c.owner, c.owner), 0);

  DefinitionTrust trust;
  // Names the system folder in every row, also when the file lies elsewhere, as an admin's setting
  // would not follow the pupil.
  trust.systemResultsFolder = system;
  if (c.teachersKeyListed) trust.keys.keys = {TeacherKey().publicKey};
  const DefinitionReading reading = ReadTestDefinition(folder, trust);
  EXPECT_EQ(reading.problem, c.problem);
  if (c.problem == DefinitionProblem::None) {
    // 1, 2, 3, 4 are the pupil's limits, so the file on disk was really read. The extra
    // parentheses keep the macro from splitting its arguments at the commas inside the braces.
    EXPECT_EQ(reading.definition.gradeLimits, (GradeLimits{{1, 2, 3, 4}}));
    EXPECT_EQ(DefinitionProblemMessage(reading, file), "");
  } else {
    // With a bad signature the sentence is about the signature and not the file, so it starts
    // differently; the row holds what follows the path.
    const std::string start =
        c.problem == DefinitionProblem::BadSignature ? "Podpis datoteke preizkusa " : "Datoteka preizkusa ";
    EXPECT_EQ(DefinitionProblemMessage(reading, file), start + file.string() + c.message);
  }
}

INSTANTIATE_TEST_SUITE_P(Definitions, Trust, ::testing::ValuesIn(kCases), testing::RowName());

// ---- the admin's list of keys ----

class KeysList : public ::testing::Test {
protected:
  // Skipping in SetUp keeps the test's body from running, so every test on this fixture can take
  // root's rights for granted.
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "files of root's: run as root or under unshare -r";
    // A folder of its own below the scratch directory, so that a test can change its mode and the
    // list's path has a folder that root alone controls.
    fs::create_directory(folder());
    // Explicit because of the umask; a folder others may write in would have the list ignored in
    // every test.
    ASSERT_EQ(::chmod(folder().c_str(), 0755), 0);
  }
  fs::path folder() const { return root_.path() / "Kalvero"; }
  fs::path file() const { return folder() / "kljuci-uciteljev"; }
  void Write(const std::string &bytes, mode_t mode = 0644) const {
    WriteFile(file(), bytes);
    ASSERT_EQ(::chmod(file().c_str(), mode), 0);
  }
  // The warning for a list that is ignored as a whole; `why` starts with a blank because it
  // follows the path directly.
  std::string Ignored(const std::string &why) const { return "Seznam ključev učiteljev " + file().string() + why; }

private:
  TemporaryDirectory root_;
};

TEST_F(KeysList, OneKeyALineWithCommentsAndNotes) {
  // Covers a comment, an empty line, a note after the key, blanks before it and a Windows line
  // end. None of these may lead to a warning.
  Write("# učitelji 7. razredov\n\nebVWLo/mVPlAeLES6KmLp5AfhTrmlb7X4OORC60ElmQ= mojca.kovač\n"
        "  5/FioQvsVZr+oZXk3OhLaVaNXSywlj60RsBoXisX8vA=\r\n");
  const TrustedKeys keys = ReadTrustedKeys(file());
  EXPECT_EQ(keys.warning, "");
  ASSERT_EQ(keys.keys.size(), 2u);
  // The keys come out in the order of the lines.
  EXPECT_EQ(PublicKeyText(keys.keys[0]), testing::kTeacherPublicKey);
  EXPECT_EQ(PublicKeyText(keys.keys[1]), testing::kOtherPublicKey);
}

TEST_F(KeysList, NoFileListsNoneAndSaysNothing) {
  const TrustedKeys keys = ReadTrustedKeys(file());
  EXPECT_TRUE(keys.keys.empty());
  EXPECT_EQ(keys.warning, "");
  // Here the folder is missing as well, and that is no more worth a warning than a missing file.
  const TrustedKeys noFolder = ReadTrustedKeys(folder() / "ni" / "kljuci-uciteljev");
  EXPECT_TRUE(noFolder.keys.empty());
  EXPECT_EQ(noFolder.warning, "");
}

TEST_F(KeysList, ALineThatIsNoKeyIsPassedOverAndTold) {
  // The third line is the good key with one character left out. Lines are counted from 1, and the
  // bad ones do not cost the first line its key.
  Write("ebVWLo/mVPlAeLES6KmLp5AfhTrmlb7X4OORC60ElmQ=\nto ni ključ\nebVWLo/mVPlAeLES6KmLp5AfhTrmlb7X4OORC60Elm=\n");
  const TrustedKeys keys = ReadTrustedKeys(file());
  ASSERT_EQ(keys.keys.size(), 1u);
  EXPECT_EQ(keys.warning,
            "V seznamu ključev učiteljev " + file().string() + " vrstic 2, 3 ni mogoče prebrati kot ključ.");
}

// Each row departs from the accepted state, 0644 in a 0755 folder and all root's, in one point.
struct IgnoredCase {
  const char *name;
  mode_t fileMode;
  mode_t folderMode;
  uid_t fileOwner;
  std::string why;
};
void PrintTo(const IgnoredCase &c, std::ostream *os) { *os << c.name; }

// The same words for a wrong owner and a wrong mode, since both mean that someone besides root
// could write the list.
const std::string kNotRoots = " ni le skrbnikov (root ga mora imeti in le on sme pisati vanj), zato ne velja.";

// The folder counts as much as the file: whoever may write in a folder can replace a file there,
// even one of root's with mode 0644.
const IgnoredCase kIgnored[] = {
    {"GroupMayWriteIt", 0664, 0755, 0, kNotRoots},
    {"OthersMayWriteIt", 0646, 0755, 0, kNotRoots},
    {"ATeachersFile", 0644, 0755, kPupil, kNotRoots},
    {"OthersMayWriteItsFolder", 0644, 0777, 0, " je v mapi, ki ni le skrbnikova (root), zato ne velja."},
};

// KeysList already derives from testing::Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in Test a second time.
class IgnoredKeysList : public KeysList, public ::testing::WithParamInterface<IgnoredCase> {};

// A list anyone but root could have written lists nothing: a pupil would
// put their own key in.
TEST_P(IgnoredKeysList, ListsNoneAndSaysWhy) {
  const IgnoredCase &c = GetParam();
  // The key itself is good, so an empty result can come only from the owner or the modes.
  Write(std::string(testing::kTeacherPublicKey) + "\n", c.fileMode);
  ASSERT_EQ(::chmod(folder().c_str(), c.folderMode), 0);
  // Rows with root as owner need no chown and run under unshare -r too; there the pupil's id is
  // not mapped and the call fails.
  if (c.fileOwner != 0 && ::chown(file().c_str(), c.fileOwner, c.fileOwner) != 0)
    GTEST_SKIP() << "a file of another account's (chown) needs real root";
  const TrustedKeys keys = ReadTrustedKeys(file());
  EXPECT_TRUE(keys.keys.empty());
  EXPECT_EQ(keys.warning, Ignored(c.why));
}

INSTANTIATE_TEST_SUITE_P(Lists, IgnoredKeysList, ::testing::ValuesIn(kIgnored), testing::RowName());

TEST_F(KeysList, ASymbolicLinkIsIgnored) {
  WriteFile(folder() / "drugje", std::string(testing::kTeacherPublicKey) + "\n");
  // The link leads to a list that root owns and that holds a good key, yet it is not followed.
  fs::create_symlink(folder() / "drugje", file());
  const TrustedKeys keys = ReadTrustedKeys(file());
  EXPECT_TRUE(keys.keys.empty());
  EXPECT_EQ(keys.warning, Ignored(" ni navadna datoteka, zato ne velja."));
}

// The teacher's key in a list a teacher could write: her definition in a
// folder of her own is refused, and the pupil is told why.
TEST_F(KeysList, ADefinitionSignedByAKeyOfAnIgnoredListIsRefused) {
  Write(std::string(testing::kTeacherPublicKey) + "\n", 0664);
  const TemporaryDirectory own;
  const fs::path definition = own.path() / "kalvero-preizkus.json";
  WriteFile(definition, testing::kSignedFullJson);
  // systemResultsFolder is not set, so the folder cannot speak for the file and the signature is
  // left as the only way to trust.
  DefinitionTrust trust;
  trust.keys = ReadTrustedKeys(file());
  const DefinitionReading reading = ReadTestDefinition(own.path(), trust);
  // The same answer as with no key listed, because an ignored list counts as an empty one. The
  // list's warning is added to the message; it has to travel in the reading, as the message
  // function gets no trust.
  EXPECT_EQ(reading.problem, DefinitionProblem::NotSystemFolder);
  EXPECT_EQ(DefinitionProblemMessage(reading, definition),
            "Datoteka preizkusa " + definition.string() +
                " ni podpisana s ključem učitelja in ni v mapi z rezultati iz sistemskih nastavitev (zapisal jo je "
                "uporabnik root), zato je kviz ne upošteva. " +
                Ignored(kNotRoots));
  // Listed by root alone, the same file is the teacher's.
  ASSERT_EQ(::chmod(file().c_str(), 0644), 0);
  // Read again, because the trust holds the keys as they were at the last reading and does not
  // notice the new mode.
  trust.keys = ReadTrustedKeys(file());
  EXPECT_EQ(ReadTestDefinition(own.path(), trust).problem, DefinitionProblem::None);
}

// ---- the signed file ----

TEST(SignedDefinition, ReadsAsTheDefinitionAndItsKey) {
  // The parser checks the signature against the key in the file itself and reports that key.
  // Whether it is a teacher's is decided by ReadTestDefinition, which has the list.
  const DefinitionReading reading = ParseTestDefinition(testing::kSignedFullJson);
  ASSERT_EQ(reading.problem, DefinitionProblem::None) << reading.detail;
  ASSERT_TRUE(reading.signedBy);
  EXPECT_EQ(PublicKeyText(*reading.signedBy), testing::kTeacherPublicKey);
  EXPECT_EQ(reading.definition, testing::FullDefinition());
  // Comparing whole files works because signing the same content with the same key gives the same
  // signature every time.
  EXPECT_EQ(SignedTestDefinitionBytes(testing::FullDefinition(), TeacherKey()), testing::kSignedFullJson);
}

// One replacement in the good signed file; the rest of it stays as it was.
struct BrokenEnvelopeCase {
  const char *name;
  std::string from; // in kSignedFullJson
  std::string to;
};
void PrintTo(const BrokenEnvelopeCase &c, std::ostream *os) { *os << c.name; }

// AnotherKey is a proper key, but not the one that signed. AShortKey keeps its length of 44
// characters, but ends in two padding signs and so holds 31 bytes, not 32. NoSignature renames the
// field, and the last two rows change a single character.
const BrokenEnvelopeCase kBrokenEnvelopes[] = {
    {"AnotherKey", "ebVWLo/mVPlAeLES6KmLp5AfhTrmlb7X4OORC60ElmQ=", "5/FioQvsVZr+oZXk3OhLaVaNXSywlj60RsBoXisX8vA="},
    {"AShortKey", "ebVWLo/mVPlAeLES6KmLp5AfhTrmlb7X4OORC60ElmQ=", "ebVWLo/mVPlAeLES6KmLp5AfhTrmlb7X4OORC60Elm=="},
    {"NoSignature", "\"signature\"", "\"podpis\""},
    {"ASignatureAsANumber",
     "\"TPE4UWUBD/uNnJ1JdIcWZLQCY6G6UucEehwSkq6GQhv9BvVH11SfQvTrOCW1iyhv57uzbBJijRJI+Gn0qLFdAg==\"", "12"},
    {"AByteOfTheSignature", "TPE4", "TPE5"},
    {"AByteOfTheDefinition", "ewogICJmb3JtYXQi", "ewogICJmb3JtYXTi"},
};

class BrokenEnvelope : public ::testing::TestWithParam<BrokenEnvelopeCase> {};

TEST_P(BrokenEnvelope, IsABadSignature) {
  std::string bytes = testing::kSignedFullJson;
  const std::size_t at = bytes.find(GetParam().from);
  // Should the sample change so that a row's text is no longer in it, the row fails here instead
  // of trying to replace at a position that does not exist.
  ASSERT_NE(at, std::string::npos);
  bytes.replace(at, GetParam().from.size(), GetParam().to);
  const DefinitionReading reading = ParseTestDefinition(bytes);
  EXPECT_EQ(reading.problem, DefinitionProblem::BadSignature);
  // No key may be reported when the signature does not hold, or a caller could take the file for
  // signed by it.
  EXPECT_FALSE(reading.signedBy);
  // Unlike the messages for files read from a folder, this one names no writer: the bytes were
  // parsed directly, so there is no owner to tell.
  EXPECT_EQ(DefinitionProblemMessage(reading, "/srv/rez/7a/kalvero-preizkus.json"),
            "Podpis datoteke preizkusa /srv/rez/7a/kalvero-preizkus.json se ne ujema z njeno vsebino, zato je kviz ne "
            "upošteva.");
}

INSTANTIATE_TEST_SUITE_P(Envelopes, BrokenEnvelope, ::testing::ValuesIn(kBrokenEnvelopes), testing::RowName());

// What is signed must be a version-1 definition, not another envelope.
TEST(SignedDefinition, AnEnvelopeInsideIsRefused) {
  const std::string inner = testing::kSignedFullJson;
  // A true signature over the inner envelope, so the signature check passes and the refusal must
  // come from what was signed.
  const Signature signature = SignMessage(inner, TeacherKey());
  // Put together by hand, since SignedTestDefinitionBytes takes a definition and could not sign a
  // finished envelope.
  const std::string bytes = "{\"format\": \"kalvero-test\", \"formatVersion\": 2, \"definition\": \"" +
                            Base64Text(inner) + "\", \"publicKey\": \"" + testing::kTeacherPublicKey +
                            "\", \"signature\": \"" +
                            Base64Text({reinterpret_cast<const char *>(signature.data()), signature.size()}) + "\"}";
  const DefinitionReading reading = ParseTestDefinition(bytes);
  // Malformed and not BadSignature: the signature fits, but its content is not of version 1.
  EXPECT_EQ(reading.problem, DefinitionProblem::Malformed);
  EXPECT_EQ(reading.detail, "podpisan zapis ne drži preizkusa različice 1");
}

} // namespace
} // namespace kalvero
