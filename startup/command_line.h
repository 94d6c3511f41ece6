// SPDX-License-Identifier: MIT
#pragma once

// The command line of both programs, read from argv before any application
// object exists: no display is needed for --help, --version or a refusal,
// and Qt never sees an option (-platform, -style, -qmljsdebugger=...) that
// would change what the program does. Every text is Slovenian. Debian 12's
// Qt catalogue has no texts for a command line, so they are the program's.

#include <QString>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace kalvero {

struct OptionForm {
  std::string longName;  // "report-dir"
  char shortName = '\0'; // 'h'; '\0' for none
  QString valueName;     // "mapa"; empty for an option without a value
  QString description;
};

struct CommandLineForm {
  QString program;                 // "kalvero"
  QString version;                 // "0.1.0"
  QString summary;                 // one sentence under the usage line
  QString epilogue;                // after the options, already broken into lines; may be empty
  std::vector<OptionForm> options; // --help and --version come first on their own
  QString argumentName;            // "mapa"; empty: no arguments are taken
  bool severalArguments = false;   // more than one argument is taken
  QString argumentDescription;
};

// Exit statuses shared by both programs, as their manual pages say.
enum class ExitStatus : int {
  Ok = 0,
  Failed = 1,  // what was asked could not be done: a file that exists, a folder that cannot be written
  Usage = 2,   // a command line that is not understood, a value it cannot use, a folder that cannot be read
  Partial = 3, // an export written whole, but entries of its folders were skipped (named on standard error)
};
inline constexpr int ExitCode(ExitStatus status) { return static_cast<int>(status); }

struct ParsedCommandLine {
  bool run = true; // false: print output and end with exitStatus
  ExitStatus exitStatus = ExitStatus::Ok;
  bool toStderr = false;
  QString output;
  std::vector<std::pair<std::string, std::string>> values; // long name, value as bytes
  std::vector<std::string> arguments;                      // as bytes

  bool isSet(const std::string &longName) const;
  // The last value given; a value is never empty.
  std::optional<std::string> value(const std::string &longName) const;
};

// The arguments after argv[0], as bytes: a folder name that is not valid
// UTF-8 must survive.
std::vector<std::string> ArgumentsOf(int argc, char *argv[]);

// At most one argument is taken when the form names one, unless it takes several.
ParsedCommandLine ParseCommandLine(const CommandLineForm &form, const std::vector<std::string> &arguments);

// "kalvero: TEXT\n" on standard error, for warnings at start-up.
void PrintLine(std::FILE *stream, const QString &program, const QString &text);
void Print(std::FILE *stream, const QString &text);

} // namespace kalvero
