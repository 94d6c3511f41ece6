// SPDX-License-Identifier: MIT
// Choosing the folder of output.html and of the save dialog: every row of
// the order, and every value that has to be passed over, on a real folder
// tree (the folder checks look at the disk) with a stand-in for the
// writability probe and for making the data folder.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "report_folder.h"

// The case table names only the fields a row needs; the rest keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace kalvero {
namespace {

namespace fs = std::filesystem;

// In texts, "@" stands for the test's root folder.
std::string At(const std::string &text, const fs::path &root) {
  // Replaces character by character, so the inserted root is not scanned again. With root
  // /tmp/kalvero-folders-42, "@/cwd/rel" becomes "/tmp/kalvero-folders-42/cwd/rel"; a text without
  // "@", such as "reports", passes through unchanged and stays relative, and "" stays empty.
  std::string out;
  for (const char c : text) out += c == '@' ? root.string() : std::string(1, c);
  return out;
}

struct FolderCase {
  const char *name;
  std::optional<std::string> commandLine;
  std::optional<std::string> userReports, systemReports; // reports/folder
  std::optional<std::string> userPdf;                    // pdf/folder
  // Replaces the whole user file by one with a read error, so userReports and userPdf in such a
  // row would have no effect.
  bool userUnreadable = false;
  bool executableWritable = true;
  // When false, the data folder is still the expected choice, with a warning that it could not be
  // made.
  bool dataCanBeMade = true;
  // Also decides what the test expects of reportFolderSet and of the made folders, by comparing
  // this text as written: "@/bin" counts as the program's folder, "@/bin/" would not.
  std::string reportFolder;
  std::string pdfFolder;
  // Compared whole and in order; a row that leaves it out demands that there be no warning.
  std::vector<std::string> warnings;
};

// GoogleTest finds this overload through the argument's namespace, so it has to stay beside the
// struct; a failure then shows the row's name instead of its bytes.
void PrintTo(const FolderCase &c, std::ostream *out) { *out << c.name; }
// The name becomes part of the test's name, so within a suite it must be unique and made of
// letters, digits and underscores.
std::string CaseName(const testing::TestParamInfo<FolderCase> &info) { return info.param.name; }

class ChooseFoldersTest : public testing::TestWithParam<FolderCase> {
protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's tree; the
    // removal that follows clears what an aborted run with the same id may have left.
    root_ = fs::temp_directory_path() / ("kalvero-folders-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    for (const char *folder : {"cmd", "cwd/rel", "user", "system", "bin", "handin"})
      fs::create_directories(root_ / folder);
    // Exists without being a folder, which tells the "to ni mapa" warning from "mapa ne obstaja".
    // The temporary stream closes the file at the end of this statement.
    std::ofstream(root_ / "a-file") << "not a folder";
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path root_;
};

TEST_P(ChooseFoldersTest, Chooses) {
  const FolderCase &c = GetParam();
  // Keeps an absent value absent: turning it into "" would erase the difference that
  // EmptySettingCountsAsUnset is there to check.
  const auto at = [this](const std::optional<std::string> &v) -> std::optional<std::string> {
    if (!v) return std::nullopt;
    return At(*v, root_);
  };
  FolderInputs inputs;
  inputs.commandLine = at(c.commandLine);
  // The base for a relative command line: "rel/" has to come out as "@/cwd/rel".
  inputs.currentFolder = root_ / "cwd";
  // The path serves as a label here: the warnings quote it literally, "~" included, and the test
  // writes no file there.
  SettingsFile user{.path = "~/.config/Kalvero/Kalvero.conf",
                    .readError = "",
                    .reportFolder = at(c.userReports),
                    .pdfFolder = at(c.userPdf)};
  if (c.userUnreadable)
    user = {.path = "~/.config/Kalvero/Kalvero.conf",
            .readError = "ni je mogoče odpreti",
            .reportFolder = std::nullopt,
            .pdfFolder = std::nullopt};
  // The order is the precedence: the user's file first, then the system-wide one, so with both set
  // "@/user" wins over "@/system".
  inputs.settings = {user,
                     {.path = "/etc/xdg/Kalvero/Kalvero.conf",
                      .readError = "",
                      .reportFolder = at(c.systemReports),
                      .pdfFolder = std::nullopt}};
  inputs.executableFolder = root_ / "bin";
  inputs.dataFolder = root_ / "data/Kalvero/kalvero";
  std::vector<fs::path> probed, made;
  inputs.isOwnFolder = [&](const fs::path &folder) {
    probed.push_back(folder);
    // The row answers, not the disk, so the result is the same when the tests run as root, who may
    // write anywhere.
    return c.executableWritable;
  };
  // Records the request and creates nothing; the list shows below whether the data folder was
  // asked for exactly once or not at all.
  inputs.makeFolder = [&](const fs::path &folder) {
    made.push_back(folder);
    return c.dataCanBeMade;
  };

  const FolderChoice choice = ChooseFolders(inputs);

  // Paths compare element by element, and a trailing slash counts as an element. The setting
  // "@/system/" therefore passes only if the choice has dropped its slash.
  EXPECT_EQ(choice.reportFolder, fs::path(At(c.reportFolder, root_)));
  EXPECT_EQ(choice.pdfFolder, fs::path(At(c.pdfFolder, root_)));
  // A folder named on the command line or in the settings is the lab's (its
  // output.html 0640); the program's and the data folder are the user's own.
  const bool ownFolder = c.reportFolder == "@/bin" || c.reportFolder == "@/data/Kalvero/kalvero";
  EXPECT_EQ(choice.reportFolderSet, !ownFolder);
  std::vector<std::string> warnings;
  // The warnings quote full paths, so the expected texts need the same replacement as the inputs.
  for (const std::string &w : c.warnings) warnings.push_back(At(w, root_));
  EXPECT_EQ(choice.warnings, warnings);
  // The data folder is made only when it is the choice.
  if (c.reportFolder == "@/data/Kalvero/kalvero")
    EXPECT_EQ(made, std::vector<fs::path>{root_ / "data/Kalvero/kalvero"});
  else
    EXPECT_TRUE(made.empty());
}

// Unformatted: a row a line, so each case reads across as in a table.

// clang-format off
INSTANTIATE_TEST_SUITE_P(Order, ChooseFoldersTest, testing::Values(
    FolderCase{.name = "CommandLineBeforeEverything", .commandLine = "@/cmd", .userReports = "@/user", .systemReports = "@/system",
               .reportFolder = "@/cmd"},
    FolderCase{.name = "RelativeCommandLineFromTheCurrentFolder", .commandLine = "rel/", .userReports = "@/user",
               .reportFolder = "@/cwd/rel"},
    FolderCase{.name = "UserSettingBeforeSystemSetting", .userReports = "@/user", .systemReports = "@/system",
               .reportFolder = "@/user"},
    FolderCase{.name = "SystemSettingWhenTheUserSetsNone", .systemReports = "@/system/", .reportFolder = "@/system"},
    FolderCase{.name = "SettingBeforeAWritableProgramFolder", .systemReports = "@/system", .reportFolder = "@/system"},
    FolderCase{.name = "WritableProgramFolderWhenNothingIsSet", .reportFolder = "@/bin"},
    FolderCase{.name = "EmptySettingCountsAsUnset", .userReports = "", .reportFolder = "@/bin"},
    FolderCase{.name = "DataFolderWhenTheProgramFolderIsReadOnly", .executableWritable = false,
               .reportFolder = "@/data/Kalvero/kalvero"},
    FolderCase{.name = "PdfFolderFromTheSettings", .userPdf = "@/handin", .reportFolder = "@/bin", .pdfFolder = "@/handin"}),
    CaseName);

// A refused value is passed over with a warning, and the next source in the order is tried. Each
// row's last warning names where output.html goes, even in MissingPdfFolder, where the report
// folder itself was not in doubt. A relative setting is refused, unlike a relative command line,
// which is resolved from the current folder.
INSTANTIATE_TEST_SUITE_P(BadValues, ChooseFoldersTest, testing::Values(
    FolderCase{.name = "MissingCommandLineFolder", .commandLine = "@/nowhere", .systemReports = "@/system",
               .reportFolder = "@/system",
               .warnings = {"--report-dir \"@/nowhere\" ni mogoče uporabiti: mapa ne obstaja",
                            "output.html gre v \"@/system\""}},
    FolderCase{.name = "CommandLineNamesAFile", .commandLine = "@/a-file", .executableWritable = false,
               .reportFolder = "@/data/Kalvero/kalvero",
               .warnings = {"--report-dir \"@/a-file\" ni mogoče uporabiti: to ni mapa",
                            "output.html gre v \"@/data/Kalvero/kalvero\""}},
    FolderCase{.name = "RelativeSetting", .userReports = "reports", .reportFolder = "@/bin",
               .warnings = {"reports/folder v \"~/.config/Kalvero/Kalvero.conf\" je \"reports\": pot ni absolutna, zato se ne uporabi",
                            "output.html gre v \"@/bin\""}},
    FolderCase{.name = "MissingSettingFolderFallsToTheSystemOne", .userReports = "@/gone", .systemReports = "@/system",
               .reportFolder = "@/system",
               .warnings = {"reports/folder v \"~/.config/Kalvero/Kalvero.conf\" je \"@/gone\": mapa ne obstaja, zato se ne uporabi",
                            "output.html gre v \"@/system\""}},
    FolderCase{.name = "SettingNamesAFile", .systemReports = "@/a-file", .executableWritable = false,
               .reportFolder = "@/data/Kalvero/kalvero",
               .warnings = {"reports/folder v \"/etc/xdg/Kalvero/Kalvero.conf\" je \"@/a-file\": to ni mapa, zato se ne uporabi",
                            "output.html gre v \"@/data/Kalvero/kalvero\""}},
    FolderCase{.name = "UnreadableUserFileLeavesTheSystemOne", .systemReports = "@/system", .userUnreadable = true,
               .reportFolder = "@/system",
               .warnings = {"nastavitvene datoteke \"~/.config/Kalvero/Kalvero.conf\" ni mogoče prebrati (ni je mogoče odpreti), zato se ne uporabi",
                            "output.html gre v \"@/system\""}},
    FolderCase{.name = "DataFolderCannotBeMade", .executableWritable = false, .dataCanBeMade = false,
               .reportFolder = "@/data/Kalvero/kalvero",
               .warnings = {"podatkovne mape \"@/data/Kalvero/kalvero\" ni bilo mogoče narediti",
                            "output.html gre v \"@/data/Kalvero/kalvero\""}},
    FolderCase{.name = "MissingPdfFolder", .userPdf = "@/gone", .reportFolder = "@/bin",
               .warnings = {"pdf/folder v \"~/.config/Kalvero/Kalvero.conf\" je \"@/gone\": mapa ne obstaja, zato se ne uporabi",
                            "output.html gre v \"@/bin\""}}),
    CaseName);
// clang-format on

// The folder of the result files: the command line, else the settings, else
// none. A folder missing now is kept; the pupil hears of it at Finish.
struct ResultsCase {
  // Here texts are used as they stand, with no "@", because the result folder is chosen without
  // having to exist.
  const char *name;
  std::optional<std::string> commandLine;
  std::optional<std::string> user, system; // results/folder
  std::string resultsFolder;               // "" for none
  std::vector<std::string> warnings;
};

void PrintTo(const ResultsCase &c, std::ostream *out) { *out << c.name; }

// No tree is set up: MissingFolderIsKept expects a folder that is not there to be chosen without a
// warning.
class ResultsFolderTest : public testing::TestWithParam<ResultsCase> {};

TEST_P(ResultsFolderTest, Chooses) {
  const ResultsCase &c = GetParam();
  FolderInputs inputs;
  inputs.resultsDir = c.commandLine;
  // Turns the command line's "rezultati/" into "/home/ucitelj/rezultati".
  inputs.currentFolder = "/home/ucitelj";
  inputs.settings = {{.path = "~/.config/Kalvero/Kalvero.conf", .resultsFolder = c.user},
                     {.path = "/etc/xdg/Kalvero/Kalvero.conf", .resultsFolder = c.system}};
  inputs.executableFolder = "/usr/bin";
  inputs.dataFolder = "/home/ucitelj/.local/share/Kalvero/Kalvero";
  // With no report folder set and the program's folder refused, output.html falls to the data
  // folder in every row, which fixes the path that RelativeSettingIsNotUsed quotes.
  inputs.isOwnFolder = [](const fs::path &) { return false; };
  // Claims success without touching the disk; false would bring the warning about the data folder
  // into rows that expect none.
  inputs.makeFolder = [](const fs::path &) { return true; };
  const FolderChoice choice = ChooseFolders(inputs);
  EXPECT_EQ(choice.resultsFolder, fs::path(c.resultsFolder));
  EXPECT_EQ(choice.warnings, c.warnings);
}

// Unformatted: a row a line, so each case reads across as in a table.

// clang-format off
INSTANTIATE_TEST_SUITE_P(Results, ResultsFolderTest, testing::Values(
    ResultsCase{.name = "NoneSet", .resultsFolder = ""},
    ResultsCase{.name = "CommandLineFirst", .commandLine = "/srv/rezultati/7a", .user = "/u", .system = "/s",
                .resultsFolder = "/srv/rezultati/7a"},
    ResultsCase{.name = "RelativeCommandLine", .commandLine = "rezultati/", .resultsFolder = "/home/ucitelj/rezultati"},
    ResultsCase{.name = "UserBeforeSystem", .user = "/u/7a", .system = "/s/7a", .resultsFolder = "/u/7a"},
    ResultsCase{.name = "SystemWhenTheUserSetsNone", .system = "/srv/rezultati/7a/", .resultsFolder = "/srv/rezultati/7a"},
    ResultsCase{.name = "MissingFolderIsKept", .system = "/mnt/share/not-mounted-yet",
                .resultsFolder = "/mnt/share/not-mounted-yet"},
    ResultsCase{.name = "RelativeSettingIsNotUsed", .user = "rezultati", .system = "/srv/rezultati",
                .resultsFolder = "/srv/rezultati",
                .warnings = {"results/folder v \"~/.config/Kalvero/Kalvero.conf\" je \"rezultati\": pot ni absolutna, zato se ne uporabi in datoteke z rezultati se ne pišejo",
                             "output.html gre v \"/home/ucitelj/.local/share/Kalvero/Kalvero\""}}),
    [](const testing::TestParamInfo<ResultsCase> &info) { return std::string(info.param.name); });
// clang-format on

} // namespace
} // namespace kalvero
