// SPDX-License-Identifier: MIT
#include "quiz_result.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QString>

#include <simdjson.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <string_view>

namespace kalvero::results {
namespace {

// Turns a QuizResult into indented JSON and reads such bytes back. Writing builds a Qt tree, with
// more fields from format version 2 on. Reading first tries a simdjson pass that takes only
// complete files of the current version and gives no reason when it declines; the Qt reader then
// goes over the same bytes and returns either the result or a message about the first thing wrong.
// IsCutJson tells text that merely stops early from broken text. Each reader holds its own copy of
// the ranges, so a limit changed in one must be changed in the other.
QString Q(const std::string &text) { return QString::fromStdString(text); }

QJsonArray TextArray(const std::vector<std::string> &texts) {
  QJsonArray array;
  for (const auto &text : texts) array.append(Q(text));
  return array;
}

QJsonObject SlotJson(int index, const SlotResult &slot, int formatVersion) {
  QJsonObject object{{"slot", index},
                     {"question", Q(slot.question)},
                     {"correctAnswer", Q(slot.correctAnswer)},
                     {"typed", TextArray(slot.typed)},
                     {"right", slot.right},
                     {"points", slot.points}};
  // A version 1 slot ends here, so a result read from an old file is written back without fields
  // that file did not have.
  if (formatVersion < 2) return object;
  QJsonArray correct;
  for (const double value : slot.correctValues) correct.append(value);
  object.insert("given", slot.given);
  object.insert("givenUnit", Q(slot.givenUnit));
  object.insert("askedUnits", TextArray(slot.askedUnits));
  object.insert("correctValues", correct);
  return object;
}

// Takes lower case only. An empty text passes, so the callers check the length as well.
bool IsHex(const std::string &text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// One character, as NumberFormat holds it.
bool IsOneCharacter(const std::string &text) {
  // toUcs4 counts code points, so a character that needs two UTF-16 units still counts as one. The
  // comparison after the round trip rejects bytes that are not valid UTF-8, since Qt replaces
  // those with another character.
  const QString character = Q(text);
  return !character.isEmpty() && character.toUcs4().size() == 1 && character.toStdString() == text;
}

// Reads one field after another and keeps the first complaint, so the
// reason names the field that broke the file.
class Reader {
public:
  // Empty as long as all went well. The read methods carry on with default values after a failure,
  // so what they return counts only once this has been checked.
  std::optional<std::string> failure;

  QJsonValue Field(const QJsonObject &object, const QString &prefix, const char *key) {
    // A missing key gives Undefined, while a written null gives Null. The first is reported as
    // missing here; the second fails the type check of the calling method and is reported as
    // invalid.
    QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined()) Fail("V datoteki manjka podatek »" + Path(prefix, key) + "«.");
    return value;
  }
  std::string Text(const QJsonObject &object, const QString &prefix, const char *key) {
    const QJsonValue value = Field(object, prefix, key);
    if (!value.isUndefined() && !value.isString()) Invalid(prefix, key);
    return value.toString().toStdString();
  }
  double Number(const QJsonObject &object, const QString &prefix, const char *key, double low, double high) {
    const QJsonValue value = Field(object, prefix, key);
    const double number = value.toDouble();
    // The range test is written as a negated "inside", so that a NaN would fail it too.
    if (!value.isUndefined() && (!value.isDouble() || !(number >= low && number <= high))) Invalid(prefix, key);
    return number;
  }
  int Whole(const QJsonObject &object, const QString &prefix, const char *key, int low, int high) {
    const double number = Number(object, prefix, key, low, high);
    // JSON has a single number type, so 3.0 passes as whole and 3.5 does not.
    if (std::floor(number) != number) Invalid(prefix, key);
    return static_cast<int>(number);
  }
  bool Flag(const QJsonObject &object, const QString &prefix, const char *key) {
    const QJsonValue value = Field(object, prefix, key);
    if (!value.isUndefined() && !value.isBool()) Invalid(prefix, key);
    return value.toBool();
  }
  std::string DateTime(const QJsonObject &object, const QString &prefix, const char *key) {
    std::string text = Text(object, prefix, key);
    // The zone must be written: a file from a machine with another zone
    // still sorts right.
    if (!failure && !IsoDateTimeWithZone(text).isValid()) Invalid(prefix, key);
    return text;
  }
  // An array of `count` texts, or of `count` numbers.
  std::vector<std::string> Texts(const QJsonObject &object, const QString &prefix, const char *key, qsizetype count) {
    // An item of the wrong type still adds an entry, an empty text, so the list's length alone
    // does not show that reading worked.
    std::vector<std::string> texts;
    for (const QJsonValue item : Array(object, prefix, key, count)) {
      if (!item.isString()) Invalid(prefix, key);
      texts.push_back(item.toString().toStdString());
    }
    return texts;
  }
  std::vector<double> Numbers(const QJsonObject &object, const QString &prefix, const char *key, qsizetype count) {
    std::vector<double> numbers;
    for (const QJsonValue item : Array(object, prefix, key, count)) {
      if (!item.isDouble()) Invalid(prefix, key);
      numbers.push_back(item.toDouble());
    }
    return numbers;
  }
  QJsonArray Array(const QJsonObject &object, const QString &prefix, const char *key, qsizetype count) {
    const QJsonValue value = Field(object, prefix, key);
    if (!value.isUndefined() && (!value.isArray() || value.toArray().size() != count)) Invalid(prefix, key);
    // After any failure, even one in an earlier field, the array is empty and the loops over it do
    // nothing.
    return failure ? QJsonArray() : value.toArray();
  }
  void Invalid(const QString &prefix, const char *key) {
    Fail("Podatek »" + Path(prefix, key) + "« ima neveljavno vrednost.");
  }
  void Fail(const QString &reason) {
    // Only the first complaint is kept: when a whole object is missing, its fields look missing
    // too, and naming those would hide the cause.
    if (!failure) failure = reason.toStdString();
  }

private:
  static QString Path(const QString &prefix, const char *key) {
    // Gives "slots[3].points" for a nested field and plain "name" at the top level.
    return prefix.isEmpty() ? QString::fromLatin1(key) : prefix + "." + QLatin1String(key);
  }
};

// Digits at [from, from + count), or -1.
int Digits(const std::string &text, size_t from, size_t count) {
  // A sign or a blank gives -1 too, unlike in the usual number parsers. The callers ask for 4
  // digits at most, so the value cannot overflow.
  int value = 0;
  for (size_t i = from; i < from + count; ++i) {
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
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

// The clock time stays as it was and only gains its offset: noon at two hours ahead of UTC ends in
// "T12:00:00+02:00".
std::string IsoDateTimeText(const QDateTime &when) {
  // A local time prints no offset in Qt::ISODate; its offset-from-UTC twin does.
  return when.toOffsetFromUtc(when.offsetFromUtc()).toString(Qt::ISODate).toStdString();
}

// By hand rather than QDateTime::fromString: a class of thousands of files
// reads two of these per file, and Qt's general parser costs most of that.
QDateTime IsoDateTimeWithZone(const std::string &text) {
  // The length is tested first, which makes the fixed positions up to 19 readable. A text without
  // a zone has 19 characters and fails right here.
  const bool shapeOk =
      text.size() >= 20 && text[4] == '-' && text[7] == '-' && text[10] == 'T' && text[13] == ':' && text[16] == ':';
  if (!shapeOk) return {};
  const int parts[] = {Digits(text, 0, 4),  Digits(text, 5, 2),  Digits(text, 8, 2),
                       Digits(text, 11, 2), Digits(text, 14, 2), Digits(text, 17, 2)};
  for (const int part : parts)
    if (part < 0) return {}; // -1 would pass as a year before Christ
  const QDate date(parts[0], parts[1], parts[2]);
  const QTime time(parts[3], parts[4], parts[5]);
  int offset = 0;
  // The zone is either a single Z, 20 characters in all, or a signed hh:mm, 25 in all. Fractions
  // of a second fit neither form and are refused.
  if (text.size() == 20 && text[19] == 'Z') {
    offset = 0;
  } else if (text.size() == 25 && (text[19] == '+' || text[19] == '-') && text[22] == ':') {
    const int hours = Digits(text, 20, 2);
    const int minutes = Digits(text, 23, 2);
    if (hours < 0 || hours > 14 || minutes < 0 || minutes > 59) return {};
    // In seconds east of UTC: "-05:30" gives -(5 * 3600 + 30 * 60) = -19800.
    offset = (text[19] == '-' ? -1 : 1) * (hours * 3600 + minutes * 60);
  } else {
    return {};
  }
  // The digits may be well formed and still name no real day or time, such as 30 February or the
  // hour 25.
  if (!date.isValid() || !time.isValid()) return {};
  return QDateTime(date, time, Qt::OffsetFromUTC, offset);
}

namespace {

QJsonObject TestJson(const TestRecord &test) {
  QJsonArray limits;
  for (const int limit : test.gradeLimits) limits.append(limit);
  QJsonObject object{{"code", Q(test.code)},
                     {"limitSeconds", static_cast<qint64>(test.limitSeconds)},
                     {"extraTimeGranted", test.extraTimeGranted},
                     {"gradeLimits", limits},
                     {"handedInByLimit", test.handedInByLimit}};
  // The two optional fields are left out rather than written as 0 or as an empty text, because
  // both readers refuse such values where the key is present.
  if (test.minutes > 0) object.insert("minutes", test.minutes);
  if (!test.definitionCreated.empty()) object.insert("definitionCreated", Q(test.definitionCreated));
  return object;
}

} // namespace

QByteArray ResultJson(const QuizResult &result) {
  QJsonArray slotArray;
  // The slot number written is the position in the array, and both readers insist that the two
  // agree.
  for (int i = 0; i < kSlotCount; ++i) slotArray.append(SlotJson(i, result.tasks.at(i), result.formatVersion));
  const QJsonObject totals{{"correct", result.totals.correct}, {"wrong", result.totals.wrong},
                           {"points", result.totals.points},   {"pointsText", Q(result.totals.pointsText)},
                           {"percent", result.totals.percent}, {"percentText", Q(result.totals.percentText)},
                           {"grade", result.totals.grade}};
  // QJsonObject keeps its keys sorted, so the order here does not set the order in the file.
  QJsonObject root{{"format", kFormatName},
                   {"formatVersion", result.formatVersion},
                   {"programVersion", Q(result.programVersion)},
                   {"name", Q(result.name)},
                   {"started", Q(result.started)},
                   {"finished", Q(result.finished)},
                   {"elapsed", Q(result.elapsedText)},
                   {"elapsedSeconds", result.elapsedSeconds},
                   {"slots", slotArray},
                   {"totals", totals}};
  if (result.formatVersion >= 2) {
    root.insert("runId", Q(result.runId));
    root.insert("finishNumber", result.finishNumber);
    root.insert("numberFormat", QJsonObject{{"decimalSeparator", Q(result.decimalSeparator)},
                                            {"thousandsSeparator", Q(result.thousandsSeparator)}});
    // Written for version 2 only, just as the Qt reader ignores a test in a version 1 file.
    if (result.test) root.insert("test", TestJson(*result.test));
  }
  return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

namespace {

// The fast reader: one pass over each object's fields, no copies of the
// tree. It takes only a version 2 file in which every field is as the
// writer writes it; anything else, from a broken byte to a field out of
// range or written twice, goes to the Qt reader, which words the reason.
namespace fast {

using simdjson::dom::array;
using simdjson::dom::element;
using simdjson::dom::object;

// Field keys of one object, at most 64, each to be met once.
class Keys {
public:
  // Keeps views of the names, not copies, so they must outlive this object; the string literals
  // passed below do.
  explicit Keys(std::initializer_list<std::string_view> names) : names_(names) {}
  // Index of `key`, -1 for a key this reader ignores, -2 for a repeat.
  int Index(std::string_view key) {
    for (size_t i = 0; i < names_.size(); ++i) {
      if (names_[i] != key) continue;
      // Bit i of seen_ stands for names_[i], which is where the limit of 64 comes from. A second
      // value for a key would overwrite the one already stored, so a repeat is reported apart from
      // an unknown key.
      if (seen_ & (std::uint64_t{1} << i)) return -2;
      seen_ |= std::uint64_t{1} << i;
      return static_cast<int>(i);
    }
    return -1;
  }
  bool Has(size_t index) const { return (seen_ & (std::uint64_t{1} << index)) != 0; }

private:
  std::vector<std::string_view> names_;
  std::uint64_t seen_ = 0;
};

bool Text(element value, std::string &out) {
  std::string_view text;
  if (value.get_string().get(text) != simdjson::SUCCESS) return false;
  // The view points into the parser's memory, which the next file reuses, so the text has to be
  // copied.
  out.assign(text);
  return true;
}
bool Number(element value, double low, double high, double &out) {
  // Whole numbers are taken as doubles too, so 1 and 1.0 read alike. On a false return, out may
  // already hold a value outside the range.
  if (!value.is_number() || value.get_double().get(out) != simdjson::SUCCESS) return false;
  return out >= low && out <= high;
}
template <typename Int> bool Whole(element value, double low, double high, Int &out) {
  double number = 0;
  // The range is checked before the cast below, so the bounds a caller passes must fit into Int.
  if (!Number(value, low, high, number) || std::floor(number) != number) return false;
  out = static_cast<Int>(number);
  return true;
}
bool Flag(element value, bool &out) { return value.get_bool().get(out) == simdjson::SUCCESS; }
bool DateTime(element value, std::string &out) { return Text(value, out) && IsoDateTimeWithZone(out).isValid(); }
bool Texts(element value, size_t count, std::vector<std::string> &out) {
  array items;
  // The length is compared before anything is stored, so the index in the loop below stays inside
  // out.
  if (value.get_array().get(items) != simdjson::SUCCESS || items.size() != count) return false;
  out.resize(count);
  size_t i = 0;
  for (const element item : items)
    if (!Text(item, out[i++])) return false;
  return true;
}
bool Numbers(element value, size_t count, std::vector<double> &out) {
  array items;
  if (value.get_array().get(items) != simdjson::SUCCESS || items.size() != count) return false;
  out.resize(count);
  size_t i = 0;
  for (const element item : items)
    if (!item.is_number() || item.get_double().get(out[i++]) != simdjson::SUCCESS) return false;
  return true;
}

bool Slot(element value, int index, SlotResult &slot) {
  object fields;
  if (value.get_object().get(fields) != simdjson::SUCCESS) return false;
  // The position of a name here is its case number in the switch below and its bit in the final
  // check, so the three must be changed together.
  Keys keys{"slot",   "question", "correctAnswer", "typed",      "right",
            "points", "given",    "givenUnit",     "askedUnits", "correctValues"};
  // The split asks for three values, any other slot for one; typed, askedUnits and correctValues
  // must all have that length.
  const size_t expected = index == kSplitSlot ? 3 : 1;
  for (const auto field : fields) {
    int number = -1;
    bool ok = true;
    switch (keys.Index(field.key)) {
    case -2: return false;
    // A slot written out of order fails here even if its number is within the range.
    case 0: ok = Whole(field.value, 0, kSlotCount - 1, number) && number == index; break;
    case 1: ok = Text(field.value, slot.question); break;
    case 2: ok = Text(field.value, slot.correctAnswer); break;
    case 3: ok = Texts(field.value, expected, slot.typed); break;
    case 4: ok = Flag(field.value, slot.right); break;
    case 5: ok = Number(field.value, 0, index == kSplitSlot ? 1.5 : 1, slot.points); break;
    case 6: ok = Number(field.value, 0, 1e6, slot.given); break;
    case 7: ok = Text(field.value, slot.givenUnit); break;
    case 8: ok = Texts(field.value, expected, slot.askedUnits); break;
    case 9: ok = Numbers(field.value, expected, slot.correctValues); break;
    // An unknown key is passed over, as it is in the Qt reader, so an extra field does not make a
    // file unreadable.
    default: break;
    }
    if (!ok) return false;
  }
  // The fields may come in any order, so what is missing shows only after the last one. All ten
  // are required.
  for (size_t i = 0; i < 10; ++i)
    if (!keys.Has(i)) return false;
  return true;
}

bool TotalsOf(element value, Totals &totals) {
  object fields;
  if (value.get_object().get(fields) != simdjson::SUCCESS) return false;
  Keys keys{"correct", "wrong", "points", "pointsText", "percent", "percentText", "grade"};
  for (const auto field : fields) {
    bool ok = true;
    switch (keys.Index(field.key)) {
    case -2: return false;
    case 0: ok = Whole(field.value, 0, kSlotCount, totals.correct); break;
    case 1: ok = Whole(field.value, 0, kSlotCount, totals.wrong); break;
    // Eleven slots of at most 1 point and the split with at most 1.5 add up to 12.5.
    case 2: ok = Number(field.value, 0, 12.5, totals.points); break;
    case 3: ok = Text(field.value, totals.pointsText); break;
    case 4: ok = Number(field.value, 0, 100, totals.percent); break;
    case 5: ok = Text(field.value, totals.percentText); break;
    case 6: ok = Whole(field.value, 1, 5, totals.grade); break;
    default: break;
    }
    if (!ok) return false;
  }
  for (size_t i = 0; i < 7; ++i)
    if (!keys.Has(i)) return false;
  // Can be compared only now, when both counts are known to have been read.
  return totals.correct + totals.wrong == kSlotCount;
}

bool Test(element value, TestRecord &test) {
  object fields;
  if (value.get_object().get(fields) != simdjson::SUCCESS) return false;
  Keys keys{"code",    "limitSeconds",     "extraTimeGranted", "gradeLimits", "handedInByLimit",
            "minutes", "definitionCreated"};
  std::vector<double> limits;
  for (const auto field : fields) {
    bool ok = true;
    switch (keys.Index(field.key)) {
    case -2: return false;
    case 0: ok = Text(field.value, test.code); break;
    // 600 is also the most that minutes may be, so the limit can reach four times the longest
    // test, 144000 seconds.
    case 1: ok = Whole(field.value, 0, 4 * 600 * 60, test.limitSeconds); break;
    case 2: ok = Flag(field.value, test.extraTimeGranted); break;
    case 3: ok = Numbers(field.value, 4, limits); break;
    case 4: ok = Flag(field.value, test.handedInByLimit); break;
    case 5: ok = Whole(field.value, 1, 600, test.minutes); break;
    case 6: ok = DateTime(field.value, test.definitionCreated); break;
    default: break;
    }
    if (!ok) return false;
  }
  // Only the first five keys are required. The optional minutes and definitionCreated must
  // therefore stay last in the list.
  for (size_t i = 0; i < 5; ++i)
    if (!keys.Has(i)) return false;
  for (size_t i = 0; i < limits.size(); ++i) {
    // The limits must be whole, between 0 and 100, and strictly rising: 45, 60, 75, 90 passes,
    // while 45, 60, 60, 90 fails at the third.
    if (limits[i] != std::floor(limits[i]) || limits[i] < 0 || limits[i] > 100 || (i > 0 && limits[i] <= limits[i - 1]))
      return false;
    test.gradeLimits.at(i) = static_cast<int>(limits[i]);
  }
  return true;
}

bool NumberFormat(element value, QuizResult &result) {
  object fields;
  if (value.get_object().get(fields) != simdjson::SUCCESS) return false;
  Keys keys{"decimalSeparator", "thousandsSeparator"};
  for (const auto field : fields) {
    bool ok = true;
    switch (keys.Index(field.key)) {
    case -2: return false;
    case 0: ok = Text(field.value, result.decimalSeparator) && IsOneCharacter(result.decimalSeparator); break;
    case 1: ok = Text(field.value, result.thousandsSeparator) && IsOneCharacter(result.thousandsSeparator); break;
    default: break;
    }
    if (!ok) return false;
  }
  return keys.Has(0) && keys.Has(1);
}

bool Root(element value, QuizResult &result) {
  object fields;
  if (value.get_object().get(fields) != simdjson::SUCCESS) return false;
  // The optional "test" has to stay last: the check at the end asks for the first 13 keys only.
  Keys keys{"format",         "formatVersion", "programVersion", "name",         "started", "finished", "elapsed",
            "elapsedSeconds", "runId",         "finishNumber",   "numberFormat", "slots",   "totals",   "test"};
  for (const auto field : fields) {
    bool ok = true;
    std::string format;
    array slotArray;
    switch (keys.Index(field.key)) {
    case -2: return false;
    case 0: ok = Text(field.value, format) && format == kFormatName; break;
    // Low and high are the same, so exactly the current version passes; older files are left to
    // the Qt reader.
    case 1: ok = Whole(field.value, kFormatVersion, kFormatVersion, result.formatVersion); break;
    case 2: ok = Text(field.value, result.programVersion); break;
    case 3: ok = Text(field.value, result.name); break;
    case 4: ok = DateTime(field.value, result.started); break;
    case 5: ok = DateTime(field.value, result.finished); break;
    case 6: ok = Text(field.value, result.elapsedText); break;
    // The upper bound is 100 days, 8640000 seconds.
    case 7: ok = Whole(field.value, 0, 100 * 24 * 3600, result.elapsedSeconds); break;
    case 8: ok = Text(field.value, result.runId) && result.runId.size() == 32 && IsHex(result.runId); break;
    case 9: ok = Whole(field.value, 1, 1000000, result.finishNumber); break;
    case 10: ok = NumberFormat(field.value, result); break;
    case 11: {
      ok = field.value.get_array().get(slotArray) == simdjson::SUCCESS && slotArray.size() == kSlotCount;
      int i = 0;
      // Testing ok in the loop condition stops at the first bad slot and keeps a later good one
      // from hiding it. The length was checked above, so i stays within the tasks.
      for (auto it = slotArray.begin(); ok && it != slotArray.end(); ++it, ++i)
        ok = Slot(*it, i, result.tasks.at(static_cast<size_t>(i)));
      break;
    }
    case 12: ok = TotalsOf(field.value, result.totals); break;
    // The record is created before it is read. If Test fails, the caller drops the whole result,
    // so a half-filled record is not passed on.
    case 13: ok = Test(field.value, result.test.emplace()); break;
    default: break;
    }
    if (!ok) return false;
  }
  for (size_t i = 0; i < 13; ++i)
    if (!keys.Has(i)) return false;
  return true;
}

} // namespace fast
} // namespace

std::optional<QuizResult> ParseQuizResultFast(std::string_view bytes) {
  // Escapes (lone surrogates, NUL) and a byte-order mark are the Qt reader's
  // to judge; the writer writes neither.
  if (bytes.find("\\u") != std::string_view::npos || bytes.starts_with("\xEF\xBB\xBF")) return std::nullopt;
  // Kept from call to call so that its buffers are reused, and one per thread because a parser
  // holds the document it parsed last. If the first allocation fails, a parser of capacity 0 takes
  // its place; it refuses every file, which leaves the work to the Qt reader.
  thread_local simdjson::dom::parser parser = [] {
    simdjson::dom::parser made;
    // Shallow on purpose: a deep file is no result and the Qt reader says so.
    if (made.allocate(1 << 20, 16) != simdjson::SUCCESS) return simdjson::dom::parser(0);
    return made;
  }();
  simdjson::dom::element root;
  if (parser.parse(bytes.data(), bytes.size()).get(root) != simdjson::SUCCESS) return std::nullopt;
  QuizResult result;
  // The partly filled result is thrown away here, so the Qt reader starts from a fresh one.
  if (!fast::Root(root, result)) return std::nullopt;
  return result;
}

// No result from the fast reader is not yet an error: the same bytes are read again from the
// start, and the Qt reader's answer is the one that counts.
std::variant<QuizResult, ParseFailure> ParseQuizResult(const QByteArray &bytes) {
  if (auto result = ParseQuizResultFast(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()))))
    return *std::move(result);
  return ParseQuizResultWithQt(bytes);
}

// Narrows down from the outside in: empty file, JSON syntax, the format's name, its version, then
// the single fields. Each stage has its own message, so the order decides which reason is shown.
std::variant<QuizResult, ParseFailure> ParseQuizResultWithQt(const QByteArray &bytes) {
  // The flag is true only for a file without a single byte; one that holds just white space gets
  // the same text with the flag false. Below, the flag is also set for a file of zero bytes and
  // for one cut short.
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
  // For an array at the top this is an empty object, so such a file is refused just below as not
  // being a result.
  const QJsonObject root = document.object();
  if (!document.isObject() || root.value("format").toString() != QLatin1String(kFormatName))
    return ParseFailure{"Datoteka ni rezultat kviza Kalvero."};

  Reader read;
  QuizResult result;
  const QJsonValue version = root.value("formatVersion");
  // Asked before the range check of read.Whole, which would call a newer version merely invalid. A
  // version that is not a whole number, or not a number, goes on to that check.
  if (version.isDouble() && version.toDouble() > kFormatVersion && std::floor(version.toDouble()) == version.toDouble())
    return ParseFailure{"Datoteka je v novejši obliki (različica " + std::to_string(version.toInteger()) +
                        "), ki je ta program še ne zna brati."};
  result.formatVersion = read.Whole(root, {}, "formatVersion", 1, kFormatVersion);
  result.programVersion = read.Text(root, {}, "programVersion");
  result.name = read.Text(root, {}, "name");
  result.started = read.DateTime(root, {}, "started");
  result.finished = read.DateTime(root, {}, "finished");
  result.elapsedText = read.Text(root, {}, "elapsed");
  result.elapsedSeconds = read.Whole(root, {}, "elapsedSeconds", 0, 100 * 24 * 3600);
  // After a failed formatVersion this may pick the wrong branch, which does no harm because the
  // first complaint stands.
  const bool second = result.formatVersion >= 2;
  if (second) {
    result.runId = read.Text(root, {}, "runId");
    // The length and the digits are checked only if nothing failed so far: 32 characters, each 0-9
    // or a-f.
    if (!read.failure && (result.runId.size() != 32 || !IsHex(result.runId))) read.Invalid({}, "runId");
    result.finishNumber = read.Whole(root, {}, "finishNumber", 1, 1000000);
    const QJsonValue formatValue = read.Field(root, {}, "numberFormat");
    if (!formatValue.isUndefined() && !formatValue.isObject()) read.Invalid({}, "numberFormat");
    // Empty if the value is no object. The two reads below then complain as well, but the reason
    // already kept names numberFormat itself.
    const QJsonObject format = formatValue.toObject();
    result.decimalSeparator = read.Text(format, "numberFormat", "decimalSeparator");
    if (!read.failure && !IsOneCharacter(result.decimalSeparator)) read.Invalid("numberFormat", "decimalSeparator");
    result.thousandsSeparator = read.Text(format, "numberFormat", "thousandsSeparator");
    if (!read.failure && !IsOneCharacter(result.thousandsSeparator)) read.Invalid("numberFormat", "thousandsSeparator");
  }

  const QJsonValue slotsValue = read.Field(root, {}, "slots");
  const QJsonArray slotArray = slotsValue.toArray();
  if (!slotsValue.isUndefined() && (!slotsValue.isArray() || slotArray.size() != kSlotCount)) read.Invalid({}, "slots");
  // The loop must stop on a failure: if the array had the wrong length, at(i) could reach past its
  // end.
  for (int i = 0; i < kSlotCount && !read.failure; ++i) {
    const QString prefix = QString("slots[%1]").arg(i);
    const QJsonObject object = slotArray.at(i).toObject();
    if (!slotArray.at(i).isObject()) read.Fail("Podatek »" + prefix + "« ima neveljavno vrednost.");
    // The range alone is not enough: the slot number must equal the position, so swapped slots are
    // refused.
    if (read.Whole(object, prefix, "slot", 0, kSlotCount - 1) != i) read.Invalid(prefix, "slot");
    SlotResult &slot = result.tasks.at(i);
    slot.question = read.Text(object, prefix, "question");
    slot.correctAnswer = read.Text(object, prefix, "correctAnswer");
    const qsizetype expected = i == kSplitSlot ? 3 : 1;
    slot.typed = read.Texts(object, prefix, "typed", expected);
    slot.right = read.Flag(object, prefix, "right");
    slot.points = read.Number(object, prefix, "points", 0, i == kSplitSlot ? 1.5 : 1);
    // A version 1 file has none of these, so the members keep the values a new SlotResult starts
    // with.
    if (second) {
      slot.given = read.Number(object, prefix, "given", 0, 1e6);
      slot.givenUnit = read.Text(object, prefix, "givenUnit");
      slot.askedUnits = read.Texts(object, prefix, "askedUnits", expected);
      slot.correctValues = read.Numbers(object, prefix, "correctValues", expected);
    }
  }

  const QJsonValue totalsValue = read.Field(root, {}, "totals");
  if (!totalsValue.isUndefined() && !totalsValue.isObject()) read.Invalid({}, "totals");
  // As with numberFormat, a value of the wrong type gives an empty object here, after the
  // complaint about it has been kept.
  const QJsonObject totals = totalsValue.toObject();
  const QString prefix = "totals";
  result.totals.correct = read.Whole(totals, prefix, "correct", 0, kSlotCount);
  result.totals.wrong = read.Whole(totals, prefix, "wrong", 0, kSlotCount);
  result.totals.points = read.Number(totals, prefix, "points", 0, 12.5);
  result.totals.pointsText = read.Text(totals, prefix, "pointsText");
  result.totals.percent = read.Number(totals, prefix, "percent", 0, 100);
  result.totals.percentText = read.Text(totals, prefix, "percentText");
  result.totals.grade = read.Whole(totals, prefix, "grade", 1, 5);
  // With 12 slots, 7 right and 4 wrong make 11 and are refused. The complaint names "wrong",
  // though either count may be the one that is off.
  if (!read.failure && result.totals.correct + result.totals.wrong != kSlotCount) read.Invalid(prefix, "wrong");

  const QJsonValue testValue = root.value("test");
  // Absence is no failure, so the value is fetched directly and not through read.Field, which
  // would report the key as missing.
  if (second && !testValue.isUndefined()) {
    if (!testValue.isObject()) read.Invalid({}, "test");
    const QJsonObject test = testValue.toObject();
    const QString where = "test";
    TestRecord record;
    record.code = read.Text(test, where, "code");
    // contains is asked first for the same reason: reading an absent field counts as a failure.
    // Without the key the record keeps its initial value.
    if (test.contains("minutes")) record.minutes = read.Whole(test, where, "minutes", 1, 600);
    record.limitSeconds = read.Whole(test, where, "limitSeconds", 0, 4 * 600 * 60);
    record.extraTimeGranted = read.Flag(test, where, "extraTimeGranted");
    const std::vector<double> limits = read.Numbers(test, where, "gradeLimits", 4);
    // After a failure the list is empty and the loop does not run; the second bound keeps the
    // index inside the record.
    for (size_t i = 0; i < limits.size() && i < record.gradeLimits.size(); ++i) {
      if (limits[i] != std::floor(limits[i]) || limits[i] < 0 || limits[i] > 100 ||
          (i > 0 && limits[i] <= limits[i - 1]))
        read.Invalid(where, "gradeLimits");
      record.gradeLimits[i] = static_cast<int>(limits[i]);
    }
    record.handedInByLimit = read.Flag(test, where, "handedInByLimit");
    if (test.contains("definitionCreated")) record.definitionCreated = read.DateTime(test, where, "definitionCreated");
    // Set even after a failed read, because the check below still keeps the result from being
    // returned.
    result.test = record;
  }

  // The single place where failures of the field reads come out. Until here result may hold
  // default values in place of bad fields, so nothing may return it earlier.
  if (read.failure) return ParseFailure{*read.failure};
  return result;
}

} // namespace kalvero::results
