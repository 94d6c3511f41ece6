// SPDX-License-Identifier: MIT
// One quiz process finishing: waits for the given moment, then writes its
// result file into the folder, as a pupil's Finish would.
// Usage: load_writer FOLDER START_MS_SINCE_EPOCH link|exclusive

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "result_file.h"
#include "sample_result.h"

int main(int argc, char *argv[]) {
  if (argc != 4) return 2;
  const auto start = std::chrono::system_clock::time_point(std::chrono::milliseconds(std::atoll(argv[2])));
  std::this_thread::sleep_until(start);
  kalvero::PublishOptions hooks;
  // "exclusive": link(2) refused as on a share without hard links.
  if (std::string(argv[3]) != "link") {
    hooks.link = [](const char *, const char *) {
      errno = EPERM;
      return -1;
    };
  }
  const kalvero::Published written = kalvero::results::WriteResultFile(kalvero::testing::SampleResult(), argv[1],
                                                                       kalvero::results::ThisProcess(), hooks);
  if (written.error) {
    std::fprintf(stderr, "%s: %s\n", std::string(kalvero::StepName(written.error.step)).c_str(),
                 written.error.code.message().c_str());
    return 1;
  }
  return 0;
}
