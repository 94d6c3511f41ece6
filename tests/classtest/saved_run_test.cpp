// SPDX-License-Identifier: MIT
// The run a class test keeps on the pupil's side: its exact bytes, every
// field it needs, and the files it is never read from.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "row_names.h"
#include "run_program.h"
#include "saved_run.h"

namespace kalvero {
namespace {

namespace fs = std::filesystem;

// Pins the saved run's file format from both sides. One sample run and its exact bytes are
// compared in each direction, then the same bytes, with one piece replaced at a time, must parse
// to nothing. The last tests go through real files in a temporary folder, where the path depends
// on the test's code, so a run is found only under its own code.
SavedRun Sample() {
  return {.code = "345-678D",
          .runId = "0123456789abcdef0123456789abcdef",
          .name = "Ana Novak 6.b",
          .started = "2024-03-07T09:05:03+01:00",
          .limitSeconds = 600,
          .answers = {"12,5", ""},
          .handedIn = false};
}

// The keys stand in alphabetical order, not in the order of the struct's fields, and the text ends
// in a newline. Both count, because the writing test compares byte for byte.
constexpr const char *kSampleBytes = R"({
    "answers": [
        "12,5",
        ""
    ],
    "code": "345-678D",
    "format": "kalvero-run",
    "formatVersion": 1,
    "handedIn": false,
    "limitSeconds": 600,
    "name": "Ana Novak 6.b",
    "runId": "0123456789abcdef0123456789abcdef",
    "started": "2024-03-07T09:05:03+01:00"
}
)";

TEST(SavedRun, IsWrittenAsItsJsonAndReadBack) {
  EXPECT_EQ(SavedRunBytes(Sample()), kSampleBytes);
  EXPECT_EQ(ParseSavedRun(kSampleBytes), Sample());
}

// One edit that must spoil the sample: the first occurrence of `from` becomes `to`, and the rest
// stays valid.
struct Refusal {
  const char *name;
  std::string from; // in the sample's bytes
  std::string to;
};

const Refusal kRefusals[] = {
    {"AnotherFormat", "kalvero-run", "kalvero-start"},
    {"NewerVersion", "\"formatVersion\": 1", "\"formatVersion\": 2"},
    {"BadCode", "345-678D", "345-678E"},
    {"ShortRunId", "0123456789abcdef0123456789abcdef", "0123456789abcdef"},
    {"UppercaseRunId", "0123456789abcdef0123456789abcdef", "0123456789ABCDEF0123456789ABCDEF"},
    {"EmptyName", "\"Ana Novak 6.b\"", "\"\""},
    {"StartWithoutZone", "09:05:03+01:00", "09:05:03"},
    {"NegativeLimit", "\"limitSeconds\": 600", "\"limitSeconds\": -1"},
    {"FractionalLimit", "\"limitSeconds\": 600", "\"limitSeconds\": 600.5"},
    {"LimitBeyondAnyTest", "\"limitSeconds\": 600", "\"limitSeconds\": 144001"},
    {"AnswerNotText", "\"12,5\"", "12.5"},
    {"HandedInNotTrueOrFalse", "\"handedIn\": false", "\"handedIn\": 0"},
    {"NotAnObject", "{", "["},
};

class SavedRunRefusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(SavedRunRefusals, AreNoRun) {
  const Refusal &refusal = GetParam();
  std::string bytes = kSampleBytes;
  const std::size_t at = bytes.find(refusal.from);
  // Stops when the sample no longer contains the text to replace. Otherwise replace() would throw
  // at npos instead of naming the stale case.
  ASSERT_NE(at, std::string::npos);
  bytes.replace(at, refusal.from.size(), refusal.to);
  EXPECT_EQ(ParseSavedRun(bytes), std::nullopt) << bytes;
}

INSTANTIATE_TEST_SUITE_P(Fields, SavedRunRefusals, ::testing::ValuesIn(kRefusals), testing::RowName());

TEST(SavedRun, IsSavedPrivatelyIntoAFolderMadeForItAndReadBack) {
  testing::TemporaryDirectory dir;
  const fs::path folder = dir.path() / "share" / "Kalvero";
  const TestCode code = ReadTestCode("345-678D").code;
  // SaveRun's result converts to false on success. Neither "share" nor "Kalvero" exists yet, so it
  // has to make both.
  ASSERT_FALSE(SaveRun(folder, Sample()));
  EXPECT_EQ(SavedRunPath(folder, code), folder / "preizkus-345-678D.json");
  struct stat status {};
  ASSERT_EQ(::stat((folder / "preizkus-345-678D.json").c_str(), &status), 0);
  // The mask drops the file type but keeps the setuid, setgid and sticky bits, so those must be
  // clear too.
  EXPECT_EQ(status.st_mode & 07777, 0600u);
  EXPECT_EQ(ReadSavedRun(folder, code), Sample());
  EXPECT_EQ(ReadSavedRun(folder, ReadTestCode("ACD-EFHF").code), std::nullopt);
}

TEST(SavedRun, UnderAnotherCodesNameIsNone) {
  testing::TemporaryDirectory dir;
  SavedRun other = Sample();
  other.code = "ACD-EFHF";
  testing::WriteFile(dir.path() / "preizkus-345-678D.json", SavedRunBytes(other));
  // The file is a valid run, but the code inside it differs from the one in its name, so parsing
  // alone is not enough to accept it.
  EXPECT_EQ(ReadSavedRun(dir.path(), ReadTestCode("345-678D").code), std::nullopt);
}

} // namespace
} // namespace kalvero
