// SPDX-License-Identifier: MIT
#include "class_test.h"

#include <charconv>
#include <system_error>

namespace kalvero {
namespace {

// Checks and reads a class test's settings. Minutes and the extra-time factor go through
// ReadWrittenNumber with the header's rules, while grade limits are split at commas here and then
// checked as a set. Refused text gives nullopt, and GradeLimitsText writes the comma form that
// ParseGradeLimits reads.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

template <typename Number> std::optional<Number> WholeText(std::string_view text) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops quietly at the first character it cannot use, so "45x" is refused only by the
  // end check.
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

} // namespace

bool IsValidTestMinutes(std::int64_t minutes) { return minutes >= kMinTestMinutes && minutes <= kMaxTestMinutes; }

// NaN fails both comparisons and is refused.
bool IsValidExtraTimeFactor(double factor) { return factor > 1 && factor <= kMaxExtraTimeFactor; }

bool IsValidGroupName(std::string_view name) {
  if (name.empty() || name.size() > 32) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    // A '$' may only come last: "pc$" passes, "p$c" does not.
    const bool later = IsDigit(c) || c == '-' || c == '.' || (c == '$' && i + 1 == name.size());
    if (!(letter || (i > 0 && later))) return false;
  }
  return true;
}

std::optional<int> ParseTestMinutes(std::string_view text) {
  const std::optional<double> minutes = ReadWrittenNumber(text, kTestMinutesRule);
  if (!minutes) return std::nullopt;
  return static_cast<int>(*minutes);
}

std::optional<double> ParseExtraTimeFactor(std::string_view text) {
  return ReadWrittenNumber(text, kExtraTimeFactorRule);
}

std::optional<GradeLimits> ParseGradeLimits(std::string_view text) {
  GradeLimits limits;
  for (std::size_t i = 0; i < limits.percent.size(); ++i) {
    const std::size_t comma = text.find(',');
    const bool last = i + 1 == limits.percent.size();
    // The comma must be missing on the last round and only there: "45,64,78" fails at 78,
    // "45,64,78,90,95" at 90.
    if (last != (comma == std::string_view::npos)) return std::nullopt;
    const std::optional<int> limit = WholeText<int>(text.substr(0, comma));
    if (!limit) return std::nullopt;
    limits.percent[i] = *limit;
    text = last ? std::string_view{} : text.substr(comma + 1);
  }
  // Until here each limit is just some int, even a negative one.
  if (!AreValidGradeLimits(limits)) return std::nullopt;
  return limits;
}

std::string GradeLimitsText(const GradeLimits &limits) {
  std::string text;
  for (const int limit : limits.percent) {
    if (!text.empty()) text += ',';
    text += std::to_string(limit);
  }
  return text;
}

} // namespace kalvero
