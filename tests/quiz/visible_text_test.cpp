// SPDX-License-Identifier: MIT
// Text from outside made safe to show: the UTF-8 reader, which characters
// are hidden (checked against Unicode's own data), and what a message shows
// of real nasty names, with and without a limit.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "row_names.h"
#include "visible_text.h"

namespace kalvero {
namespace {

// Tests VisibleText, ReadUtf8Character and IsHiddenCharacter with tables of byte strings and with
// sweeps over the code space. The three parameterized suites share one pattern: a case struct
// carries a name, the input and the expected result, PrintTo gives the name to GoogleTest, and one
// test body compares. The tables pin chosen cases by hand. The two plain tests at the end go
// through the code points in order, one against an encoder written here, the other against the
// categories read from the system's UnicodeData.txt, so that one stops early when the data file is
// absent or too old.
struct ShownCase {
  const char *name;
  std::string text;
  std::string shown;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// ShownCase. Without it a failure would print the struct as a dump of raw bytes.
void PrintTo(const ShownCase &c, std::ostream *os) { *os << c.name; }

class Shown : public ::testing::TestWithParam<ShownCase> {};

TEST_P(Shown, HiddenCharactersAndBadBytesAsQuestionMarks) {
  EXPECT_EQ(VisibleText(GetParam().text), GetParam().shown);
  // The limit must stay above the length of each row in the table. A new row of more than 200
  // characters would be cut and fail here, though the call without a limit passes.
  EXPECT_EQ(VisibleText(GetParam().text, 200), GetParam().shown) << "a limit it does not reach changes nothing";
}

// Literals are split where a hex escape would swallow the next letter.
INSTANTIATE_TEST_SUITE_P(
    Names, Shown,
    ::testing::Values(ShownCase{"Empty", "", ""}, ShownCase{"Ascii", "Ana Novak, 7.a", "Ana Novak, 7.a"},
                      ShownCase{"SlovenianLetters", "Čebašek Žan, Šiška, češnja", "Čebašek Žan, Šiška, češnja"},
                      ShownCase{"OtherScripts", "Ана Ωμέγα 日本", "Ана Ωμέγα 日本"},
                      ShownCase{"CombiningAccentsStay",
                                "Z\xCC\x8C"
                                "iga Ce\xCC\x81sar",
                                "Z\xCC\x8C"
                                "iga Ce\xCC\x81sar"},
                      ShownCase{"EmojiStay", "Ana 😀 👍🏽 🇸🇮 ❤️", "Ana 😀 👍🏽 🇸🇮 ❤️"},
                      ShownCase{"NoBreakSpaceStays",
                                "5\xC2\xA0"
                                "km",
                                "5\xC2\xA0"
                                "km"},
                      ShownCase{"RightToLeftOverrideInAName",
                                "Ana \xE2\x80\xAE"
                                "fdp.exe",
                                "Ana ?fdp.exe"},
                      ShownCase{"EmbeddingsAndPopDirection",
                                "a\xE2\x80\xAA"
                                "b\xE2\x80\xAC"
                                "c",
                                "a?b?c"},
                      ShownCase{"Isolates",
                                "a\xE2\x81\xA6"
                                "b\xE2\x81\xA9",
                                "a?b?"},
                      ShownCase{"LeftAndRightMarks",
                                "\xE2\x80\x8E"
                                "a\xE2\x80\x8F",
                                "?a?"},
                      ShownCase{"ZeroWidthSpaceAndJoiners",
                                "a\xE2\x80\x8B"
                                "b\xE2\x80\x8C"
                                "c\xE2\x80\x8D"
                                "d",
                                "a?b?c?d"},
                      ShownCase{"WordJoinerAndInvisibleTimes",
                                "a\xE2\x81\xA0"
                                "b\xE2\x81\xA2"
                                "c",
                                "a?b?c"},
                      ShownCase{"ByteOrderMarkInFront",
                                "\xEF\xBB\xBF"
                                "Ana",
                                "?Ana"},
                      ShownCase{"SoftHyphen",
                                "Ana\xC2\xAD"
                                "Marija",
                                "Ana?Marija"},
                      ShownCase{"ArabicLetterMark",
                                "a\xD8\x9C"
                                "b",
                                "a?b"},
                      ShownCase{"MongolianVowelSeparator",
                                "a\xE1\xA0\x8E"
                                "b",
                                "a?b"},
                      ShownCase{"InterlinearAnnotation",
                                "\xEF\xBF\xB9"
                                "a\xEF\xBF\xBB",
                                "?a?"},
                      ShownCase{"LanguageTagAndTagLetters",
                                "A\xF3\xA0\x80\x81"
                                "B\xF3\xA0\x81\xB3"
                                "C\xF3\xA0\x81\xBF",
                                "A?B?C?"},
                      ShownCase{"EgyptianFormatControl",
                                "a\xF0\x93\x90\xB0"
                                "b",
                                "a?b"},
                      ShownCase{"LineAndParagraphSeparators",
                                "Ana\xE2\x80\xA8"
                                "Novak\xE2\x80\xA9",
                                "Ana?Novak?"},
                      ShownCase{"ControlCharactersAndAnEscapeSequence",
                                "a\tb\x1b[2J\x7f"
                                "c\r\n",
                                "a?b?[2J?c??"},
                      ShownCase{"C1Control",
                                "a\xC2\x85"
                                "b\xC2\x9B"
                                "c",
                                "a?b?c"},
                      ShownCase{"PrivateUse",
                                "\xEE\x80\x80"
                                "a\xF3\xB0\x80\x80"
                                "b\xF4\x8F\xBF\xBD",
                                "?a?b?"},
                      ShownCase{"Noncharacters",
                                "\xEF\xB7\x90"
                                "a\xEF\xBF\xBE"
                                "b\xF0\x9F\xBF\xBF",
                                "?a?b?"},
                      ShownCase{"OverlongSlash",
                                "..\xC0\xAF"
                                "etc",
                                "..??etc"},
                      ShownCase{"OverlongSlashInThreeBytes",
                                "..\xE0\x80\xAF"
                                "etc",
                                "..???etc"},
                      ShownCase{"LoneContinuationByte",
                                "Ana\x80"
                                "b",
                                "Ana?b"},
                      ShownCase{"CutThreeByteSequence",
                                "5 \xE2\x82"
                                "x",
                                "5 ??x"},
                      ShownCase{"CutAtTheEnd", "5 \xE2\x82", "5 ??"},
                      ShownCase{"EncodedSurrogate", "\xED\xA0\x80", "???"},
                      ShownCase{"BeyondTheLastCodePoint", "\xF4\x90\x80\x80", "????"},
                      ShownCase{"BytesNoCharacterStartsWith",
                                "\xF5\xFF"
                                "a\xC1\xBF",
                                "??a??"}),
    testing::RowName());

// The expected text includes the "…" that marks a cut, and that mark is not counted against the
// limit: "Žiga Čebašek" with 4 gives "Žiga…", five characters on the screen.
struct CutCase {
  const char *name;
  std::string text;
  // Counted in characters as a reader sees them, not in bytes or code points. Zero is allowed, and
  // kNoCharacterLimit switches the cut off.
  int maxCharacters;
  std::string shown;
};

void PrintTo(const CutCase &c, std::ostream *os) { *os << c.name; }

class Cut : public ::testing::TestWithParam<CutCase> {};

// A combining mark or skin tone goes with the character before it and costs nothing: Z with U+030C
// under a limit of 1 keeps all three bytes. A bad byte and a hidden character cost one each, so E2
// 82 "abc" with 3 becomes two question marks, "a" and the mark.
TEST_P(Cut, KeepsWholeCharactersAndSaysItWasCut) {
  EXPECT_EQ(VisibleText(GetParam().text, GetParam().maxCharacters), GetParam().shown);
}

// The edges matter here: a text of just the limit gets no mark, "abc" with 0 leaves the mark
// alone, and an empty text with 0 stays empty because nothing was dropped. The last row, 501
// characters with a two-byte letter at the end, would show a cap that still applied when no limit
// is asked for.
INSTANTIATE_TEST_SUITE_P(
    Limits, Cut,
    ::testing::Values(CutCase{"ShorterThanTheLimit", "Žiga", 5, "Žiga"}, CutCase{"JustTheLimit", "Žiga", 4, "Žiga"},
                      CutCase{"OneMore", "Žiga Čebašek", 4, "Žiga…"},
                      CutCase{"LettersOfTwoBytesAreOneEach", "čšžčšž", 3, "čšž…"},
                      CutCase{"EmojiWhole", "😀😀😀", 2, "😀😀…"},
                      CutCase{"AccentStaysOnItsLetter",
                              "Z\xCC\x8C"
                              "iga",
                              1,
                              "Z\xCC\x8C"
                              "…"},
                      CutCase{"SkinToneStaysOnItsHand", "👍🏽👍", 1, "👍🏽…"},
                      CutCase{"EachBadByteIsOne",
                              "\xE2\x82"
                              "abc",
                              3, "??a…"},
                      CutCase{"HiddenCharacterIsOne",
                              "\xE2\x80\xAE"
                              "abc",
                              2, "?a…"},
                      CutCase{"NothingAllowed", "abc", 0, "…"}, CutCase{"NothingToCut", "", 0, ""},
                      CutCase{"NoLimit", std::string(500, 'a') + "č", kNoCharacterLimit, std::string(500, 'a') + "č"}),
    testing::RowName());

// The bytes may go on after the first character, as in "ab" or "čx", since the reader is asked
// only for what stands at the front.
struct ReadCase {
  const char *name;
  std::string bytes;
  char32_t code; // 0 when not valid
  // How many bytes the reader takes. It is 1 in each invalid row, even for a sequence cut after
  // three bytes, so a loop that steps on by it meets the remaining bytes one at a time.
  std::size_t length;
  bool valid;
};

void PrintTo(const ReadCase &c, std::ostream *os) { *os << c.name; }

class Reader : public ::testing::TestWithParam<ReadCase> {};

TEST_P(Reader, ReadsOneCharacterOrOneBadByte) {
  const Utf8Character character = ReadUtf8Character(GetParam().bytes);
  EXPECT_EQ(character.valid, GetParam().valid);
  EXPECT_EQ(character.length, GetParam().length);
  // The code is compared for valid rows only. The Nul row is valid with code 0, so a zero code
  // alone does not tell a bad byte from a real character; the valid flag does.
  if (GetParam().valid) {
    // The casts make a failure print plain numbers; C++20 deletes the output of char32_t to a
    // narrow stream.
    EXPECT_EQ(static_cast<std::uint32_t>(character.code), static_cast<std::uint32_t>(GetParam().code));
  }
}

// The rows sit on both sides of each border. E0 A0 80 is 0x800, the lowest value that needs three
// bytes, while E0 9F BF would be 0x7FF, which fits in two and is therefore refused. ED A0 80 would
// be the surrogate 0xD800 and F4 90 80 80 would be 0x110000, one past the end. The Nul row builds
// its string by count, because a literal would end at the NUL and give an empty string.
INSTANTIATE_TEST_SUITE_P(
    Bytes, Reader,
    ::testing::Values(ReadCase{"Ascii", "ab", U'a', 1, true}, ReadCase{"Nul", std::string(1, '\0'), 0, 1, true},
                      ReadCase{"TwoBytes", "čx", U'č', 2, true}, ReadCase{"ThreeBytes", "€", U'€', 3, true},
                      ReadCase{"FourBytes", "😀", U'😀', 4, true}, ReadCase{"LowestTwoBytes", "\xC2\x80", 0x80, 2, true},
                      ReadCase{"LowestThreeBytes", "\xE0\xA0\x80", 0x800, 3, true},
                      ReadCase{"LowestFourBytes", "\xF0\x90\x80\x80", 0x10000, 4, true},
                      ReadCase{"LastBeforeTheSurrogates", "\xED\x9F\xBF", 0xD7FF, 3, true},
                      ReadCase{"FirstAfterTheSurrogates", "\xEE\x80\x80", 0xE000, 3, true},
                      ReadCase{"LastCodePoint", "\xF4\x8F\xBF\xBF", 0x10FFFF, 4, true},
                      ReadCase{"ContinuationByte", "\x80", 0, 1, false},
                      ReadCase{"OverlongTwoBytes", "\xC0\xAF", 0, 1, false},
                      ReadCase{"OverlongTwoBytesC1", "\xC1\xBF", 0, 1, false},
                      ReadCase{"OverlongThreeBytes", "\xE0\x9F\xBF", 0, 1, false},
                      ReadCase{"OverlongFourBytes", "\xF0\x8F\xBF\xBF", 0, 1, false},
                      ReadCase{"Surrogate", "\xED\xA0\x80", 0, 1, false},
                      ReadCase{"PastTheLastCodePoint", "\xF4\x90\x80\x80", 0, 1, false},
                      ReadCase{"LeadF5", "\xF5\x80\x80\x80", 0, 1, false}, ReadCase{"ByteFF", "\xFF", 0, 1, false},
                      ReadCase{"CutTwoBytes", "\xC4", 0, 1, false}, ReadCase{"CutThreeBytes", "\xE2\x82", 0, 1, false},
                      ReadCase{"CutFourBytes", "\xF0\x9F\x98", 0, 1, false},
                      ReadCase{"InterruptedByAscii",
                               "\xE2\x82"
                               "a",
                               0, 1, false}),
    testing::RowName());

// The test's own encoder, the plain table of the standard: every scalar
// value reads back as itself, with the length of its encoding.
std::string Encoded(char32_t code) {
  std::string bytes;
  // Values up to 0xF4 are narrowed to char. Where char is signed the number turns negative, but
  // the eight bits stay the same.
  const auto add = [&bytes](unsigned value) { bytes += static_cast<char>(value); };
  // The borders are tested upwards, so each code gets its shortest form, the only one the reader
  // may accept. Surrogates are not refused here; the caller has to leave them out.
  if (code < 0x80) {
    add(code);
  } else if (code < 0x800) {
    // For č, U+010D, the upper bits give 4 and the lower six 0x0D, so the bytes are C4 8D.
    add(0xC0 | (code >> 6));
    add(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    // For €, U+20AC, the three groups are 2, 2 and 0x2C, which gives E2 82 AC.
    add(0xE0 | (code >> 12));
    add(0x80 | ((code >> 6) & 0x3F));
    add(0x80 | (code & 0x3F));
  } else {
    // For U+1F600 the groups are 0, 0x1F, 0x18 and 0, which gives F0 9F 98 80.
    add(0xF0 | (code >> 18));
    add(0x80 | ((code >> 12) & 0x3F));
    add(0x80 | ((code >> 6) & 0x3F));
    add(0x80 | (code & 0x3F));
  }
  return bytes;
}

TEST(Utf8Reader, EveryScalarValueReadsBackAsItself) {
  int wrong = 0;
  for (char32_t code = 0; code <= 0x10FFFF; ++code) {
    if (code >= 0xD800 && code <= 0xDFFF) continue;
    const std::string bytes = Encoded(code);
    const Utf8Character character = ReadUtf8Character(bytes);
    if (!character.valid || character.code != code || character.length != bytes.size()) {
      // The count goes up for each wrong code, but only the first five are named, so a broken
      // reader does not flood the log with over a million messages. The check after the loop
      // reports the total.
      if (++wrong <= 5) ADD_FAILURE() << "U+" << std::hex << static_cast<std::uint32_t>(code);
    }
  }
  EXPECT_EQ(wrong, 0);
}

// The categories Unicode gives each code point, from Debian's unicode-data
// (scripts/install-deps.sh --test installs it).
std::vector<std::string> CategoriesFromUnicodeData() {
  // Indexed by code point. The file has no lines for unassigned code points, so they keep "Cn"; so
  // does everything when the file cannot be opened, which the caller checks for.
  std::vector<std::string> categories(0x110000, "Cn");
  std::ifstream file("/usr/share/unicode/UnicodeData.txt");
  std::string line;
  std::uint32_t rangeStart = 0;
  while (std::getline(file, line)) {
    std::istringstream fields(line);
    std::string code, name, category;
    std::getline(fields, code, ';');
    std::getline(fields, name, ';');
    std::getline(fields, category, ';');
    // The code is in hexadecimal without a prefix. std::stoul throws on a line that does not start
    // with a number, an empty one included.
    const auto value = static_cast<std::uint32_t>(std::stoul(code, nullptr, 16));
    // Large blocks are given by two lines, one for each end. The first only leaves its start here,
    // and the second fills the whole block: E000 and F8FF together set 6400 entries to "Co".
    if (name.ends_with(", First>")) {
      rangeStart = value;
      continue;
    }
    // An ordinary line is a range of one, so the loop below runs once for it. The index is not
    // checked and relies on codes up to 0x10FFFF.
    const std::uint32_t first = name.ends_with(", Last>") ? rangeStart : value;
    for (std::uint32_t c = first; c <= value; ++c) categories[c] = category;
  }
  return categories;
}

TEST(HiddenCharacters, AreTheControlFormatSeparatorPrivateSurrogateAndNoncharacterOnesOfUnicode) {
  const std::vector<std::string> categories = CategoriesFromUnicodeData();
  // Must stop the test: with nothing loaded each entry is "Cn", and the sweep would report the
  // hidden characters as errors.
  ASSERT_EQ(categories[0x0041], "Lu") << "no /usr/share/unicode/UnicodeData.txt: install unicode-data";
  // An older file leaves this code at "Cn", and the sweep would then disagree about format
  // characters that Unicode added later.
  ASSERT_EQ(categories[0x1343F], "Cf") << "UnicodeData.txt of Unicode 15 or later is needed";
  int wrong = 0;
  for (std::uint32_t code = 0; code <= 0x10FFFF; ++code) {
    const std::string &category = categories[code];
    // Noncharacters have the category "Cn" like unassigned codes, so they are recognised by
    // number: the 32 from FDD0 to FDEF and the last two of each plane. The mask drops the plane
    // and the lowest bit, so 0x1FFFE and 0x1FFFF both match.
    const bool noncharacter = (code >= 0xFDD0 && code <= 0xFDEF) || (code & 0xFFFE) == 0xFFFE;
    // Other unassigned codes count as visible. A newer data file with a format character that
    // IsHiddenCharacter does not know makes this test fail.
    const bool hidden = category == "Cc" || category == "Cf" || category == "Zl" || category == "Zp" ||
                        category == "Co" || category == "Cs" || noncharacter;
    if (IsHiddenCharacter(static_cast<char32_t>(code)) != hidden) {
      if (++wrong <= 10) ADD_FAILURE() << "U+" << std::hex << code << " (" << category << ")";
    }
  }
  EXPECT_EQ(wrong, 0);
}

} // namespace
} // namespace kalvero
