// SPDX-License-Identifier: MIT
#pragma once

// The result file's fields, one table per JSON object. Each entry says the
// key, from which format version it is written, whether a file may go
// without it, what it may hold, and where it goes in the record; the writer
// and both readers (quiz_result.cpp) walk the same tables, so a new field is
// one new entry.
//
// The Qt reader takes the fields in the order of the table and keeps the
// first complaint, so the order is that of the refusals. The fast reader
// takes them in the file's order, each once, and refuses without a reason.
//
// Only quiz_result.cpp includes this: it speaks both Qt's JSON and simdjson.

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <simdjson.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "quiz_result.h"

namespace kalvero::results::fields {

enum class Kind {
  Fixed,        // a text that must be exactly `fixed`; kept nowhere
  Text,         // a string; `check` says which, where only some will do
  Whole,        // a whole number in [low, high]
  Number,       // a number in [low, high]
  Flag,         // true or false
  Texts,        // an array of `count` strings
  Numbers,      // an array of `count` numbers
  RisingWholes, // an array of `count` whole numbers in [low, high], each above the one before
  Place,        // the object's own place in the array that holds it
  Object,       // an object, or an array of them, with a table of its own
};

// The count of an array that has one item per answer of its slot: three
// for the split, one for every other slot.
inline constexpr std::size_t kPerAnswer = 0;
inline std::size_t Count(std::size_t count, int place) {
  if (count != kPerAnswer) return count;
  return place == kSplitSlot ? 3 : 1;
}

// The Qt reader's first complaint, worded for the overview's list.
class Reader {
public:
  std::optional<std::string> failure;

  void Missing(const QString &path) { Fail("V datoteki manjka podatek »" + path + "«."); }
  void Invalid(const QString &path) { Fail("Podatek »" + path + "« ima neveljavno vrednost."); }
  void Fail(const QString &reason) {
    if (!failure) failure = reason.toStdString();
  }
};

inline QString Path(const QString &prefix, std::string_view key) {
  const QLatin1String name(key.data(), static_cast<qsizetype>(key.size()));
  return prefix.isEmpty() ? QString(name) : prefix + "." + name;
}

// A field of version `since` is in a file of `version`; the first
// version's fields are in every file, whatever it claims.
inline bool InForce(int since, int version) { return since <= 1 || since <= version; }

// An object inside S: how to write it, whether to (an optional one), and
// how each reader takes it. Made by ObjectAt or InlineObject below.
template <typename S> struct Nested {
  bool (*present)(const S &) = nullptr;
  QJsonValue (*write)(const S &, int version) = nullptr;
  // False: the value is not of the object's shape. A complaint about a
  // field inside goes to the reader, under `path`.
  bool (*readQt)(const QJsonValue &, const QString &path, int version, S &, Reader &) = nullptr;
  bool (*readFast)(simdjson::dom::element, S &) = nullptr;
};

template <typename S>
using Target =
    std::variant<std::monostate, std::string S::*, int S::*, std::int64_t S::*, double S::*, bool S::*,
                 std::vector<std::string> S::*, std::vector<double> S::*, std::array<int, 4> S::*, Nested<S>>;

using TextCheck = bool (*)(const std::string &);

template <typename S> struct Field {
  std::string_view key;
  Kind kind = Kind::Text;
  Target<S> to{};
  int since = 1;        // the first format version that has it
  bool required = true; // else written only when set (a text, a number above 0, an object) and read when there
  double low = 0;
  double high = 0;
  double splitHigh = 0;  // the split slot's high, where it differs
  std::size_t count = 1; // items of an array, or kPerAnswer
  TextCheck check = nullptr;
  std::string_view fixed{};

  constexpr Field Since(int version) const {
    Field field = *this;
    field.since = version;
    return field;
  }
  constexpr Field Optional() const {
    Field field = *this;
    field.required = false;
    return field;
  }
  constexpr Field SplitUpTo(double most) const {
    Field field = *this;
    field.splitHigh = most;
    return field;
  }
  double High(int place) const { return place == kSplitSlot && splitHigh > 0 ? splitHigh : high; }
};

// The fields of one object, at most 64; `consistent` is what they must say together,
// checked last, and `blamed` the field a failure of it names.
template <typename S> struct Table {
  using Record = S;
  std::span<const Field<S>> fields;
  bool (*consistent)(const S &) = nullptr;
  std::string_view blamed{};
  std::uint64_t required = 0; // one bit per field a file of this version must have
  // The fields by key, as the writer puts them: the fast reader looks
  // first where the last key found leads.
  std::array<std::uint8_t, 64> sorted{};

  constexpr Table(std::span<const Field<S>> all, bool (*check)(const S &) = nullptr, std::string_view names = {})
      : fields(all), consistent(check), blamed(names) {
    for (std::size_t i = 0; i < all.size(); ++i) {
      if (all[i].required && all[i].since <= kFormatVersion) required |= std::uint64_t{1} << i;
      std::size_t at = i;
      for (; at > 0 && all[sorted[at - 1]].key > all[i].key; --at) sorted[at] = sorted[at - 1];
      sorted[at] = static_cast<std::uint8_t>(i);
    }
  }
  // The field of `key`, or fields.size(); `next` is where in `sorted` to look first.
  std::size_t Find(std::string_view key, std::size_t &next) const {
    if (next < fields.size() && fields[sorted[next]].key == key) return sorted[next++];
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (fields[sorted[i]].key != key) continue;
      next = i + 1;
      return sorted[i];
    }
    return fields.size();
  }
};

