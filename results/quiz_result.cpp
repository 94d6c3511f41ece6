// SPDX-License-Identifier: MIT
#include "quiz_result.h"

#include "result_fields.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QString>

#include <simdjson.h>

#include <cctype>
#include <cmath>
#include <optional>
#include <string_view>

#include "class_test.h"
#include "iso_date_time.h"
#include "run_id.h"

namespace kalvero::results {
namespace {

// Turns a QuizResult into indented JSON and reads such bytes back. Writing builds a Qt tree, with
// more fields from format version 2 on. Reading first tries a simdjson pass that takes only
// complete files of the current version and gives no reason when it declines; the Qt reader then
// goes over the same bytes and returns either the result or a message about the first thing wrong.
// IsCutJson tells text that merely stops early from broken text. Each reader holds its own copy of
// the ranges, so a limit changed in one must be changed in the other.
QString Q(const std::string &text) { return QString::fromStdString(text); }

// One character, as NumberFormat holds it.
bool IsOneCharacter(const std::string &text) {
  // One byte is one character exactly when it is ASCII: no Qt string for
  // the usual separators.
  if (text.size() == 1) return static_cast<unsigned char>(text[0]) < 0x80;
  const QString character = Q(text);
  return !character.isEmpty() && character.toUcs4().size() == 1 && character.toStdString() == text;
}

// Scanning one token at `i`: whole (i moves past it), cut off by the end of
// the bytes, or impossible.
enum class Scan { Whole, Cut, Broken };

// Expects i on the opening quote and leaves it just past the closing one.
Scan ScanString(std::string_view s, size_t &i) {
  for (++i; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c == '"') {
      ++i;
      return Scan::Whole;
    }
    // JSON allows no raw control characters inside a string, so a bare line break or a zero byte
    // here means broken text, not text cut short.
    if (c < 0x20) return Scan::Broken;
    if (c != '\\') continue;
    // The text ends right after a backslash, and the escape could still have become a valid one.
    if (++i == s.size()) return Scan::Cut;
    if (s[i] == 'u') {
      // Four hex digits must follow the u: the end of the bytes among them is a cut, any other
      // character a break.
      for (int k = 0; k < 4; ++k) {
        if (++i == s.size()) return Scan::Cut;
        if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return Scan::Broken;
      }
    } else if (std::string_view("\"\\/bfnrt").find(s[i]) == std::string_view::npos) {
      return Scan::Broken;
    }
  }
  return Scan::Cut;
}

// -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)? as states; -1: no way on.
enum NumberState { Start, Minus, Zero, Whole, Point, Fraction, E, ESign, Exponent };
// For example "-0.5e3" runs through Minus, Zero, Point, Fraction, E and Exponent, while "01" fails
// because a digit has no way on from Zero.
int NextNumberState(int state, char c) {
  const bool digit = c >= '0' && c <= '9';
  const bool e = c == 'e' || c == 'E';
  switch (state) {
  case Start: return c == '-' ? Minus : c == '0' ? Zero : digit ? Whole : -1;
  case Minus: return c == '0' ? Zero : digit ? Whole : -1;
  case Zero: return c == '.' ? Point : e ? E : -1;
  case Whole: return digit ? Whole : c == '.' ? Point : e ? E : -1;
  case Point: return digit ? Fraction : -1;
  case Fraction: return digit ? Fraction : e ? E : -1;
  case E: return (c == '+' || c == '-') ? ESign : digit ? Exponent : -1;
  case ESign:
  case Exponent: return digit ? Exponent : -1;
  default: return -1;
  }
}

Scan ScanNumber(std::string_view s, size_t &i) {
  int state = Start;
  for (; i < s.size(); ++i) {
    const int next = NextNumberState(state, s[i]);
    if (next < 0) {
      // A character that does not continue the number ends it, and i stays on that character. In
      // "12," the state is Whole at the comma, so the number is complete; in "1.," it is Point, so
      // the text is broken. The bare Whole is the number state, Scan::Whole the outcome.
      const bool whole = state == Zero || state == Whole || state == Fraction || state == Exponent;
      return whole ? Scan::Whole : Scan::Broken;
    }
    state = next;
  }
  // Even after "12" the end of the bytes counts as a cut, since more digits could have followed.
  return Scan::Cut;
}

Scan ScanWord(std::string_view s, size_t &i) {
  for (const std::string_view word : {"true", "false", "null"}) {
    // Shorter than the word only near the end of the bytes. A final "tr" matches the start of
    // "true" and is a cut; "trap" matches no word and is broken.
    const std::string_view rest = s.substr(i, word.size());
    if (word.substr(0, rest.size()) != rest) continue;
    i += rest.size();
    return rest.size() == word.size() ? Scan::Whole : Scan::Cut;
  }
  return Scan::Broken;
}

// Whether `s` is the start of some JSON text cut short: what a writer killed
// part way leaves, unlike a file broken or written by hand.
bool IsCutJson(std::string_view s) {
  // What the grammar allows next. A bracket just opened may close at once, but after a comma a key
  // or value has to follow, so "{}" is fine while "[1,]" is broken.
  enum class Want { Value, ValueOrClose, KeyOrClose, Key, Colon, CommaOrClose, End };
  // The brackets still open, innermost last. CommaOrClose is wanted only while this is not empty,
  // which the calls of open.back() rely on.
  std::vector<char> open;
  Want want = Want::Value;
  size_t i = 0;
  const auto closeOne = [&] {
    open.pop_back();
    want = open.empty() ? Want::End : Want::CommaOrClose;
  };
  while (i < s.size()) {
    const char c = s[i];
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
      ++i;
      continue;
    }
    Scan scan = Scan::Whole;
    switch (want) {
    // Something other than white space after the complete outer value is surplus, not a cut.
    case Want::End: return false;
    case Want::Colon:
      if (c != ':') return false;
      ++i;
      want = Want::Value;
      continue;
    case Want::CommaOrClose:
      if (c == (open.back() == '{' ? '}' : ']')) {
        ++i;
        closeOne();
        continue;
      }
      if (c != ',') return false;
      ++i;
      // The innermost bracket decides what a comma leads to: another key in an object, another
      // value in an array.
      want = open.back() == '{' ? Want::Key : Want::Value;
      continue;
    case Want::KeyOrClose:
    case Want::Key:
      if (c == '}' && want == Want::KeyOrClose) {
        ++i;
        closeOne();
        continue;
      }
      if (c != '"') return false;
      scan = ScanString(s, i);
      // May be set before the scan's outcome is known, because the check below the switch returns
      // unless the string was whole.
      want = Want::Colon;
      break;
    case Want::ValueOrClose:
      // Reached only right after "[", so the closing bracket here is that of an empty array.
      if (c == ']') {
        ++i;
        closeOne();
        continue;
      }
      [[fallthrough]];
    case Want::Value:
      if (c == '{' || c == '[') {
        open.push_back(c);
        ++i;
        want = c == '{' ? Want::KeyOrClose : Want::ValueOrClose;
        continue;
      }
      // The first character picks the scanner. At the outermost level the value is the whole text,
      // so nothing may follow it.
      scan = c == '"' ? ScanString(s, i) : (c == '-' || (c >= '0' && c <= '9')) ? ScanNumber(s, i) : ScanWord(s, i);
      want = open.empty() ? Want::End : Want::CommaOrClose;
      break;
    }
    // A token that ran into the end of the bytes proves the cut; a broken one rules it out,
    // whatever comes later.
    if (scan != Scan::Whole) return scan == Scan::Cut;
  }
  // The bytes ended between two tokens. For {"a":[1, a value is still wanted, so the text was cut;
  // after a complete outer value it was not.
  return want != Want::End;
}

} // namespace

