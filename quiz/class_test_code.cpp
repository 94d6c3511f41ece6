// SPDX-License-Identifier: MIT
#include "class_test_code.h"

#include <algorithm>
#include <random>

namespace kalvero {
namespace {

// Makes, checks and reads class test codes. A code holds six alphabet indices; its check character
// is computed from them whenever it is needed and never stored. ReadTestCode turns typed text into
// values, reports the first problem it finds, and hands out a code only when the check fits;
// CodeProblemMessage words that problem for the user. NewTestCode draws the six values, and Seed
// packs them into the number that starts the quiz's draws.
constexpr int kAlphabetSize = static_cast<int>(kTestCodeAlphabet.size());
static_assert(kAlphabetSize == 23, "the check needs a prime alphabet larger than the code");
// 7 * 10 = 70 = 3 * 23 + 1: the inverse of the check character's weight.
constexpr int kInverseOfSeven = 10;

int ValueOf(char c) {
  const std::size_t at = kTestCodeAlphabet.find(c);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// Changes ASCII letters only and does not depend on the locale.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Blanks and dashes people put between groups, also as a word processor or
// a PDF writes them: NO-BREAK SPACE, the dashes U+2010 to U+2015, MINUS SIGN.
bool IsSeparator(std::string_view character) {
  if (character == " " || character == "\t" || character == "-") return true;
  if (character == "\xC2\xA0" || character == "\xE2\x88\x92") return true;
  return character.size() == 3 && character[0] == '\xE2' && character[1] == '\x80' &&
         static_cast<unsigned char>(character[2]) >= 0x90 && static_cast<unsigned char>(character[2]) <= 0x95;
}

// "1 znak", "2 znaka", "3 znake", "5 znakov".
std::string CharacterCountText(int count) {
  // Slovenian number forms follow the last two digits: 101 takes "znak" and 102 "znaka", but 11
  // takes "znakov".
  const int last = count % 100;
  const char *word = last == 1 ? "znak" : last == 2 ? "znaka" : last == 3 || last == 4 ? "znake" : "znakov";
  return std::to_string(count) + " " + word;
}

} // namespace

// For the values 0 to 5 ("234567") the sum is 70, which is 1 modulo 23; (23 - 1) * 10 = 220 leaves
// 13, the character H. Proof: 7 * 13 + 70 = 161 = 7 * 23. The outer modulo also brings a sum
// divisible by 23 back to 0.
int TestCodeCheckValue(const std::array<int, kTestCodeBodyLength> &values) {
  int sum = 0;
  for (int i = 0; i < kTestCodeBodyLength; ++i) sum += (i + 1) * values[static_cast<std::size_t>(i)];
  // 7 * check + sum must be 0 modulo 23.
  return ((kAlphabetSize - sum % kAlphabetSize) * kInverseOfSeven) % kAlphabetSize;
}

TestCode TestCode::FromValues(const std::array<int, kTestCodeBodyLength> &values) {
  TestCode code;
  code.values_ = values;
  return code;
}

std::string TestCode::Characters() const {
  std::string text;
  for (const int value : values_) text += kTestCodeAlphabet[static_cast<std::size_t>(value)];
  text += kTestCodeAlphabet[static_cast<std::size_t>(TestCodeCheckValue(values_))];
  return text;
}

// The dash goes in after the third character: "234567H" becomes "234-567H".
std::string TestCode::Text() const { return Characters().insert(3, "-"); }

std::uint32_t TestCode::Seed() const {
  std::uint32_t seed = 0;
  // Reads the values as digits in base 23, the first one highest, so different codes give
  // different seeds. The values 0 to 5 give 305859; the largest seed, 23^6 - 1 = 148035888, fits
  // 32 bits.
  for (const int value : values_) seed = seed * kAlphabetSize + static_cast<std::uint32_t>(value);
  return seed;
}

CodeReading ReadTestCode(std::string_view typed) {
  CodeReading reading;
  std::array<int, kTestCodeLength> values{};
  for (std::size_t i = 0; i < typed.size();) {
    const std::size_t length = ReadUtf8Character(typed.substr(i)).length;
    const std::string_view character = typed.substr(i, length);
    i += length;
    if (IsSeparator(character)) continue;
    // A character of more than one byte cannot be in the ASCII alphabet, so it counts as unknown
    // without a lookup.
    const int value = length == 1 ? ValueOf(Upper(character.front())) : -1;
    if (value < 0) {
      // Only the first bad character is kept for the message.
      if (reading.problem == CodeProblem::None) {
        reading.problem = CodeProblem::BadCharacter;
        reading.character = VisibleText(character);
      }
    } else if (reading.characterCount < kTestCodeLength) {
      // Characters beyond the seventh are counted but not stored, which keeps the index inside the
      // array and still lets WrongLength give the full count.
      values[static_cast<std::size_t>(reading.characterCount)] = value;
    }
    ++reading.characterCount;
  }
  // A bad character is reported ahead of a wrong length, even if both apply.
  if (reading.problem != CodeProblem::None) return reading;
  if (reading.characterCount == 0) {
    reading.problem = CodeProblem::Empty;
    return reading;
  }
  if (reading.characterCount != kTestCodeLength) {
    reading.problem = CodeProblem::WrongLength;
    return reading;
  }
  std::array<int, kTestCodeBodyLength> body{};
  std::copy(values.begin(), values.begin() + kTestCodeBodyLength, body.begin());
  // Computes the check anew from the first six values and compares it with the seventh as typed.
  if (TestCodeCheckValue(body) != values.back()) {
    reading.problem = CodeProblem::CheckMismatch;
    return reading;
  }
  reading.code = TestCode::FromValues(body);
  return reading;
}

TestCode NewTestCode(const RandomBelow &randomValue) {
  std::random_device device;
  const RandomBelow fromDevice = [&device](int bound) {
    // The distribution includes both ends, so bound - 1 keeps the result below bound.
    return std::uniform_int_distribution<int>(0, bound - 1)(device);
  };
  // An empty std::function tests false, and then the random device is used.
  const RandomBelow &draw = randomValue ? randomValue : fromDevice;
  std::array<int, kTestCodeBodyLength> values{};
  for (int &value : values) value = draw(kAlphabetSize);
  return TestCode::FromValues(values);
}

std::string VisibleCodeText(std::string_view typed) { return VisibleText(typed, 24); }

std::string CodeProblemMessage(const CodeReading &reading, std::string_view typed) {
  const std::string code = "»" + VisibleCodeText(typed) + "«";
  switch (reading.problem) {
  case CodeProblem::None: return {};
  case CodeProblem::Empty: return "Koda preizkusa je prazna.";
  case CodeProblem::WrongLength:
    // The 7 is written out in the sentence and has to follow kTestCodeLength.
    return "Koda preizkusa " + code + " ima " + CharacterCountText(reading.characterCount) +
           ", prava koda pa 7 (na primer ABC-DEF7).";
  case CodeProblem::BadCharacter:
    return "Koda preizkusa " + code + " vsebuje znak »" + reading.character +
           "«, ki ga v kodah ni (kode nimajo znakov 0, 1, B, G, I, L, O, S in Z).";
  case CodeProblem::CheckMismatch:
    return "Koda preizkusa " + code +
           " ni pravilna: zadnji, kontrolni znak se ne ujema. Preverite, ali ste jo prav "
           "prepisali.";
  }
  // Reached only with a value outside the enum, as each enumerator returns above.
  return {};
}

} // namespace kalvero
