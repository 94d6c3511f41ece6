// SPDX-License-Identifier: MIT
// The finish routine without a window: every outcome of writing output.html,
// the result file and the PDF, with the step and the system's reason.

#include <gtest/gtest.h>

#include <QTimeZone>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "error_codes.h"
#include "finish_quiz.h"
#include "pdf_document.h"
#include "report_fixture.h"
#include "row_names.h"
#include "run_program.h"

namespace kalvero {
namespace {

namespace fs = std::filesystem;
using testing::ExampleInput;
using testing::ExampleQuiz;
using testing::Listing;
using testing::ReadFile;
using testing::TemporaryDirectory;
using testing::WriteFile;

// Runs the finish and PDF publishing routines against scratch folders and checks the outcome, the
// failing step, the system's error code and the files left behind. Most tests are tables: a row's
// function prepares the folder and returns a path, the test body runs the routine there, and the
// row holds what must come out. The PDF tests first finish a quiz to get the report bytes in
// memory, then publish those bytes to the chosen path. One PDF table serves two suites, once with
// the real link call and once with a refused one. The umask belongs to the whole process, so tests
// that change it put it back before they check anything.
const std::string kOld = "the report that was there before\r\n";

ResultMoments Moments() {
  // A fixed start at offset 3600 seconds (UTC+1) keeps runs repeatable. Adding 754 seconds (12 min
  // 34 s) to 08:52:29 gives an end at 09:05:03, and 754000 is the same span in milliseconds.
  const QDateTime started(QDate(2024, 3, 7), QTime(8, 52, 29), QTimeZone(3600));
  return {started, started.addSecs(754), 754000, "0123456789abcdef0123456789abcdef", 1, std::nullopt};
}

// Finishing with output.html in `reportFolder` and no results folder.
FinishedQuiz Finish(const fs::path &reportFolder) {
  // The empty second path is the results folder, so callers can expect ResultOutcome::NoFolder
  // whatever happens to the report.
  return FinishQuiz(ExampleQuiz(), ExampleInput(TypedAnswers{}), {reportFolder, {}}, Moments());
}

// One row of the report table. Rows that succeed carry Step::None and std::errc{}, whose value is
// zero, so the same three comparisons serve success and failure.
struct ReportCase {
  const char *name;
  // Prepares the scratch folder and returns the report folder.
  std::function<fs::path(const fs::path &dir)> prepare;
  FinishOutcome outcome;
  Step step;
  std::errc reason;
  bool htmlLines; // the window still gets the report lines
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the row
// type; without it a failing row is printed as raw bytes.
void PrintTo(const ReportCase &c, std::ostream *os) { *os << c.name; }

const ReportCase kReportCases[] = {
    {"Written", [](const fs::path &dir) { return dir; }, FinishOutcome::ReportWritten, Step::None, std::errc{}, true},
    {"ReplacesTheOldReport",
     [](const fs::path &dir) {
       // The old report is there first, so the byte comparison in the test also proves that none
       // of it survives the replacement.
       WriteFile(dir / "output.html", kOld);
       return dir;
     },
     FinishOutcome::ReportWritten, Step::None, std::errc{}, true},
    {"FolderMissing", [](const fs::path &dir) { return dir / "missing"; }, FinishOutcome::ReportNotWritten,
     Step::CreateFile, std::errc::no_such_file_or_directory, true},
    {"FolderIsAFile",
     [](const fs::path &dir) {
       // A plain file stands where the folder should be, so a path going through it fails with
       // "not a directory" rather than "no such file".
       WriteFile(dir / "bin", "x");
       return dir / "bin";
     },
     FinishOutcome::ReportNotWritten, Step::CreateFile, std::errc::not_a_directory, true},
    {"ReportReadOnly",
     [](const fs::path &dir) {
       WriteFile(dir / "output.html", kOld);
       // Only the file loses its write bits; the folder stays writable. Renaming a new file over
       // it would therefore be allowed by the system, yet the row expects the report to be refused
       // and left as it was.
       fs::permissions(dir / "output.html", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
       return dir;
     },
     FinishOutcome::ReportProtected, Step::ProtectedFile, std::errc::permission_denied, true},
};

class FinishReport : public ::testing::TestWithParam<ReportCase> {};

TEST_P(FinishReport, WritesOutputHtmlOrSaysWhy) {
  const ReportCase &c = GetParam();
  TemporaryDirectory dir;
  const fs::path folder = c.prepare(dir.path());
  // Taken before finishing, and from the scratch folder rather than from `folder`. In the
  // read-only row the two are the same and this holds the old report; in the other failing rows no
  // output.html exists here, before or after.
  const std::string before = ReadFile(dir.path() / "output.html");
  const FinishedQuiz finished = Finish(folder);
  EXPECT_EQ(finished.report.outcome, c.outcome);
  EXPECT_EQ(finished.report.error.step, c.step);
  EXPECT_EQ(finished.report.error.code, testing::CodeOf(c.reason)) << finished.report.error.code.message();
  EXPECT_EQ(finished.result.outcome, ResultOutcome::NoFolder);
  // The lines and the PDF bytes are expected in every row, including those where output.html
  // fails: the window can still show the report and the PDF can still be saved.
  EXPECT_EQ(finished.reports.htmlLines.empty(), !c.htmlLines);
  EXPECT_TRUE(finished.reports.pdfBytes.starts_with("%PDF-"));
  if (c.outcome == FinishOutcome::ReportWritten) {
    EXPECT_EQ(ReadFile(folder / "output.html"), finished.reports.htmlBytes);
  } else {
    EXPECT_EQ(ReadFile(dir.path() / "output.html"), before) << "the old report changed";
  }
}

INSTANTIATE_TEST_SUITE_P(Outcomes, FinishReport, ::testing::ValuesIn(kReportCases), testing::RowName());

// libharu refuses a date that no clock gives (month 13): BuildReports says
// so instead of throwing, and nothing is written.
TEST(FinishQuiz, ReportsThatCannotBeBuiltWriteNothing) {
  TemporaryDirectory dir;
  ReportInput input = ExampleInput(TypedAnswers{});
  // Only the month is spoilt; the folders below are good, so the failure can come only from
  // building the reports.
  input.now.date.month = 13;
  const fs::path results = dir.path() / "rezultati";
  fs::create_directory(results);
  const FinishedQuiz finished = FinishQuiz(ExampleQuiz(), input, {dir.path(), results}, Moments());
  EXPECT_EQ(finished.report.outcome, FinishOutcome::ReportsNotBuilt);
  EXPECT_EQ(finished.report.error.step, Step::BuildReports);
  EXPECT_EQ(finished.report.error.code, std::error_code(HPDF_INVALID_DATE_TIME, LibharuErrorCategory()));
  // The message shows the library's code in hexadecimal, so a changed number or format breaks this
  // line even if the code itself still matches.
  EXPECT_EQ(finished.report.error.code.message(), "libharu error 0x1022");
  EXPECT_EQ(finished.result.outcome, ResultOutcome::NotBuilt);
  EXPECT_TRUE(finished.reports.htmlLines.empty());
  EXPECT_TRUE(finished.reports.pdfBytes.empty());
  // The results folder is the sole entry, so neither output.html nor a temporary file was left;
  // the next line checks the inside of that folder in the same way.
  EXPECT_EQ(Listing(dir.path()), std::set<std::string>{"rezultati"});
  EXPECT_EQ(Listing(results), std::set<std::string>{});
}

// The result file follows output.html, and is written even where
// output.html cannot be: the teacher's copy does not depend on the
// program's folder.
TEST(FinishQuiz, WritesTheResultFileAfterTheReport) {
  TemporaryDirectory dir;
  const fs::path results = dir.path() / "rezultati";
  fs::create_directory(results);
  const FinishedQuiz finished =
      FinishQuiz(ExampleQuiz(), ExampleInput(TypedAnswers{}), {dir.path(), results}, Moments());
  EXPECT_EQ(finished.report.outcome, FinishOutcome::ReportWritten);
  // An assertion that stops the test, because the lines below use the path, which means something
  // only when the file was written.
  ASSERT_EQ(finished.result.outcome, ResultOutcome::Written);
  EXPECT_EQ(finished.result.path.parent_path(), results);
  EXPECT_EQ(Listing(results).size(), 1U);
  EXPECT_TRUE(ReadFile(finished.result.path).starts_with("{"));

  // A second run with the same moments and answers into the same results folder. The count must go
  // from 1 to 2, so equal input must not overwrite the earlier result file.
  const FinishedQuiz withoutReport =
      FinishQuiz(ExampleQuiz(), ExampleInput(TypedAnswers{}), {dir.path() / "missing", results}, Moments());
  EXPECT_EQ(withoutReport.report.outcome, FinishOutcome::ReportNotWritten);
  EXPECT_EQ(withoutReport.result.outcome, ResultOutcome::Written);
  EXPECT_EQ(Listing(results).size(), 2U);
}

TEST(FinishQuiz, SaysWhyTheResultFileIsMissing) {
  TemporaryDirectory dir;
  const FinishedQuiz finished =
      FinishQuiz(ExampleQuiz(), ExampleInput(TypedAnswers{}), {dir.path(), dir.path() / "missing"}, Moments());
  EXPECT_EQ(finished.report.outcome, FinishOutcome::ReportWritten);
  EXPECT_EQ(finished.result.outcome, ResultOutcome::NotWritten);
  EXPECT_EQ(finished.result.error.step, Step::CreateFile);
  EXPECT_EQ(finished.result.error.code, testing::CodeOf(std::errc::no_such_file_or_directory));
  // A failed result file does not undo the report, and the missing results folder is not created
  // on the way.
  EXPECT_EQ(Listing(dir.path()), std::set<std::string>{"output.html"});
}

// Writes the first half for real, then fails as a full disk does.
bool FullDisk(int fd, std::string_view bytes) {
  // Integer division rounds down: of 9 bytes, 4 reach the file. A partly written file is what
  // makes the cleanup check worthwhile.
  const std::size_t half = bytes.size() / 2;
  if (::write(fd, bytes.data(), half) != static_cast<ssize_t>(half)) return false;
  // Set after the real write, which could change errno itself; the disk-full rows expect this
  // value back as the reported reason.
  errno = ENOSPC;
  return false;
}

// 240 bytes: a name the folder takes, but ".<name>.<host>.<pid>.<n>.tmp" is too long.
const std::string kLongName = std::string(236, 'p') + ".pdf";

// One row of the PDF table. An empty `writer` leaves writing to the publishing code, and only the
// disk-full rows replace it. `listing` names everything that may remain, so a leftover temporary
// file fails the row.
struct PdfCase {
  const char *name;
  std::function<fs::path(const fs::path &dir)> prepare; // returns the chosen path
  ChunkWriter writer;
  FinishOutcome outcome;
  Step step;
  std::errc reason;
  std::set<std::string> listing; // the scratch folder afterwards, output.html aside
  bool needsPermissions = false; // root writes anywhere
};
void PrintTo(const PdfCase &c, std::ostream *os) { *os << c.name; }

// Rows copy kLongName into their listings when this array is initialised, so that string has to be
// defined earlier in the same file. Its length is 236 letters plus 4 for ".pdf", 240 in all.
const PdfCase kPdfCases[] = {
    {"Saved",
     [](const fs::path &dir) { return dir / "Ana.pdf"; },
     {},
     FinishOutcome::PdfSaved,
     Step::None,
     std::errc{},
     {"Ana.pdf"}},
    {"NameTaken",
     [](const fs::path &dir) {
       // The known content lets CheckPdfCase prove that a taken name is refused without touching
       // the file that holds it.
       WriteFile(dir / "Ana.pdf", kOld);
       return dir / "Ana.pdf";
     },
     {},
     FinishOutcome::PdfExists,
     Step::CreateFile,
     std::errc::file_exists,
     {"Ana.pdf"}},
    {"FolderMissing",
     [](const fs::path &dir) { return dir / "missing" / "Ana.pdf"; },
     {},
     FinishOutcome::PdfNotCreated,
     Step::CreateFile,
     std::errc::no_such_file_or_directory,
     {}},
    {"FolderIsAFile",
     [](const fs::path &dir) {
       WriteFile(dir / "plain", "x");
       return dir / "plain" / "Ana.pdf";
     },
     {},
     FinishOutcome::PdfNotCreated,
     Step::CreateFile,
     std::errc::not_a_directory,
     {"plain"}},
    {"FolderReadOnly",
     [](const fs::path &dir) {
       fs::create_directory(dir / "locked");
       // Read and search permission without write: the folder can be entered but nothing can be
       // created in it. Root ignores this, hence the `true` that ends the row.
       fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
       return dir / "locked" / "Ana.pdf";
     },
     {},
     FinishOutcome::PdfNotCreated,
     Step::CreateFile,
     std::errc::permission_denied,
     {"locked"},
     true},
    {"DiskFull",
     [](const fs::path &dir) { return dir / "Ana.pdf"; },
     FullDisk,
     FinishOutcome::PdfNotWritten,
     Step::WriteFile,
     std::errc::no_space_on_device,
     {}},
    // No temporary name fits beside these: the PDF is created in place.
    {"LongNameSaved",
     [](const fs::path &dir) { return dir / kLongName; },
     {},
     FinishOutcome::PdfSaved,
     Step::None,
     std::errc{},
     {kLongName}},
    {"LongNameTaken",
     [](const fs::path &dir) {
       // With no room for a temporary name the PDF is created directly under its own name, so that
       // creation must itself refuse an existing file instead of truncating it.
       WriteFile(dir / kLongName, kOld);
       return dir / kLongName;
     },
     {},
     FinishOutcome::PdfExists,
     Step::CreateFile,
     std::errc::file_exists,
     {kLongName}},
    {"LongNameDiskFull",
     [](const fs::path &dir) { return dir / kLongName; },
     FullDisk,
     FinishOutcome::PdfNotWritten,
     Step::WriteFile,
     std::errc::no_space_on_device,
     {}},
};

// `link` as the file system answers link(2); empty for the real call.
void CheckPdfCase(const PdfCase &c, const LinkCall &link) {
  TemporaryDirectory dir;
  // The report goes into a folder of its own, which is removed again before the row prepares its
  // files, so `listing` need not mention it. The PDF bytes are already held in `finished`.
  const fs::path reportFolder = dir.path() / "bin";
  fs::create_directory(reportFolder);
  const FinishedQuiz finished = Finish(reportFolder);
  // A fatal assertion returns only from this helper, which must therefore return void; both
  // callers end with this call, so nothing runs on after it.
  ASSERT_EQ(finished.report.outcome, FinishOutcome::ReportWritten);
  fs::remove_all(reportFolder);
  const fs::path chosen = c.prepare(dir.path());

  const FinishResult result = PublishPdfReport(finished.reports, chosen, {.write = c.writer, .link = link});
  EXPECT_EQ(result.outcome, c.outcome);
  EXPECT_EQ(result.error.step, c.step);
  EXPECT_EQ(result.error.code, testing::CodeOf(c.reason)) << result.error.code.message();
  // After a full disk the expected listing is empty: the half already written must be removed,
  // whether it went to a temporary file or to the long name itself.
  EXPECT_EQ(Listing(dir.path()), c.listing);
  if (c.outcome == FinishOutcome::PdfSaved) {
    EXPECT_EQ(ReadFile(chosen), finished.reports.pdfBytes);
  }
  if (c.outcome == FinishOutcome::PdfExists) {
    EXPECT_EQ(ReadFile(chosen), kOld);
  }
}

class FinishPdf : public ::testing::TestWithParam<PdfCase> {};

TEST_P(FinishPdf, PublishesThePdfOrSaysWhy) {
  const PdfCase &c = GetParam();
  // The check uses the effective user, whose rights the system applies. The skip returns from the
  // test before any folder is made.
  if (c.needsPermissions && ::geteuid() == 0) GTEST_SKIP() << "root is not stopped by permissions";
  CheckPdfCase(c, {});
}

INSTANTIATE_TEST_SUITE_P(Outcomes, FinishPdf, ::testing::ValuesIn(kPdfCases), testing::RowName());

// The sheet's mode by where it is saved and the umask: in the hand-in folder
// only the owner and the folder's group read it, whatever the umask; in any
// other folder the umask decides, as for any file the pupil makes.
struct SheetModeCase {
  const char *name;
  const char *handIn; // the configured hand-in folder, under the scratch folder; null: none set
  const char *folder; // where the sheet is saved, under the scratch folder
  mode_t umask;
  unsigned mode;
};
void PrintTo(const SheetModeCase &c, std::ostream *os) { *os << c.name; }

// The own-folder modes follow from 0666 with the umask bits cleared: 022 gives 0644 and 077 gives
// 0600. In the hand-in folder 0640 must hold even under 077, which would strip the group's read
// bit from a newly created file, and under 000, which would strip nothing. A link or a trailing
// dot still names the same folder, while a subfolder does not count as it.
const SheetModeCase kSheetModeCases[] = {
    {"HandInUmask077", "oddaja", "oddaja", 077, 0640},        {"HandInUmask022", "oddaja", "oddaja", 022, 0640},
    {"HandInUmask000", "oddaja", "oddaja", 000, 0640},        {"HandInThroughALink", "povezava", "oddaja", 077, 0640},
    {"HandInNamedWithADot", "oddaja/.", "oddaja", 022, 0640}, {"SubfolderOfHandIn", "oddaja", "oddaja/moje", 022, 0644},
    {"OwnFolderUmask022", "oddaja", "domov", 022, 0644},      {"OwnFolderUmask077", "oddaja", "domov", 077, 0600},
    {"NoHandInFolder", nullptr, "oddaja", 022, 0644},
};

class SheetMode : public ::testing::TestWithParam<SheetModeCase> {};

TEST_P(SheetMode, OnlyTheTeachersReadAHandedInSheet) {
  const SheetModeCase &c = GetParam();
  TemporaryDirectory dir;
  const fs::path reportFolder = dir.path() / "bin";
  // Every row gets the same tree, with `povezava` linking to `oddaja`; rows differ only in which
  // path is configured and where the sheet is saved.
  fs::create_directories(dir.path() / "oddaja/moje");
  fs::create_directory(dir.path() / "domov");
  fs::create_directory_symlink(dir.path() / "oddaja", dir.path() / "povezava");
  fs::create_directory(reportFolder);
  const FinishedQuiz finished = Finish(reportFolder);
  ASSERT_EQ(finished.report.outcome, FinishOutcome::ReportWritten);
  const fs::path chosen = dir.path() / c.folder / "Ana.pdf";
  // An empty path stands for no configured folder; a null pointer must not reach the path
  // operator.
  const fs::path handIn = c.handIn ? dir.path() / c.handIn : fs::path();

  // Changed only after the report is written, and restored before the first assertion, since a
  // fatal one would return early and leave the changed umask to later tests.
  const mode_t before = ::umask(c.umask);
  const FinishResult result = PublishPdfReport(finished.reports, chosen, {.mode = PdfSheetMode(chosen, handIn)});
  ::umask(before);
  ASSERT_EQ(result.outcome, FinishOutcome::PdfSaved) << result.error.code.message();
  struct stat status {};
  ASSERT_EQ(::stat(chosen.c_str(), &status), 0);
  // The mask 07777 drops the file type from st_mode but keeps the set-id and sticky bits, so an
  // unexpected one of those fails too.
  EXPECT_EQ(status.st_mode & 07777, c.mode) << std::oct << (status.st_mode & 07777);
  EXPECT_EQ(ReadFile(chosen), finished.reports.pdfBytes);
}

INSTANTIATE_TEST_SUITE_P(Folders, SheetMode, ::testing::ValuesIn(kSheetModeCases), testing::RowName());

// output.html in a folder the lab names is 0640 whatever the umask, so the
// folder's group (the teachers') reads it; elsewhere the umask decides.
TEST(FinishQuiz, ReportModeInANamedFolderWhateverTheUmask) {
  // Each row gives the requested mode, the umask and the expected mode. Without a requested mode,
  // 0666 under umask 077 becomes 0600 and under 022 becomes 0644.
  const struct {
    std::optional<unsigned> reportMode;
    mode_t umask;
    unsigned mode;
  } cases[] = {{0640, 077, 0640}, {0640, 022, 0640}, {std::nullopt, 077, 0600}, {std::nullopt, 022, 0644}};
  for (const auto &c : cases) {
    TemporaryDirectory dir;
    // An old report is already in place, created under the umask the tests were started with, so
    // the expected mode has to hold when a file is replaced.
    WriteFile(dir.path() / "output.html", kOld);
    const mode_t before = ::umask(c.umask);
    const FinishedQuiz finished =
        FinishQuiz(ExampleQuiz(), ExampleInput(TypedAnswers{}), {dir.path(), {}, c.reportMode}, Moments());
    ::umask(before);
    ASSERT_EQ(finished.report.outcome, FinishOutcome::ReportWritten);
    struct stat status {};
    ASSERT_EQ(::stat((dir.path() / "output.html").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, c.mode) << "umask " << std::oct << c.umask;
  }
}

TEST(NewRunId, Is32HexDigitsAndNewEachTime) {
  const std::string first = NewRunId();
  EXPECT_EQ(first.size(), 32U);
  // npos means that no character falls outside the set; upper-case digits would fail.
  EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos) << first;
  EXPECT_NE(NewRunId(), first);
}

// The same on a share that refuses hard links (Samba): the PDF is created
// exclusively under its name, with the same outcomes.
class FinishPdfWithoutLinks : public ::testing::TestWithParam<PdfCase> {};

TEST_P(FinishPdfWithoutLinks, PublishesThePdfOrSaysWhy) {
  const PdfCase &c = GetParam();
  if (c.needsPermissions && ::geteuid() == 0) GTEST_SKIP() << "root is not stopped by permissions";
  // Stands in for link(2) on such a share: it ignores both names, creates nothing and fails with
  // EPERM. The rows stay the same, so the other way of publishing must give equal outcomes,
  // reasons and leftovers.
  CheckPdfCase(c, [](const char *, const char *) {
    errno = EPERM;
    return -1;
  });
}

INSTANTIATE_TEST_SUITE_P(Outcomes, FinishPdfWithoutLinks, ::testing::ValuesIn(kPdfCases), testing::RowName());

} // namespace
} // namespace kalvero
