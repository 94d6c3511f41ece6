// SPDX-License-Identifier: MIT
#include <cstdint>

#include "html_text.h"
#include "report.h"
#include "report_texts.h"
#include "text_encoding.h"
#include "verdict_lines.h"

namespace kalvero {
namespace {

// The table's slot pairs, one row each; the fifth row stays open and the
// sixth closes it, as the page has always been written.
constexpr int kRowPairs[5][2] = {{0, 5}, {1, 6}, {2, 7}, {3, 8}, {4, 9}};

void AddCell(std::vector<std::string> &lines, const SlotRecord &record, const NumberFormat &format) {
  const std::vector<std::string> cell = HtmlCellLines(record, format);
  lines.insert(lines.end(), cell.begin(), cell.end());
  // The empty paragraph follows the cell as a line of its own, so each slot adds its HtmlCellLines
  // plus one to the page.
  lines.emplace_back("<p></p>");
}

} // namespace

std::string TimeOfDayText(const LocalDateTime &now, const TimeFormat &format) {
  // 13:05:09 becomes 46800 + 300 + 9 = 47109 seconds. The next line scales that to milliseconds
  // because LongTimeText divides by 1000 again, so the time of day gets the same separator and
  // leading zero as the clock.
  const std::int64_t seconds = now.hour * 3600 + now.minute * 60 + now.second;
  return LongTimeText(seconds * 1000, format);
}

std::vector<std::string> HtmlReportLines(const GradedPass &pass, const ReportInput &input) {
  // Each element is one line without its line end; HtmlFileBytes adds that. The charset named in
  // the META line must stay the one HtmlFileBytes converts to, or accented letters show wrongly.
  std::vector<std::string> lines = {
      "<html>",
      "<head>",
      R"(<META HTTP-EQUIV="Content-Type" CONTENT="text/html; charset=windows-1250">)",
      "<title>Pretvorbe merskih enot</title>",
      "</head>",
      "<body>",
      R"(<img src="http://)" + HtmlEscaped(input.logoHost) +
          R"(/Razno/_w/logo_ptica_home_gif.jpg" alt="KVLA" height="80" width="80">)",
      "&nbsp &nbsp Selvarin",
      "<h1> Pretvorbe merskih enot </h1>",
      "<hr>",
      // The name is typed text: escaped, it can never add markup to the page.
      "<h3>" + HtmlEscaped(input.pupilName) + "</h3>",
      "<p></p>",
      R"(<table border="1"  cellpadding="5">)",
      "<tr>",
  };
  const NumberFormat &format = input.settings.number;
  // Records are looked up by slot number, so row 0 shows slots 0 and 5 side by side whatever order
  // they were checked in.
  for (int row = 0; row < 5; ++row) {
    AddCell(lines, pass.records[kRowPairs[row][0]], format);
    AddCell(lines, pass.records[kRowPairs[row][1]], format);
    lines.emplace_back(row < 4 ? "</tr><tr>" : "<tr>");
  }
  AddCell(lines, pass.records[kTimeSlot], format);
  AddCell(lines, pass.records[kSplitSlot], format);
  lines.emplace_back("</tr></table>");
  lines.emplace_back("<p></p>");
  lines.emplace_back("<br>");

  const SummaryTexts totals = SummaryTextsOf(pass.state, format);
  // The PRE opened here is closed by the next line pushed, so the two must stay together and in
  // this order. Inside it, blanks and line ends count as typed.
  lines.push_back("<h3><PRE> Pravilnih: " + totals.correct + " &nbsp Napačnih:" + totals.wrong +
                  " &nbsp Točk:" + totals.points + " &nbsp &nbsp " + totals.percent + " % <br>");
  lines.push_back(" Čas " + HtmlEscaped(input.elapsedText) + " &nbsp" + std::string(HtmlGradeText(pass.grade)) +
                  "</PRE></h3>");
  lines.emplace_back("<hr>");
  // The separator and the date pattern come from the regional settings and can hold any text, so
  // the finished texts are escaped like the pupil's name.
  lines.push_back(HtmlEscaped(TimeOfDayText(input.now, input.settings.time)) + "&nbsp &nbsp" +
                  HtmlEscaped(ShortDateText(input.now.date, input.settings.shortDatePattern)));
  lines.emplace_back("</body>");
  lines.emplace_back("</html>");
  return lines;
}

std::string HtmlFileBytes(const std::vector<std::string> &lines) {
  std::string text;
  std::size_t size = 0;
  // The 2 is for the CR LF of each line, so the text is built in one allocation.
  for (const std::string &line : lines) size += line.size() + 2;
  text.reserve(size);
  for (const std::string &line : lines) {
    text += line;
    text += "\r\n";
  }
  // Converting comes last and on a separate text, so the lines themselves stay UTF-8 for the
  // window. A failed conversion throws, which BuildReports turns into its error.
  return Cp1250Text(text);
}

} // namespace kalvero
