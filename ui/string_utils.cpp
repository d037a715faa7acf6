#include "ui/string_utils.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>

#include "utils/decimal_number.h"

namespace ui {

using utils::DecimalNumber;

// Amounts are formatted in exact decimal arithmetic (DecimalNumber), so halves are halves.
struct AmountFormat {
  using Decimal = DecimalNumber;

  static std::string Grouped(uint64_t v) {
    const std::string digits = std::to_string(v);
    std::string out;
    const size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
      if (i > 0 && (n - i) % StringUtils::_culture.groupSize == 0) out += StringUtils::_culture.groupSeparator;
      out += digits[i];
    }
    return out;
  }

  // "C0": whole currency, "$1,234" or "($1,234)".
  static std::string Currency0(const Decimal& d) {
    const uint64_t whole = d.RoundScaled(0);
    std::string body = std::string(StringUtils::_culture.currencySymbol) + Grouped(whole);
    return d.negative && whole != 0 ? "(" + body + ")" : body;
  }

  // "C0" with the last `cut` characters removed and the letter added: the K and M forms.
  static std::string CutCurrency(const Decimal& d, size_t cut, char letter) {
    std::string c = Currency0(d);
    c.resize(c.size() > cut ? c.size() - cut : 0);
    return c + letter;
  }

  // "$0,,,.0B" and its kin: divided by 10^power, one decimal, "-" in front of everything.
  static std::string Scaled(const Decimal& d, int power, char letter) {
    const uint64_t tenths = d.RoundScaled(1 - power);
    return fmt::format("{}{}{}{}{}{}", d.negative && tenths != 0 ? std::string(1, StringUtils::_culture.negativeSign) : "",
                       StringUtils::_culture.currencySymbol, tenths / 10, StringUtils::_culture.decimalSeparator,
                       tenths % 10, letter);
  }
};

std::string StringUtils::ToKMB(int num) {
  const AmountFormat::Decimal d = DecimalNumber::FromInt(num);
  if (num > 999'999'999 || num < -999'999'999) return AmountFormat::Scaled(d, 9, 'B');
  if (num >= -999 && num <= 999) return fmt::format("{}{}", _culture.currencySymbol, num);
  if (num >= -999'999 && num <= 999'999) return AmountFormat::CutCurrency(d, 2, 'K');
  return AmountFormat::CutCurrency(d, 6, 'M');
}

std::string StringUtils::ToKMB(float num) {
  // Thresholds are the floats nearest to each power of ten; every comparison is strict.
  struct Tier {
    float above;
    int power;
    char letter;
  };
  static constexpr Tier kTiers[] = {{1e35f, 36, 'W'}, {1e32f, 33, 'E'}, {1e29f, 30, 'Y'}, {1e26f, 27, 'Z'},
                                    {1e23f, 24, 'L'}, {1e20f, 21, 'A'}, {1e17f, 18, 'P'}, {1e14f, 15, 'Q'},
                                    {1e11f, 12, 'T'}, {1e9f, 9, 'B'}};
  // The game passes finite amounts only; these texts just keep the rest well defined.
  if (std::isnan(num)) return "$NaN";
  if (std::isinf(num)) return num > 0 ? "$Infinity" : "-$Infinity";
  const AmountFormat::Decimal d = DecimalNumber::FromFloat(num);
  for (const Tier& t : kTiers)
    if (num > t.above || num < -t.above) return AmountFormat::Scaled(d, t.power, t.letter);
  // The K and M forms cut digits off the amount as C0 shows it, so the form follows that rounded
  // amount: 999.4 shows as $999, where cutting the K form's two characters off "$999" would
  // leave "$9K" (and 999,999.25 as "$999,9K", not "$9M").
  const uint64_t whole = d.RoundScaled(0);
  if (whole > 999'999) return AmountFormat::CutCurrency(d, 6, 'M');
  if (whole > 999) return AmountFormat::CutCurrency(d, 2, 'K');
  return fmt::format("{}{}", _culture.currencySymbol, static_cast<int>(std::floor(num)));
}

namespace {

struct ClockParts {
  int64_t hours, minutes, seconds;  // hours modulo 24; each truncated and with the duration's sign
  double totalMinutes;
};

ClockParts Split(float num) {
  // To whole milliseconds, halves away from zero, within the range of a duration type.
  double ms = static_cast<double>(num) * 1000.0;
  if (std::isnan(ms)) ms = 0;
  constexpr double kMax = 9.2e17;
  if (ms > kMax) ms = kMax;
  if (ms < -kMax) ms = -kMax;
  const int64_t total = std::llround(ms);
  return {(total / 3'600'000) % 24, (total / 60'000) % 60, (total / 1000) % 60, static_cast<double>(total) / 60'000.0};
}

// "{0:00}": at least two digits, the sign in front of the padding (-5 gives -05).
std::string Pad2(int64_t v) {
  const uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  return fmt::format("{}{:02}", v < 0 ? "-" : "", magnitude);
}

}  // namespace

std::string StringUtils::ToDateFromSecondsOneLine(float num) {
  const ClockParts c = Split(num);
  return Pad2(c.hours) + ":" + Pad2(c.minutes);
}

std::string StringUtils::ToDateHourMinutes_Format1(float num) {
  const ClockParts c = Split(num);
  return Pad2(c.hours) + "H:" + Pad2(c.minutes) + "m";
}

std::string StringUtils::ToDateMinutes_Format1(float num) {
  const ClockParts c = Split(num);
  if (c.totalMinutes > 0 && c.totalMinutes < 1) return "1 minute";
  // The general number form: up to 15 significant digits, no trailing zeros, and an exponent
  // written "E-05" as the culture's number rules write it.
  std::string number = fmt::format("{:.15g}", c.totalMinutes);
  for (char& ch : number)
    if (ch == 'e') ch = 'E';
  return number + " minutes";
}

std::string StringUtils::ToDateFromSecondsOneLineWithSeconds(float num) {
  const ClockParts c = Split(num);
  return Pad2(c.hours) + ":" + Pad2(c.minutes) + ":" + Pad2(c.seconds);
}

std::string StringUtils::ToDateFromSecondsTwoLines(float num) {
  const ClockParts c = Split(num);
  return Pad2(c.hours) + " Hours \n " + Pad2(c.minutes) + " Minutes";
}

}  // namespace ui
