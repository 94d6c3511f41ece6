// SPDX-License-Identifier: MIT
#include "start_record.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <cmath>

#include "class_test.h"
#include "class_test_code.h"
#include "run_id.h"

namespace kalvero::results {
namespace {

// Names, writes and checks the JSON record of a started test. StartRecordFileName and
// IsStartRecordFileName agree on one form of name, a run id followed by the extension.
// StartRecordBytes writes the fields under the keys that ParseStartRecord looks up, so a key
// changed in one must change in the other. Parsing stops at the first problem and returns a short
// Slovene reason instead of a record.
QString Q(const std::string &text) { return QString::fromStdString(text); }

} // namespace

std::string StartRecordFileName(std::string_view runId) {
  return std::string(runId) + std::string(kStartRecordExtension);
}

bool IsStartRecordFileName(std::string_view name) {
  // The exact length is compared first, so nothing can stand between the run id and the extension,
  // and the substr covers the whole id.
  return name.size() == kRunIdLength + kStartRecordExtension.size() && name.ends_with(kStartRecordExtension) &&
         IsRunId(name.substr(0, kRunIdLength));
}

QByteArray StartRecordBytes(const StartRecord &record) {
  QJsonObject object;
  object.insert("format", Q(std::string(kStartRecordFormat)));
  object.insert("formatVersion", kStartRecordVersion);
  object.insert("runId", Q(record.runId));
  object.insert("name", Q(record.name));
  object.insert("account", Q(record.account));
  object.insert("host", Q(record.host));
  object.insert("machine", Q(record.machine));
  object.insert("code", Q(record.code));
  // JSON numbers are read back as doubles, which hold whole seconds exactly up to 2^53.
  object.insert("limitSeconds", static_cast<double>(record.limitSeconds));
  object.insert("extraTimeGranted", record.extraTimeGranted);
  object.insert("programVersion", Q(record.programVersion));
  return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

std::variant<StartRecord, std::string> ParseStartRecord(std::string_view bytes) {
  // Checked before the bytes are copied and parsed, so an oversized file costs neither.
  if (bytes.size() > kStartRecordMaxBytes) return std::string("prevelika datoteka");
  QJsonParseError error{};
  const QJsonDocument document =
      QJsonDocument::fromJson(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return std::string("ni zapis JSON");
  const QJsonObject object = document.object();
  if (object.value("format").toString().toStdString() != kStartRecordFormat)
    return std::string("ni zapis začetka preizkusa");
  const QJsonValue version = object.value("formatVersion");
  // A missing key gives an undefined value, which is no double and is refused here, as are 0 and
  // 1.5.
  if (!version.isDouble() || version.toDouble() != std::floor(version.toDouble()) || version.toDouble() < 1)
    return std::string("manjka različica zapisa");
  // Versions from 1 up to the current one are read by the same code below; only a newer one is
  // turned away, with its own message.
  if (version.toDouble() > kStartRecordVersion) return std::string("novejša različica zapisa");

  StartRecord record;
  // Returns false and leaves `into` untouched when the key is missing or not a string. An empty
  // string counts as present, so a field that must not be empty needs its own check, as the
  // account has.
  const auto text = [&object](const char *key, std::string &into) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isString()) return false;
    into = value.toString().toStdString();
    return true;
  };
  if (!text("runId", record.runId) || !IsRunId(record.runId)) return std::string("manjka oznaka reševanja");
  if (!text("name", record.name)) return std::string("manjka ime");
  if (!text("account", record.account) || record.account.empty()) return std::string("manjka račun");
  if (!text("host", record.host)) return std::string("manjka ime računalnika");
  // The return value is ignored because this field is optional: a record without it is still
  // accepted, and so it is with programVersion below.
  text("machine", record.machine);
  if (!text("code", record.code) || ReadTestCode(record.code).problem != CodeProblem::None)
    return std::string("manjka koda preizkusa");
  const QJsonValue limit = object.value("limitSeconds");
  const double seconds = limit.toDouble(-1);
  // Zero is allowed, while 90.5, negative values and anything above kMaxTestSeconds are refused.
  // The range has to be checked before the cast below, since converting a double that does not fit
  // the integer is undefined.
  if (!limit.isDouble() || seconds != std::floor(seconds) || seconds < 0 || seconds > kMaxTestSeconds)
    return std::string("neveljavna časovna omejitev");
  record.limitSeconds = static_cast<std::int64_t>(seconds);
  const QJsonValue extra = object.value("extraTimeGranted");
  // Only a JSON true or false passes; 1 or "true" is refused rather than converted.
  if (!extra.isBool()) return std::string("manjka podatek o dodatnem času");
  record.extraTimeGranted = extra.toBool();
  text("programVersion", record.programVersion);
  return record;
}

} // namespace kalvero::results