TestRecord TestRecordOf(const TestSitting &sitting, bool handedInByLimit) {
  TestRecord record;
  record.code = sitting.test.code.Text();
  record.minutes = sitting.test.minutes.value_or(0);
  record.limitSeconds = sitting.allowance.limited ? sitting.allowance.seconds : 0;
  record.extraTimeGranted = sitting.allowance.extraTimeGranted;
  record.gradeLimits = sitting.test.gradeLimits.percent;
  record.handedInByLimit = handedInByLimit;
  record.definitionCreated = sitting.test.created;
  return record;
}

std::optional<ClassTest> ClassTestOf(const TestRecord &record) {
  const CodeReading code = ReadTestCode(record.code);
  if (code.problem != CodeProblem::None) return std::nullopt;
  ClassTest test;
  test.code = code.code;
  if (record.minutes > 0) test.minutes = record.minutes;
  test.gradeLimits.percent = record.gradeLimits;
  test.created = record.definitionCreated;
  return test;
}

std::string IsoDateTimeText(const QDateTime &when) {
  const int offset = when.offsetFromUtc();
  const QDateTime at = when.toOffsetFromUtc(offset);
  const QDate date = at.date();
  const QTime time = at.time();
  return kalvero::IsoDateTimeText(
      {date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second(), offset});
}

