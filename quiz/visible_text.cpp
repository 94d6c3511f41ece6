// SPDX-License-Identifier: MIT
#include "visible_text.h"

#include <algorithm>
#include <array>

namespace kalvero {
namespace {

struct Range {
  char32_t first;
  char32_t last;
};

// Every format character (Cf) of Unicode 15.0, from its UnicodeData.txt;
// tests/quiz checks the table against that file.
constexpr std::array<Range, 21> kFormatCharacters{{
    {0x00AD, 0x00AD},   // soft hyphen
    {0x0600, 0x0605},   // Arabic number signs
    {0x061C, 0x061C},   // Arabic letter mark
    {0x06DD, 0x06DD},   // Arabic end of ayah
    {0x070F, 0x070F},   // Syriac abbreviation mark
    {0x0890, 0x0891},   // Arabic pound and piastre marks above
    {0x08E2, 0x08E2},   // Arabic disputed end of ayah
    {0x180E, 0x180E},   // Mongolian vowel separator
    {0x200B, 0x200F},   // zero-width space, joiners, LRM, RLM
    {0x202A, 0x202E},   // embeddings and overrides
    {0x2060, 0x2064},   // word joiner, invisible operators
    {0x2066, 0x206F},   // isolates and the deprecated format characters
    {0xFEFF, 0xFEFF},   // zero-width no-break space, the byte order mark
    {0xFFF9, 0xFFFB},   // interlinear annotation
    {0x110BD, 0x110BD}, // Kaithi number sign
    {0x110CD, 0x110CD}, // Kaithi number sign above
    {0x13430, 0x1343F}, // Egyptian hieroglyph format controls
    {0x1BCA0, 0x1BCA3}, // shorthand format controls
    {0x1D173, 0x1D17A}, // musical symbol format controls
    {0xE0001, 0xE0001}, // language tag
    {0xE0020, 0xE007F}, // tag characters
}};

bool InRanges(char32_t code, const auto &ranges) {
  const auto after = std::upper_bound(ranges.begin(), ranges.end(), code,
                                      [](char32_t value, const Range &range) { return value < range.first; });
  return after != ranges.begin() && code <= std::prev(after)->last;
}

// Combining marks, variation selectors and the emoji skin tones are part of
// the character before them: a cut never parts them from it.
constexpr std::array<Range, 8> kSitOnThePrevious{{
    {0x0300, 0x036F},
    {0x1AB0, 0x1AFF},
    {0x1DC0, 0x1DFF},
    {0x20D0, 0x20FF},
    {0xFE00, 0xFE0F},
    {0xFE20, 0xFE2F},
    {0x1F3FB, 0x1F3FF},
    {0xE0100, 0xE01EF},
}};

bool IsPrintableAscii(char byte) { return byte >= 0x20 && byte < 0x7F; }

} // namespace

Utf8Character ReadUtf8Character(std::string_view text) {
  const auto at = [&text](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0U; };
  const unsigned lead = at(0);
  if (lead < 0x80) return {lead, 1, true};
  const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                            : 0;
  if (length == 0) return {};
  // The second byte's range shuts out overlong forms, surrogates and values past U+10FFFF.
  const unsigned low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
  const unsigned high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
  if (at(1) < low || at(1) > high) return {};
  char32_t code = lead & (0x7FU >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned next = at(i);
    if (next < 0x80 || next > 0xBF) return {};
    code = (code << 6) | (next & 0x3FU);
  }
  return {code, length, true};
}

bool IsHiddenCharacter(char32_t code) {
  if (code < 0x20 || (code >= 0x7F && code <= 0x9F)) return true;         // Cc
  if (code == 0x2028 || code == 0x2029) return true;                      // Zl, Zp
  if (code >= 0xD800 && code <= 0xDFFF) return true;                      // Cs
  if ((code >= 0xE000 && code <= 0xF8FF) || code >= 0xF0000) return true; // Co, with the noncharacters after it
  if ((code >= 0xFDD0 && code <= 0xFDEF) || (code & 0xFFFEU) == 0xFFFEU) return true; // noncharacters
  return InRanges(code, kFormatCharacters);
}

std::string VisibleText(std::string_view utf8, int maxCharacters) {
  std::string visible;
  visible.reserve(utf8.size());
  int count = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    // Printable ASCII, as nearly every name is, needs no decoding.
    if (IsPrintableAscii(utf8[i])) {
      if (count == maxCharacters) return visible + "…";
      visible += utf8[i];
      ++i;
      ++count;
      continue;
    }
    const Utf8Character character = ReadUtf8Character(utf8.substr(i));
    const bool extends = character.valid && count > 0 && InRanges(character.code, kSitOnThePrevious);
    if (!extends) {
      if (count == maxCharacters) return visible + "…";
      ++count;
    }
    if (!character.valid || IsHiddenCharacter(character.code))
      visible += '?';
    else
      visible.append(utf8.substr(i, character.length));
    i += character.length;
  }
  return visible;
}

} // namespace kalvero
