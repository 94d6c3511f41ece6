// SPDX-License-Identifier: MIT
// Writes a generated class into a folder, with two files that are no
// results: for screenshots and the LibreOffice check.
// Usage: classview_sample_class FOLDER COUNT

#include <cstdlib>
#include <fstream>
#include <string>

#include "sample_class.h"

int main(int argc, char *argv[]) {
  if (argc != 3) return 2;
  kalvero::testing::WriteSampleClass(argv[1], std::atoi(argv[2]));
  std::ofstream(std::string(argv[1]) + "/pokvarjena.json") << "{\"format\": \"kalvero-result\", \"formatVersion\": 1,";
  std::ofstream(std::string(argv[1]) + "/novejsa.json") << "{\"format\": \"kalvero-result\", \"formatVersion\": 7}";
  return 0;
}
