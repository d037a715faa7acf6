#include "utils/decimal_number.h"

#include <charconv>
#include <cstdio>
#include <cmath>
#include <string_view>

namespace utils {

DecimalNumber DecimalNumber::FromInt(int v) {
  const int64_t w = v;
  return {static_cast<uint64_t>(w < 0 ? -w : w), 0, w < 0};
}

DecimalNumber DecimalNumber::FromFloat(float f) {
  DecimalNumber d;
  d.negative = std::signbit(f);
  const double a = std::fabs(static_cast<double>(f));
  if (a == 0.0 || !std::isfinite(a)) return d;
  // 60 digits hold the exact expansion of every float from about 1e-20 up; below that the
  // correctly rounded digits still decide the rounding except at an exact tie.
  // printf's digits are exact in the C libraries the game is built with (glibc, and musl in the
  // browser build, whose libc++ has no to_chars for floating point).
  char buf[96];
  const int written = std::snprintf(buf, sizeof buf, "%.60e", a);
  const std::string_view s(buf, written > 0 ? static_cast<size_t>(written) : 0);  // "d.ddd...e+XX"
  uint64_t m = 0;
  int digits = 0;
  bool roundUp = false;
  size_t i = 0;
  for (; i < s.size() && s[i] != 'e'; ++i) {
    if (s[i] == '.') continue;
    if (digits < 7) {
      m = m * 10 + static_cast<uint64_t>(s[i] - '0');
    } else if (digits == 7) {
      roundUp = s[i] >= '5';
    }
    ++digits;
  }
  int exp10 = 0;
  const char* e = s.data() + i + 1;
  const char* end = s.data() + s.size();
  if (e < end && *e == '+') ++e;
  std::from_chars(e, end, exp10);
  if (roundUp && ++m == 10'000'000) {
    m = 1'000'000;
    ++exp10;
  }
  d.mantissa = m;
  d.exponent = exp10 - 6;
  return d;
}

uint64_t DecimalNumber::RoundScaled(int shift) const {
  int e = exponent + shift;
  uint64_t m = mantissa;
  if (e >= 0) {
    for (; e > 0; --e) m *= 10;  // callers keep this within a few digits
    return m;
  }
  if (e < -19) return 0;  // far below a half: the mantissa has at most 10 digits
  uint64_t p = 1;
  for (; e < 0; ++e) p *= 10;
  uint64_t q = m / p;
  if ((m % p) * 2 >= p) ++q;
  return q;
}

}  // namespace utils