namespace {

// The readers' check, without making a QDateTime. The zone must be
// written: a file from a machine with another zone still sorts right.
bool IsDateTimeWithZone(const std::string &text) { return IsIsoDateTimeWithZone(text); }

} // namespace

QDateTime IsoDateTimeWithZone(const std::string &text) {
  const std::optional<IsoDateTime> m = ParseIsoDateTime(text);
  if (!m) return {};
  return QDateTime(QDate(m->year, m->month, m->day), QTime(m->hour, m->minute, m->second), Qt::OffsetFromUTC,
                   m->offsetSeconds);
}

namespace {

using fields::Field;
using fields::kPerAnswer;
using fields::Table;

bool IsRunIdField(const std::string &text) { return IsRunId(text); }
bool CountsAddUp(const Totals &totals) { return totals.correct + totals.wrong == kSlotCount; }

// The file's objects, inner ones first. The order of each table is the
// order in which the Qt reader looks, and so which refusal comes first.

constexpr Field<QuizResult> kNumberFormatFields[] = {
    fields::Text("decimalSeparator", &QuizResult::decimalSeparator, IsOneCharacter),
    fields::Text("thousandsSeparator", &QuizResult::thousandsSeparator, IsOneCharacter),
};
constexpr Table<QuizResult> kNumberFormat{kNumberFormatFields};

constexpr Field<SlotResult> kSlotFields[] = {
    fields::Place<SlotResult>("slot"),
    fields::Text("question", &SlotResult::question),
    fields::Text("correctAnswer", &SlotResult::correctAnswer),
    fields::Texts("typed", &SlotResult::typed, kPerAnswer),
    fields::Flag("right", &SlotResult::right),
    fields::Number("points", &SlotResult::points, 0, 1).SplitUpTo(1.5),
    fields::Number("given", &SlotResult::given, 0, 1e6).Since(2),
    fields::Text("givenUnit", &SlotResult::givenUnit).Since(2),
    fields::Texts("askedUnits", &SlotResult::askedUnits, kPerAnswer).Since(2),
    fields::Numbers("correctValues", &SlotResult::correctValues, kPerAnswer).Since(2),
};
constexpr Table<SlotResult> kSlot{kSlotFields};

constexpr Field<Totals> kTotalsFields[] = {
    fields::Whole("correct", &Totals::correct, 0, kSlotCount),
    fields::Whole("wrong", &Totals::wrong, 0, kSlotCount),
    fields::Number("points", &Totals::points, 0, 12.5),
    fields::Text("pointsText", &Totals::pointsText),
    fields::Number("percent", &Totals::percent, 0, 100),
    fields::Text("percentText", &Totals::percentText),
    fields::Whole("grade", &Totals::grade, 1, 5),
};
constexpr Table<Totals> kTotals{kTotalsFields, CountsAddUp, "wrong"};

constexpr Field<TestRecord> kTestFields[] = {
    fields::Text("code", &TestRecord::code),
    fields::Whole("minutes", &TestRecord::minutes, kMinTestMinutes, kMaxTestMinutes).Optional(),
    fields::Whole("limitSeconds", &TestRecord::limitSeconds, 0, kMaxTestSeconds),
    fields::Flag("extraTimeGranted", &TestRecord::extraTimeGranted),
    fields::RisingWholes("gradeLimits", &TestRecord::gradeLimits, 0, 100),
    fields::Flag("handedInByLimit", &TestRecord::handedInByLimit),
    fields::Text("definitionCreated", &TestRecord::definitionCreated, IsDateTimeWithZone).Optional(),
};
constexpr Table<TestRecord> kTest{kTestFields};

constexpr Field<QuizResult> kRootFields[] = {
    fields::Fixed<QuizResult>("format", kFormatName),
    fields::Whole("formatVersion", &QuizResult::formatVersion, 1, kFormatVersion),
    fields::Text("programVersion", &QuizResult::programVersion),
    fields::Text("name", &QuizResult::name),
    fields::Text("started", &QuizResult::started, IsDateTimeWithZone),
    fields::Text("finished", &QuizResult::finished, IsDateTimeWithZone),
    fields::Text("elapsed", &QuizResult::elapsedText),
    fields::Whole("elapsedSeconds", &QuizResult::elapsedSeconds, 0, 100 * 24 * 3600),
    fields::Text("runId", &QuizResult::runId, IsRunIdField).Since(2),
    fields::Whole("finishNumber", &QuizResult::finishNumber, 1, 1000000).Since(2),
    fields::Object("numberFormat", fields::InlineObject<kNumberFormat>()).Since(2),
    fields::Object("slots", fields::ObjectAt<&QuizResult::tasks, kSlot>()),
    fields::Object("totals", fields::ObjectAt<&QuizResult::totals, kTotals>()),
    fields::Object("test", fields::ObjectAt<&QuizResult::test, kTest>()).Since(2).Optional(),
};
constexpr Table<QuizResult> kRoot{kRootFields};

} // namespace

