// SPDX-License-Identifier: MIT
#include "quiz_result.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QString>

#include <cmath>
#include <optional>

namespace kalvero::results {
namespace {

QString Q(const std::string &text) { return QString::fromStdString(text); }

QJsonObject SlotJson(int index, const SlotResult &slot) {
  QJsonArray typed;
  for (const auto &text : slot.typed) typed.append(Q(text));
  return QJsonObject{{"slot", index},  {"question", Q(slot.question)}, {"correctAnswer", Q(slot.correctAnswer)},
                     {"typed", typed}, {"right", slot.right},          {"points", slot.points}};
}

// Reads one field after another and keeps the first complaint, so the
// reason names the field that broke the file.
class Reader {
public:
  std::optional<std::string> failure;

  QJsonValue Field(const QJsonObject &object, const QString &prefix, const char *key) {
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
    if (!value.isUndefined() && (!value.isDouble() || !(number >= low && number <= high))) Invalid(prefix, key);
    return number;
  }
  int Whole(const QJsonObject &object, const QString &prefix, const char *key, int low, int high) {
    const double number = Number(object, prefix, key, low, high);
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
  void Invalid(const QString &prefix, const char *key) {
    Fail("Podatek »" + Path(prefix, key) + "« ima neveljavno vrednost.");
  }
  void Fail(const QString &reason) {
    if (!failure) failure = reason.toStdString();
  }

private:
  static QString Path(const QString &prefix, const char *key) {
    return prefix.isEmpty() ? QString::fromLatin1(key) : prefix + "." + QLatin1String(key);
  }
};

// Digits at [from, from + count), or -1.
int Digits(const std::string &text, size_t from, size_t count) {
  int value = 0;
  for (size_t i = from; i < from + count; ++i) {
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

} // namespace

std::string IsoDateTimeText(const QDateTime &when) {
  // A local time prints no offset in Qt::ISODate; its offset-from-UTC twin does.
  return when.toOffsetFromUtc(when.offsetFromUtc()).toString(Qt::ISODate).toStdString();
}

// By hand rather than QDateTime::fromString: a class of thousands of files
// reads two of these per file, and Qt's general parser costs most of that.
QDateTime IsoDateTimeWithZone(const std::string &text) {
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
  if (text.size() == 20 && text[19] == 'Z') {
    offset = 0;
  } else if (text.size() == 25 && (text[19] == '+' || text[19] == '-') && text[22] == ':') {
    const int hours = Digits(text, 20, 2);
    const int minutes = Digits(text, 23, 2);
    if (hours < 0 || hours > 14 || minutes < 0 || minutes > 59) return {};
    offset = (text[19] == '-' ? -1 : 1) * (hours * 3600 + minutes * 60);
  } else {
    return {};
  }
  if (!date.isValid() || !time.isValid()) return {};
  return QDateTime(date, time, Qt::OffsetFromUTC, offset);
}

QByteArray ResultJson(const QuizResult &result) {
  QJsonArray slotArray;
  for (int i = 0; i < kSlotCount; ++i) slotArray.append(SlotJson(i, result.tasks.at(i)));
  const QJsonObject totals{{"correct", result.totals.correct}, {"wrong", result.totals.wrong},
                           {"points", result.totals.points},   {"pointsText", Q(result.totals.pointsText)},
                           {"percent", result.totals.percent}, {"percentText", Q(result.totals.percentText)},
                           {"grade", result.totals.grade}};
  const QJsonObject root{{"format", kFormatName},
                         {"formatVersion", result.formatVersion},
                         {"programVersion", Q(result.programVersion)},
                         {"name", Q(result.name)},
                         {"started", Q(result.started)},
                         {"finished", Q(result.finished)},
                         {"elapsed", Q(result.elapsedText)},
                         {"elapsedSeconds", result.elapsedSeconds},
                         {"slots", slotArray},
                         {"totals", totals}};
  return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

std::variant<QuizResult, ParseFailure> ParseQuizResult(const QByteArray &bytes) {
  if (bytes.trimmed().isEmpty()) return ParseFailure{"Datoteka je prazna."};
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
  if (error.error != QJsonParseError::NoError) {
    // An error at the very end means the writing stopped part way.
    if (error.offset >= bytes.trimmed().size())
      return ParseFailure{"Datoteka je nepopolna: zapis se konča sredi podatkov."};
    return ParseFailure{"Datoteka ni pravilen zapis JSON (napaka pri znaku " + std::to_string(error.offset) + ")."};
  }
  const QJsonObject root = document.object();
  if (!document.isObject() || root.value("format").toString() != QLatin1String(kFormatName))
    return ParseFailure{"Datoteka ni rezultat kviza Kalvero."};

  Reader read;
  QuizResult result;
  const QJsonValue version = root.value("formatVersion");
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

  const QJsonValue slotsValue = read.Field(root, {}, "slots");
  const QJsonArray slotArray = slotsValue.toArray();
  if (!slotsValue.isUndefined() && (!slotsValue.isArray() || slotArray.size() != kSlotCount)) read.Invalid({}, "slots");
  for (int i = 0; i < kSlotCount && !read.failure; ++i) {
    const QString prefix = QString("slots[%1]").arg(i);
    const QJsonObject object = slotArray.at(i).toObject();
    if (!slotArray.at(i).isObject()) read.Fail("Podatek »" + prefix + "« ima neveljavno vrednost.");
    if (read.Whole(object, prefix, "slot", 0, kSlotCount - 1) != i) read.Invalid(prefix, "slot");
    SlotResult &slot = result.tasks.at(i);
    slot.question = read.Text(object, prefix, "question");
    slot.correctAnswer = read.Text(object, prefix, "correctAnswer");
    const QJsonValue typed = read.Field(object, prefix, "typed");
    const QJsonArray parts = typed.toArray();
    const qsizetype expected = i == kSplitSlot ? 3 : 1;
    if (!typed.isUndefined() && (!typed.isArray() || parts.size() != expected)) read.Invalid(prefix, "typed");
    for (const QJsonValue part : parts) {
      if (!part.isString()) read.Invalid(prefix, "typed");
      slot.typed.push_back(part.toString().toStdString());
    }
    slot.right = read.Flag(object, prefix, "right");
    slot.points = read.Number(object, prefix, "points", 0, i == kSplitSlot ? 1.5 : 1);
  }

  const QJsonValue totalsValue = read.Field(root, {}, "totals");
  if (!totalsValue.isUndefined() && !totalsValue.isObject()) read.Invalid({}, "totals");
  const QJsonObject totals = totalsValue.toObject();
  const QString prefix = "totals";
  result.totals.correct = read.Whole(totals, prefix, "correct", 0, kSlotCount);
  result.totals.wrong = read.Whole(totals, prefix, "wrong", 0, kSlotCount);
  result.totals.points = read.Number(totals, prefix, "points", 0, 12.5);
  result.totals.pointsText = read.Text(totals, prefix, "pointsText");
  result.totals.percent = read.Number(totals, prefix, "percent", 0, 100);
  result.totals.percentText = read.Text(totals, prefix, "percentText");
  result.totals.grade = read.Whole(totals, prefix, "grade", 1, 5);
  if (!read.failure && result.totals.correct + result.totals.wrong != kSlotCount) read.Invalid(prefix, "wrong");

  if (read.failure) return ParseFailure{*read.failure};
  return result;
}

} // namespace kalvero::results
