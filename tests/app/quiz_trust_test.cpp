// SPDX-License-Identifier: MIT
// The class test a quiz starts under, from the settings as a pupil can set
// them: a definition of their own in a folder their own settings or the
// command line name is refused, the admin's results folder is trusted, and
// a results folder that is not there is no test and nothing to tell.

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "quiz_startup.h"
#include "run_program.h"
#include "sample_definition.h"
#include "settings_text.h"

namespace kalvero {
namespace {

namespace fs = std::filesystem;
using testing::TemporaryDirectory;
using testing::WriteFile;

// A pupil's definition: the real code, and every grade within reach.
std::string PupilsDefinition() {
  ClassTest definition = testing::FullDefinition();
  definition.gradeLimits = {{1, 2, 3, 4}};
  return TestDefinitionBytes(definition);
}

std::string ThisAccount() {
  const passwd *entry = ::getpwuid(::geteuid());
  return entry ? entry->pw_name : std::to_string(::geteuid());
}

class QuizTrust : public ::testing::Test {
protected:
  void SetUp() override {
    if (fs::exists(kTrustedKeysFile)) GTEST_SKIP() << kTrustedKeysFile << " lists keys on this machine";
    fs::create_directory(system());
    fs::create_directory(own());
  }
  fs::path system() const { return root_.path() / "rezultati"; }
  fs::path own() const { return root_.path() / "moja"; }

  // The user's file, then the system-wide one, as ReadSettingsFiles gives
  // them; `admins`: the system-wide file is /etc/xdg's, root's alone.
  static SettingsFiles Settings(std::optional<std::string> user, std::optional<std::string> systemWide,
                                bool admins = true) {
    SettingsFile userFile;
    userFile.path = "/home/ucenec/.config/Kalvero/Kalvero.conf";
    userFile.resultsFolder = std::move(user);
    SettingsFile systemFile;
    systemFile.path = kSystemSettingsFile;
    systemFile.admins = admins;
    systemFile.resultsFolder = std::move(systemWide);
    return {{userFile, systemFile}};
  }

  static ClassTestChoice Start(const CommandLine &line, const SettingsFiles &settings) {
    const FolderChoice folders = ChooseFolders(GatherFolderInputs(line.reportDir, line.resultsDir, settings));
    return ChooseQuizTest(line, folders.resultsFolder, settings);
  }

  std::string Refused(const fs::path &folder) const {
    return "Datoteka preizkusa " + (folder / "kalvero-preizkus.json").string() +
           " ni podpisana s ključem učitelja in ni v mapi z rezultati iz sistemskih nastavitev (zapisal jo je "
           "uporabnik " +
           ThisAccount() + "), zato je kviz ne upošteva.";
  }

private:
  TemporaryDirectory root_;
};

TEST_F(QuizTrust, APupilsFolderInTheirOwnSettingsIsRefused) {
  WriteFile(own() / "kalvero-preizkus.json", PupilsDefinition());
  const ClassTestChoice choice = Start({}, Settings(own().string(), system().string()));
  EXPECT_FALSE(choice.test);
  EXPECT_EQ(choice.problem, Refused(own()));
}

TEST_F(QuizTrust, AFolderOnTheCommandLineIsRefused) {
  WriteFile(own() / "kalvero-preizkus.json", PupilsDefinition());
  CommandLine line;
  line.resultsDir = own().string();
  const ClassTestChoice choice = Start(line, Settings({}, system().string()));
  EXPECT_FALSE(choice.test);
  EXPECT_EQ(choice.problem, Refused(own()));
}

TEST_F(QuizTrust, ASubfolderOfTheAdminsFolderIsRefused) {
  const fs::path under = system() / "7a";
  fs::create_directory(under);
  WriteFile(under / "kalvero-preizkus.json", PupilsDefinition());
  const ClassTestChoice choice = Start({}, Settings(under.string(), system().string()));
  EXPECT_FALSE(choice.test);
  EXPECT_EQ(choice.problem, Refused(under));
}

// The teacher owns the folder and the file: the owner rule, as before.
TEST_F(QuizTrust, TheAdminsFolderIsTrusted) {
  WriteFile(system() / "kalvero-preizkus.json", testing::kFullJson);
  ASSERT_EQ(::chmod((system() / "kalvero-preizkus.json").c_str(), 0644), 0);
  const ClassTestChoice choice = Start({}, Settings({}, system().string()));
  EXPECT_EQ(choice.problem, "");
  ASSERT_TRUE(choice.test);
  EXPECT_EQ(choice.test->test, testing::FullDefinition());
}

// A system-wide file found elsewhere (XDG_CONFIG_DIRS is the pupil's to set)
// names no admin's folder.
TEST_F(QuizTrust, ASystemWideFileNotRootsIsNotTheAdmins) {
  WriteFile(system() / "kalvero-preizkus.json", PupilsDefinition());
  const ClassTestChoice choice = Start({}, Settings({}, system().string(), false));
  EXPECT_FALSE(choice.test);
  EXPECT_EQ(choice.problem, Refused(system()));
}

// A share not mounted: an ordinary quiz, not a word about a test.
TEST_F(QuizTrust, AMissingResultsFolderSaysNothing) {
  const ClassTestChoice choice = Start({}, Settings((own() / "ni").string(), {}));
  EXPECT_FALSE(choice.test);
  EXPECT_EQ(choice.problem, "");
}

// Through XDG_CONFIG_DIRS the system-wide file is any file the pupil likes:
// it is read, but it is not the admin's.
TEST(SystemSettings, OnlyTheFileUnderEtcIsTheAdmins) {
  const TemporaryDirectory root;
  fs::create_directories(root.path() / "etc" / "Kalvero");
  WriteFile(root.path() / "etc" / "Kalvero" / "Kalvero.conf", "[results]\nfolder=/srv/moja\n");
  ::setenv("XDG_CONFIG_DIRS", (root.path() / "etc").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (root.path() / "config").c_str(), 1);
  const SettingsFiles files = ReadSettingsFiles();
  ASSERT_EQ(files.files.size(), 2u);
  EXPECT_EQ(files.files[1].path, (root.path() / "etc" / "Kalvero" / "Kalvero.conf").string());
  EXPECT_EQ(files.files[1].resultsFolder, std::optional<std::string>("/srv/moja"));
  EXPECT_FALSE(files.files[1].admins);
  EXPECT_TRUE(QuizDefinitionTrust(files).systemResultsFolder.empty());
}

} // namespace
} // namespace kalvero
