// SPDX-License-Identifier: MIT
#include "run_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

// Starts other programs with posix_spawnp, collects what they print and how they ended, and
// handles the tests' scratch folders and files. Both public run functions share one helper and
// differ only in where standard error goes. The PDF check uses the variant that keeps standard
// error, because a reader's complaints count there.
extern char **environ;

namespace kalvero::testing {

namespace {

// If the pipe or the spawn fails, the result keeps its defaults: started false, exitCode -1,
// output empty.
ProgramRun Run(const std::vector<std::string> &arguments, bool withErrors) {
  ProgramRun run;
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child carries these actions out in the order added, so standard output must already point
  // at the pipe when standard error is copied from it.
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
  if (withErrors)
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  else
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char *> argv;
  argv.reserve(arguments.size() + 1);
  for (const std::string &argument : arguments) argv.push_back(const_cast<char *>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  // The parent's write end closes before the reading starts; while it stayed open, read would
  // never return 0 and the loop would not end.
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeEnds[1]);
  if (spawned == 0) {
    char buffer[65536];
    for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) != 0;) {
      if (got < 0) {
        if (errno == EINTR) continue;
        break;
      }
      run.output.append(buffer, static_cast<std::size_t>(got));
    }
    // The wait comes after the pipe is drained, since a child with more output than the pipe holds
    // would block and never exit.
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    // A failed exec may show only as status 127, so 127 counts as not started. A child ended by a
    // signal gives false and -1.
    run.started = WIFEXITED(status) && WEXITSTATUS(status) != 127;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  ::close(pipeEnds[0]);
  return run;
}

} // namespace

ProgramRun RunProgram(const std::vector<std::string> &arguments) { return Run(arguments, false); }

ProgramRun RunProgramWithErrors(const std::vector<std::string> &arguments) { return Run(arguments, true); }

std::string PdfReadersProblems(const std::filesystem::path &pdf) {
  std::string problems;
  // The extracted text goes to /dev/null, so whatever is left in the output is a complaint.
  const ProgramRun text = RunProgramWithErrors({"pdftotext", pdf.string(), "/dev/null"});
  if (!text.started) return "pdftotext is missing: scripts/install-deps.sh --test installs poppler-utils";
  if (text.exitCode != 0 || !text.output.empty())
    problems += "pdftotext (status " + std::to_string(text.exitCode) + "): " + text.output;
  const ProgramRun check = RunProgramWithErrors({"qpdf", "--check", pdf.string()});
  if (!check.started) return problems + "qpdf is missing: scripts/install-deps.sh --test installs it";
  // Status 3 is qpdf's for warnings, 2 for errors.
  if (check.exitCode != 0 || check.output.find("No syntax or stream encoding errors found") == std::string::npos ||
      check.output.find("WARNING") != std::string::npos)
    problems += "qpdf --check (status " + std::to_string(check.exitCode) + "): " + check.output;
  return problems;
}

TemporaryDirectory::TemporaryDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kalvero-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error(std::strerror(errno));
  path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
  // A test may have taken away rights on the folder, which would keep its entries from being
  // removed. Errors are dropped so that the destructor does not throw.
  std::error_code ignored;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
  std::filesystem::remove_all(path_, ignored);
}

// A file that cannot be opened reads as an empty string.
std::string ReadFile(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFile(const std::filesystem::path &path, const std::string &bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

std::set<std::string> Listing(const std::filesystem::path &directory) {
  std::set<std::string> names;
  for (const auto &entry : std::filesystem::directory_iterator(directory))
    names.insert(entry.path().filename().string());
  return names;
}

} // namespace kalvero::testing
