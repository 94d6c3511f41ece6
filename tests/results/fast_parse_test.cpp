// SPDX-License-Identifier: MIT
// The fast reader of result files against Qt's: whatever the fast one
// takes, the Qt one takes into the same result, and every file, taken or
// not, gets the same answer from ParseQuizResult as from the Qt reader.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "quiz_result.h"
#include "sample_result.h"

namespace kalvero::results {
namespace {

namespace fs = std::filesystem;

// Parses the same bytes with ParseQuizResult, with the Qt reader and with the fast reader, and
// holds the first and last to the Qt reader's answer. ParseQuizResult must match it in both
// outcomes: an equal result, or the same failure reason and unfinished flag. The fast reader is
// bound only when it gives a result, since an empty optional is its way to leave a file to the
// other reader. The tests below feed this check with edited samples and with corpus files, whole
// and cut.
void ExpectSameAnswer(const QByteArray &bytes) {
  const auto both = ParseQuizResult(bytes);
  const auto qt = ParseQuizResultWithQt(bytes);
  // Must hold before the std::get calls below, which throw if the two variants hold different
  // alternatives.
  ASSERT_EQ(both.index(), qt.index());
  if (const auto *result = std::get_if<QuizResult>(&qt)) {
    EXPECT_EQ(std::get<QuizResult>(both), *result);
  } else {
    EXPECT_EQ(std::get<ParseFailure>(both).reason, std::get<ParseFailure>(qt).reason);
    EXPECT_EQ(std::get<ParseFailure>(both).unfinished, std::get<ParseFailure>(qt).unfinished);
  }
  const std::optional<QuizResult> fast = ParseQuizResultFast(std::string_view(bytes.constData(), bytes.size()));
  if (fast) {
    ASSERT_TRUE(std::holds_alternative<QuizResult>(qt)) << "the fast reader took what Qt's refuses";
    EXPECT_EQ(*fast, std::get<QuizResult>(qt));
  }
}

// One edit to the sample's JSON and whether the fast reader still takes the edited file.
struct Change {
  const char *what;
  const char *from; // replaced once in the sample's file; empty: none
  const char *to;
  // False says nothing about the Qt reader, which may take the file or refuse it; ExpectSameAnswer
  // covers either case.
  bool fastTakesIt;
};

class FastReader : public ::testing::TestWithParam<Change> {};

TEST_P(FastReader, AnswersAsTheQtReaderDoes) {
  const Change &change = GetParam();
  for (const QuizResult &sample : {testing::SampleResult(), testing::SampleResultWithTest()}) {
    QByteArray bytes = ResultJson(sample);
    if (*change.from != '\0') {
      // The first match alone is replaced, so the edits of "{" land at the opening brace of the
      // outer object.
      const qsizetype at = bytes.indexOf(change.from);
      // Without this stop, an edit whose text is no longer in the sample could not be made, and
      // the case would test nothing.
      ASSERT_GE(at, 0) << change.from;
      bytes.replace(at, qsizetype(std::strlen(change.from)), change.to);
    }
    SCOPED_TRACE(change.what);
    ExpectSameAnswer(bytes);
    // ExpectSameAnswer would also pass with a fast reader that refused everything; this line pins
    // down what it takes.
    EXPECT_EQ(ParseQuizResultFast(std::string_view(bytes.constData(), bytes.size())).has_value(), change.fastTakesIt);
  }
}

// Edits worth knowing: 1.2e3 is the same 1200 seconds as before; the short run id loses its first
// two digits and keeps 30 of 32; \xC5 is the first byte of "Ž" without its second.
INSTANTIATE_TEST_SUITE_P(
    Changes, FastReader,
    ::testing::Values(
        Change{"as written", "", "", true}, Change{"an unknown field", "{", "{\"extra\": [1, {\"a\": null}],", true},
        Change{"a number with an exponent", "\"elapsedSeconds\": 1200", "\"elapsedSeconds\": 1.2e3", true},
        Change{"a field written twice", "{", "{\"name\": \"Ana\",", false},
        Change{"a grade out of range", "\"grade\": 4", "\"grade\": 6", false},
        Change{"a grade not whole", "\"grade\": 4", "\"grade\": 4.5", false},
        Change{"a name with an escape", "Žiga", "\\u017diga", false},
        Change{"a lone surrogate", "Žiga", "\\ud800iga", false},
        Change{"version 1", "\"formatVersion\": 2", "\"formatVersion\": 1", false},
        Change{"a newer version", "\"formatVersion\": 2", "\"formatVersion\": 3", false},
        Change{"a short run id", "\"runId\": \"3f", "\"runId\": \"", false},
        Change{"points text missing", "\"pointsText\": \"10,0\",", "", false},
        Change{"a slot out of its place", "\"slot\": 3", "\"slot\": 4", false},
        Change{"a typed answer as a number", "\"typed\": [\n                \"", "\"typed\": [1, \"", false},
        Change{"a date without its zone", "11:30:05+01:00", "11:30:05", false},
        Change{"a separator of two characters", "\"decimalSeparator\": \",\"", "\"decimalSeparator\": \",,\"", false},
        Change{"a byte-order mark", "{", "\xEF\xBB\xBF{", false},
        Change{"bytes that are not UTF-8", "Žiga", "\xC5iga", false},
        Change{"garbage after the object", "\n}\n", "\n}\nx", false}));

// What a test record may hold, each on the sample with a test.
TEST(FastReader, TestRecordsAnswerAsTheQtReaderDoes) {
  const QByteArray written = ResultJson(testing::SampleResultWithTest());
  // No verdict is listed here, only agreement is checked. The last edit renames the field, so
  // "minutes" itself is missing.
  for (const auto &[from, to] : std::vector<std::pair<const char *, const char *>>{
           {"\"minutes\": 30", "\"minutes\": 0"},
           {"\"gradeLimits\": [\n            50", "\"gradeLimits\": [\n            65"},
           {"\"extraTimeGranted\": true", "\"extraTimeGranted\": 1"},
           {"\"definitionCreated\": \"2026-12-19T18:00:00+01:00\",", ""},
           {"\"minutes\": 30", "\"minutesLeft\": 30"}}) {
    QByteArray bytes = written;
    const qsizetype at = bytes.indexOf(from);
    ASSERT_GE(at, 0) << from;
    bytes.replace(at, qsizetype(std::strlen(from)), to);
    SCOPED_TRACE(from);
    ExpectSameAnswer(bytes);
  }
}

// The fuzzer's corpus, and each of its files cut at every 97th byte.
TEST(FastReader, TheFuzzCorpusAnswersAsTheQtReaderDoes) {
  int files = 0;
  for (const auto &entry : fs::directory_iterator(KALVERO_RESULT_CORPUS)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    const QByteArray bytes = QByteArray::fromStdString(content.str());
    SCOPED_TRACE(entry.path().filename().string());
    ExpectSameAnswer(bytes);
    // Starts at 0, the empty file: 200 bytes are cut to 0, 97 and 194. A failed ASSERT inside the
    // helper ends that one call, and the remaining cuts still run.
    for (qsizetype cut = 0; cut < bytes.size(); cut += 97) ExpectSameAnswer(bytes.left(cut));
    ++files;
  }
  // An empty corpus folder would otherwise pass without a single comparison.
  EXPECT_GT(files, 0);
}

} // namespace
} // namespace kalvero::results