// The entries, by what they hold.
template <typename S> constexpr Field<S> Fixed(std::string_view key, std::string_view text) {
  Field<S> field{.key = key, .kind = Kind::Fixed};
  field.fixed = text;
  return field;
}
template <typename S> constexpr Field<S> Text(std::string_view key, std::string S::*to, TextCheck check = nullptr) {
  return {.key = key, .kind = Kind::Text, .to = to, .check = check};
}
template <typename S, typename Int>
constexpr Field<S> Whole(std::string_view key, Int S::*to, double low, double high) {
  return {.key = key, .kind = Kind::Whole, .to = to, .low = low, .high = high};
}
template <typename S> constexpr Field<S> Number(std::string_view key, double S::*to, double low, double high) {
  return {.key = key, .kind = Kind::Number, .to = to, .low = low, .high = high};
}
template <typename S> constexpr Field<S> Flag(std::string_view key, bool S::*to) {
  return {.key = key, .kind = Kind::Flag, .to = to};
}
template <typename S>
constexpr Field<S> Texts(std::string_view key, std::vector<std::string> S::*to, std::size_t count) {
  return {.key = key, .kind = Kind::Texts, .to = to, .count = count};
}
template <typename S> constexpr Field<S> Numbers(std::string_view key, std::vector<double> S::*to, std::size_t count) {
  return {.key = key, .kind = Kind::Numbers, .to = to, .count = count};
}
template <typename S>
constexpr Field<S> RisingWholes(std::string_view key, std::array<int, 4> S::*to, double low, double high) {
  return {.key = key, .kind = Kind::RisingWholes, .to = to, .low = low, .high = high, .count = 4};
}
template <typename S> constexpr Field<S> Place(std::string_view key) { return {.key = key, .kind = Kind::Place}; }
template <typename S> constexpr Field<S> Object(std::string_view key, Nested<S> nested) {
  return {.key = key, .kind = Kind::Object, .to = nested};
}

// Walking a table.

inline QJsonArray TextArray(const std::vector<std::string> &texts) {
  QJsonArray array;
  for (const auto &text : texts) array.append(QString::fromStdString(text));
  return array;
}

template <typename S> bool IsSet(const Field<S> &field, const S &from) {
  if (field.required) return true;
  if (const auto *text = std::get_if<std::string S::*>(&field.to)) return !(from.**text).empty();
  if (const auto *whole = std::get_if<int S::*>(&field.to)) return from.**whole > 0;
  if (const auto *nested = std::get_if<Nested<S>>(&field.to)) return nested->present(from);
  return true;
}

