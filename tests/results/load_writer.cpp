// SPDX-License-Identifier: MIT
// One quiz process finishing: waits for the given moment, then writes its
// result file into the folder, as a pupil's Finish would.
// Usage: load_writer FOLDER START_MS_SINCE_EPOCH link|exclusive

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
  const kalvero::results::PublishOptions options{.useLink = std::string(argv[3]) == "link"};
  const auto outcome = kalvero::results::WriteResultFile(kalvero::testing::SampleResult(), argv[1],
                                                         kalvero::results::ThisProcess(), options);
  if (!outcome.ok()) {
    std::fprintf(stderr, "%s\n", kalvero::results::WriteFailureMessage(outcome, argv[1]).c_str());
    return 1;
  }
  return 0;
}
