// SPDX-License-Identifier: MIT
#include "class_test_actions.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <ctime>

#include "class_test_definition.h"
#include "class_test_sheets.h"
#include "iso_date_time.h"
#include "pdf_document.h"
#include "prepare_tasks.h"
#include "teacher_keys.h"

namespace kalvero {
namespace {

TestActionResult Failed(TestActionOutcome outcome, std::error_code error, TestActionResult result) {
  result.outcome = outcome;
  result.error = error;
  return result;
}

} // namespace

ClassTestContext SystemClassTestContext(const NumberFormat &number) {
  ClassTestContext context;
  context.number = number;
  context.uid = ::geteuid();
  context.account = AccountName(context.uid);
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
  const int error = ::stat(request.folder.c_str(), &status) != 0 ? errno : S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
  if (error != 0)
    return Failed(TestActionOutcome::FolderUnreadable, std::error_code(error, std::generic_category()), result);
  // The pupils' quizzes trust only a definition of the folder's owner.
  if (context.uid != 0 && status.st_uid != context.uid) {
    result.owner = AccountName(status.st_uid);
    return Failed(TestActionOutcome::FolderNotOwned, {}, result);
  }
  const TeacherKey key = TeacherSigningKey(context.keyFolder);
  if (!key) {
    result.file = key.file;
    return Failed(key.broken ? TestActionOutcome::KeyBroken : TestActionOutcome::KeyUnavailable, key.error, result);
  }
  ClassTest &test = result.test;
  test.code = NewTestCode(context.random);
  test.minutes = request.minutes;
  if (request.minutes) test.extraTime = request.extraTime;
  test.gradeLimits = request.gradeLimits;
  test.created = context.created;
  test.createdBy = context.account;
  const StepError written = WriteTestDefinition(request.folder, test, &key.key);
  if (written.code == std::errc::file_exists) {
    // A test the teacher did not write is worth naming: a pupil may have put it there.
    struct stat old {};
    if (::lstat(result.file.c_str(), &old) == 0 && old.st_uid != context.uid) result.owner = AccountName(old.st_uid);
    return Failed(TestActionOutcome::TestExists, written.code, result);
  }
  if (written) return Failed(TestActionOutcome::NotWritten, written.code, result);
  return result;
}

TestActionResult WriteTestSheet(const TestSheetRequest &request, const ClassTestContext &context) {
  TestActionResult result;
  result.test = request.test;
  result.file = request.file;
  const bool key = request.sheet == TestSheet::AnswerKey;
  std::string bytes;
  try {
    const TestSheetInput input{request.test, context.number, context.now};
    const QuizTasks tasks = QuizOfTestCode(request.test.code, context.number);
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

} // namespace kalvero
