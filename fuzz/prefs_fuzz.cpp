// Fuzzes the preference file reader: any bytes either are refused as a whole or give values
// (entries that cannot be read are left out and named); the values encode to a file that reads
// back to the same values, bit for bit, and encodes to the same text again.
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "engine/prefs.h"

namespace {

using Values = std::map<std::string, engine::PreferenceStore::Value>;

bool SameBits(const engine::PreferenceStore::Value& a, const engine::PreferenceStore::Value& b) {
  if (a.index() != b.index()) return false;
  if (auto* f = std::get_if<float>(&a)) return std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(std::get<float>(b));
  return a == b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Values values;
  std::vector<std::string> problems;
  if (!engine::PreferenceStore::Decode(text, values, problems)) {
    if (problems.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  const std::string file = engine::PreferenceStore::Encode(values);
  Values again;
  std::vector<std::string> none;
  if (!engine::PreferenceStore::Decode(file, again, none) || !none.empty()) std::abort();
  // Texts the JSON reader accepted are valid UTF-8, so nothing may change on the way.
  if (again.size() != values.size()) std::abort();
  for (auto a = values.begin(), b = again.begin(); a != values.end(); ++a, ++b) {
    if (a->first != b->first || !SameBits(a->second, b->second)) std::abort();
  }
  if (engine::PreferenceStore::Encode(again) != file) std::abort();
  return 0;
}
