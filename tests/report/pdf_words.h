// SPDX-License-Identifier: MIT
#pragma once

// A PDF read back by poppler, as a teacher's viewer would: its words with
// their boxes (pdftotext -bbox), and the check that each text stands on its
// baseline from its left edge, in its font and size, and nothing else is on
// the page.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "run_program.h"

namespace kalvero::testing {

// A poppler tool's output for the file; pdftotext writes to standard output.
inline std::string PopplerOutput(const std::string &tool, std::vector<std::string> options,
                                 const std::filesystem::path &pdf) {
  options.insert(options.begin(), tool);
  options.push_back(pdf.string());
  if (tool == "pdftotext") options.push_back("-");
  const auto run = RunProgram(options);
  EXPECT_TRUE(run.started) << tool << " is missing: scripts/install-deps.sh installs poppler-utils";
  EXPECT_EQ(run.exitCode, 0) << tool;
  return run.output;
}

// How far poppler's word boxes reach above and below the baseline, in
// thousandths of the font size: the standard fonts' own metrics.
enum class Font { HelveticaBold, Helvetica, Courier, TimesItalic };
struct Metrics {
  double ascent, descent;
};
inline Metrics MetricsOf(Font font) {
  switch (font) {
  case Font::HelveticaBold:
  case Font::Helvetica: return {718, 207};
  case Font::Courier: return {629, 157};
  case Font::TimesItalic: return {683, 217};
  }
  return {};
}

struct Word {
  std::string text;
  double xMin, yMin, xMax, yMax; // points from the top-left
};

inline std::string XmlUnescaped(std::string text) {
  const std::pair<const char *, const char *> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  for (const auto &[entity, plain] : entities) {
    for (std::size_t at = 0; (at = text.find(entity, at)) != std::string::npos; at += std::strlen(plain)) {
      text.replace(at, std::strlen(entity), plain);
    }
  }
  return text;
}

inline std::vector<Word> WordsOf(const std::filesystem::path &pdf) {
  std::vector<Word> words;
  std::istringstream lines(PopplerOutput("pdftotext", {"-bbox"}, pdf));
  for (std::string line; std::getline(lines, line);) {
    Word w{};
    int textStart = 0;
    if (std::sscanf(line.c_str(), " <word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\">%n", &w.xMin, &w.yMin,
                    &w.xMax, &w.yMax, &textStart) != 4 ||
        textStart == 0) {
      continue;
    }
    const std::size_t end = line.rfind("</word>");
    w.text = XmlUnescaped(line.substr(textStart, end - textStart));
    words.push_back(w);
  }
  return words;
}

inline std::vector<std::string> WordsIn(const std::string &text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

struct PlacedText {
  Font font;
  int size;
  int xMm, yMm; // baseline start from the top-left
  std::string text;
};

inline constexpr double kPointsPerMm = 72 / 25.4;
inline constexpr double kTolerance = 0.5 * kPointsPerMm;

// Finds each text's words on its baseline, from its left edge on, and
// checks that the page holds nothing else.
inline void ExpectPlaced(const std::vector<Word> &words, const std::vector<PlacedText> &texts) {
  std::size_t expectedWords = 0;
  for (const PlacedText &placed : texts) {
    SCOPED_TRACE(placed.text);
    const Metrics metrics = MetricsOf(placed.font);
    const double x = placed.xMm * kPointsPerMm;
    const double baseline = placed.yMm * kPointsPerMm;
    std::vector<Word> line;
    for (const Word &w : words) {
      const double wordBaseline = w.yMax - metrics.descent * placed.size / 1000;
      if (std::abs(wordBaseline - baseline) <= kTolerance && w.xMin >= x - kTolerance) line.push_back(w);
    }
    std::sort(line.begin(), line.end(), [](const Word &a, const Word &b) { return a.xMin < b.xMin; });
    const std::vector<std::string> expected = WordsIn(placed.text);
    expectedWords += expected.size();
    ASSERT_GE(line.size(), expected.size());
    EXPECT_NEAR(line.front().xMin, x, kTolerance);
    std::vector<std::string> found;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      found.push_back(line[i].text);
      // The box height tells the size: a wrong font or size misses by points.
      EXPECT_NEAR(line[i].yMax - line[i].yMin, (metrics.ascent + metrics.descent) * placed.size / 1000, 0.2)
          << line[i].text;
    }
    EXPECT_EQ(found, expected);
  }
  EXPECT_EQ(words.size(), expectedWords) << "words on the page that no text accounts for";
}

} // namespace kalvero::testing
