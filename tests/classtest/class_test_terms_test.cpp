// SPDX-License-Identifier: MIT
// Which test a quiz runs under: a code from the command line, a trusted
// definition in the results folder, the setting test/code, in that order;
// refusals told, an ordinary quiz then.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "class_test_terms.h"
#include "row_names.h"
#include "sample_definition.h"

namespace kalvero {
namespace {

// An invented id. It has to differ from 100, the group every row's pupil is in, and is used both
// in the pupil's groups and as the lookup's answer.
constexpr gid_t kExtraTimeGroup = 4100;

// The state of the definition in the results folder, already judged; no row reads a real file.
enum class Folder { None, Trusted, Refused };

// First what the quiz is given, from commandLine to inExtraTimeGroup, then what must come out.
struct Row {
  const char *name;
  std::optional<std::string> commandLine;
  std::optional<std::string> setting;
  Folder folder;
  bool inExtraTimeGroup;
  std::string code; // empty: an ordinary quiz
  // 0 stands for no time limit, whether there is a test without one or no test at all.
  std::int64_t limitSeconds;
  bool extraTime;
  int lowestPassPercent; // the limit of grade 2
  std::string problem;
};
void PrintTo(const Row &row, std::ostream *os) { *os << row.name; }

// The path in it must match definitionFile, which the test sets below.
const std::string kRefused = "Datoteko preizkusa /srv/rez/7a/kalvero-preizkus.json lahko spreminjajo tudi drugi "
                             "uporabniki, zato je kviz ne upošteva.";
// Without a file in front, since this code was typed on the command line or stands in the setting.
const std::string kMistyped = "Koda preizkusa »345-678E« ni pravilna: zadnji, kontrolni znak se ne ujema. Preverite, "
                              "ali ste jo prav prepisali.";

// One row a line: the formatter would spread the longer rows over ten lines each.
// clang-format off
const Row kRows[] = {
    {"NoTestAnywhere", {}, {}, Folder::None, false, "", 0, false, 45, ""},
    {"TheFoldersDefinition", {}, {}, Folder::Trusted, false, "345-678D", 1800, false, 50, ""},
    {"TheDefinitionWithExtraTime", {}, {}, Folder::Trusted, true, "345-678D", 2700, true, 50, ""},
    {"ACodeOnTheCommandLine", "ACD-EFHF", {}, Folder::None, false, "ACD-EFHF", 0, false, 45, ""},
    {"TheCommandLineTakesTheDefinitionsTerms", "345678d", {}, Folder::Trusted, false, "345-678D", 1800, false, 50, ""},
    {"AnotherCodeOnTheCommandLineRunsBare", "ACD-EFHF", {}, Folder::Trusted, false, "ACD-EFHF", 0, false, 45, ""},
    {"TheDefinitionBeatsTheSetting", {}, "ACD-EFHF", Folder::Trusted, false, "345-678D", 1800, false, 50, ""},
    {"TheSettingAlone", {}, "ACD-EFHF", Folder::None, false, "ACD-EFHF", 0, false, 45, ""},
    {"AMistypedCodeGivesAnOrdinaryQuiz", "345-678E", {}, Folder::Trusted, false, "", 0, false, 45, kMistyped},
    {"AMistypedSetting", {}, "345-678E", Folder::None, false, "", 0, false, 45, kMistyped},
    {"ARefusedDefinition", {}, {}, Folder::Refused, false, "", 0, false, 45, kRefused},
    {"ARefusedDefinitionIsToldAndTheSettingServes", {}, "ACD-EFHF", Folder::Refused, false, "ACD-EFHF", 0, false, 45, kRefused},
    {"ARefusedDefinitionBesideACommandLineCode", "ACD-EFHF", {}, Folder::Refused, false, "ACD-EFHF", 0, false, 45, kRefused},
};
// clang-format on

class ChooseClassTestRows : public ::testing::TestWithParam<Row> {};

// A code from the command line that equals the definition's takes over its terms: "345678d" is
// read as 345-678D and gets 1800 s and a pass limit of 50. "ACD-EFHF" is another test, so it runs
// without a limit and with the default 45. A mistyped code does not fall back to the next source,
// even when a trusted definition lies in the folder. With extra time, 1800 s become 2700 s.
TEST_P(ChooseClassTestRows, TakesTheCodeInOrder) {
  const Row &row = GetParam();
  ClassTestSources sources;
  sources.commandLineCode = row.commandLine;
  sources.settingCode = row.setting;
  sources.definitionFile = "/srv/rez/7a/kalvero-preizkus.json";
  switch (row.folder) {
  case Folder::None: sources.folderDefinition.problem = DefinitionProblem::Missing; break;
  // Sets just the definition and leaves the problem as a new reading has it.
  case Folder::Trusted: sources.folderDefinition.definition = testing::FullDefinition(); break;
  case Folder::Refused: sources.folderDefinition.problem = DefinitionProblem::WritableByOthers; break;
  }
  sources.groups = row.inExtraTimeGroup ? std::vector<gid_t>{100, kExtraTimeGroup} : std::vector<gid_t>{100};
  // The return type is spelled out because the two returns, an id and nullopt, have different
  // types and the compiler could not deduce one.
  sources.lookup = [](const std::string &name) -> std::optional<gid_t> {
    if (name == "dodatni-cas") return kExtraTimeGroup;
    return std::nullopt;
  };

  const ClassTestChoice choice = ChooseClassTest(sources);
  // Checked for every row, before the test itself: a refused definition is reported even when a
  // code from elsewhere still gives a test.
  EXPECT_EQ(choice.problem, row.problem);
  ASSERT_EQ(choice.test.has_value(), !row.code.empty());
  // An ordinary quiz has no terms to compare, and the lines below read through the optional.
  if (!choice.test) return;
  EXPECT_EQ(choice.test->test.code.Text(), row.code);
  // Without a limit the seconds are not looked at; the row's 0 stands for that case.
  EXPECT_EQ(choice.test->allowance.limited ? choice.test->allowance.seconds : 0, row.limitSeconds);
  EXPECT_EQ(choice.test->allowance.extraTimeGranted, row.extraTime);
  EXPECT_EQ(choice.test->test.gradeLimits.percent[0], row.lowestPassPercent);
}

INSTANTIATE_TEST_SUITE_P(Sources, ChooseClassTestRows, ::testing::ValuesIn(kRows), testing::RowName());

} // namespace
} // namespace kalvero
