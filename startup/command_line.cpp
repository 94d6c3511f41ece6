// SPDX-License-Identifier: MIT
#include "command_line.h"

#include <QStringList>

#include <algorithm>
#include <utility>

#include "class_test_code.h"

namespace kalvero {

namespace {

// Turns argv into a ParsedCommandLine and words the help, version and refusal texts it may carry.
// ArgumentsOf copies the arguments as bytes, and ParseCommandLine walks them once, looking each
// option up among the built-in forms before the program's own. A mistake ends the walk at once
// through Refuse, while help and version are answered only after the whole line has been
// understood. Parsing prints nothing: the result holds the text and says whether it belongs on
// standard error, and Print writes text in the local encoding.
constexpr qsizetype kWidth = 79;        // of the help text
constexpr qsizetype kOptionColumn = 26; // where the descriptions start

// What was typed, as the message shows it: an escape sequence in an
// argument must not reach the terminal.
QString Text(const std::string &bytes) { return QString::fromStdString(VisibleText(bytes, 200)); }

QString Quoted(const QString &text) { return QStringLiteral("»%1«").arg(text); }

// The words of text, each line no wider than the width less the indent.
QStringList Wrapped(const QString &text, qsizetype width) {
  QStringList lines;
  QString line;
  for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    // The 1 is the blank before the word. A word wider than the width is never split; it gets a
    // line of its own.
    if (!line.isEmpty() && line.size() + 1 + word.size() > width) {
      lines << line;
      line.clear();
    }
    if (!line.isEmpty()) line += QLatin1Char(' ');
    line += word;
  }
  if (!line.isEmpty()) lines << line;
  return lines;
}

// The description needs at least one word, since the names are written only beside its first line.
QString Entry(QString names, const QString &description) {
  const QStringList lines = Wrapped(description, kWidth - kOptionColumn);
  names = QStringLiteral("  ") + names;
  QString text;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    QString left = i == 0 ? names : QString();
    // At least one blank must part the names from the description. With the indent counted, 25
    // characters still fit beside it; 26 take a line of their own and the description starts
    // below.
    if (i == 0 && left.size() + 1 > kOptionColumn) {
      text += left + QLatin1Char('\n');
      left.clear();
    }
    text += left.leftJustified(kOptionColumn, QLatin1Char(' ')) + lines.at(i) + QLatin1Char('\n');
  }
  return text;
}

QString OptionNames(const OptionForm &option) {
  QString names;
  if (option.shortName != '\0') names = QStringLiteral("-%1, ").arg(QLatin1Char(option.shortName));
  names += QStringLiteral("--") + QString::fromLatin1(option.longName);
  if (!option.valueName.isEmpty()) names += QStringLiteral(" <%1>").arg(option.valueName);
  return names;
}

// Kept out of form.options, so a program has both without listing them. The empty value name makes
// the parser treat them as plain switches.
const OptionForm kHelp{"help", 'h', {}, QStringLiteral("Izpiše to pomoč in konča.")};
const OptionForm kVersion{"version", 'v', {}, QStringLiteral("Izpiše različico in konča.")};

QString HelpText(const CommandLineForm &form) {
  QString usage = QStringLiteral("Uporaba: %1 [možnosti]").arg(form.program);
  if (!form.argumentName.isEmpty())
    usage += QString::fromUtf8(form.severalArguments ? " [%1 …]" : " [%1]").arg(form.argumentName);
  QString text = usage + QLatin1Char('\n') + Wrapped(form.summary, kWidth).join(QLatin1Char('\n')) +
                 QStringLiteral("\n\nMožnosti:\n");
  text += Entry(OptionNames(kHelp), kHelp.description);
  text += Entry(OptionNames(kVersion), kVersion.description);
  for (const OptionForm &option : form.options) text += Entry(OptionNames(option), option.description);
  if (!form.argumentName.isEmpty())
    text += QStringLiteral("\nArgumenti:\n") + Entry(form.argumentName, form.argumentDescription);
  // Not passed through Wrapped, so its own line breaks stay, and it must bring the last one too.
  if (!form.epilogue.isEmpty()) text += QLatin1Char('\n') + form.epilogue;
  return text;
}

// The stream follows from the status: an answer that was asked for goes to standard output,
// anything else to standard error.
ParsedCommandLine Stop(ExitStatus status, QString output) {
  ParsedCommandLine line;
  line.run = false;
  line.exitStatus = status;
  line.toStderr = status != ExitStatus::Ok;
  line.output = std::move(output);
  return line;
}

// Both values go into one arg call, which fills the places in a single pass, so a typed "%1"
// inside the reason is left as it is.
ParsedCommandLine Refuse(const CommandLineForm &form, const QString &reason) {
  return Stop(ExitStatus::Usage, QStringLiteral("%1: %2\nPomoč: %1 --help\n").arg(form.program, reason));
}

