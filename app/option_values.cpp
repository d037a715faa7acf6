/*
 * Reads numbers with std::from_chars, which ignores the locale and skips no leading blanks, and
 * accepts them only when the parse ends at the last character. The Parse functions answer a bad
 * text with nullopt, the Read functions with a thrown UsageError that names the option.
 */
#include "app/option_values.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>

namespace app {

// The '+' is stripped because from_chars takes only a '-'. It also reads "inf" and "nan", which
// isfinite then refuses.
std::optional<double> ParseFiniteNumber(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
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
  // On overflow from_chars still moves end past the digits, so a 30-digit number counts as whole
  // and is called too large, while "12x" and "-1" get the "expected" message.
  const bool whole = !digits.empty() && end == digits.data() + digits.size();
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

}  // namespace app
