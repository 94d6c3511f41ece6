// SPDX-License-Identifier: MIT
// The one form of a moment in the program's files, read and written.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "iso_date_time.h"
#include "row_names.h"

namespace kalvero {
namespace {

// Checks the text form of a moment in both directions, from a table of accepted and refused texts.
// An accepted text must parse to the given fields and be written back character for character; a
// refused one must give no moment. A separate test converts a fixed instant to the machine's zone,
// whichever that is.
struct Row {
  const char *name;
  const char *text;
  // Empty for a refused text. The offset is in seconds, negative west of UTC: -09:30 is -(9 * 3600
  // + 30 * 60) = -34200.
  std::optional<IsoDateTime> moment;
};

class IsoDateTimes : public ::testing::TestWithParam<Row> {};

TEST_P(IsoDateTimes, ReadAndWrittenBack) {
  const Row &row = GetParam();
  EXPECT_EQ(ParseIsoDateTime(row.text), row.moment);
  // A refused row has no moment to write.
  if (row.moment) {
    EXPECT_EQ(IsoDateTimeText(*row.moment), row.text);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, IsoDateTimes,
    ::testing::Values(Row{"Winter", "2026-12-20T08:00:00+01:00", IsoDateTime{2026, 12, 20, 8, 0, 0, 3600}},
                      Row{"Utc", "2027-01-03T23:59:59Z", IsoDateTime{2027, 1, 3, 23, 59, 59, 0}},
                      Row{"WestOfUtc", "2026-06-01T07:05:09-09:30", IsoDateTime{2026, 6, 1, 7, 5, 9, -34200}},
                      Row{"LeapDay", "2028-02-29T12:00:00+01:00", IsoDateTime{2028, 2, 29, 12, 0, 0, 3600}},
                      Row{"NoLeapDay", "2027-02-29T12:00:00+01:00", std::nullopt},
                      Row{"NoZone", "2026-12-20T08:00:00", std::nullopt},
                      Row{"OffsetWithoutColon", "2026-12-20T08:00:00+0100", std::nullopt},
                      Row{"Month13", "2026-13-20T08:00:00Z", std::nullopt},
                      Row{"Hour24", "2026-12-20T24:00:00Z", std::nullopt},
                      Row{"LeapSecond", "2026-12-31T23:59:60Z", std::nullopt},
                      Row{"OffsetTooFar", "2026-12-20T08:00:00+15:00", std::nullopt},
                      Row{"SignInTheYear", "-026-12-20T08:00:00Z", std::nullopt},
                      Row{"BlankForADigit", "2026-12-2 T08:00:00Z", std::nullopt},
                      Row{"TrailingText", "2026-12-20T08:00:00Zx", std::nullopt}, Row{"Empty", "", std::nullopt}),
    testing::RowName{});

TEST(LocalIsoDateTime, TheMachinesZone) {
  // 1 January 2027, 00:00:00 UTC.
  const IsoDateTime when = LocalIsoDateTime(1798761600);
  EXPECT_TRUE(IsIsoDateTimeWithZone(IsoDateTimeText(when)));
  // The instant is midnight UTC, so local time less its offset must be a whole number of days in
  // any zone. At +01:00 it is 3600 - 3600 + 86400, at -09:30 it is 52200 + 34200 + 86400; both
  // leave 0.
  EXPECT_EQ((when.hour * 3600 + when.minute * 60 - when.offsetSeconds + 86400) % 86400, 0);
}

} // namespace
} // namespace kalvero
