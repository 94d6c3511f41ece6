// SPDX-License-Identifier: MIT
#pragma once

// Entries that are named like results but are no files: a FIFO "cev.json",
// a symbolic link to it "zz.json", a folder "mapa.json" and a socket
// "vticnica.json". A reader that opened the FIFO would wait for good.

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <string>

namespace kalvero::testing {

// False when one could not be made.
inline bool MakeSpecialEntries(const std::string &folder) {
  if (::mkfifo((folder + "/cev.json").c_str(), 0644) != 0) return false;
  if (::symlink((folder + "/cev.json").c_str(), (folder + "/zz.json").c_str()) != 0) return false;
  if (::mkdir((folder + "/mapa.json").c_str(), 0755) != 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = folder + "/vticnica.json";
  if (path.size() >= sizeof address.sun_path) return false;
  std::copy(path.begin(), path.end(), address.sun_path);
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  const bool bound = sock >= 0 && ::bind(sock, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
  if (sock >= 0) ::close(sock);
  return bound;
}

} // namespace kalvero::testing
