#pragma once
// Values of command-line options, read strictly: a bad value names the option and what it takes
// ("--frames: expected a whole number of frames, 0 or more") instead of echoing a type's limits.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace app {

// Thrown by the readers below; the command line turns it into one line on stderr and exit 2.
struct UsageError {
  std::string message;
};

// A whole number from 0 to max. expected: what the option takes, for the message
// ("a whole number of frames, 0 or more").
uint64_t ReadWholeNumber(std::string_view option, const std::string& text, std::string_view expected,
                         uint64_t max = UINT64_MAX);
// A finite number, 0 or more (no nan, no inf). expected as above.
double ReadNonNegative(std::string_view option, const std::string& text, std::string_view expected);

// Plain readers for other parsers (input scripts): nothing unless the whole text is the number.
std::optional<double> ParseFiniteNumber(std::string_view text);
std::optional<int64_t> ParseInteger(std::string_view text);
// "540x960" as a width and a height, each from 1 to 8192.
bool ParseSize(std::string_view text, int& width, int& height);

}  // namespace app
