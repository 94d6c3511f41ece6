// SPDX-License-Identifier: MIT
// The start record of a class test: written and read back whole, its file
// name, and files that are not one refused with their reason.

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "sample_start_record.h"
#include "start_record.h"

namespace kalvero::results {
namespace {

// A round trip alone would still pass if writer and reader changed their format together, so the
// raw bytes are checked for the format name and version as well.
TEST(StartRecord, ReadsBackWhatIsWritten) {
  const QByteArray bytes = StartRecordBytes(testing::SampleStartRecord());
  // The length is passed explicitly, so the parser gets exactly the bytes written and does not
  // depend on a terminating zero.
  const auto read = ParseStartRecord(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
  // The streamed std::get runs only when the assertion fails, which is when the variant holds the
  // reason; on success it would throw.
  ASSERT_TRUE(std::holds_alternative<StartRecord>(read)) << std::get<std::string>(read);
  EXPECT_EQ(std::get<StartRecord>(read), testing::SampleStartRecord());
  EXPECT_TRUE(bytes.contains("\"format\": \"kalvero-start\""));
  EXPECT_TRUE(bytes.contains("\"formatVersion\": 1"));
}

TEST(StartRecord, FileNameIsTheRunIdWithItsOwnExtension) {
  EXPECT_EQ(StartRecordFileName("0123456789abcdef0123456789abcdef"), "0123456789abcdef0123456789abcdef.zacetek");
  EXPECT_TRUE(IsStartRecordFileName("0123456789abcdef0123456789abcdef.zacetek"));
  EXPECT_FALSE(IsStartRecordFileName("0123456789abcdef0123456789abcdef.json"));
  // One capital among the hex digits is enough for refusal: run ids are matched in lower case
  // only.
  EXPECT_FALSE(IsStartRecordFileName("0123456789ABCDEF0123456789abcdef.zacetek"));
  EXPECT_FALSE(IsStartRecordFileName(".zacetek"));
}

TEST(StartRecord, RefusesWhatIsNotOne) {
  // These are the fields shared by the cases, without braces, format or limit, so each case puts
  // its own limit in front and adds the closing brace.
  const std::string good = R"("runId": "0123456789abcdef0123456789abcdef", "name": "Ana", "account": "ana",)"
                           R"( "host": "h", "code": "345-678D", "extraTimeGranted": false)";
  struct Case {
    std::string bytes;
    std::string reason;
  } cases[] = {
      {"", "ni zapis JSON"},
      {R"({"format": "kalvero-test", "formatVersion": 1})", "ni zapis začetka preizkusa"},
      {R"({"format": "kalvero-start"})", "manjka različica zapisa"},
      {R"({"format": "kalvero-start", "formatVersion": 2})", "novejša različica zapisa"},
      {R"({"format": "kalvero-start", "formatVersion": 1, "limitSeconds": 60})", "manjka oznaka reševanja"},
      {R"({"format": "kalvero-start", "formatVersion": 1, "limitSeconds": -1, )" + good + "}",
       "neveljavna časovna omejitev"},
      {R"({"format": "kalvero-start", "formatVersion": 1, "limitSeconds": 144001, )" + good + "}",
       "neveljavna časovna omejitev"},
      {R"({"format": "kalvero-start", "formatVersion": 1, "limitSeconds": 144000, "account": "", )" +
           good.substr(0, good.find("\"account\"")) + R"("host": "h", "code": "345-678D", "extraTimeGranted": false})",
       "manjka račun"},
      {std::string(16 * 1024 + 1, ' '), "prevelika datoteka"},
  };
  // Each case must give its own reason, not just any refusal. The 16385 blanks are no JSON either,
  // yet the reason is the size, so the size is judged first. In the empty account case, good is
  // cut just before "account" and the remaining fields are written out again.
  for (const Case &c : cases) {
    const auto read = ParseStartRecord(c.bytes);
    ASSERT_TRUE(std::holds_alternative<std::string>(read)) << c.bytes;
    EXPECT_EQ(std::get<std::string>(read), c.reason) << c.bytes;
  }
  // 144000 seconds is the largest limit accepted, one below the refused 144001. This record has no
  // machine and no programVersion, so neither field is required.
  const std::string accepted =
      R"({"format": "kalvero-start", "formatVersion": 1, "limitSeconds": 144000, )" + good + "}";
  EXPECT_TRUE(std::holds_alternative<StartRecord>(ParseStartRecord(accepted)));
}

} // namespace
} // namespace kalvero::results
