// SPDX-License-Identifier: MIT
#pragma once

// Where everything stands on the PDF page: every position of the page, in
// whole millimetres from its top-left corner (baselines), and the page size
// in points. The wrapper (pdf_document.h) converts to libharu's points.

#include <string>
#include <vector>

#include "checking.h"
#include "number_text.h"

namespace kalvero {

struct PagePosition {
  int x = 0;
  int y = 0;
};

// Where the grid of verdict lines starts and how it is spaced.
struct GridLayout {
  int textX = 20;
  int textY = 50;
  int lineHeight = 7;
  int columnWidth = 120;
};

struct PageLayout {
  double widthPoints = 842; // landscape A4 in whole points
  double heightPoints = 595;
  PagePosition title{20, 20};
  PagePosition name{20, 30};
  GridLayout grid;
  PagePosition summary{20, 183};
  PagePosition grade{155, 183};
  PagePosition time{20, 190};
  PagePosition criteria{20, 197};
};

struct PlacedLine {
  std::string text;
  int row = 0;
  int column = 0;
  int x = 0; // millimetres
  int y = 0; // baseline, millimetres from the top
};

// The column of a slot in the grid: slots 0-4 and 10 left, 5-9 and 11 right.
int GridColumnOf(int slot);
// Its row: 0-4 by slot within the column, 5 for slots 10 and 11.
int GridRowOf(int slot);

// Both lines of every slot at their places, in checking order.
std::vector<PlacedLine> PlaceGridLines(const GradedPass &pass, const NumberFormat &format, const GridLayout &grid = {});

} // namespace kalvero