QByteArray ResultJson(const QuizResult &result) {
  return QJsonDocument(fields::WriteObject(kRoot, result, result.formatVersion, -1)).toJson(QJsonDocument::Indented);
}

// The fast reader: one pass over each object's fields, no copies of the
// tree. It takes only a version 2 file in which every field is as the
// writer writes it; anything else, from a broken byte to a field out of
// range or written twice, goes to the Qt reader, which words the reason.
bool ReadQuizResultFast(std::string_view bytes, QuizResult &into, bool padded) {
  static_assert(kFastReaderPadding >= simdjson::SIMDJSON_PADDING);
  // Escapes (lone surrogates, NUL) and a byte-order mark are the Qt reader's
  // to judge; the writer writes neither.
  if (bytes.find("\\u") != std::string_view::npos || bytes.starts_with("\xEF\xBB\xBF")) return false;
  // One parser for each reading thread, made for a file of a few kilobytes
  // and grown only for a larger one: its room is allocated once, not at
  // each file.
  thread_local simdjson::dom::parser parser = [] {
    simdjson::dom::parser made;
    // Shallow on purpose: a deep file is no result and the Qt reader says so.
    if (made.allocate(64 * 1024, 16) != simdjson::SUCCESS) return simdjson::dom::parser(0);
    return made;
  }();
  simdjson::dom::element root;
  if (parser.parse(bytes.data(), bytes.size(), !padded).get(root) != simdjson::SUCCESS) return false;
  return fields::ReadFast(kRoot, root, -1, into) && into.formatVersion == kFormatVersion;
}

std::optional<QuizResult> ParseQuizResultFast(std::string_view bytes) {
  std::optional<QuizResult> result(std::in_place);
  if (!ReadQuizResultFast(bytes, *result)) return std::nullopt;
  return result;
}

// No result from the fast reader is not yet an error: the same bytes are read again from the
// start, and the Qt reader's answer is the one that counts.
std::variant<QuizResult, ParseFailure> ParseQuizResult(const QByteArray &bytes) {
  if (auto result = ParseQuizResultFast(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()))))
    return *std::move(result);
  return ParseQuizResultWithQt(bytes);
}

std::variant<QuizResult, ParseFailure> ParseQuizResultWithQt(const QByteArray &bytes) {
  if (bytes.trimmed().isEmpty()) return ParseFailure{"Datoteka je prazna.", bytes.isEmpty()};
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
  if (error.error != QJsonParseError::NoError) {
    // Zero bytes where the text should be: the size was set, the data never came.
    if (bytes.count('\0') == bytes.size()) return ParseFailure{"Datoteka je prazna.", true};
    // An error at the very end means the writing stopped part way.
    if (IsCutJson(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()))))
      return ParseFailure{"Datoteka je nepopolna: zapis se konča sredi podatkov.", true};
    return ParseFailure{"Datoteka ni pravilen zapis JSON (napaka pri znaku " + std::to_string(error.offset) + ")."};
  }
  const QJsonObject root = document.object();
  if (!document.isObject() || root.value("format").toString() != QLatin1String(kFormatName))
    return ParseFailure{"Datoteka ni rezultat kviza Kalvero."};

  const QJsonValue version = root.value("formatVersion");
  if (version.isDouble() && version.toDouble() > kFormatVersion && std::floor(version.toDouble()) == version.toDouble())
    return ParseFailure{"Datoteka je v novejši obliki (različica " + std::to_string(version.toInteger()) +
                        "), ki je ta program še ne zna brati."};
  // The fields of a later version are looked for only under the version
  // the file claims; a claim that is no version is refused first anyway.
  const double claimed = version.toDouble();
  const int versionRead = claimed >= 0 && claimed <= kFormatVersion ? static_cast<int>(claimed) : 0;
  fields::Reader read;
  QuizResult result;
  fields::ReadQt(kRoot, root, {}, versionRead, -1, result, read);
  if (read.failure) return ParseFailure{*read.failure};
  return result;
}

} // namespace kalvero::results
