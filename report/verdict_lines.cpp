// SPDX-License-Identifier: MIT
#include "verdict_lines.h"

#include <initializer_list>
#include <string_view>

#include "html_text.h"

namespace kalvero {
namespace {

// Builds the lines that show one slot's outcome, for the HTML table and for the PDF grid. Both
// public functions branch on partCount: one part gives a single value with its unit, and anything
// else is read as three parts. The pieces are glued together by Join, which adds up their sizes
// first so that the string is allocated once.
std::string Join(std::initializer_list<std::string_view> pieces) {
  std::size_t size = 0;
  for (const auto piece : pieces) size += piece.size();
  std::string out;
  out.reserve(size);
  for (const auto piece : pieces) out += piece;
  return out;
}

} // namespace

std::vector<std::string> HtmlCellLines(const SlotRecord &record, const NumberFormat &format) {
  const auto &p = record.parts;
  if (record.partCount == 1) {
    // The three strings make up one table cell: the first opens it, the last closes it, so they
    // must be written in this order.
    return {Join({"<td><p>", record.question, " = ", HtmlEscaped(p[0].typed), " ", p[0].unit, "<br>"}),
            Join({"Odgovor: &nbsp ", PlainNumberText(p[0].correct, format), " ", p[0].unit,
                  record.right ? " &nbsp Pravilno!</p>" : " &nbsp  Napačno!</p>"}),
            "<p></p></td>"};
  }
  return {Join({"<td><p>", record.question, " = ", HtmlEscaped(p[0].typed), " ", p[0].unit, " ",
                HtmlEscaped(p[1].typed), " ", p[1].unit, " ", HtmlEscaped(p[2].typed), " ", p[2].unit, "<br>"}),
          Join({"Odgovor: &nbsp ", PlainNumberText(p[0].correct, format), " ", p[0].unit, " ",
                PlainNumberText(p[1].correct, format), " ", p[1].unit, " ", PlainNumberText(p[2].correct, format), " ",
                p[2].unit, record.right ? " &nbsp Pravilno!" : " &nbsp Napačno!", "</p><p></p></td>"})};
}

// Here the correct value follows the question and the typed one follows "Odgovor: ", the reverse
// of the HTML cell.
std::array<std::string, 2> PdfLineTexts(const SlotRecord &record, const NumberFormat &format) {
  const auto &p = record.parts;
  if (record.partCount == 1) {
    return {Join({record.question, " = ", PlainNumberText(p[0].correct, format), " ", p[0].unit, " "}),
            Join({"Odgovor: ", p[0].typed, " ", p[0].unit, record.right ? " Pravilno!" : " Napacno!"})};
  }
  // Parts 0 to 2 are read without a check, so a partCount other than 1 has to mean that three
  // parts are filled.
  return {Join({record.question, " = ", PlainNumberText(p[0].correct, format), " ", p[0].unit, " ",
                PlainNumberText(p[1].correct, format), " ", p[1].unit, " ", PlainNumberText(p[2].correct, format), " ",
                p[2].unit}),
          Join({"Odgovor: ", p[0].typed, " ", p[0].unit, " ", p[1].typed, " ", p[1].unit, " ", p[2].typed, " ",
                p[2].unit, record.right ? " Pravilno! " : " Napacno! "})};
}

} // namespace kalvero
