// SPDX-License-Identifier: MIT
#include "saved_run.h"

#include <fcntl.h>
#include <unistd.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <cmath>
#include <system_error>

#include "class_test.h"
#include "iso_date_time.h"
#include "run_id.h"
#include "safe_files.h"
#include "small_file.h"

namespace kalvero {
namespace {

// Takes the text as UTF-8; bytes that are not valid UTF-8 become replacement characters, so such
// text would not read back the same.
QString Q(const std::string &text) { return QString::fromStdString(text); }

} // namespace

std::filesystem::path SavedRunPath(const std::filesystem::path &folder, const TestCode &code) {
  return folder / ("preizkus-" + code.Text() + ".json");
}

// Checks nothing itself: a run with an empty name or 65 answers is written all the same, but
// ParseSavedRun then refuses it, so the caller has to keep to the limits.
std::string SavedRunBytes(const SavedRun &run) {
  QJsonObject object;
  object.insert("format", Q(std::string(kSavedRunFormat)));
  object.insert("formatVersion", kSavedRunVersion);
  object.insert("code", Q(run.code));
  object.insert("runId", Q(run.runId));
  object.insert("name", Q(run.name));
  object.insert("started", Q(run.started));
  // JSON numbers are doubles in Qt; whole seconds in the accepted range come through exactly.
  object.insert("limitSeconds", static_cast<double>(run.limitSeconds));
  QJsonArray answers;
  for (const std::string &answer : run.answers) answers.append(Q(answer));
  object.insert("answers", answers);
  object.insert("handedIn", run.handedIn);
  return QJsonDocument(object).toJson(QJsonDocument::Indented).toStdString();
}

// All or nothing: one field that is missing, of the wrong type or out of range refuses the whole
// file, so a caller never sees a half-filled run.
std::optional<SavedRun> ParseSavedRun(std::string_view bytes) {
  if (bytes.size() > kSavedRunMaxBytes) return std::nullopt;
  QJsonParseError error{};
  const QJsonDocument document =
      QJsonDocument::fromJson(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
  const QJsonObject object = document.object();
  if (object.value("format").toString().toStdString() != kSavedRunFormat ||
      object.value("formatVersion").toDouble(-1) != kSavedRunVersion)
    return std::nullopt;
  SavedRun run;
  // Tells a missing or non-string field from an empty text, which toString alone would not: both
  // would come out as "".
  const auto text = [&object](const char *key, std::string &into) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isString()) return false;
    into = value.toString().toStdString();
    return true;
  };
  if (!text("code", run.code) || ReadTestCode(run.code).problem != CodeProblem::None) return std::nullopt;
  if (!text("runId", run.runId) || !IsRunId(run.runId)) return std::nullopt;
  if (!text("name", run.name) || run.name.empty()) return std::nullopt;
  if (!text("started", run.started) || !IsIsoDateTimeWithZone(run.started)) return std::nullopt;
  const QJsonValue limit = object.value("limitSeconds");
  // A missing limit becomes -1 and is refused. 2700 and 0 pass, 2700.5 fails the floor comparison,
  // and the upper bound is checked before the cast because converting a double that does not fit
  // is undefined.
  const double seconds = limit.toDouble(-1);
  if (!limit.isDouble() || seconds != std::floor(seconds) || seconds < 0 || seconds > kMaxTestSeconds)
    return std::nullopt;
  run.limitSeconds = static_cast<std::int64_t>(seconds);
  const QJsonValue answersValue = object.value("answers");
  // toArray gives an empty array for any other type, so isArray has to be asked as well. 64
  // answers pass, 65 do not.
  const QJsonArray answers = answersValue.toArray();
  if (!answersValue.isArray() || answers.size() > static_cast<qsizetype>(kSavedRunMaxAnswers)) return std::nullopt;
  for (const auto &answer : answers) {
    if (!answer.isString()) return std::nullopt;
    run.answers.push_back(answer.toString().toStdString());
  }
  const QJsonValue handedIn = object.value("handedIn");
  if (!handedIn.isBool()) return std::nullopt;
  run.handedIn = handedIn.toBool();
  return run;
}

std::optional<SavedRun> ReadSavedRun(const std::filesystem::path &folder, const TestCode &code) {
  const std::filesystem::path path = SavedRunPath(folder, code);
  std::string bytes;
  const SmallFileRead file = ReadSmallFileAt(AT_FDCWD, path.c_str(), kSavedRunMaxBytes, bytes);
  // Planted by another account (a shared or copied home folder) or a link: not the pupil's run.
  if (!file || !file.status || file.status->st_uid != ::geteuid()) return std::nullopt;
  std::optional<SavedRun> run = ParseSavedRun(bytes);
  // The code inside must match the one in the file's name, so a file renamed to another test's
  // code is not taken for that test's run. The comparison is by text: run.code has to be spelled
  // as Text() spells it.
  if (run && run->code != code.Text()) return std::nullopt;
  return run;
}

StepError SaveRun(const std::filesystem::path &folder, const SavedRun &run) {
  std::error_code made;
  // A failure here is not reported by itself; without the folder the write at the end fails and
  // returns its own error.
  std::filesystem::create_directories(folder, made);
  // The file's name is built from the parsed code, never from the raw text, so a code that does
  // not parse stops here with EINVAL and nothing is written.
  const CodeReading code = ReadTestCode(run.code);
  if (code.problem != CodeProblem::None) return FailedAt(Step::CreateFile, EINVAL);
  const std::string bytes = SavedRunBytes(run);
  return ReplaceFileAtomically(SavedRunPath(folder, code.code), bytes, {}, kSavedRunMode).error;
}

} // namespace kalvero
