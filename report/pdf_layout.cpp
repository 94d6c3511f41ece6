// SPDX-License-Identifier: MIT
#include "pdf_layout.h"

#include <utility>

#include "verdict_lines.h"

namespace kalvero {

int GridColumnOf(int slot) { return (slot >= 5 && slot <= 9) || slot == kSplitSlot ? 1 : 0; }

int GridRowOf(int slot) {
  // The split slot 11 would land in row 6 by the rule below; 11 - 6 = 5 puts it beside slot 10,
  // for which 10 - 5 = 5.
  if (slot == kSplitSlot) return slot - 6;
  return slot > 4 ? slot - 5 : slot;
}

std::vector<PlacedLine> PlaceGridLines(const GradedPass &pass, const NumberFormat &format, const GridLayout &grid) {
  std::vector<PlacedLine> lines;
  lines.reserve(2 * kSlotCount);
  for (const int slot : kSlotOrder) {
    const int row = GridRowOf(slot);
    const int column = GridColumnOf(slot);
    const int x = grid.textX + grid.columnWidth * column;
    auto texts = PdfLineTexts(pass.records[slot], format);
    for (int lineInRow = 0; lineInRow < 2; ++lineInRow) {
      // A row takes three line heights, two for its texts and one left blank. The second line of
      // row 5 stands at 50 + 7 * (3 * 5 + 1) = 162 mm with the default grid, clear of the summary
      // at 183; column 1 starts at 20 + 120 = 140 mm.
      const int y = grid.textY + grid.lineHeight * (3 * row + lineInRow);
      lines.push_back({std::move(texts[static_cast<std::size_t>(lineInRow)]), row, column, x, y});
    }
  }
  return lines;
}

} // namespace kalvero
