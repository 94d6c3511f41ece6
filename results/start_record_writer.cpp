// SPDX-License-Identifier: MIT
#include "start_record_writer.h"

#include <fcntl.h>

#include <algorithm>

#include "small_file.h"

namespace kalvero::results {

// Stores a start record as a new file named after its run id, and supplies the machine id such a
// record carries. The caller's options are copied first and the numbering, name and mode fields
// overwritten afterwards, so hooks can't change those three.
Published PublishStartRecord(const StartRecord &record, const std::filesystem::path &folder,
                             const PublishOptions &hooks) {
  const QByteArray bytes = StartRecordBytes(record);
  PublishOptions options = hooks;
  options.numbered = false;
  // The run id is random: nobody can have left a temporary of this name.
  options.uniqueName = true;
  options.mode = kStartRecordMode;
  return PublishNewFile(folder / StartRecordFileName(record.runId),
                        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), options);
}

std::string ThisMachineId(const std::filesystem::path &file) {
  constexpr std::size_t kMaxBytes = 256;
  std::string bytes;
  if (!ReadSmallFileAt(AT_FDCWD, file.c_str(), kMaxBytes, bytes)) return {};
  // Without a newline, find gives npos and substr keeps the whole text.
  std::string id = bytes.substr(0, bytes.find('\n'));
  const bool hex =
      std::all_of(id.begin(), id.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
  // all_of holds for an empty range, so emptiness needs its own test; capital A to F are refused.
  if (id.empty() || id.size() > 64 || !hex) return {};
  return id;
}

} // namespace kalvero::results
