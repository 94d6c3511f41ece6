// SPDX-License-Identifier: MIT
#include "class_test_actions.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "class_test_definition.h"
#include "class_test_sheets.h"
#include "iso_date_time.h"
#include "move_aside.h"
#include "pdf_document.h"
#include "prepare_tasks.h"
#include "teacher_keys.h"
#include "visible_text.h"

namespace kalvero {
namespace {

// Carries out a teacher's work on a class test: making it, writing its answer key or paper
// version, and retiring it. WriteTestSheet and RetireClassTest first go through
// DefinitionOfOwnTest and stop at its refusal, so neither acts on a definition that this account
// did not sign, make and own. MakeClassTest has no definition to check yet and looks at the group,
// the folder and the key before it writes. Failures come back as outcomes through Failed, which
// keeps the fields filled in so far, so the caller can still name the file or the owner.
TestActionResult Failed(TestActionOutcome outcome, std::error_code error, TestActionResult result) {
  result.outcome = outcome;
  result.error = error;
  return result;
}

// Takes the half-filled OwnTest by value, so a refusal still carries the file and, once it was
// read, the definition.
OwnTest Refused(OwnTestProblem problem, OwnTest own, std::string detail = {}) {
  own.problem = problem;
  own.detail = std::move(detail);
  return own;
}

bool KnownGroup(const ClassTestContext &context, std::string_view group) {
  return context.groupExists ? context.groupExists(group) : GroupExists(group);
}

} // namespace

OwnTest DefinitionOfOwnTest(const std::filesystem::path &folder, const std::optional<TestCode> &code,
                            const ClassTestContext &context) {
  OwnTest own;
  own.file = folder / kTestDefinitionFileName;
  // Signed by this account's own key, wherever the folder is: a definition
  // anyone else wrote, even under this account's name, gives nothing.
  const TeacherKey key = TeacherSigningKey(context.keyFolder);
  if (!key) return Refused(OwnTestProblem::NoKey, own, VisibleText(key.file.string(), 200));
  DefinitionTrust trust;
  trust.keys.keys.push_back(key.key.publicKey);
  const DefinitionReading reading = ReadTestDefinition(folder, trust);
  if (reading.problem == DefinitionProblem::Missing) return Refused(OwnTestProblem::NoTest, own);
  if (reading.problem == DefinitionProblem::NotSigned || reading.problem == DefinitionProblem::UnlistedKey)
    return Refused(OwnTestProblem::NotSignedByYou, own);
  if (reading.problem != DefinitionProblem::None)
    return Refused(OwnTestProblem::Untrusted, own, DefinitionProblemMessage(reading, own.file));
  // Set before the checks below, because the messages for OtherCode and NotYours name the code of
  // the test that was found.
  own.test = reading.definition;
  if (code && reading.definition.code != *code) return Refused(OwnTestProblem::OtherCode, own);
  // Both: the name it says it was made by, and the account whose file it is.
  if (reading.definition.createdBy != context.account)
    return Refused(OwnTestProblem::NotYours, own, reading.definition.createdBy);
  if (reading.fileOwner != context.uid) return Refused(OwnTestProblem::NotYours, own, AccountName(reading.fileOwner));
  return own;
}

// own.detail holds a whole sentence for Untrusted, a file name for NoKey and an account name for
// NotYours, so each case uses it differently.
std::string OwnTestProblemMessage(const OwnTest &own, const std::filesystem::path &folder) {
  const std::string shownFolder = VisibleText(folder.string(), 200);
  const std::string code = own.test.code.Text();
  switch (own.problem) {
  case OwnTestProblem::None: return {};
  case OwnTestProblem::NoTest:
    return "V mapi " + shownFolder + " ni preizkusa (" + std::string(kTestDefinitionFileName) + ").";
  case OwnTestProblem::Untrusted: return own.detail;
  case OwnTestProblem::NotSignedByYou:
    return "Preizkus v datoteki " + VisibleText(own.file.string(), 200) +
           " ni podpisan z vašim ključem: njegove rešitve, preizkus na papirju in zaključek so le za učitelja, ki ga "
           "je naredil.";
  case OwnTestProblem::NoKey:
    return "Vašega ključa za podpis preizkusov " + own.detail +
           " ni mogoče prebrati ali narediti, zato ni mogoče preveriti, da je preizkus vaš.";
  case OwnTestProblem::OtherCode: return "Preizkus v mapi " + shownFolder + " ima kodo " + code + ".";
  case OwnTestProblem::NotYours:
    return "Preizkus " + code + " v mapi " + shownFolder + " je naredil uporabnik " + VisibleText(own.detail, 64) +
           ", ne vi: njegove rešitve, preizkus na papirju in zaključek so le za učitelja, ki ga je naredil.";
  }
  return {};
}

// The prefix is printed by its length, so it needs no closing null. Seconds are left out, so two
// tests retired in one minute share a base name; number 1 adds nothing to it, 2 adds "-2" before
// ".json".
std::string RetiredDefinitionFileName(const LocalDateTime &when, int number) {
  char name[64];
  std::snprintf(name, sizeof name, "%.*s%04d-%02d-%02dT%02d-%02d", static_cast<int>(kRetiredDefinitionPrefix.size()),
                kRetiredDefinitionPrefix.data(), when.date.year, when.date.month, when.date.day, when.hour,
                when.minute);
  return std::string(name) + (number > 1 ? "-" + std::to_string(number) : "") + ".json";
}

// random, groupExists and resultsFolder stay empty: the first two then fall back on the system,
// and the last means that no folder is set.
ClassTestContext SystemClassTestContext(const NumberFormat &number) {
  ClassTestContext context;
  context.number = number;
  context.uid = ::geteuid();
  context.account = AccountName(context.uid);
  // One clock reading feeds both created and now, so the two cannot differ by a second.
  const IsoDateTime now = LocalIsoDateTime(std::time(nullptr));
  context.created = IsoDateTimeText(now);
  context.now = {{now.year, now.month, now.day}, now.hour, now.minute, now.second};
  context.keyFolder =
      QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).toStdString();
  return context;
}

