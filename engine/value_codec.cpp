/*
 * Type-checked reads of JSON values for the setting codecs. A reader tests the JSON type before
 * converting, so a mismatch throws DataError with the path and the expected form instead of being
 * coerced. Element and IsNull make no such check.
 */
#include "engine/value_codec.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace engine::detail {
namespace {
// A number that T holds: 1e39 would become infinity in a float, silently.
template <class T>
T ReadFinite(const nlohmann::json& j, const std::string& path) {
  if (!j.is_number()) throw DataError(path, "a number");
  const double d = j.get<double>();
  // Written as a negated <= so that NaN, which fails the comparison, is refused along with
  // infinity and values too large.
  if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<T>::max()))) {
    throw DataError(path, fmt::format("a number within the range of a {}-bit float (at most {:g}), not {:g}",
                                      sizeof(T) * 8, static_cast<double>(std::numeric_limits<T>::max()), d));
  }
  return static_cast<T>(d);
}
}  // namespace

bool ReadBool(const nlohmann::json& j, const std::string& path) {
  if (!j.is_boolean()) throw DataError(path, "true or false");
  return j.get<bool>();
}

int64_t ReadInteger(const nlohmann::json& j, const std::string& path, int64_t minimum, int64_t maximum) {
  // True for signed and unsigned whole numbers, but not for 1.0, which the JSON library stores as
  // a float.
  if (!j.is_number_integer()) throw DataError(path, "an integer");
  // An unsigned value past the int64 range is out of range for every signed setting.
  if (j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
    throw DataError(path, "an integer in range");
  const auto x = j.get<int64_t>();
  if (x < minimum || x > maximum) throw DataError(path, "an integer in range");
  return x;
}

uint64_t ReadUnsigned(const nlohmann::json& j, const std::string& path, uint64_t maximum) {
  if (!j.is_number_integer()) throw DataError(path, "an integer");
  // Tested before the conversion, because -1 read as uint64_t would become 18446744073709551615
  // and pass the largest maximum.
  if (!j.is_number_unsigned() && j.get<int64_t>() < 0) throw DataError(path, "a non-negative integer");
  const auto x = j.get<uint64_t>();
  if (x > maximum) throw DataError(path, "an integer in range");
  return x;
}

double ReadNumber(const nlohmann::json& j, const std::string& path) { return ReadFinite<double>(j, path); }

float ReadFloat(const nlohmann::json& j, const std::string& path) { return ReadFinite<float>(j, path); }

// Which values the enumeration has is not checked here.
int64_t ReadEnumValue(const nlohmann::json& j, const std::string& path) {
  if (!j.is_number_integer()) throw DataError(path, "an integer (enumeration value)");
  return j.get<int64_t>();
}

std::string ReadString(const nlohmann::json& j, const std::string& path) {
  if (!j.is_string()) throw DataError(path, "a string");
  return j.get<std::string>();
}

// out needs room for maximum floats. Entries past the returned count are left as they were, so a
// caller that accepts fewer must fill them first. A bad element throws after the earlier ones were
// written.
size_t ReadFloats(const nlohmann::json& j, const std::string& path, float* out, size_t minimum, size_t maximum) {
  if (!j.is_array() || j.size() < minimum || j.size() > maximum)
    throw DataError(path, "an array of " +
                              (minimum == maximum ? std::to_string(maximum)
                                                  : std::to_string(minimum) + " to " + std::to_string(maximum)) +
                              " numbers");
  // The index joins the path, so a bad third number under "a/b" is reported at "a/b/2".
  for (size_t i = 0; i < j.size(); ++i) out[i] = ReadFinite<float>(j[i], path + "/" + std::to_string(i));
  return j.size();
}

size_t ArraySize(const nlohmann::json& j, const std::string& path) {
  if (!j.is_array()) throw DataError(path, "an array");
  return j.size();
}

// The caller keeps i below ArraySize; the reference is good only as long as j is.
const nlohmann::json& Element(const nlohmann::json& j, size_t i) { return j[i]; }

bool IsNull(const nlohmann::json& j) { return j.is_null(); }

}  // namespace engine::detail
