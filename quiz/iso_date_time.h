// SPDX-License-Identifier: MIT
#pragma once

// A moment as the program's files write it: ISO 8601, whole seconds, with
// the zone's offset, "2026-12-20T08:00:00+01:00" ("...Z" where the offset
// is 0). The one reader and writer of that form.

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace kalvero {

struct IsoDateTime {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int offsetSeconds = 0; // east of UTC

  friend bool operator==(const IsoDateTime &, const IsoDateTime &) = default;
};

std::string IsoDateTimeText(const IsoDateTime &when);

// The moment of a text in that form, with a real calendar date, a time of
// day within 00:00:00 to 23:59:59 and an offset of at most 14 hours; nothing
// for any other text, a missing zone included.
std::optional<IsoDateTime> ParseIsoDateTime(std::string_view text);
inline bool IsIsoDateTimeWithZone(std::string_view text) { return ParseIsoDateTime(text).has_value(); }

// `moment` in this machine's zone, as its C library sees it.
IsoDateTime LocalIsoDateTime(std::time_t moment);

} // namespace kalvero
