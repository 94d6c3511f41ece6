// SPDX-License-Identifier: MIT
// The result file's format, key by key: the keys the writer puts in each
// object, a file without each required key refused by both readers for
// the same reason, and values just out of range refused, just in range
// read, by both. The keys are written out here, never taken from the code.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "quiz_result.h"
#include "sample_result.h"

namespace kalvero::results {
namespace {

// Checks a quiz result as JSON from both sides: what the writer emits, and what the Qt reader, the
// fast reader and the combined parser make of edited files. Sample results are written and parsed
// back to a JSON object, whose key lists are compared directly, or in which one path is changed
// before it is serialised again for the readers. The table-driven tests share these helpers, so a
// new rule usually means a new row. The last two tests leave JSON aside and convert between a
// sitting, its record and a class test.
QJsonObject Written(const QuizResult &result) { return QJsonDocument::fromJson(ResultJson(result)).object(); }

// QJsonObject::keys() comes back sorted, whatever order the writer used. Expected lists must
// therefore be alphabetical, with "elapsed" before "elapsedSeconds", and the comparison says
// nothing about the order of keys in the file.
std::vector<std::string> Keys(const QJsonObject &object) {
  std::vector<std::string> keys;
  for (const QString &key : object.keys()) keys.push_back(key.toStdString());
  return keys;
}

TEST(ResultFormat, EachObjectHasExactlyTheseKeys) {
  QuizResult v1 = testing::SampleResult();
  // With version 1 the writer must leave out "finishNumber", "numberFormat" and "runId" at the
  // root, and "given", "givenUnit", "askedUnits" and "correctValues" in a slot. The lists for
  // version 1 below hold it to that.
  v1.formatVersion = 1;
  QuizResult bareCode = testing::SampleResultWithTest();
  // Zero minutes and an empty creation time are what the writer turns into absent keys.
  // "limitSeconds" stays in the file even without a limit, so only "minutes" and
  // "definitionCreated" drop out of the last list below.
  bareCode.test->minutes = 0;
  bareCode.test->definitionCreated.clear();
  const QJsonObject plain = Written(testing::SampleResult());
  const QJsonObject withTest = Written(testing::SampleResultWithTest());
  const QJsonObject old = Written(v1);
  // One object and its whole key list. Equality of the two vectors fails on an extra key as well
  // as on a missing one, so a key added to the writer has to be added here too.
  struct Case {
    const char *what;
    QJsonObject object;
    std::vector<std::string> keys;
  };
  const Case cases[] = {
      {"the root",
       plain,
       {"elapsed", "elapsedSeconds", "finishNumber", "finished", "format", "formatVersion", "name", "numberFormat",
        "programVersion", "runId", "slots", "started", "totals"}},
      {"the root of a test's result",
       withTest,
       {"elapsed", "elapsedSeconds", "finishNumber", "finished", "format", "formatVersion", "name", "numberFormat",
        "programVersion", "runId", "slots", "started", "test", "totals"}},
      {"the root of version 1",
       old,
       {"elapsed", "elapsedSeconds", "finished", "format", "formatVersion", "name", "programVersion", "slots",
        "started", "totals"}},
      {"the number format", plain["numberFormat"].toObject(), {"decimalSeparator", "thousandsSeparator"}},
      {"a slot",
       plain["slots"][0].toObject(),
       {"askedUnits", "correctAnswer", "correctValues", "given", "givenUnit", "points", "question", "right", "slot",
        "typed"}},
      {"the split slot",
       plain["slots"][11].toObject(),
       {"askedUnits", "correctAnswer", "correctValues", "given", "givenUnit", "points", "question", "right", "slot",
        "typed"}},
      {"a slot of version 1",
       old["slots"][0].toObject(),
       {"correctAnswer", "points", "question", "right", "slot", "typed"}},
      {"the totals",
       plain["totals"].toObject(),
       {"correct", "grade", "percent", "percentText", "points", "pointsText", "wrong"}},
      {"the test",
       withTest["test"].toObject(),
       {"code", "definitionCreated", "extraTimeGranted", "gradeLimits", "handedInByLimit", "limitSeconds", "minutes"}},
      {"a test of a bare code, no limit",
       Written(bareCode)["test"].toObject(),
       {"code", "extraTimeGranted", "gradeLimits", "handedInByLimit", "limitSeconds"}},
  };
  // `what` goes into the failure message, since each case fails at this same line.
  for (const Case &c : cases) EXPECT_EQ(Keys(c.object), c.keys) << c.what;
  // An index past the end of a JSON array reads as an empty object, so a short array would already
  // fail the list for slots[11]. The size also catches a thirteenth slot.
  EXPECT_EQ(plain["slots"].toArray().size(), 12);
}

// `path` ("totals.grade", "slots[11].points") in `object` set to `value`,
// or taken away when there is none.
void Edit(QJsonObject &object, QStringView path, const std::optional<QJsonValue> &value) {
  // Only the first dot splits the path; the rest goes to the recursive call. For
  // "slots[11].points" the head is "slots[11]" and "points" is left for the next level.
  const qsizetype dot = path.indexOf('.');
  const QStringView head = dot < 0 ? path : path.left(dot);
  // Searched in the head alone, so a bracket further down the path is handled by the level it
  // belongs to.
  const qsizetype bracket = head.indexOf('[');
  const QString key = (bracket < 0 ? head : head.left(bracket)).toString();
  if (bracket < 0 && dot < 0) {
    // No value removes the key, which differs from a JSON null: that is a value and is stored as
    // one.
    if (value)
      object[key] = *value;
    else
      object.remove(key);
  } else if (bracket < 0) {
    // toObject() returns a copy, so the edited inner object has to be stored back under its key or
    // the change is lost. The array branch does the same twice, for the element and then for the
    // array.
    QJsonObject inner = object[key].toObject();
    Edit(inner, path.mid(dot + 1), value);
    object[key] = inner;
  } else {
    // The length leaves out the key, and both brackets. In "slots[11]" the bracket is at 5 and the
    // size is 9, so 9 - 5 - 2 = 2 characters are taken from position 6, giving 11.
    const qsizetype index = head.mid(bracket + 1, head.size() - bracket - 2).toInt();
    QJsonArray array = object[key].toArray();
    if (dot < 0) {
      // A path that ends in an index replaces the whole element, as "slots[2]" does with 5. It
      // needs a value; taking an element away is not provided for, and the index must lie within
      // the array.
      array[index] = *value;
    } else {
      QJsonObject inner = array[index].toObject();
      Edit(inner, path.mid(dot + 1), value);
      array[index] = inner;
    }
    object[key] = array;
  }
}

// A JSON document in Qt holds an object or an array, so a bare value such as 7 or "null" is
// wrapped in brackets and taken out again. Text that is not JSON yields an Undefined value instead
// of an error, so a typo in a table row does not announce itself here.
QJsonValue JsonValue(const char *text) { return QJsonDocument::fromJson(QByteArray("[") + text + "]").array().at(0); }

// The sample with a test, with `path` changed (`json`) or taken away (nullptr).
QByteArray Changed(const char *path, const char *json) {
  // Starts from a fresh sample each time, so edits never add up from one case to the next. The
  // sample needs a test for the "test." paths to have something to change.
  QJsonObject root = Written(testing::SampleResultWithTest());
  // nullptr and the text "null" are different requests: the first removes the key, the second sets
  // it to JSON null, as the case for slots[4].givenUnit does.
  Edit(root, QString::fromLatin1(path), json ? std::optional(JsonValue(json)) : std::nullopt);
  return QJsonDocument(root).toJson();
}

// Refused by the Qt reader for `reason`, by the fast one at all, and for the
// same reason by the two together.
void ExpectRefused(const QByteArray &bytes, const std::string &reason) {
  const auto qt = ParseQuizResultWithQt(bytes);
  // ASSERT leaves only this helper, not the calling test, so a loop over cases goes on to its next
  // path. It also guards the std::get below, which would throw on the other alternative.
  ASSERT_TRUE(std::holds_alternative<ParseFailure>(qt));
  EXPECT_EQ(std::get<ParseFailure>(qt).reason, reason);
  // The fast reader returns an optional with no reason in it, so only its refusal can be checked.
  // The view borrows the bytes and passes the length explicitly.
  EXPECT_FALSE(ParseQuizResultFast(std::string_view(bytes.constData(), bytes.size())).has_value());
  const auto both = ParseQuizResult(bytes);
  ASSERT_TRUE(std::holds_alternative<ParseFailure>(both));
  EXPECT_EQ(std::get<ParseFailure>(both).reason, reason);
}

// Read by both into the same result.
void ExpectRead(const QByteArray &bytes) {
  const auto qt = ParseQuizResultWithQt(bytes);
  // The streamed reason is evaluated only when the assertion fails, which is when the variant does
  // hold a ParseFailure.
  ASSERT_TRUE(std::holds_alternative<QuizResult>(qt)) << std::get<ParseFailure>(qt).reason;
  const auto fast = ParseQuizResultFast(std::string_view(bytes.constData(), bytes.size()));
  ASSERT_TRUE(fast.has_value());
  // Compares whole results, so any field the two readers take differently shows up, not just the
  // edited one.
  EXPECT_EQ(*fast, std::get<QuizResult>(qt));
}

// Each path is removed alone from an otherwise complete file, so the reason must name exactly that
// path. slots[11] is listed beside slots[0] because the split slot's answers have a different
// shape. The "test." keys are required only once there is a test: "test" itself may go, and so may
// its minutes and creation time.
TEST(ResultFormat, AFileWithoutARequiredKeyIsRefusedByBothReadersAlike) {
  const char *const required[] = {"formatVersion",
                                  "programVersion",
                                  "name",
                                  "started",
                                  "finished",
                                  "elapsed",
                                  "elapsedSeconds",
                                  "runId",
                                  "finishNumber",
                                  "numberFormat",
                                  "numberFormat.decimalSeparator",
                                  "numberFormat.thousandsSeparator",
                                  "slots",
                                  "slots[0].slot",
                                  "slots[0].question",
                                  "slots[0].correctAnswer",
                                  "slots[0].typed",
                                  "slots[0].right",
                                  "slots[0].points",
                                  "slots[0].given",
                                  "slots[0].givenUnit",
                                  "slots[0].askedUnits",
                                  "slots[0].correctValues",
                                  "slots[11].typed",
                                  "slots[11].correctValues",
                                  "totals",
                                  "totals.correct",
                                  "totals.wrong",
                                  "totals.points",
                                  "totals.pointsText",
                                  "totals.percent",
                                  "totals.percentText",
                                  "totals.grade",
                                  "test.code",
                                  "test.limitSeconds",
                                  "test.extraTimeGranted",
                                  "test.gradeLimits",
                                  "test.handedInByLimit"};
  for (const char *path : required) {
    // The checks sit in shared helpers, so without the trace a failure would not tell which path
    // caused it.
    SCOPED_TRACE(path);
    ExpectRefused(Changed(path, nullptr), std::string("V datoteki manjka podatek »") + path + "«.");
  }
  // Without its name the file is no result of ours at all.
  ExpectRefused(Changed("format", nullptr), "Datoteka ni rezultat kviza Kalvero.");
  for (const char *path : {"test", "test.minutes", "test.definitionCreated"}) {
    SCOPED_TRACE(path);
    ExpectRead(Changed(path, nullptr));
  }
}

TEST(ResultFormat, AValueOutOfRangeIsRefusedByBothReadersAndOneAtTheEdgeReadByBoth) {
  struct Case {
    const char *path;
    // JSON source text, so a string value carries its own quotes, hence the raw literals. The
    // thousands separator given as bytes uses an ordinary literal, because a raw one would keep
    // the \x escapes as plain characters.
    const char *json;
    const char *reason; // nullptr: read by both
  };
  // One line a case: the reasons name the path.
  // clang-format off
  const Case cases[] = {
      {"format", R"("kalvero-test")", "Datoteka ni rezultat kviza Kalvero."},
      {"formatVersion", "0", "Podatek »formatVersion« ima neveljavno vrednost."},
      {"formatVersion", "1.5", "Podatek »formatVersion« ima neveljavno vrednost."},
      {"formatVersion", "3", "Datoteka je v novejši obliki (različica 3), ki je ta program še ne zna brati."},
      {"name", "7", "Podatek »name« ima neveljavno vrednost."},
      {"started", R"("2026-12-20T11:10:05")", "Podatek »started« ima neveljavno vrednost."},
      {"finished", R"("2026-12-20T11:30:05-14:59")", nullptr},
      {"finished", R"("2026-12-20T11:30:05+15:00")", "Podatek »finished« ima neveljavno vrednost."},
      {"elapsedSeconds", "8640000", nullptr},
      {"elapsedSeconds", "8640001", "Podatek »elapsedSeconds« ima neveljavno vrednost."},
      {"elapsedSeconds", "-1", "Podatek »elapsedSeconds« ima neveljavno vrednost."},
      {"runId", R"("3F2A9C0E5B7D41E8A6C2F0D9B1E4A7C3")", "Podatek »runId« ima neveljavno vrednost."},
      {"runId", R"("3f2a9c0e5b7d41e8a6c2f0d9b1e4a7c")", "Podatek »runId« ima neveljavno vrednost."},
      {"finishNumber", "1000000", nullptr},
      {"finishNumber", "1000001", "Podatek »finishNumber« ima neveljavno vrednost."},
      {"finishNumber", "0", "Podatek »finishNumber« ima neveljavno vrednost."},
      {"numberFormat", "[]", "Podatek »numberFormat« ima neveljavno vrednost."},
      {"numberFormat.decimalSeparator", R"("")", "Podatek »numberFormat.decimalSeparator« ima neveljavno vrednost."},
      {"numberFormat.thousandsSeparator", "\"\xE2\x80\xAF\"", nullptr},
      {"numberFormat.thousandsSeparator", R"(". ")", "Podatek »numberFormat.thousandsSeparator« ima neveljavno vrednost."},
      {"slots", "[]", "Podatek »slots« ima neveljavno vrednost."},
      {"slots[2]", "5", "Podatek »slots[2]« ima neveljavno vrednost."},
      {"slots[3].slot", "4", "Podatek »slots[3].slot« ima neveljavno vrednost."},
      {"slots[0].typed", R"(["1", "2"])", "Podatek »slots[0].typed« ima neveljavno vrednost."},
      {"slots[11].typed", R"(["8"])", "Podatek »slots[11].typed« ima neveljavno vrednost."},
      {"slots[0].right", "1", "Podatek »slots[0].right« ima neveljavno vrednost."},
      {"slots[0].points", "1.5", "Podatek »slots[0].points« ima neveljavno vrednost."},
      {"slots[11].points", "1.5", nullptr},
      {"slots[11].points", "1.6", "Podatek »slots[11].points« ima neveljavno vrednost."},
      {"slots[4].given", "1000000", nullptr},
      {"slots[4].given", "1000000.5", "Podatek »slots[4].given« ima neveljavno vrednost."},
      {"slots[4].given", "-0.5", "Podatek »slots[4].given« ima neveljavno vrednost."},
      {"slots[4].givenUnit", "null", "Podatek »slots[4].givenUnit« ima neveljavno vrednost."},
      {"slots[11].askedUnits", R"(["dni", "h"])", "Podatek »slots[11].askedUnits« ima neveljavno vrednost."},
      {"slots[0].correctValues", R"(["1580000"])", "Podatek »slots[0].correctValues« ima neveljavno vrednost."},
      {"totals", "[]", "Podatek »totals« ima neveljavno vrednost."},
      {"totals.correct", "13", "Podatek »totals.correct« ima neveljavno vrednost."},
      {"totals.wrong", "4", "Podatek »totals.wrong« ima neveljavno vrednost."},
      {"totals.points", "12.5", nullptr},
      {"totals.points", "12.6", "Podatek »totals.points« ima neveljavno vrednost."},
      {"totals.percent", "100.01", "Podatek »totals.percent« ima neveljavno vrednost."},
      {"totals.grade", "0", "Podatek »totals.grade« ima neveljavno vrednost."},
      {"totals.grade", "5", nullptr},
      {"test", R"("345-678D")", "Podatek »test« ima neveljavno vrednost."},
      {"test.minutes", "600", nullptr},
      {"test.minutes", "601", "Podatek »test.minutes« ima neveljavno vrednost."},
      {"test.minutes", "0", "Podatek »test.minutes« ima neveljavno vrednost."},
      {"test.limitSeconds", "144000", nullptr},
      {"test.limitSeconds", "144001", "Podatek »test.limitSeconds« ima neveljavno vrednost."},
      {"test.extraTimeGranted", R"("da")", "Podatek »test.extraTimeGranted« ima neveljavno vrednost."},
      {"test.gradeLimits", "[0, 1, 2, 100]", nullptr},
      {"test.gradeLimits", "[50, 50, 70, 85]", "Podatek »test.gradeLimits« ima neveljavno vrednost."},
      {"test.gradeLimits", "[50, 60, 70, 101]", "Podatek »test.gradeLimits« ima neveljavno vrednost."},
      {"test.gradeLimits", "[50, 60, 70.5, 85]", "Podatek »test.gradeLimits« ima neveljavno vrednost."},
      {"test.gradeLimits", "[50, 60, 70]", "Podatek »test.gradeLimits« ima neveljavno vrednost."},
      {"test.definitionCreated", R"("2026-12-19")", "Podatek »test.definitionCreated« ima neveljavno vrednost."},
  };
  // clang-format on
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.path) + " = " + c.json);
    const QByteArray bytes = Changed(c.path, c.json);
    if (c.reason)
      ExpectRefused(bytes, c.reason);
    else
      ExpectRead(bytes);
  }
}

