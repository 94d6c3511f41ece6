// SPDX-License-Identifier: MIT
#include "class_test_definition.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "safe_files.h"
#include "small_file.h"

namespace kalvero {
namespace {

constexpr std::string_view kFormat = "kalvero-test";

// Owns one file descriptor.
class Descriptor {
public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor &) = delete;
  Descriptor &operator=(const Descriptor &) = delete;
  int get() const { return fd_; }

private:
  int fd_;
};

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// The shortest text that reads back as the same double, with a point
// whatever the locale.
std::string JsonNumber(double value) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return {text, end};
}

DefinitionReading Refused(DefinitionProblem problem, std::string detail = {}) {
  DefinitionReading reading;
  reading.problem = problem;
  reading.detail = std::move(detail);
  return reading;
}

DefinitionReading Malformed(std::string detail) { return Refused(DefinitionProblem::Malformed, std::move(detail)); }

// The folder or the file could not be opened or read: errno, taken at once.
DefinitionReading Unreadable(int error) {
  DefinitionReading reading;
  reading.problem = DefinitionProblem::Unreadable;
  reading.error = {error, std::generic_category()};
  return reading;
}

std::optional<int> WholeNumber(const QJsonValue &value) {
  if (!value.isDouble()) return std::nullopt;
  const double number = value.toDouble();
  if (number != std::floor(number) || std::abs(number) > 1e9) return std::nullopt;
  return static_cast<int>(number);
}

} // namespace

std::string TestDefinitionBytes(const ClassTest &definition) {
  std::string text = "{\n";
  text += "  \"format\": " + JsonString(kFormat) + ",\n";
  text += "  \"formatVersion\": " + std::to_string(kTestDefinitionVersion) + ",\n";
  text += "  \"code\": " + JsonString(definition.code.Text()) + ",\n";
  if (definition.minutes) text += "  \"minutes\": " + std::to_string(*definition.minutes) + ",\n";
  if (definition.extraTime) {
    text += "  \"extraTime\": {\"group\": " + JsonString(definition.extraTime->group) +
            ", \"factor\": " + JsonNumber(definition.extraTime->factor) + "},\n";
  }
  const auto &limits = definition.gradeLimits.percent;
  text += "  \"gradeLimits\": [" + std::to_string(limits[0]) + ", " + std::to_string(limits[1]) + ", " +
          std::to_string(limits[2]) + ", " + std::to_string(limits[3]) + "],\n";
  text += "  \"created\": " + JsonString(definition.created) + ",\n";
  text += "  \"createdBy\": " + JsonString(definition.createdBy) + "\n";
  return text + "}\n";
}

DefinitionReading ParseTestDefinition(std::string_view bytes) {
  QJsonParseError parseError{};
  const QJsonDocument document =
      QJsonDocument::fromJson(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), &parseError);
  if (parseError.error != QJsonParseError::NoError || !document.isObject()) return Malformed("ni zapis JSON");
  const QJsonObject object = document.object();
  if (object.value("format").toString().toStdString() != kFormat) return Malformed("ni zapis preizkusa");
  const std::optional<int> version = WholeNumber(object.value("formatVersion"));
  if (!version || *version < 1) return Malformed("manjka različica zapisa");
  if (*version > kTestDefinitionVersion) return Refused(DefinitionProblem::NewerVersion, std::to_string(*version));

  DefinitionReading reading;
  ClassTest &definition = reading.definition;
  if (!object.value("code").isString()) return Malformed("manjka koda");
  const std::string typedCode = object.value("code").toString().toStdString();
  const CodeReading code = ReadTestCode(typedCode);
  if (code.problem != CodeProblem::None)
    return Refused(DefinitionProblem::BadCode, CodeProblemMessage(code, typedCode));
  definition.code = code.code;

  const QJsonValue minutes = object.value("minutes");
  if (!minutes.isUndefined() && !minutes.isNull()) {
    const std::optional<int> value = WholeNumber(minutes);
    if (!value || !IsValidTestMinutes(*value)) {
      return Malformed("čas reševanja mora biti celo število minut od " + std::to_string(kMinTestMinutes) + " do " +
                       std::to_string(kMaxTestMinutes));
    }
    definition.minutes = value;
  }

  const QJsonValue extra = object.value("extraTime");
  if (!extra.isUndefined() && !extra.isNull()) {
    const QJsonObject extraObject = extra.toObject();
    const std::string group = extraObject.value("group").toString().toStdString();
    const QJsonValue factor = extraObject.value("factor");
    if (!extra.isObject() || !IsValidGroupName(group) || !factor.isDouble() ||
        !IsValidExtraTimeFactor(factor.toDouble())) {
      return Malformed("dodatni čas potrebuje ime skupine in faktor, večji od 1 in največ 4");
    }
    definition.extraTime = ExtraTime{group, factor.toDouble()};
  }

  const QJsonValue limits = object.value("gradeLimits");
  if (!limits.isUndefined() && !limits.isNull()) {
    const QJsonArray array = limits.toArray();
    bool valid = limits.isArray() && array.size() == 4;
    for (qsizetype i = 0; valid && i < 4; ++i) {
      const std::optional<int> limit = WholeNumber(array.at(i));
      valid = limit.has_value();
      if (valid) definition.gradeLimits.percent[static_cast<std::size_t>(i)] = *limit;
    }
    if (!valid || !AreValidGradeLimits(definition.gradeLimits)) {
      return Malformed("meje ocen morajo biti štiri naraščajoča cela števila od 0 do 100");
    }
  }

  definition.created = object.value("created").toString().toStdString();
  if (!IsIsoDateTimeWithZone(definition.created)) return Malformed("manjka čas, ko je bil preizkus narejen");
  definition.createdBy = object.value("createdBy").toString().toStdString();
  if (definition.createdBy.empty()) return Malformed("manjka uporabnik, ki je preizkus naredil");
  return reading;
}

