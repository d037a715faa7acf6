#pragma once
// Short display texts: amounts of the soft currency in a compact dollar form, and durations in
// clock or word forms.
#include <string>
#include <string_view>

namespace ui {

class StringUtils {
 public:
  StringUtils() = delete;

  // "$999", "$1,2K", "$123,4M", "$1.3B"... The K and M forms keep one digit after the group
  // separator, cut rather than rounded; the letter tiers round one decimal, halves away from zero.
  static std::string ToKMB(int num);
  // As above, with the tiers up to W (10^36). The float is taken at 7 significant digits first,
  // as the amount formats see it.
  static std::string ToKMB(float num);

  // num is a duration in seconds; whole days are dropped from the hour part.
  static std::string ToDateFromSecondsOneLine(float num);             // "01:02"
  static std::string ToDateHourMinutes_Format1(float num);            // "01H:02m"
  static std::string ToDateMinutes_Format1(float num);                // "1.5 minutes", "1 minute"
  static std::string ToDateFromSecondsOneLineWithSeconds(float num);  // "01:02:05"
  static std::string ToDateFromSecondsTwoLines(float num);            // "01 Hours \n 02 Minutes"

 private:
  // The number rules of the amount formats (en-US).
  struct NumberCulture {
    std::string_view currencySymbol;
    char decimalSeparator;
    char groupSeparator;
    int groupSize;
    char negativeSign;
  };
  static constexpr NumberCulture _culture{"$", '.', ',', 3, '-'};
  friend struct AmountFormat;
};

}  // namespace ui
