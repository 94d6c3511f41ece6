#pragma once

// Writing the reports to disk, so that a result is never lost or overwritten.
//
// output.html is replaced as a whole: the new bytes go to a temporary file
// beside it, which is flushed to disk and renamed over the old one, so a
// failure leaves the previous report, never a truncated one.
//
// The PDF goes to the name the pupil chose, created exclusively: a file of
// that name, even one that appeared a moment ago, is never touched. A write
// that fails takes the partial file away again, so the pupil can save anew.
//
// Failures carry the system's own reason (strerror text) for the message box.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kalvero {

// Writes all of `bytes` to `fd`, or returns false with errno set.
// Tests hand in one that fails, as a full or refusing file system would.
using ChunkWriter = std::function<bool(int fd, std::string_view bytes)>;

// Nothing on success, otherwise the reason; the old file is then unchanged
// and no temporary file is left behind.
std::optional<std::string> ReplaceFileAtomically(const std::filesystem::path &path, std::string_view bytes,
                                                 const ChunkWriter &write = {});

enum class SaveOutcome { Saved, AlreadyExists, CannotCreate, WriteFailed };
struct SaveResult {
  SaveOutcome outcome;
  std::string reason; // strerror text; empty when saved or already there
};

SaveResult SaveNewFile(const std::filesystem::path &path, std::string_view bytes, const ChunkWriter &write = {});

} // namespace kalvero