// The built-in forms come first, so an option of the same name in the form is never reached. The
// pointer may lead into form.options and is valid only as long as that vector is unchanged.
const OptionForm *FindLong(const CommandLineForm &form, const std::string &name) {
  for (const OptionForm *option : {&kHelp, &kVersion})
    if (option->longName == name) return option;
  const auto found = std::find_if(form.options.begin(), form.options.end(),
                                  [&name](const OptionForm &option) { return option.longName == name; });
  return found == form.options.end() ? nullptr : &*found;
}

// Options without a short name hold '\0', which no argument copied from argv can contain, so they
// never match here.
const OptionForm *FindShort(const CommandLineForm &form, char name) {
  for (const OptionForm *option : {&kHelp, &kVersion})
    if (option->shortName == name) return option;
  const auto found = std::find_if(form.options.begin(), form.options.end(),
                                  [name](const OptionForm &option) { return option.shortName == name; });
  return found == form.options.end() ? nullptr : &*found;
}

} // namespace

bool ParsedCommandLine::isSet(const std::string &longName) const {
  return std::any_of(values.begin(), values.end(), [&longName](const auto &entry) { return entry.first == longName; });
}

std::optional<std::string> ParsedCommandLine::value(const std::string &longName) const {
  std::optional<std::string> last;
  // Runs to the end instead of stopping at the first match: after "--x=1 --x=2" the value is 2.
  for (const auto &[name, value] : values)
    if (name == longName) last = value;
  return last;
}

std::vector<std::string> ArgumentsOf(int argc, char *argv[]) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return arguments;
}

ParsedCommandLine ParseCommandLine(const CommandLineForm &form, const std::vector<std::string> &arguments) {
  ParsedCommandLine line;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string &argument = arguments[i];
    // An empty argument and a lone "-" are too short to be options and count as plain arguments.
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      if (form.argumentName.isEmpty() || (!line.arguments.empty() && !form.severalArguments))
        return Refuse(form, QStringLiteral("odvečen argument %1").arg(Quoted(Text(argument))));
      line.arguments.push_back(argument);
      continue;
    }
    // Only the first "--" gets here; a later one is caught by the test above and kept as an
    // argument.
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    // --name, --name=value, --name value, -h; a single dash never starts a
    // long name, so Qt's -platform or -style is refused whole.
    const bool isLong = argument.compare(0, 2, "--") == 0;
    // Only the first '=' of a long option splits it: "--x=a=b" gives the name x and the value
    // "a=b". For a short option npos makes the next line keep the whole argument.
    const std::size_t equals = isLong ? argument.find('=') : std::string::npos;
    const std::string written = argument.substr(0, equals);
    const OptionForm *option = nullptr;
    if (isLong)
      option = FindLong(form, written.substr(2));
    else if (argument.size() == 2)
      option = FindShort(form, argument[1]);
    // A short option with anything attached, such as "-hv", was not looked up at all and is
    // refused here too.
    if (option == nullptr) return Refuse(form, QStringLiteral("neznana možnost %1").arg(Quoted(Text(written))));
    const QString shown = Quoted(QStringLiteral("--") + QString::fromLatin1(option->longName));
    if (option->valueName.isEmpty()) {
      // Tests for the sign and not for text after it, so "--help=" is refused as well.
      if (equals != std::string::npos)
        return Refuse(form, QStringLiteral("možnost %1 ne sprejme vrednosti").arg(shown));
      // The empty string is only a placeholder that lets isSet find the option.
      line.values.emplace_back(option->longName, std::string());
      continue;
    }
    std::string value;
    if (equals != std::string::npos) {
      value = argument.substr(equals + 1);
    } else if (i + 1 < arguments.size()) {
      // The next argument is taken whatever it looks like, even "--" or "--help", and the
      // increment keeps the loop from reading it again.
      value = arguments[++i];
    } else {
      return Refuse(form, QStringLiteral("možnosti %1 manjka vrednost <%2>").arg(shown, option->valueName));
    }
    // Catches both "--x=" and an empty argument after "--x".
    if (value.empty()) return Refuse(form, QStringLiteral("vrednost možnosti %1 je prazna").arg(shown));
    line.values.emplace_back(option->longName, std::move(value));
  }
  // Checked after the loop, so a mistake anywhere on the line wins over --help, and --help wins
  // over --version whatever their order.
  if (line.isSet(kHelp.longName)) return Stop(ExitStatus::Ok, HelpText(form));
  if (line.isSet(kVersion.longName))
    return Stop(ExitStatus::Ok, QStringLiteral("%1 %2\n").arg(form.program, form.version));
  return line;
}

void Print(std::FILE *stream, const QString &text) {
  const QByteArray bytes = text.toLocal8Bit();
  std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
  // Without the flush the text could wait in the stream's buffer while the program goes on.
  std::fflush(stream);
}

void PrintLine(std::FILE *stream, const QString &program, const QString &text) {
  Print(stream, QStringLiteral("%1: %2\n").arg(program, text));
}

} // namespace kalvero
