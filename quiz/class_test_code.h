// SPDX-License-Identifier: MIT
#pragma once

// The code of a class test: what the teacher writes on the board and every
// pupil types, so that all of them get the same quiz.
//
// Six characters and a check character, shown as "ABC-DEF7". The alphabet
// has 23 characters (the digits 2-9 and the letters A C D E F H J K M N P R
// T U V) and leaves out whatever reads or looks like another one: 0/O, 1/I/L,
// 2/Z, 5/S, 6/G, 8/B. With a prime alphabet size and the weights 1 to 7, the
// weighted sum of all seven values is 0 modulo 23 only for a code as made:
// any one mistyped character and any swap of two neighbours (the check
// character included) breaks it, so a mistyped code is refused, never taken
// for another test.
//
// Reading is forgiving: small letters, blanks and dashes anywhere are fine.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "visible_text.h" // VisibleText, for the messages that name a code or a file

namespace kalvero {

inline constexpr std::string_view kTestCodeAlphabet = "23456789ACDEFHJKMNPRTUV";
inline constexpr int kTestCodeBodyLength = 6;
inline constexpr int kTestCodeLength = kTestCodeBodyLength + 1; // with the check character

class TestCode {
public:
  // The six values (indices into the alphabet) of a new code; the check
  // character follows from them. Each value must be below 23.
  static TestCode FromValues(const std::array<int, kTestCodeBodyLength> &values);

  // "ABC-DEF7"
  std::string Text() const;
  // The seven characters without the dash, "ABCDEF7".
  std::string Characters() const;
  // What the draws of the test's quiz are seeded with: the six values as one
  // number below 23^6, different for every code.
  std::uint32_t Seed() const;

  friend bool operator==(const TestCode &, const TestCode &) = default;

private:
  std::array<int, kTestCodeBodyLength> values_{};
};

// The check character's value for six values.
int TestCodeCheckValue(const std::array<int, kTestCodeBodyLength> &values);

enum class CodeProblem {
  None,
  Empty,         // nothing but blanks and dashes
  WrongLength,   // not seven characters
  BadCharacter,  // a character outside the alphabet
  CheckMismatch, // the check character does not fit: mistyped
};

struct CodeReading {
  CodeProblem problem = CodeProblem::None;
  TestCode code;          // valid only without a problem
  int characterCount = 0; // WrongLength: how many code characters were typed
  std::string character;  // BadCharacter: the first one (UTF-8), made visible
};

CodeReading ReadTestCode(std::string_view typed);

// A new code with six values from `randomValue`, which returns a uniform
// value below its argument; by default the system's random device.
using RandomBelow = std::function<int(int bound)>;
TestCode NewTestCode(const RandomBelow &randomValue = {});

// The Slovenian sentence for a code that was refused, naming the code as
// typed (control characters shown as "?", cut to a sensible length).
std::string CodeProblemMessage(const CodeReading &reading, std::string_view typed);

// A typed code in a message: at most 24 characters.
std::string VisibleCodeText(std::string_view typed);

} // namespace kalvero
