// SPDX-License-Identifier: MIT
#pragma once

// Running other programs as a teacher's machine would, without a shell in
// between (poppler's tools, a browser, a child that ends at once), and the
// scratch folders and files the tests write.

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace kalvero::testing {

struct ProgramRun {
  bool started = false; // false when the program could not be found or run
  int exitCode = -1;
  std::string output; // its standard output
};

// Runs the program named by arguments[0] (looked up in PATH) with its
// standard error thrown away.
ProgramRun RunProgram(const std::vector<std::string> &arguments);
// The same with its standard error in the output, after or among what it
// wrote to standard output.
ProgramRun RunProgramWithErrors(const std::vector<std::string> &arguments);

// What pdftotext and qpdf --check say is wrong with a PDF (a ToUnicode map
// they cannot read, a broken stream or table); empty when both are silent.
std::string PdfReadersProblems(const std::filesystem::path &pdf);

// A fresh directory under the system's temporary directory, removed with
// everything in it at the end of the test.
class TemporaryDirectory {
public:
  TemporaryDirectory();
  ~TemporaryDirectory();
  TemporaryDirectory(const TemporaryDirectory &) = delete;
  TemporaryDirectory &operator=(const TemporaryDirectory &) = delete;

  const std::filesystem::path &path() const { return path_; }

private:
  std::filesystem::path path_;
};

std::string ReadFile(const std::filesystem::path &path);
void WriteFile(const std::filesystem::path &path, const std::string &bytes);
// The names in a folder, hidden ones included.
std::set<std::string> Listing(const std::filesystem::path &directory);

} // namespace kalvero::testing