template <typename S> QJsonValue FieldJson(const Field<S> &field, const S &from, int version, int place) {
  switch (field.kind) {
  case Kind::Fixed: return QString(QLatin1String(field.fixed.data(), static_cast<qsizetype>(field.fixed.size())));
  case Kind::Text: return QString::fromStdString(from.*std::get<std::string S::*>(field.to));
  case Kind::Whole:
    if (const auto *whole = std::get_if<int S::*>(&field.to)) return from.**whole;
    return static_cast<qint64>(from.*std::get<std::int64_t S::*>(field.to));
  case Kind::Number: return from.*std::get<double S::*>(field.to);
  case Kind::Flag: return from.*std::get<bool S::*>(field.to);
  case Kind::Texts: return TextArray(from.*std::get<std::vector<std::string> S::*>(field.to));
  case Kind::Numbers: {
    QJsonArray array;
    for (const double value : from.*std::get<std::vector<double> S::*>(field.to)) array.append(value);
    return array;
  }
  case Kind::RisingWholes: {
    QJsonArray array;
    for (const int value : from.*std::get<std::array<int, 4> S::*>(field.to)) array.append(value);
    return array;
  }
  case Kind::Place: return place;
  case Kind::Object: return std::get<Nested<S>>(field.to).write(from, version);
  }
  return {};
}

// The keys come out sorted, as QJsonObject keeps them.
template <typename S> QJsonObject WriteObject(const Table<S> &table, const S &from, int version, int place) {
  QJsonObject object;
  for (const Field<S> &field : table.fields) {
    if (!InForce(field.since, version) || !IsSet(field, from)) continue;
    object.insert(QLatin1String(field.key.data(), static_cast<qsizetype>(field.key.size())),
                  FieldJson(field, from, version, place));
  }
  return object;
}

// Qt's reader: false when the value is not one the field may hold.
template <typename S>
bool ReadFieldQt(const Field<S> &field, const QJsonValue &value, const QString &prefix, int version, int place, S &to,
                 Reader &read) {
  const auto inRange = [&](double number) { return number >= field.low && number <= field.High(place); };
  switch (field.kind) {
  case Kind::Fixed:
    return value.isString() &&
           value.toString() == QLatin1String(field.fixed.data(), static_cast<qsizetype>(field.fixed.size()));
  case Kind::Text: {
    if (!value.isString()) return false;
    std::string &text = to.*std::get<std::string S::*>(field.to);
    text = value.toString().toStdString();
    return field.check == nullptr || field.check(text);
  }
  case Kind::Whole: {
    const double number = value.toDouble();
    if (!value.isDouble() || !inRange(number) || std::floor(number) != number) return false;
    if (const auto *whole = std::get_if<int S::*>(&field.to))
      to.**whole = static_cast<int>(number);
    else
      to.*std::get<std::int64_t S::*>(field.to) = static_cast<std::int64_t>(number);
    return true;
  }
  case Kind::Number:
    if (!value.isDouble() || !inRange(value.toDouble())) return false;
    to.*std::get<double S::*>(field.to) = value.toDouble();
    return true;
  case Kind::Flag:
    if (!value.isBool()) return false;
    to.*std::get<bool S::*>(field.to) = value.toBool();
    return true;
  case Kind::Place: return value.isDouble() && value.toDouble() == place;
  case Kind::Object: return std::get<Nested<S>>(field.to).readQt(value, Path(prefix, field.key), version, to, read);
  case Kind::Texts:
  case Kind::Numbers:
  case Kind::RisingWholes: break;
  }
  const QJsonArray items = value.toArray();
  const auto count = static_cast<qsizetype>(Count(field.count, place));
  if (!value.isArray() || items.size() != count) return false;
  if (field.kind == Kind::Texts) {
    auto &texts = to.*std::get<std::vector<std::string> S::*>(field.to);
    texts.clear();
    for (const QJsonValue item : items) {
      if (!item.isString()) return false;
      texts.push_back(item.toString().toStdString());
    }
  } else if (field.kind == Kind::Numbers) {
    auto &numbers = to.*std::get<std::vector<double> S::*>(field.to);
    numbers.clear();
    for (const QJsonValue item : items) {
      if (!item.isDouble()) return false;
      numbers.push_back(item.toDouble());
    }
  } else {
    auto &wholes = to.*std::get<std::array<int, 4> S::*>(field.to);
    for (qsizetype i = 0; i < count; ++i) {
      const double number = items.at(i).toDouble();
      if (!items.at(i).isDouble() || !inRange(number) || std::floor(number) != number ||
          (i > 0 && number <= wholes.at(i - 1)))
        return false;
      wholes.at(i) = static_cast<int>(number);
    }
  }
  return true;
}

