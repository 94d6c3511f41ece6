// SPDX-License-Identifier: MIT
#pragma once

// Publishing a new file into a folder that many machines share, without ever
// appending to, replacing or tearing a file that is there.
//
// The bytes go to a hidden temporary file in the same folder, are flushed to
// disk, and the file is then given its name with link(2), which fails rather
// than replace. Where the file system cannot link (some network and FUSE
// file systems), the name is created exclusively (O_EXCL) and written; a
// reader may then see it while it grows, so readers re-read a file that
// changes. A name that is taken gets "_2", "_3", ... before its extension.
//
// Kept apart from the result format so it can give way to a shared
// safe-writing library later.

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace kalvero::results {

enum class PublishStep { None, CreateTemporary, Write, Flush, Publish, SyncFolder };

struct PublishOutcome {
  std::filesystem::path path; // the published file, when it worked
  std::error_code error;      // errno values, std::generic_category
  PublishStep step = PublishStep::None;
  bool ok() const { return !error; }
};

struct PublishOptions {
  bool useLink = true; // false: the exclusive create only, as where link(2) fails
  int mode = 0640;     // the pupils' group may read, nobody else
};

PublishOutcome PublishNewFile(const std::filesystem::path &folder, std::string_view stem, std::string_view extension,
                              std::string_view bytes, const PublishOptions &options = {});

} // namespace kalvero::results
