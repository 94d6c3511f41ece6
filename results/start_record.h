// SPDX-License-Identifier: MIT
#pragma once

// The start of a class test, as the quiz publishes it into the results
// folder at the first accepted Start of a run under a test.
//
// The record says who started which test on what terms; when they started
// is the file's change time, which the kernel or the file server sets and a
// pupil can't set back, never a time the pupil's program writes. The
// overview measures each hand-in from it. A restart that continues the run
// publishes nothing new.
//
// The file is "<runId>.zacetek" (not *.json, so no reader of result files
// lists it), UTF-8 JSON, mode 0640 like a result:
//   {
//     "format": "kalvero-start",
//     "formatVersion": 1,
//     "runId": "0123456789abcdef0123456789abcdef",
//     "name": "Ana Novak 5.a",        the name field as typed
//     "account": "ana",               the login name of the pupil's account
//     "host": "ucilnica-3",
//     "machine": "4f1c…",             /etc/machine-id, empty where missing
//     "code": "345-678D",
//     "limitSeconds": 2700,           0: no limit
//     "extraTimeGranted": false,
//     "programVersion": "1.4.0"
//   }
//
// Qt Core for JSON only; failures come back as values.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include <QByteArray>

namespace kalvero::results {

inline constexpr std::string_view kStartRecordFormat = "kalvero-start";
inline constexpr int kStartRecordVersion = 1;
inline constexpr std::string_view kStartRecordExtension = ".zacetek";
// A record is a few hundred bytes; anything much larger is not one.
inline constexpr std::size_t kStartRecordMaxBytes = 16 * 1024;

struct StartRecord {
  std::string runId;
  std::string name;
  std::string account;
  std::string host;
  std::string machine;
  std::string code;
  std::int64_t limitSeconds = 0;
  bool extraTimeGranted = false;
  std::string programVersion;

  friend bool operator==(const StartRecord &, const StartRecord &) = default;
};

// "<runId>.zacetek".
std::string StartRecordFileName(std::string_view runId);
// Whether a folder entry's name is one of a start record.
bool IsStartRecordFileName(std::string_view name);

// Indented UTF-8 JSON, keys sorted.
QByteArray StartRecordBytes(const StartRecord &record);

// The record, or why the bytes are not one (Slovenian, one phrase).
std::variant<StartRecord, std::string> ParseStartRecord(std::string_view bytes);

} // namespace kalvero::results
