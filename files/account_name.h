// SPDX-License-Identifier: MIT
#pragma once

// The name of an account as the system knows it, for saying who owns a file,
// and whether the system knows a group.

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace kalvero {

// The login name of `uid`; nothing where the system knows none.
std::optional<std::string> LoginName(uid_t uid);
// The login name, or the account's number where it has none.
std::string AccountName(uid_t uid);
// Whether the system's group database (NSS: /etc/group, LDAP ...) knows a
// group of this name.
bool GroupExists(std::string_view name);

} // namespace kalvero
