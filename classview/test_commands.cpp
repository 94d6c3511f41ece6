// SPDX-License-Identifier: MIT
#include "test_commands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <ctime>
#include <optional>
#include <system_error>

#include "pdf_document.h"
#include "prepare_tasks.h"
#include "test_definition.h"
#include "test_sheets.h"

namespace kalvero {
namespace {

// Turns the words of a command line into one class-test command and its status. RunTestCommand has
// ParseArguments check the options and the number of positional words before a command runs, so
// NewTest and Sheet index into those words without looking again. NewTest writes a definition into
// a results folder and prints its new code; Sheet builds a PDF in memory from a typed code and
// then publishes it. Account, clock and random source come in through TestCommandContext, and
// messages go to the two streams handed in.
constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kBadArguments = 2;

constexpr std::string_view kPrefix = "kalvero-razred: ";
constexpr std::string_view kUsage =
    "Uporaba: kalvero-razred --new-test [--minutes N] [--extra-time-group SKUPINA --extra-time-factor F]\n"
    "                        [--grades 45,64,78,90] MAPA\n"
    "         kalvero-razred --key KODA DATOTEKA.pdf [--minutes N] [--grades 45,64,78,90]\n"
    "         kalvero-razred --paper KODA DATOTEKA.pdf [--minutes N] [--grades 45,64,78,90]\n";

enum class Command { NewTest, Key, Paper };

// Without --minutes the test has no time limit, and without --grades the limits stay as
// GradeLimits builds them. `positional` holds the folder for --new-test, or the code and then the
// PDF's path for the two sheets.
struct TestArguments {
  Command command = Command::NewTest;
  std::optional<int> minutes;
  std::optional<std::string> group;
  std::optional<double> factor;
  GradeLimits grades;
  std::vector<std::string> positional;
};

// Says why the arguments cannot be used; nothing to run.
std::optional<TestArguments> Refuse(std::ostream &err, const std::string &message) {
  err << kPrefix << message << "\n";
  return std::nullopt;
}

std::string Shown(std::string_view text) { return VisibleText(text, 200); }

std::optional<int> WholeNumber(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check refuses a number with anything after it, such as 45x; from_chars itself reports
  // an empty text, a leading space or plus sign, and a value too large for int. A minus sign
  // passes, so the range is left to the callers.
  if (error != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// "1.5" or, as a Slovenian teacher may write it, "1,5"; never the locale's.
std::optional<double> Factor(std::string text) {
  // 1,5 becomes 1.5, while 1,5,2 becomes 1.5.2, where from_chars stops at the second point and the
  // end check refuses it.
  for (char &c : text) {
    if (c == ',') c = '.';
  }
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

std::optional<GradeLimits> Grades(std::string_view text) {
  GradeLimits limits;
  for (std::size_t i = 0; i < limits.percent.size(); ++i) {
    const std::size_t comma = text.find(',');
    const bool last = i + 1 == limits.percent.size();
    // The last limit must have no comma after it, and the earlier ones must have one. With four
    // limits, 45,64,78 fails at the third, which lacks its comma, and 45,64,78,90,95 fails at the
    // fourth, which still has one.
    if (last != (comma == std::string_view::npos)) return std::nullopt;
    const std::optional<int> limit = WholeNumber(text.substr(0, comma));
    if (!limit) return std::nullopt;
    limits.percent[i] = *limit;
    text = last ? std::string_view{} : text.substr(comma + 1);
  }
  if (!AreValidGradeLimits(limits)) return std::nullopt;
  return limits;
}

// Sorts the words after the command into options and positional words in one pass, and checks the
// rules between options only after it, so their order does not matter. A repeated option keeps its
// last value. Needs at least one argument, the command itself.
std::optional<TestArguments> ParseArguments(const std::vector<std::string> &arguments, std::ostream &err) {
  TestArguments parsed;
  const std::string &command = arguments.front();
  parsed.command = command == "--key" ? Command::Key : command == "--paper" ? Command::Paper : Command::NewTest;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string &argument = arguments[i];
    if (argument.size() < 2 || argument.compare(0, 2, "--") != 0) {
      parsed.positional.push_back(argument);
      continue;
    }
    // Both --minutes=45 and --minutes 45 are taken. Without an equals sign find gives npos, and
    // substr then returns the whole word as the name.
    const std::size_t equals = argument.find('=');
    const std::string name = argument.substr(0, equals);
    const bool known =
        name == "--minutes" || name == "--grades" ||
        (parsed.command == Command::NewTest && (name == "--extra-time-group" || name == "--extra-time-factor"));
    if (!known) return Refuse(err, "neznana možnost »" + Shown(name) + "«.");
    std::string value;
    if (equals != std::string::npos) {
      value = argument.substr(equals + 1);
    } else if (i + 1 < arguments.size()) {
      // The next word is the value whatever it looks like, and the increment keeps the loop from
      // reading it again. In --minutes --grades the value is the text --grades, which then fails
      // as a number.
      value = arguments[++i];
    } else {
      return Refuse(err, "možnost " + name + " potrebuje vrednost.");
    }
    if (name == "--minutes") {
      parsed.minutes = WholeNumber(value);
      if (!parsed.minutes || *parsed.minutes < 1 || *parsed.minutes > kMaxTestMinutes) {
        return Refuse(err, "--minutes mora biti celo število minut od 1 do " + std::to_string(kMaxTestMinutes) +
                               ", ne »" + Shown(value) + "«.");
      }
    } else if (name == "--grades") {
      const std::optional<GradeLimits> grades = Grades(value);
      if (!grades) {
        return Refuse(err,
                      "--grades potrebuje štiri naraščajoča cela števila od 0 do 100, ločena z vejicami (na primer "
                      "45,64,78,90), ne »" +
                          Shown(value) + "«.");
      }
      parsed.grades = *grades;
    } else if (name == "--extra-time-group") {
      if (!IsValidGroupName(value))
        return Refuse(err, "--extra-time-group mora biti ime skupine, ne »" + Shown(value) + "«.");
      parsed.group = value;
    } else {
      parsed.factor = Factor(value);
      // Written as "not greater than 1" so that a NaN, which from_chars reads from the text nan,
      // is refused too; infinity fails the upper bound.
      if (!parsed.factor || !(*parsed.factor > 1) || *parsed.factor > kMaxExtraTimeFactor) {
        return Refuse(err, "--extra-time-factor mora biti število, večje od 1 in največ 4 (na primer 1.5), ne »" +
                               Shown(value) + "«.");
      }
    }
  }
  // NewTest reads the factor whenever a group is set, so one without the other must end here.
  if (parsed.group.has_value() != parsed.factor.has_value()) {
    return Refuse(err, "--extra-time-group in --extra-time-factor gresta skupaj.");
  }
  if (parsed.group && !parsed.minutes) return Refuse(err, "dodatni čas potrebuje časovno omejitev (--minutes).");
  const std::size_t wanted = parsed.command == Command::NewTest ? 1 : 2;
  bool emptyArgument = false;
  // An empty word, as a quoted but unset shell variable gives, is refused like a missing one.
  for (const std::string &argument : parsed.positional) emptyArgument = emptyArgument || argument.empty();
  if (parsed.positional.size() != wanted || emptyArgument) {
    err << kUsage;
    return std::nullopt;
  }
  return parsed;
}

int NewTest(const TestArguments &arguments, const TestCommandContext &context, std::ostream &out, std::ostream &err) {
  const std::filesystem::path folder = arguments.positional[0];
  struct stat status {};
  // stat sets errno only on failure, so a path that exists but is no directory gets ENOTDIR by
  // hand, and both cases share one message. A link to a directory passes, since stat follows it.
  const int error = ::stat(folder.c_str(), &status) != 0 ? errno : S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
  if (error != 0) {
    err << kPrefix << "mape z rezultati " << Shown(folder.string())
        << " ni mogoče odpreti: " << std::error_code(error, std::generic_category()).message() << ".\n";
    return kFailed;
  }
  if (context.uid != 0 && status.st_uid != context.uid) {
    err << kPrefix << "mapa " << Shown(folder.string()) << " ni vaša (njen lastnik je "
        << Shown(AccountName(status.st_uid))
        << "), zato bi kvizi učencev preizkus zavrnili. Preizkus naj naredi lastnik mape.\n";
    return kFailed;
  }
  ClassTest definition;
  definition.code = NewTestCode(context.random);
  definition.minutes = arguments.minutes;
  if (arguments.group) definition.extraTime = ExtraTime{*arguments.group, *arguments.factor};
  definition.gradeLimits = arguments.grades;
  definition.created = context.created;
  definition.createdBy = context.account;
  const StepError written = WriteTestDefinition(folder, definition);
  const std::string file = Shown((folder / kTestDefinitionFileName).string());
  if (written.code == std::errc::file_exists) {
    err << kPrefix << "v mapi " << Shown(folder.string()) << " že je preizkus (" << kTestDefinitionFileName
        << "). Starega najprej umaknite; novega čezenj ne zapišem.\n";
    return kFailed;
  }
  if (written) {
    err << kPrefix << "preizkusa ni mogoče zapisati v " << file << ": " << written.code.message() << ".\n";
    return kFailed;
  }
  out << "Preizkus je zapisan v " << file << ".\n";
  // Printed only after the definition was written without error, so a failed write leaves no code
  // to put on the board.
  out << "Koda za tablo: " << definition.code.Text() << "\n";
  if (definition.minutes) {
    out << "Čas reševanja: " << *definition.minutes << " min";
    if (definition.extraTime) {
      out << "; skupina " << definition.extraTime->group << " ima "
          << GeneralNumberText(definition.extraTime->factor, context.number) << "-krat toliko časa";
    }
    out << ".\n";
  }
  return kDone;
}

int Sheet(const TestArguments &arguments, const TestCommandContext &context, std::ostream &out, std::ostream &err) {
  const std::string &typed = arguments.positional[0];
  const CodeReading reading = ReadTestCode(typed);
  if (reading.problem != CodeProblem::None) {
    err << kPrefix << CodeProblemMessage(reading, typed) << "\n";
    return kBadArguments;
  }
  TestSheetInput input;
  input.code = reading.code;
  input.number = context.number;
  input.gradeLimits = arguments.grades;
  input.minutes = arguments.minutes;
  input.now = context.now;
  const bool key = arguments.command == Command::Key;
  std::string bytes;
  try {
    // The whole PDF is built in memory first, so a PdfError ends the command before the file is
    // published.
    const QuizTasks tasks = QuizOfTestCode(reading.code, context.number);
    bytes = key ? AnswerKeyBytes(tasks, input) : PaperTestBytes(tasks, input);
  } catch (const PdfError &failure) {
    err << kPrefix << "PDF-ja ni mogoče sestaviti: " << failure.code().message() << ".\n";
    return kFailed;
  }
  const std::filesystem::path file = arguments.positional[1];
  // The key holds every answer: for its owner's eyes only.
  const StepError written = PublishTestFile(file, bytes, key ? 0600 : 0644);
  if (written.code == std::errc::file_exists) {
    err << kPrefix << "datoteka " << Shown(file.string()) << " že obstaja; izberite drugo ime.\n";
    return kFailed;
  }
  if (written) {
    err << kPrefix << "datoteke " << Shown(file.string()) << " ni mogoče zapisati: " << written.code.message() << ".\n";
    return kFailed;
  }
  const std::string code = reading.code.Text();
  out << (key ? "Rešitve preizkusa " + code + " so v " : "Preizkus " + code + " za reševanje na papirju je v ")
      << Shown(file.string()) << ".\n";
  return kDone;
}

} // namespace

TestCommandContext SystemTestCommandContext(const NumberFormat &number) {
  TestCommandContext context;
  context.number = number;
  context.uid = ::geteuid();
  context.account = AccountName(context.uid);
  // One reading of the clock serves both `created` and `now`, so the two cannot differ by a
  // second.
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local);
  std::string created = text; // +0100 becomes +01:00
  // Nineteen characters of date and time and five of zone make 24, and position 22 falls between
  // the zone's hours and minutes. A text of another length is left as it is.
  if (created.size() == 24) created.insert(22, ":");
  context.created = created;
  context.now = {{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday}, local.tm_hour, local.tm_min, local.tm_sec};
  return context;
}

bool IsTestCommand(const std::vector<std::string> &arguments) {
  return !arguments.empty() &&
         (arguments.front() == "--new-test" || arguments.front() == "--key" || arguments.front() == "--paper");
}

int RunTestCommand(const std::vector<std::string> &arguments, const TestCommandContext &context, std::ostream &out,
                   std::ostream &err) {
  if (!IsTestCommand(arguments)) {
    err << kUsage;
    return kBadArguments;
  }
  const std::optional<TestArguments> parsed = ParseArguments(arguments, err);
  if (!parsed) return kBadArguments;
  return parsed->command == Command::NewTest ? NewTest(*parsed, context, out, err) : Sheet(*parsed, context, out, err);
}

} // namespace kalvero