TestActionResult MakeClassTest(const NewTestRequest &request, const ClassTestContext &context) {
  TestActionResult result;
  result.file = request.folder / kTestDefinitionFileName;
  struct stat status {};
  // A group no account can be in would grant nobody the extra time.
  if (request.extraTime && !KnownGroup(context, request.extraTime->group))
    return Failed(TestActionOutcome::UnknownGroup, {}, result);
  // Reduces both failures to an errno value: stat's own, or ENOTDIR for a path that exists but is
  // no folder. stat follows a symbolic link, so a link to a folder passes.
  const int error = ::stat(request.folder.c_str(), &status) != 0 ? errno : S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
  if (error != 0)
    return Failed(TestActionOutcome::FolderUnreadable, std::error_code(error, std::generic_category()), result);
  // The pupils' quizzes trust only a definition of the folder's owner.
  if (context.uid != 0 && status.st_uid != context.uid) {
    result.owner = AccountName(status.st_uid);
    return Failed(TestActionOutcome::FolderNotOwned, {}, result);
  }
  // Asked for only after the folder has passed, since this makes the key when there is none; a
  // refused folder thus leaves no new key behind.
  const TeacherKey key = TeacherSigningKey(context.keyFolder);
  if (!key) {
    // The file to name is now the key's, not the definition's.
    result.file = key.file;
    return Failed(key.broken ? TestActionOutcome::KeyBroken : TestActionOutcome::KeyUnavailable, key.error, result);
  }
  ClassTest &test = result.test;
  test.code = NewTestCode(context.random);
  test.minutes = request.minutes;
  // Extra time needs a limit to stretch, so without minutes it is dropped.
  if (request.minutes) test.extraTime = request.extraTime;
  test.gradeLimits = request.gradeLimits;
  test.created = context.created;
  test.createdBy = context.account;
  const StepError written = WriteTestDefinition(request.folder, test, &key.key);
  if (written.code == std::errc::file_exists) {
    // A test the teacher did not write is worth naming: a pupil may have put it there.
    struct stat old {};
    // lstat looks at the entry itself, so for a symbolic link it gives the link's owner and not
    // the target's. For this account's own file owner stays empty, which tells the caller that the
    // teacher can retire the old test.
    if (::lstat(result.file.c_str(), &old) == 0 && old.st_uid != context.uid) result.owner = AccountName(old.st_uid);
    return Failed(TestActionOutcome::TestExists, written.code, result);
  }
  if (written) return Failed(TestActionOutcome::NotWritten, written.code, result);
  return result;
}

TestActionResult WriteTestSheet(const TestSheetRequest &request, const ClassTestContext &context) {
  TestActionResult result;
  result.file = request.file;
  result.own = DefinitionOfOwnTest(request.folder, request.code, context);
  if (result.own.problem != OwnTestProblem::None) return Failed(TestActionOutcome::NotOwnTest, {}, result);
  result.test = result.own.test;
  const bool key = request.sheet == TestSheet::AnswerKey;
  std::string bytes;
  // The whole sheet is built in memory first, so a PdfError leaves no half-written file.
  try {
    const TestSheetInput input{result.test, context.number, context.now};
    const QuizTasks tasks = QuizOfTestCode(result.test.code, context.number);
    bytes = key ? AnswerKeyBytes(tasks, input) : PaperTestBytes(tasks, input);
  } catch (const PdfError &failure) {
    return Failed(TestActionOutcome::SheetNotBuilt, failure.code(), result);
  }
  // The key holds every answer: for its owner's eyes only.
  const StepError written = PublishTestFile(request.file, bytes, key ? 0600 : 0644);
  if (written.code == std::errc::file_exists) return Failed(TestActionOutcome::FileExists, written.code, result);
  if (written) return Failed(TestActionOutcome::NotWritten, written.code, result);
  return result;
}

TestActionResult RetireClassTest(const std::filesystem::path &folder, const ClassTestContext &context) {
  TestActionResult result;
  // No code is asked for: retiring takes whatever test of this teacher's the folder holds.
  result.own = DefinitionOfOwnTest(folder, std::nullopt, context);
  result.file = result.own.file;
  if (result.own.problem != OwnTestProblem::None) return Failed(TestActionOutcome::NotOwnTest, {}, result);
  result.test = result.own.test;
  // A second test retired within the minute takes the next number.
  constexpr int kMostPerMinute = 100;
  // Tries the move itself instead of looking for a free name first, so a file that appears in
  // between is not overwritten. file_exists leads to the next number, and 100 taken names end in
  // FileExists.
  for (int number = 1; number <= kMostPerMinute; ++number) {
    const std::filesystem::path aside = folder / RetiredDefinitionFileName(context.now, number);
    const StepError moved = MoveWithoutReplacing(result.own.file, aside);
    if (moved.code == std::errc::file_exists) continue;
    if (moved) return Failed(TestActionOutcome::NotWritten, moved.code, result);
    result.file = aside;
    return result;
  }
  return Failed(TestActionOutcome::FileExists, std::make_error_code(std::errc::file_exists), result);
}

} // namespace kalvero
