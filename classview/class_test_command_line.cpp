// SPDX-License-Identifier: MIT
#include "class_test_command_line.h"

#include <array>
#include <string_view>

#include "class_test_code.h"
#include "class_test_definition.h"
#include "teacher_keys.h"

namespace kalvero {
namespace {

// Turns the test options of the command line into actions on class tests and says how they went.
// AsksForTestCommand tells whether a line belongs here; RunTestCommand then refuses combinations
// that do not fit, picks one command and, for a new test, has TermsOf read the terms before
// NewTest runs. The commands leave the work to MakeClassTest, WriteTestSheet, RetireClassTest or
// TeacherSigningKey and turn the outcome into a Slovenian message and an exit status. Success goes
// to out and refusals to err, so whoever captures out gets no error text.
constexpr std::string_view kPrefix = "kalvero-razred: ";
constexpr std::string_view kUsage =
    "Uporaba: kalvero-razred --new-test [--minutes N] [--extra-time-group SKUPINA --extra-time-factor F]\n"
    "                        [--grades 45,64,78,90] MAPA\n"
    "         kalvero-razred --key KODA DATOTEKA.pdf [--results-dir MAPA]\n"
    "         kalvero-razred --paper KODA DATOTEKA.pdf [--results-dir MAPA]\n"
    "         kalvero-razred --retire-test MAPA\n"
    "         kalvero-razred --teacher-key\n";

// RunTestCommand accepts one of these per line. A new command has to be listed here as well, or
// AsksForTestCommand does not see it.
constexpr std::array<const char *, 5> kCommands = {"new-test", "key", "paper", "retire-test", "teacher-key"};
// Options that are no command by themselves. They still bring the line here, so that --minutes
// alone gets a refusal and does not pass for a request to show the overview.
constexpr std::array<const char *, 5> kTestOptions = {"minutes", "grades", "extra-time-group", "extra-time-factor",
                                                      "results-dir"};
// Listed only to be refused: they belong to the overview and cannot be joined with a test command.
constexpr std::array<const char *, 4> kOverviewOptions = {"csv", "questions-csv", "xlsx", "tree"};

// Paths, option values and account names come from outside, so they go through this before they
// are put into a message.
std::string Shown(std::string_view text) { return VisibleText(text, 200); }

// Returns the status so that a caller can refuse in one statement; TermsOf ignores it and returns
// nullopt instead.
ExitStatus Refuse(std::ostream &err, const std::string &message) {
  err << kPrefix << message << "\n";
  return ExitStatus::Usage;
}

// One form for every numeric option, its expectation from the rule that reads it.
std::string NumberRefusal(const std::string &option, const std::string &written, const NumberRule &rule) {
  return option + " mora biti " + ExpectedNumberText(rule) + ", ne »" + Shown(written) + "«.";
}

ExitStatus Usage(std::ostream &err) {
  err << kUsage;
  return ExitStatus::Usage;
}

// The terms the options give; a refusal already said where they cannot be used.
struct Terms {
  std::optional<int> minutes;
  std::optional<ExtraTime> extraTime;
  GradeLimits gradeLimits;
};

// Reads the options in order and stops at the first that cannot be used, after writing the reason
// to err, so the caller only has to return. An option that is not given leaves its field at the
// default: no limit, no extra time, a default GradeLimits.
std::optional<Terms> TermsOf(const ParsedCommandLine &line, std::ostream &err) {
  Terms terms;
  if (const auto minutes = line.value("minutes")) {
    terms.minutes = ParseTestMinutes(*minutes);
    if (!terms.minutes) {
      Refuse(err, NumberRefusal("--minutes", *minutes, kTestMinutesRule));
      return std::nullopt;
    }
  }
  if (const auto grades = line.value("grades")) {
    const std::optional<GradeLimits> limits = ParseGradeLimits(*grades);
    if (!limits) {
      Refuse(err, "--grades potrebuje štiri naraščajoča cela števila od 0 do 100, ločena z vejicami (na primer " +
                      GradeLimitsText() + "), ne »" + Shown(*grades) + "«.");
      return std::nullopt;
    }
    terms.gradeLimits = *limits;
  }
  const auto group = line.value("extra-time-group");
  const auto factorText = line.value("extra-time-factor");
  // Checks the form of the name alone; whether the system has such a group is found out in
  // MakeClassTest.
  if (group && !IsValidGroupName(*group)) {
    Refuse(err, "--extra-time-group mora biti ime skupine, ne »" + Shown(*group) + "«.");
    return std::nullopt;
  }
  std::optional<double> factor;
  if (factorText) {
    factor = ParseExtraTimeFactor(*factorText);
    if (!factor) {
      Refuse(err, NumberRefusal("--extra-time-factor", *factorText, kExtraTimeFactorRule));
      return std::nullopt;
    }
  }
  // Compared after both were read, so a bad value is named before a missing partner. A group
  // without a factor does not say how much time to give, and a factor without a group not to whom.
  if (group.has_value() != factor.has_value()) {
    Refuse(err, "--extra-time-group in --extra-time-factor gresta skupaj.");
    return std::nullopt;
  }
  // The factor multiplies the limit: with 40 minutes and 1.5 the group gets 60, without minutes
  // there is nothing to multiply.
  if (group && !terms.minutes) {
    Refuse(err, "dodatni čas potrebuje časovno omejitev (--minutes).");
    return std::nullopt;
  }
  if (group) terms.extraTime = ExtraTime{*group, *factor};
  return terms;
}

// An empty argument counts as none, so a script's unset variable cannot turn into an empty path.
bool OneArgument(const ParsedCommandLine &line) {
  return line.arguments.size() == 1 && !line.arguments.front().empty();
}

// The two wordings follow the key's error: with one, the file could not be read or made; without
// one, it holds no key, and the teacher has to move it away before a new key is made.
void KeyProblem(const std::filesystem::path &file, const std::error_code &error, std::ostream &err) {
  err << kPrefix << "vašega ključa za podpis preizkusov " << Shown(file.string());
  if (error)
    err << " ni mogoče prebrati ali narediti: " << error.message() << ".\n";
  else
    err << " ni mogoče prebrati: datoteka ne drži ključa. Umaknite jo; program naredi nov ključ.\n";
}

// The public key of this teacher, for the admin's list; the pair is made
// first when there is none.
ExitStatus TeacherKeyCommand(const ParsedCommandLine &line, const ClassTestContext &context, std::ostream &out,
                             std::ostream &err) {
  if (!line.arguments.empty()) return Usage(err);
  // Makes the pair on first use, so this command may write to the key folder although it seems
  // only to print.
  const TeacherKey key = TeacherSigningKey(context.keyFolder);
  if (!key) {
    KeyProblem(key.file, key.error, err);
    return ExitStatus::Failed;
  }
  out << PublicKeyText(key.key.publicKey) << "\n";
  return ExitStatus::Ok;
}

ExitStatus NewTest(const ParsedCommandLine &line, const Terms &terms, const ClassTestContext &context,
                   std::ostream &out, std::ostream &err) {
  if (!OneArgument(line)) return Usage(err);
  const NewTestRequest request{line.arguments.front(), terms.minutes, terms.extraTime, terms.gradeLimits};
  const TestActionResult made = MakeClassTest(request, context);
  const std::string folder = Shown(request.folder.string());
  switch (made.outcome) {
  case TestActionOutcome::Done: break;
  case TestActionOutcome::FolderUnreadable:
    err << kPrefix << "mape z rezultati " << folder << " ni mogoče odpreti: " << made.error.message() << ".\n";
    return ExitStatus::Failed;
  case TestActionOutcome::FolderNotOwned:
    err << kPrefix << "mapa " << folder << " ni vaša (njen lastnik je " << Shown(made.owner)
        << "), zato bi kvizi učencev preizkus zavrnili. Preizkus naj naredi lastnik mape.\n";
    return ExitStatus::Failed;
  // An empty owner means the old test is in this account's own file, so --retire-test is offered;
  // otherwise the message names who wrote it.
  case TestActionOutcome::TestExists:
    err << kPrefix << "v mapi " << folder << " že je preizkus (" << kTestDefinitionFileName;
    // Another's file is not a test this teacher can retire, only move away.
    if (!made.owner.empty())
      err << ", zapisal ga je uporabnik " << Shown(made.owner) << ", ne vi). Starega najprej umaknite";
    else
      err << "). Starega najprej zaključite (--retire-test)";
    err << "; novega čezenj ne zapišem.\n";
    return ExitStatus::Failed;
  // A wrong group name is a mistake on the command line, so this ends with Usage where the other
  // refusals in this switch end with Failed. The outcome arises only when extraTime is set, so
  // reading its group here is valid.
  case TestActionOutcome::UnknownGroup:
    err << kPrefix << "skupine »" << Shown(request.extraTime->group)
        << "« v tem sistemu ni; --extra-time-group mora biti obstoječa skupina Unix.\n";
    return ExitStatus::Usage;
  case TestActionOutcome::KeyUnavailable:
  case TestActionOutcome::KeyBroken: KeyProblem(made.file, made.error, err); return ExitStatus::Failed;
  default:
    err << kPrefix << "preizkusa ni mogoče zapisati v " << Shown(made.file.string()) << ": " << made.error.message()
        << ".\n";
    return ExitStatus::Failed;
  }
  out << "Preizkus je zapisan v " << Shown(made.file.string()) << ".\n";
  out << "Koda za tablo: " << made.test.code.Text() << "\n";
  // Extra time is printed inside the limit's branch, as it does not exist without minutes. The
  // factor is written in the teacher's number format, so 1.5 reads 1,5 where the separator is a
  // comma.
  if (made.test.minutes) {
    out << "Čas reševanja: " << *made.test.minutes << " min";
    if (made.test.extraTime) {
      out << "; skupina " << made.test.extraTime->group << " ima "
          << GeneralNumberText(made.test.extraTime->factor, context.number) << "-krat toliko časa";
    }
    out << ".\n";
  }
  return ExitStatus::Ok;
}

// Shared by the sheets and by retiring; sheet adds the hint about codes, which would make no sense
// for --retire-test since it takes none.
ExitStatus NotOwnTest(const TestActionResult &result, const std::filesystem::path &folder, bool sheet,
                      std::ostream &err) {
  err << kPrefix << OwnTestProblemMessage(result.own, folder);
  // Anyone may know a code: it alone gives nothing.
  if (sheet && (result.own.problem == OwnTestProblem::NoTest || result.own.problem == OwnTestProblem::OtherCode))
    err << " Rešitve in preizkus na papirju dobite le za preizkus, ki ste ga naredili v tej mapi; koda sama jih ne "
           "da.";
  err << "\n";
  return ExitStatus::Failed;
}

ExitStatus Sheet(TestSheet sheet, const std::string &typed, const ParsedCommandLine &line,
                 const ClassTestContext &context, std::ostream &out, std::ostream &err) {
  if (!OneArgument(line)) return Usage(err);
  const CodeReading reading = ReadTestCode(typed);
  // The code is read before the folder is looked at, so a mistyped one is reported as such and not
  // as a missing or different test.
  if (reading.problem != CodeProblem::None) return Refuse(err, CodeProblemMessage(reading, typed));
  TestSheetRequest request;
  request.sheet = sheet;
  request.code = reading.code;
  request.file = line.arguments.front();
  // The test's own definition, from the folder named or else the settings' one.
  const std::optional<std::string> named = line.value("results-dir");
  // An empty --results-dir does not fall back on the settings; it is refused below like a missing
  // folder.
  request.folder = named ? std::filesystem::path(*named) : context.resultsFolder;
  if (request.folder.empty()) {
    err << kPrefix
        << "mapa z rezultati ni podana: rešitve in preizkus na papirju nastanejo le iz preizkusa v mapi z rezultati "
           "(--results-dir MAPA ali nastavitev results/folder), koda sama jih ne da.\n";
    return ExitStatus::Failed;
  }
  const TestActionResult written = WriteTestSheet(request, context);
  const std::string file = Shown(request.file.string());
  switch (written.outcome) {
  case TestActionOutcome::Done: break;
  case TestActionOutcome::NotOwnTest: return NotOwnTest(written, request.folder, true, err);
  case TestActionOutcome::SheetNotBuilt:
    err << kPrefix << "PDF-ja ni mogoče sestaviti: " << written.error.message() << ".\n";
    return ExitStatus::Failed;
  case TestActionOutcome::FileExists:
    err << kPrefix << "datoteka " << file << " že obstaja; izberite drugo ime.\n";
    return ExitStatus::Failed;
  default:
    err << kPrefix << "datoteke " << file << " ni mogoče zapisati: " << written.error.message() << ".\n";
    return ExitStatus::Failed;
  }
  const std::string code = reading.code.Text();
  out << (sheet == TestSheet::AnswerKey ? "Rešitve preizkusa " + code + " so v "
                                        : "Preizkus " + code + " za reševanje na papirju je v ")
      << file << ".\n";
  return ExitStatus::Ok;
}

ExitStatus RetireTest(const ParsedCommandLine &line, const ClassTestContext &context, std::ostream &out,
                      std::ostream &err) {
  if (!OneArgument(line)) return Usage(err);
  // The folder has to be typed: unlike the sheets, retiring does not fall back on the settings'
  // folder, so no test is closed by default.
  const std::filesystem::path folder = line.arguments.front();
  const TestActionResult retired = RetireClassTest(folder, context);
  switch (retired.outcome) {
  case TestActionOutcome::Done: break;
  case TestActionOutcome::NotOwnTest: return NotOwnTest(retired, folder, false, err);
  default:
    err << kPrefix << "preizkusa v mapi " << Shown(folder.string())
        << " ni mogoče zaključiti: " << retired.error.message() << ".\n";
    return ExitStatus::Failed;
  }
  out << "Preizkus " << retired.test.code.Text() << " je zaključen: kvizi ga ne vzamejo več, njegova datoteka je zdaj "
      << Shown(retired.file.string()) << ".\nV mapi lahko naredite nov preizkus.\n";
  return ExitStatus::Ok;
}

} // namespace

// Describes the options of the whole program, the overview's as well as the test commands'. The
// names must match the strings in the arrays above and in the isSet and value lookups, which the
// compiler cannot check.
CommandLineForm ClassViewCommandLineForm(const QString &version) {
  CommandLineForm form;
  form.program = QStringLiteral("kalvero-razred");
  form.version = version;
  form.summary = QStringLiteral("Pregled rezultatov razreda iz mape, v katero kviz Kalvero shranjuje rezultate.");
  // An entry with an empty third field is a plain switch; with a name there, such as "N", the
  // option takes a value. So --new-test and --retire-test get their folder as the argument, while
  // --key and --paper take the code and leave the argument for the PDF.
  form.options = {
      {"csv", '\0', {}, QStringLiteral("Izpiše preglednico CSV na standardni izhod, brez okna.")},
      {"questions-csv",
       '\0',
       {},
       QStringLiteral("Izpiše preglednico po nalogah kot CSV na standardni izhod, brez okna.")},
      {"tree", '\0', {}, QStringLiteral("Prebere tudi vse podmape (šolsko leto z mapo za vsak razred ali preizkus).")},
      {"xlsx", '\0', QStringLiteral("datoteka"), QStringLiteral("Shrani preglednico XLSX v novo datoteko, brez okna.")},
      {"new-test", '\0', {}, QStringLiteral("Naredi nov preizkus z novo kodo v mapi z rezultati (mapa je obvezna).")},
      {"minutes", '\0', QStringLiteral("N"), QStringLiteral("Časovna omejitev preizkusa v minutah.")},
      {"extra-time-group", '\0', QStringLiteral("skupina"),
       QStringLiteral("Skupina Unix, katere člani dobijo več časa.")},
      {"extra-time-factor", '\0', QStringLiteral("F"), QStringLiteral("Kolikokrat več časa dobijo (npr. 1,5 ali 2).")},
      {"grades", '\0', QStringLiteral("meje"),
       QStringLiteral("Meje ocen 2 do 5 v odstotkih, privzeto %1.").arg(QString::fromStdString(GradeLimitsText()))},
      {"key", '\0', QStringLiteral("koda"),
       QStringLiteral("Shrani rešitve vašega preizkusa s to kodo iz mape z rezultati v datoteko PDF (argument je "
                      "datoteka).")},
      {"paper", '\0', QStringLiteral("koda"),
       QStringLiteral("Shrani vaš preizkus s to kodo iz mape z rezultati za reševanje na papirju v datoteko PDF "
                      "(argument je datoteka).")},
      {"results-dir", '\0', QStringLiteral("mapa"),
       QStringLiteral("Mapa z rezultati s preizkusom za --key in --paper (privzeto iz nastavitve results/folder).")},
      {"retire-test",
       '\0',
       {},
       QStringLiteral("Zaključi vaš preizkus v mapi z rezultati: njegova datoteka dobi ime z datumom (mapa je "
                      "obvezna).")},
      {"teacher-key",
       '\0',
       {},
       QStringLiteral("Izpiše vaš javni ključ, s katerim so podpisani vaši preizkusi, za skrbnikov seznam %1 "
                      "(ključ naredi, če ga še ni).")
           .arg(QLatin1String(kTrustedKeysFile))},
  };
  form.argumentName = QStringLiteral("mapa");
  form.severalArguments = true;
  form.argumentDescription =
      QStringLiteral("Mapa z rezultati (privzeto iz nastavitve results/folder); več map se prebere kot ena.");
  form.epilogue = QStringLiteral("Nastavitev results/folder se bere iz ~/.config/Kalvero/Kalvero.conf, nato iz\n"
                                 "/etc/xdg/Kalvero/Kalvero.conf. Več pove man kalvero-razred.\n");
  return form;
}

// Also true for lines that RunTestCommand will refuse, which is how the teacher gets to see the
// reason.
bool AsksForTestCommand(const ParsedCommandLine &line) {
  for (const char *option : kCommands)
    if (line.isSet(option)) return true;
  for (const char *option : kTestOptions)
    if (line.isSet(option)) return true;
  return false;
}

ExitStatus RunTestCommand(const ParsedCommandLine &line, const ClassTestContext &context, std::ostream &out,
                          std::ostream &err) {
  // Counts the commands instead of stopping at the first, because two of them, such as --key with
  // --paper, must be refused and not served by precedence.
  int commands = 0;
  for (const char *option : kCommands) commands += line.isSet(option) ? 1 : 0;
  // Without a command, some other test option brought the line here: --results-dir has its own
  // message, and what remains is a term of a new test.
  if (commands == 0 && line.isSet("results-dir")) return Refuse(err, "--results-dir velja le z --key ali --paper.");
  if (commands == 0) return Refuse(err, "--minutes, --grades in --extra-time-* veljajo le z --new-test.");
  if (commands > 1) return Usage(err);
  for (const char *option : kOverviewOptions)
    if (line.isSet(option))
      return Refuse(err, "--" + std::string(option) +
                             " ne gre skupaj z --new-test, --key, --paper, --retire-test ali --teacher-key.");
  if (line.isSet("teacher-key")) {
    if (line.isSet("minutes") || line.isSet("grades"))
      return Refuse(err, "--minutes in --grades ne gresta skupaj s --teacher-key.");
    if (line.isSet("results-dir")) return Refuse(err, "--results-dir velja le z --key ali --paper.");
    return TeacherKeyCommand(line, context, out, err);
  }
  const bool sheet = line.isSet("key") || line.isSet("paper");
  // A term would have no effect on these commands, and the teacher might think the sheet had been
  // made with it.
  if (!line.isSet("new-test")) {
    // The key and the paper version print the test's own limit and grade limits.
    for (const char *option : {"minutes", "grades", "extra-time-group", "extra-time-factor"})
      if (line.isSet(option))
        return Refuse(err, "--" + std::string(option) +
                               " velja le z --new-test; rešitve in preizkus na papirju vzamejo čas in meje ocen iz "
                               "preizkusa v mapi z rezultati.");
  }
  // --new-test and --retire-test take their folder as the argument, so a second one could
  // contradict it.
  if (!sheet && line.isSet("results-dir")) return Refuse(err, "--results-dir velja le z --key ali --paper.");
  if (line.isSet("retire-test")) return RetireTest(line, context, out, err);
  if (sheet) {
    const bool key = line.isSet("key");
    // The value exists, since sheet is true and key chooses the option that is set.
    return Sheet(key ? TestSheet::AnswerKey : TestSheet::PaperVersion, *line.value(key ? "key" : "paper"), line,
                 context, out, err);
  }
  // What is left is --new-test: exactly one command was counted, and the others have returned by
  // now.
  const std::optional<Terms> terms = TermsOf(line, err);
  // TermsOf has already written the reason.
  if (!terms) return ExitStatus::Usage;
  return NewTest(line, *terms, context, out, err);
}

} // namespace kalvero