// A test as one pupil sat it, as the file records it, and back.
TEST(TestRecord, OfASittingAndBack) {
  TestSitting sitting;
  // ReadTestCode returns more than the code; only its code member is taken, here and in the test
  // below.
  sitting.test.code = ReadTestCode("345-678D").code;
  sitting.test.minutes = 30;
  sitting.test.extraTime = ExtraTime{"dodatni-cas", 1.5};
  sitting.test.gradeLimits = {{50, 62, 76, 88}};
  sitting.test.created = "2026-12-20T08:00:00+01:00";
  sitting.test.createdBy = "mojca.kovač";
  // Agrees with the test set up above: 30 minutes of 60 seconds times 1.5 is 2700.
  sitting.allowance = {.limited = true, .seconds = 2700, .extraTimeGranted = true};
  const TestRecord record = TestRecordOf(sitting, true);
  // The braces fill TestRecord by position, so reordering its fields changes what these numbers
  // mean. The parentheses around it keep the preprocessor from splitting the macro's arguments at
  // the commas inside the braces.
  EXPECT_EQ(record, (TestRecord{"345-678D", 30, 2700, true, {50, 62, 76, 88}, true, "2026-12-20T08:00:00+01:00"}));

  const std::optional<ClassTest> test = ClassTestOf(record);
  // Converting back can fail, so the optional is checked before it is dereferenced below.
  ASSERT_TRUE(test);
  EXPECT_EQ(test->code.Text(), "345-678D");
  EXPECT_EQ(test->minutes, 30);
  EXPECT_EQ(test->gradeLimits, (GradeLimits{{50, 62, 76, 88}}));
  EXPECT_EQ(test->created, "2026-12-20T08:00:00+01:00");
  // Who made it and the extra-time group are the definition's, not the result's.
  EXPECT_FALSE(test->extraTime);
  EXPECT_EQ(test->createdBy, "");
}

TEST(TestRecord, ABareCodeHasNoLimitAndACodeThatIsNoneNoTest) {
  TestSitting bare;
  bare.test.code = ReadTestCode("ACD-EFHF").code;
  // Only the code was set, so the rest shows the defaults: no minutes, no seconds, and grade
  // limits of 45, 64, 78 and 90, which are recorded even when no definition supplied any.
  EXPECT_EQ(TestRecordOf(bare, false), (TestRecord{"ACD-EFHF", 0, 0, false, {45, 64, 78, 90}, false, ""}));
  EXPECT_FALSE(ClassTestOf(TestRecordOf(bare, false))->minutes);
  // Differs from the code accepted above only in its last character, D against E, and that is
  // enough for no test to come back.
  EXPECT_EQ(ClassTestOf(TestRecord{"345-678E", 0, 0, false, {45, 64, 78, 90}, false, ""}), std::nullopt);
}

} // namespace
} // namespace kalvero::results