template <typename S>
void ReadQt(const Table<S> &table, const QJsonObject &object, const QString &prefix, int version, int place, S &to,
            Reader &read) {
  for (const Field<S> &field : table.fields) {
    if (!InForce(field.since, version)) continue;
    const QJsonValue value = object.value(QLatin1String(field.key.data(), static_cast<qsizetype>(field.key.size())));
    // The path is worded only for an object inside or a complaint.
    if (value.isUndefined()) {
      if (field.required) read.Missing(Path(prefix, field.key));
    } else if (!ReadFieldQt(field, value, prefix, version, place, to, read)) {
      read.Invalid(Path(prefix, field.key));
    }
  }
  if (!read.failure && table.consistent != nullptr && !table.consistent(to)) read.Invalid(Path(prefix, table.blamed));
}

// The fast reader: false for anything the field may not hold.
inline bool FastText(simdjson::dom::element value, std::string &out) {
  std::string_view text;
  if (value.get_string().get(text) != simdjson::SUCCESS) return false;
  out.assign(text);
  return true;
}
inline bool FastNumber(simdjson::dom::element value, double &out) {
  return value.is_number() && value.get_double().get(out) == simdjson::SUCCESS;
}

template <typename S> bool ReadFieldFast(const Field<S> &field, simdjson::dom::element value, int place, S &to) {
  const auto inRange = [&](double number) { return number >= field.low && number <= field.High(place); };
  double number = 0;
  switch (field.kind) {
  case Kind::Fixed: {
    std::string_view text;
    return value.get_string().get(text) == simdjson::SUCCESS && text == field.fixed;
  }
  case Kind::Text: {
    std::string &text = to.*std::get<std::string S::*>(field.to);
    return FastText(value, text) && (field.check == nullptr || field.check(text));
  }
  case Kind::Whole:
    if (!FastNumber(value, number) || !inRange(number) || std::floor(number) != number) return false;
    if (const auto *whole = std::get_if<int S::*>(&field.to))
      to.**whole = static_cast<int>(number);
    else
      to.*std::get<std::int64_t S::*>(field.to) = static_cast<std::int64_t>(number);
    return true;
  case Kind::Number:
    return FastNumber(value, to.*std::get<double S::*>(field.to)) && inRange(to.*std::get<double S::*>(field.to));
  case Kind::Flag: return value.get_bool().get(to.*std::get<bool S::*>(field.to)) == simdjson::SUCCESS;
  case Kind::Place: return FastNumber(value, number) && number == place;
  case Kind::Object: return std::get<Nested<S>>(field.to).readFast(value, to);
  case Kind::Texts:
  case Kind::Numbers:
  case Kind::RisingWholes: break;
  }
  simdjson::dom::array items;
  const std::size_t count = Count(field.count, place);
  if (value.get_array().get(items) != simdjson::SUCCESS || items.size() != count) return false;
  std::size_t i = 0;
  if (field.kind == Kind::Texts) {
    auto &texts = to.*std::get<std::vector<std::string> S::*>(field.to);
    texts.resize(count);
    for (const simdjson::dom::element item : items)
      if (!FastText(item, texts[i++])) return false;
  } else if (field.kind == Kind::Numbers) {
    auto &numbers = to.*std::get<std::vector<double> S::*>(field.to);
    numbers.resize(count);
    for (const simdjson::dom::element item : items)
      if (!FastNumber(item, numbers[i++])) return false;
  } else {
    auto &wholes = to.*std::get<std::array<int, 4> S::*>(field.to);
    for (const simdjson::dom::element item : items) {
      if (!FastNumber(item, number) || !inRange(number) || std::floor(number) != number ||
          (i > 0 && number <= wholes.at(i - 1)))
        return false;
      wholes.at(i++) = static_cast<int>(number);
    }
  }
  return true;
}

template <typename S> bool ReadFast(const Table<S> &table, simdjson::dom::element value, int place, S &to) {
  simdjson::dom::object object;
  if (value.get_object().get(object) != simdjson::SUCCESS) return false;
  std::uint64_t seen = 0;
  std::size_t next = 0;
  for (const auto member : object) {
    const std::size_t i = table.Find(member.key, next);
    if (i == table.fields.size()) continue; // a field of a later version, or of no use to this one
    const std::uint64_t bit = std::uint64_t{1} << i;
    if ((seen & bit) != 0) return false; // written twice: the Qt reader would take the last
    seen |= bit;
    if (!ReadFieldFast(table.fields[i], member.value, place, to)) return false;
  }
  return (seen & table.required) == table.required && (table.consistent == nullptr || table.consistent(to));
}

