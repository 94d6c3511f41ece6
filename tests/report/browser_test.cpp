// SPDX-License-Identifier: MIT
// output.html as a teacher sees it: opened in Debian's chromium, headless,
// and its DOM read back after the page has loaded.

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "report.h"
#include "report_fixture.h"
#include "row_names.h"
#include "run_program.h"
#include "safe_files.h"

namespace kalvero {
namespace {

using testing::ExampleInput;
using testing::ExampleQuiz;
using testing::RunProgram;
using testing::TemporaryDirectory;

// Writes a report to disk, has a real browser parse it and searches the DOM the browser prints.
// Each row supplies a pupil's name and typed answers, which pass through the report builder, the
// file and the browser before the expected pieces are looked up. Searching the DOM instead of the
// file shows what the markup turned into: whether typed text stayed text, and where the browser
// closed open rows.
std::string DumpedDom(const ReportInput &input) {
  // Holds both the page and the browser profile, so it has to outlive the browser's run. The
  // result is returned as a string and does not depend on it.
  TemporaryDirectory dir;
  const auto page = dir.path() / "output.html";
  const StepError failure = ReplaceFileAtomically(page, BuildReports(ExampleQuiz(), input).htmlBytes).error;
  // EXPECT and not ASSERT here and below, because ASSERT can only be used in functions that return
  // void.
  EXPECT_FALSE(failure) << failure.code.message();
  std::vector<std::string> command = {"chromium",
                                      "--headless",
                                      "--disable-gpu",
                                      "--no-first-run",
                                      "--disable-background-networking",
                                      "--disable-component-update",
                                      "--disable-sync",
                                      "--blink-settings=imagesEnabled=false",
                                      "--user-data-dir=" + (dir.path() / "profile").string()};
  // The sandbox refuses to start as root; nowhere else is it switched off.
  if (::geteuid() == 0) command.push_back("--no-sandbox");
  command.push_back("--dump-dom");
  command.push_back("file://" + page.string());
  const auto run = RunProgram(command);
  EXPECT_TRUE(run.started) << "chromium is missing: scripts/install-deps.sh installs it";
  EXPECT_EQ(run.exitCode, 0);
  return run.output;
}

// Counts without overlaps, going on after each match. The text looked for must not be empty: it
// would match at the same place again and the loop would not end.
std::size_t Count(const std::string &text, const std::string &what) {
  std::size_t count = 0;
  for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size()) ++count;
  return count;
}

struct BrowserCase {
  const char *name;
  std::string pupilName;
  TypedAnswers answers;
  std::vector<std::string> shown; // UTF-8, as serialised from the DOM
};
void PrintTo(const BrowserCase &c, std::ostream *os) { *os << c.name; }

TypedAnswers WithMarkupAnswer() {
  TypedAnswers answers;
  answers.single[0] = "<img src=x onerror=alert(2)>";
  return answers;
}

// The pieces are in the browser's spelling, not the file's: a no-break space is serialised as
// &nbsp;, a "<" within text as &lt;, and letters such as Č as plain UTF-8. The title in the second
// row shows that the script in the name did not run, as it would have changed it to "ran".
const BrowserCase kCases[] = {
    {"SlovenianLettersDecoded",
     "Žiga Čeh Šuštar, 5.č",
     TypedAnswers{},
     {"<h3>Žiga Čeh Šuštar, 5.č</h3>", "Odgovor: &nbsp; 1580000 cm &nbsp;  Napačno!",
      " Pravilnih: 0 &nbsp; Napačnih:12", "Točk:0,0", " Čas 0:12:34 &nbsp;Ocena: Nezadostno(1)"}},
    {"TypedMarkupStaysText",
     "<script>document.title='ran'</script>",
     WithMarkupAnswer(),
     {"<h3>&lt;script&gt;document.title='ran'&lt;/script&gt;</h3>", "15,8 km = &lt;img src=x onerror=alert(2)&gt; cm",
      "<title>Pretvorbe merskih enot</title>"}},
};

class Browser : public ::testing::TestWithParam<BrowserCase> {};

TEST_P(Browser, ShowsTheReportAsWritten) {
  const BrowserCase &c = GetParam();
  const std::string dom = DumpedDom(ExampleInput(c.answers, c.pupilName));
  // Fatal, because the checks below for what must be absent would pass on an empty text.
  ASSERT_FALSE(dom.empty());
  for (const std::string &text : c.shown) EXPECT_NE(dom.find(text), std::string::npos) << text;
  EXPECT_EQ(dom.find("<script"), std::string::npos);
  // The browser puts quotes around attribute values, so this spelling would appear only if the
  // typed answer had become an element.
  EXPECT_EQ(dom.find("<img src=\"x\""), std::string::npos);

  // Six rows of two cells; the open fifth row is closed by the sixth.
  EXPECT_EQ(Count(dom, "<tr>"), 6u);
  for (std::size_t at = 0; (at = dom.find("<tr>", at)) != std::string::npos; ++at) {
    // Each piece runs from one "<tr>" to the next "</tr>", so cells are counted row by row; 12
    // cells spread unevenly would otherwise go unnoticed.
    const std::size_t end = dom.find("</tr>", at);
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(Count(dom.substr(at, end - at), "<td>"), 2u) << dom.substr(at, end - at);
  }
}

INSTANTIATE_TEST_SUITE_P(Pages, Browser, ::testing::ValuesIn(kCases), testing::RowName());

} // namespace
} // namespace kalvero
