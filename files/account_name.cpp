// SPDX-License-Identifier: MIT
#include "account_name.h"

#include <grp.h>
#include <pwd.h>

#include <cerrno>
#include <vector>

namespace kalvero {

// Asks the system's account and group databases through the reentrant calls, trying again with a
// buffer four times larger while they answer ERANGE, up to a fixed bound. AccountName builds on
// LoginName and falls back to the number.
std::optional<std::string> LoginName(uid_t uid) {
  std::vector<char> buffer(16 * 1024);
  for (;;) {
    passwd entry{};
    passwd *found = nullptr;
    const int error = ::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found);
    if (error == ERANGE && buffer.size() < 1024 * 1024) {
      buffer.resize(buffer.size() * 4);
      continue;
    }
    if (error != 0 || found == nullptr) return std::nullopt;
    // Copied into a string because pw_name points into the buffer, which goes when the function
    // returns.
    return std::string(found->pw_name);
  }
}

std::string AccountName(uid_t uid) { return LoginName(uid).value_or(std::to_string(uid)); }

bool GroupExists(std::string_view name) {
  const std::string wanted(name);
  std::vector<char> buffer(16 * 1024);
  for (;;) {
    group entry{};
    group *found = nullptr;
    const int error = ::getgrnam_r(wanted.c_str(), &entry, buffer.data(), buffer.size(), &found);
    // A group of many members needs a larger buffer.
    if (error == ERANGE && buffer.size() < 16 * 1024 * 1024) {
      buffer.resize(buffer.size() * 4);
      continue;
    }
    return error == 0 && found != nullptr;
  }
}

} // namespace kalvero