// A nested object in member `M` of S, read by `inner`: a plain object, an
// optional one (written when set), or an array of them, each knowing its place.
template <typename> struct MemberOf;
template <typename S, typename T> struct MemberOf<T S::*> {
  using Outer = S;
  using Type = T;
};
template <typename> struct IsOptional : std::false_type {};
template <typename T> struct IsOptional<std::optional<T>> : std::true_type {};
template <typename> struct IsArray : std::false_type {};
template <typename T, std::size_t N> struct IsArray<std::array<T, N>> : std::true_type {};

template <auto M, const auto &inner> constexpr Nested<typename MemberOf<decltype(M)>::Outer> ObjectAt() {
  using S = typename MemberOf<decltype(M)>::Outer;
  using T = typename MemberOf<decltype(M)>::Type;
  Nested<S> nested;
  if constexpr (IsArray<T>::value) {
    nested.present = [](const S &) { return true; };
    nested.write = [](const S &from, int version) -> QJsonValue {
      QJsonArray array;
      int place = 0;
      for (const auto &item : from.*M) array.append(WriteObject(inner, item, version, place++));
      return array;
    };
    nested.readQt = [](const QJsonValue &value, const QString &path, int version, S &to, Reader &read) {
      const QJsonArray items = value.toArray();
      T &all = to.*M;
      if (!value.isArray() || static_cast<std::size_t>(items.size()) != all.size()) return false;
      for (int i = 0; i < static_cast<int>(all.size()) && !read.failure; ++i) {
        const QString place = path + "[" + QString::number(i) + "]";
        if (!items.at(i).isObject()) read.Invalid(place);
        ReadQt(inner, items.at(i).toObject(), place, version, i, all.at(static_cast<std::size_t>(i)), read);
      }
      return true;
    };
    nested.readFast = [](simdjson::dom::element value, S &to) {
      simdjson::dom::array items;
      T &all = to.*M;
      if (value.get_array().get(items) != simdjson::SUCCESS || items.size() != all.size()) return false;
      int place = 0;
      for (const simdjson::dom::element item : items) {
        if (!ReadFast(inner, item, place, all[static_cast<std::size_t>(place)])) return false;
        ++place;
      }
      return true;
    };
  } else if constexpr (IsOptional<T>::value) {
    nested.present = [](const S &from) { return (from.*M).has_value(); };
    nested.write = [](const S &from, int version) -> QJsonValue { return WriteObject(inner, *(from.*M), version, -1); };
    nested.readQt = [](const QJsonValue &value, const QString &path, int version, S &to, Reader &read) {
      if (!value.isObject()) return false;
      ReadQt(inner, value.toObject(), path, version, -1, (to.*M).emplace(), read);
      return true;
    };
    nested.readFast = [](simdjson::dom::element value, S &to) { return ReadFast(inner, value, -1, (to.*M).emplace()); };
  } else {
    nested.present = [](const S &) { return true; };
    nested.write = [](const S &from, int version) -> QJsonValue { return WriteObject(inner, from.*M, version, -1); };
    nested.readQt = [](const QJsonValue &value, const QString &path, int version, S &to, Reader &read) {
      if (!value.isObject()) return false;
      ReadQt(inner, value.toObject(), path, version, -1, to.*M, read);
      return true;
    };
    nested.readFast = [](simdjson::dom::element value, S &to) { return ReadFast(inner, value, -1, to.*M); };
  }
  return nested;
}

// An object whose fields are kept in S itself, as the number format's are.
template <const auto &inner> constexpr auto InlineObject() {
  using S = typename std::remove_cvref_t<decltype(inner)>::Record;
  Nested<S> nested;
  nested.present = [](const S &) { return true; };
  nested.write = [](const S &from, int version) -> QJsonValue { return WriteObject(inner, from, version, -1); };
  nested.readQt = [](const QJsonValue &value, const QString &path, int version, S &to, Reader &read) {
    if (!value.isObject()) return false;
    ReadQt(inner, value.toObject(), path, version, -1, to, read);
    return true;
  };
  nested.readFast = [](simdjson::dom::element value, S &to) { return ReadFast(inner, value, -1, to); };
  return nested;
}

} // namespace kalvero::results::fields
