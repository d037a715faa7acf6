/*
 * Pins the exact texts that StringUtils makes from money amounts and from durations in seconds.
 * Each test walks a table of inputs and expected strings and prints the input when a row fails;
 * the rows share no state. ToKMB is checked for int and for float separately, because the two can
 * give different texts for the same amount: 1,000,000,000 is "$1.0B" as an int but "$1,000,0M" as
 * a float.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/string_utils.h"

using ui::StringUtils;

namespace {

struct IntCase {
  int num;
  const char* text;
};

// From a thousand up to a billion the expected text is the grouped number with its tail cut off:
// two characters for K, six for M. So $12,345 becomes $12,3K, and ($1,234) loses "4)" and becomes
// ($1,23K. From a billion on, the amount is divided and rounded to one decimal, with a point and
// with the minus sign before the dollar.
TEST(StringUtilsToKMB, IntegerAmounts) {
  const std::vector<IntCase> cases = {
      {0, "$0"},
      {999, "$999"},
      {-5, "$-5"},
      {-999, "$-999"},
      {1000, "$1,0K"},
      {1999, "$1,9K"},  // cut, never rounded
      {12'345, "$12,3K"},
      {999'999, "$999,9K"},
      {-1000, "($1,00K"},  // the cut takes the closing parenthesis
      {-1234, "($1,23K"},
      {1'000'000, "$1,0M"},
      {1'234'567, "$1,2M"},
      {999'999'999, "$999,9M"},
      {-1'234'567, "($1,23M"},
      {1'000'000'000, "$1.0B"},
      {1'250'000'000, "$1.3B"},  // halves away from zero
      {-1'250'000'000, "-$1.3B"},
      {-1'500'000'000, "-$1.5B"},
      {2'147'483'647, "$2.1B"},
      {-2'147'483'647 - 1, "-$2.1B"},
  };
  for (const auto& c : cases) EXPECT_EQ(StringUtils::ToKMB(c.num), c.text) << c.num;
}

struct FloatCase {
  float num;
  const char* text;
};

TEST(StringUtilsToKMB, FloatAmounts) {
  const std::vector<FloatCase> cases = {
      {12.7f, "$12"},
      {-0.5f, "$-1"},  // the largest integer not above
      {999.0f, "$999"},
      {999.9f, "$1,0K"},  // C0 rounds to 1000 first
      {999.4f, "$999"},   // and 999 stays 999, not "$9K"
      {-999.4f, "$-1000"},
      {999'999.25f, "$999,9K"},  // not "$9M"
      {1234.5f, "$1,2K"},
      {-1234.0f, "($1,23K"},
      {999'999.5f, "$1,0M"},
      {123'456'789.0f, "$123,4M"},  // 7 significant digits: 123,456,800
      {1e9f, "$1,000,0M"},          // not above the B threshold
      {2.5e9f, "$2.5B"},
      {5e10f, "$50.0B"},
      {1e11f, "$100.0B"},  // the float nearest 10^11 is not above itself
      {1.5e11f, "$0.2T"},  // 0.15 at 7 digits is an exact half
      {5e11f, "$0.5T"},
      {2.5e12f, "$2.5T"},
      {2.5e15f, "$2.5Q"},
      {2.5e18f, "$2.5P"},
      {2.5e21f, "$2.5A"},
      {2.5e24f, "$2.5L"},
      {2.5e27f, "$2.5Z"},
      {2.5e30f, "$2.5Y"},
      {2.5e33f, "$2.5E"},
      {1e36f, "$1.0W"},
      {3e38f, "$300.0W"},
      {-2.5e9f, "-$2.5B"},
      {-1.5e11f, "-$0.2T"},
  };
  for (const auto& c : cases) EXPECT_EQ(StringUtils::ToKMB(c.num), c.text) << c.num;
}

// One input with its text in each of the four clock forms, so that a row shows they split the time
// alike.
struct DurationCase {
  float seconds;
  const char* oneLine;
  const char* hourMinutes;
  const char* withSeconds;
  const char* twoLines;
};

// 3725 s is 1 h, 2 min and 5 s. 90,000 s is one day and 3,600 s, and only the hour remains. For a
// negative time each part carries its own minus sign and is still padded to two digits.
TEST(StringUtilsDurations, ClockForms) {
  const std::vector<DurationCase> cases = {
      {3725, "01:02", "01H:02m", "01:02:05", "01 Hours \n 02 Minutes"},
      {0, "00:00", "00H:00m", "00:00:00", "00 Hours \n 00 Minutes"},
      {90'000, "01:00", "01H:00m", "01:00:00", "01 Hours \n 00 Minutes"},  // whole days dropped
      {59.9996f, "00:01", "00H:01m", "00:01:00", "00 Hours \n 01 Minutes"},  // to the nearest millisecond
      {-3725, "-01:-02", "-01H:-02m", "-01:-02:-05", "-01 Hours \n -02 Minutes"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StringUtils::ToDateFromSecondsOneLine(c.seconds), c.oneLine) << c.seconds;
    EXPECT_EQ(StringUtils::ToDateHourMinutes_Format1(c.seconds), c.hourMinutes) << c.seconds;
    EXPECT_EQ(StringUtils::ToDateFromSecondsOneLineWithSeconds(c.seconds), c.withSeconds) << c.seconds;
    EXPECT_EQ(StringUtils::ToDateFromSecondsTwoLines(c.seconds), c.twoLines) << c.seconds;
  }
}

// The seconds are divided by 60 and printed with at most 15 significant digits: 100 s gives
// 1.66666666666667.
TEST(StringUtilsDurations, MinutesInWords) {
  const std::vector<std::pair<float, const char*>> cases = {
      {0, "0 minutes"},    {59, "1 minute"},          {60, "1 minutes"},   {90, "1.5 minutes"},
      {120, "2 minutes"},  {100, "1.66666666666667 minutes"}, {0.0001f, "0 minutes"},  // rounds to 0 ms
      {-30, "-0.5 minutes"},       {-0.001f, "-1.66666666666667E-05 minutes"},  // a tiny total in exponent form
  };
  for (const auto& [s, text] : cases) EXPECT_EQ(StringUtils::ToDateMinutes_Format1(s), text) << s;
}

}  // namespace
