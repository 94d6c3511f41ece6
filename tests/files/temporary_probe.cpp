// SPDX-License-Identifier: MIT
// One writer of output.html on a machine of its own, for the two-machine
// test: replaces FOLDER/output.html with "written by <host>\n".
//   hold FOLDER     prints "ready <temporary file> <pid>" once its bytes are in
//                   the temporary, and goes on when its standard input ends
//   killed FOLDER   ends at that moment, as a writer that was killed
//   replace FOLDER  replaces at once
// Exits 0 when the file was replaced, 1 with the step and errno otherwise.

#include <unistd.h>

#include <array>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "safe_files.h"

namespace {

std::string OwnPath(int fd) {
  std::array<char, PATH_MAX> target{};
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t length = ::readlink(link.c_str(), target.data(), target.size() - 1);
  return length > 0 ? std::filesystem::path(std::string(target.data(), static_cast<size_t>(length))).filename().string()
                    : std::string("?");
}

} // namespace

int main(int argc, char *argv[]) {
  if (argc != 3) return 2;
  const std::string_view mode = argv[1];
  std::array<char, HOST_NAME_MAX + 1> host{};
  ::gethostname(host.data(), host.size() - 1);
  const std::string bytes = "written by " + std::string(host.data()) + "\n";
  const kalvero::ChunkWriter writer = [mode](int fd, std::string_view piece) {
    if (!kalvero::WriteAll(fd, piece)) return false;
    if (mode == "killed") ::_exit(9);
    if (mode == "hold") {
      std::printf("ready %s %d\n", OwnPath(fd).c_str(), static_cast<int>(::getpid()));
      std::fflush(stdout);
      while (std::getchar() != EOF) {}
    }
    return true;
  };
  const kalvero::Published replaced =
      kalvero::ReplaceFileAtomically(std::filesystem::path(argv[2]) / "output.html", bytes, writer);
  if (replaced.error) {
    std::printf("failed %s %d\n", std::string(kalvero::StepName(replaced.error.step)).c_str(),
                replaced.error.code.value());
    return 1;
  }
  return 0;
}
