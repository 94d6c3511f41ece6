// SPDX-License-Identifier: MIT
#pragma once

// Text from outside (a typed name, a file name, a login, a setting) as it
// may appear in a message, a table or a report: one UTF-8 reader for all of
// them, and one rule for what is shown as "?".

#include <cstddef>
#include <string>
#include <string_view>

namespace kalvero {

// One step through UTF-8: a character and the bytes it took, or a single
// byte that starts no well-formed sequence.
struct Utf8Character {
  char32_t code = 0;      // only when `valid`
  std::size_t length = 1; // 1 to 4; always 1 for a byte that is not UTF-8
  bool valid = false;
};

// The character at the start of `text`, which must not be empty. A stray
// continuation byte, a lead byte that no character starts with (C0, C1,
// F5 to FF), an overlong form, an encoded surrogate, a value past U+10FFFF
// and a sequence cut short each give their first byte alone, not valid, so
// the next step starts at the byte after it.
Utf8Character ReadUtf8Character(std::string_view text);

// Whether a character draws nothing of its own or changes how the text
// around it is shown or read: controls (Cc), format characters (Cf: the
// direction marks, overrides and isolates, the zero-width ones, U+FEFF, the
// soft hyphen, the tags ...), the line and paragraph separators, private
// use, surrogates and noncharacters.
bool IsHiddenCharacter(char32_t code);

inline constexpr int kNoCharacterLimit = -1;

// `utf8` with each hidden character and each byte that is not UTF-8 as "?",
// so nothing can hide, reorder or fake what the message says, nor reach a
// terminal as a command. With a limit, whatever follows the first
// `maxCharacters` characters is left off and "…" says so; a combining mark
// goes with the character it sits on and is not counted.
std::string VisibleText(std::string_view utf8, int maxCharacters = kNoCharacterLimit);

} // namespace kalvero