DefinitionReading ReadTestDefinition(const std::filesystem::path &folder) {
  // O_PATH: pupils may search the results folder but not list or read it.
  const Descriptor folderFd(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  struct stat folderStatus {};
  if (folderFd.get() < 0 || ::fstat(folderFd.get(), &folderStatus) != 0) return Unreadable(errno);
  std::string bytes;
  const SmallFileRead read =
      ReadSmallFileAt(folderFd.get(), std::string(kTestDefinitionFileName).c_str(), kTestDefinitionMaxBytes, bytes);
  switch (read.problem) {
  case SmallFileProblem::Missing: return Refused(DefinitionProblem::Missing);
  case SmallFileProblem::SymbolicLink: return Refused(DefinitionProblem::SymbolicLink);
  case SmallFileProblem::NotRegular: return Refused(DefinitionProblem::NotRegularFile);
  case SmallFileProblem::Unreadable: return Unreadable(read.error.value());
  case SmallFileProblem::None:
  case SmallFileProblem::TooLarge: break;
  }
  // Who wrote it counts before how large it is.
  const struct stat &status = *read.status;
  if (status.st_uid != folderStatus.st_uid && status.st_uid != 0) {
    return Refused(DefinitionProblem::UntrustedOwner, AccountName(status.st_uid));
  }
  if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) return Refused(DefinitionProblem::WritableByOthers);
  if (read.problem == SmallFileProblem::TooLarge) return Refused(DefinitionProblem::TooLarge);
  DefinitionReading reading = ParseTestDefinition(bytes);
  reading.fileOwner = status.st_uid;
  return reading;
}

std::string DefinitionProblemMessage(const DefinitionReading &reading, const std::filesystem::path &file) {
  const std::string name = VisibleText(file.string(), 200);
  switch (reading.problem) {
  case DefinitionProblem::None:
  case DefinitionProblem::Missing: return {};
  case DefinitionProblem::Unreadable:
    return "Datoteke preizkusa " + name + " ni mogoče prebrati: " + reading.error.message() + ".";
  case DefinitionProblem::SymbolicLink:
    return "Datoteka preizkusa " + name +
           " je simbolna povezava, zato je kviz ne upošteva: velja le navadna datoteka, ki jo zapiše učitelj.";
  case DefinitionProblem::NotRegularFile:
    return name + " ni navadna datoteka, zato je kviz ne upošteva: velja le navadna datoteka, ki jo zapiše učitelj.";
  case DefinitionProblem::TooLarge:
    return "Datoteka preizkusa " + name + " je prevelika za preizkus, zato je kviz ne upošteva.";
  case DefinitionProblem::UntrustedOwner:
    return "Datoteko preizkusa " + name + " je zapisal uporabnik " + VisibleText(reading.detail, 64) +
           ", ki ni lastnik mape z rezultati, zato je kviz ne upošteva.";
  case DefinitionProblem::WritableByOthers:
    return "Datoteko preizkusa " + name + " lahko spreminjajo tudi drugi uporabniki, zato je kviz ne upošteva.";
  case DefinitionProblem::Malformed: return "Datoteka preizkusa " + name + " je pokvarjena: " + reading.detail + ".";
  case DefinitionProblem::NewerVersion:
    return "Datoteko preizkusa " + name + " je zapisala novejša različica programa (zapis različice " + reading.detail +
           "); ta Kalvero pozna le različico " + std::to_string(kTestDefinitionVersion) + ".";
  case DefinitionProblem::BadCode: return "V datoteki preizkusa " + name + ": " + reading.detail;
  }
  return {};
}

StepError PublishTestFile(const std::filesystem::path &path, std::string_view bytes, mode_t mode) {
  // Created with no more than `mode` and set to exactly `mode` before the
  // first byte, whatever the umask.
  PublishOptions options;
  options.mode = mode;
  return PublishNewFile(path, bytes, options).error;
}

StepError WriteTestDefinition(const std::filesystem::path &folder, const ClassTest &definition) {
  // Every pupil's quiz reads it; only its owner may change it.
  return PublishTestFile(folder / kTestDefinitionFileName, TestDefinitionBytes(definition), 0644);
}

} // namespace kalvero
