/*
 * Turns the text of options and script values into numbers, accepting a text only when the number
 * uses all of it. The Parse functions report a bad text through an empty optional or false, while
 * the Read functions throw UsageError with a message built from the option's name. ReadNonNegative
 * builds on ParseFiniteNumber; ReadWholeNumber scans for itself, so that it can tell a number that
 * is too large from a text that is no number.
 */
#include "app/option_values.h"

#include <fmt/format.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace app {

std::optional<double> ParseFiniteNumber(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  // strtod (exact, as from_chars; the browser build's library has no from_chars for double),
  // held to from_chars' plain decimal form: no leading space, sign or hexadecimal.
  if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text.front())) || text.front() == '-' ||
                        text.front() == '.'))
    return std::nullopt;
  // strtod would read "0x10" as 16, and its leading 0 passes the test above.
  if (text.find_first_of("xX") != std::string_view::npos) return std::nullopt;
  const std::string copy(text);
  // strtod sets errno only on failure, so an ERANGE left by an earlier call would reject a good
  // number.
  errno = 0;
  char* end = nullptr;
  const double value = std::strtod(copy.c_str(), &end);
  // "1.5s" stops before the s, "1e999" overflows, and "-inf" passes the first-character test but
  // is not finite.
  if (end != copy.c_str() + copy.size() || errno == ERANGE || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<int64_t> ParseInteger(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

uint64_t ReadWholeNumber(std::string_view option, const std::string& text, std::string_view expected, uint64_t max) {
  std::string_view digits = text;
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  uint64_t value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  const bool whole = !digits.empty() && end == digits.data() + digits.size();
  // On overflow from_chars still moves past all the digits, so whole holds: with max 1000, both
  // 1001 and a 30-digit number are reported as too large, but "12a" as malformed.
  if (whole && (ec == std::errc::result_out_of_range || (ec == std::errc() && value > max))) {
    throw UsageError{fmt::format("{}: {} is too large (at most {})", option, text, max)};
  }
  if (!whole || ec != std::errc()) throw UsageError{fmt::format("{}: expected {}, not '{}'", option, expected, text)};
  return value;
}

double ReadNonNegative(std::string_view option, const std::string& text, std::string_view expected) {
  const auto value = ParseFiniteNumber(text);
  if (!value || *value < 0) throw UsageError{fmt::format("{}: expected {}, not '{}'", option, expected, text)};
  return *value;
}

bool ParseSize(std::string_view text, int& width, int& height) {
  const size_t x = text.find_first_of("xX");
  if (x == std::string_view::npos) return false;
  auto number = [](std::string_view s, int& out) {
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && out >= 1 && out <= 8192;
  };
  // Parsed into locals, so width and height keep their values when either half is bad, as in
  // "540x" or "1x2x3".
  int w = 0, h = 0;
  if (!number(text.substr(0, x), w) || !number(text.substr(x + 1), h)) return false;
  width = w;
  height = h;
  return true;
}

}  // namespace app
