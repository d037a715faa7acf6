#include "engine/prefs.h"

#include <fmt/format.h>

#include <cfloat>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/file_system.h"
#include "engine/log.h"
#include "engine/bit_cast.h"

namespace engine {
namespace {

constexpr uint32_t kQuietNan = 0x7fc00000u;
constexpr uint32_t kNegativeQuietNan = 0xffc00000u;

// Finite floats are JSON numbers (written with the digits that read back exactly); the others
// are texts: "inf", "-inf", "nan", "-nan", or "nan:0x7fa00001" for a NaN with other bits.
nlohmann::json EncodeFloat(float f) {
  if (std::isfinite(f)) return static_cast<double>(f);
  if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
  const auto bits = engine::BitCast<uint32_t>(f);
  if (bits == kQuietNan) return "nan";
  if (bits == kNegativeQuietNan) return "-nan";
  return fmt::format("nan:{:#010x}", bits);
}

// Null is what earlier builds wrote for a NaN; it reads back as one.
bool DecodeFloat(const nlohmann::json& j, float& out) {
  if (j.is_null()) {
    out = engine::BitCast<float>(kQuietNan);
    return true;
  }
  if (j.is_number()) {
    const double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(FLT_MAX)) return false;
    out = static_cast<float>(d);
    return true;
  }
  if (!j.is_string()) return false;
  const auto& s = j.get_ref<const std::string&>();
  if (s == "inf" || s == "-inf") {
    out = s == "inf" ? INFINITY : -INFINITY;
    return true;
  }
  if (s == "nan" || s == "-nan") {
    out = engine::BitCast<float>(s == "nan" ? kQuietNan : kNegativeQuietNan);
    return true;
  }
  if (s.size() == 14 && s.starts_with("nan:0x")) {
    uint32_t bits = 0;
    for (char c : s.substr(6)) {
      const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
      if (digit < 0) return false;
      bits = bits << 4 | static_cast<uint32_t>(digit);
    }
    out = engine::BitCast<float>(bits);
    return std::isnan(out);
  }
  return false;
}

bool DecodeInt(const nlohmann::json& j, int32_t& out) {
  if (j.is_number_unsigned()) {
    const auto u = j.get<uint64_t>();
    if (u > static_cast<uint64_t>(INT32_MAX)) return false;
    out = static_cast<int32_t>(u);
    return true;
  }
  if (!j.is_number_integer()) return false;
  const auto i = j.get<int64_t>();
  if (i < INT32_MIN || i > INT32_MAX) return false;
  out = static_cast<int32_t>(i);
  return true;
}

}  // namespace

PreferenceStore::PreferenceStore(std::filesystem::path file, std::shared_ptr<IFileSystem> fs)
    : _file(std::move(file)), _fs(std::move(fs)) {
  if (!_fs) _fs = std::make_shared<DiskFileSystem>();
  if (!_file.empty()) _writer = std::make_unique<PreferenceWriter>(_file, _fs);
  Load();
}

PreferenceStore::~PreferenceStore() { FlushNow(); }

void PreferenceStore::Load() {
  if (_file.empty()) return;
  auto text = _fs->ReadAll(_file);
  if (!text) return;  // first run
  std::vector<std::string> problems;
  const bool usable = Decode(*text, _values, problems);
  if (problems.empty()) return;
  const std::string file = _file.string();
  if (!usable) {
    _values.clear();
    const auto aside = SetFileAside(*_fs, _file);
    Log::WarningF("Preferences: {} could not be read ({}); kept as {} and starting with defaults", file, problems[0],
                  aside.empty() ? std::string("(could not be renamed)") : aside.string());
    return;
  }
  // Keep the readable values; the file as it was goes aside (a copy, so that a crash before the
  // rewrite still finds it), and the rewrite at the end of the first frame drops the bad entries.
  std::filesystem::path aside;
  for (int n = 1; n < 10000 && aside.empty(); ++n) {
    std::filesystem::path candidate = _file;
    candidate += ".corrupt-" + std::to_string(n);
    if (!_fs->Exists(candidate)) aside = candidate;
  }
  const bool copied = !aside.empty() && ReplaceFileAtomically(*_fs, aside, *text);
  for (const auto& p : problems) {
    Log::WarningF("Preferences: {}: {}; this entry is left out (the file as it was is kept as {})", file, p,
                  copied ? aside.string() : std::string("(could not be copied)"));
  }
  _dirty = true;
}

int32_t PreferenceStore::GetInt(const std::string& key, int32_t d) const {
  auto it = _values.find(key);
  if (it == _values.end()) return d;
  if (auto* v = std::get_if<int32_t>(&it->second)) return *v;
  return d;
}

float PreferenceStore::GetFloat(const std::string& key, float d) const {
  auto it = _values.find(key);
  if (it == _values.end()) return d;
  if (auto* v = std::get_if<float>(&it->second)) return *v;
  return d;
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& d) const {
  auto it = _values.find(key);
  if (it == _values.end()) return d;
  if (auto* v = std::get_if<std::string>(&it->second)) return *v;
  return d;
}

void PreferenceStore::SetInt(const std::string& key, int32_t value) {
  _values[key] = value;
  _dirty = true;
}
void PreferenceStore::SetFloat(const std::string& key, float value) {
  _values[key] = value;
  _dirty = true;
}
void PreferenceStore::SetString(const std::string& key, std::string value) {
  _values[key] = std::move(value);
  _dirty = true;
}
void PreferenceStore::DeleteKey(const std::string& key) {
  if (_values.erase(key)) _dirty = true;
}
void PreferenceStore::DeleteAll() {
  if (!_values.empty()) _dirty = true;
  _values.clear();
}

void PreferenceStore::Flush() {
  if (!_dirty || !_writer) return;
  _writer->Submit(Encode(_values));
  _dirty = false;
}

bool PreferenceStore::FlushNow() {
  if (!_writer) return true;
  std::optional<std::string> text;
  if (_dirty) text = Encode(_values);
  _dirty = false;
  return _writer->WriteNow(std::move(text));
}

// {"format":1,"values":{"key":{"int":1}|{"float":0.5}|{"float":"inf"}|{"string":"x"}}}
std::string PreferenceStore::Encode(const std::map<std::string, Value>& values) {
  nlohmann::json v = nlohmann::json::object();
  for (const auto& [k, val] : values) {
    if (auto* i = std::get_if<int32_t>(&val)) v[k] = {{"int", *i}};
    else if (auto* f = std::get_if<float>(&val)) v[k] = {{"float", EncodeFloat(*f)}};
    else v[k] = {{"string", std::get<std::string>(val)}};
  }
  nlohmann::json doc = {{"format", 1}, {"values", v}};
  // Keys and texts that are not valid UTF-8 are written with replacement characters rather
  // than failing the whole file.
  return doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

bool PreferenceStore::Decode(const std::string& text, std::map<std::string, Value>& out,
                             std::vector<std::string>& problems) {
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    problems.push_back("not JSON");
    return false;
  }
  if (!doc.is_object() || !doc.contains("format") || doc["format"] != 1 || !doc.contains("values") ||
      !doc["values"].is_object()) {
    problems.push_back("expected {\"format\":1,\"values\":{...}}");
    return false;
  }
  std::map<std::string, Value> values;
  for (const auto& [k, e] : doc["values"].items()) {
    const std::string where = "/values/" + k;
    if (!e.is_object() || e.size() != 1) {
      problems.push_back(where + ": expected {\"int\":n}, {\"float\":x} or {\"string\":s}");
      continue;
    }
    if (e.contains("int")) {
      int32_t i = 0;
      if (DecodeInt(e["int"], i)) values[k] = i;
      else problems.push_back(where + "/int: expected a 32-bit integer");
    } else if (e.contains("float")) {
      float f = 0;
      if (DecodeFloat(e["float"], f)) values[k] = f;
      else problems.push_back(where + "/float: expected a 32-bit float, \"inf\", \"-inf\" or \"nan\"");
    } else if (e.contains("string")) {
      if (e["string"].is_string()) values[k] = e["string"].get<std::string>();
      else problems.push_back(where + "/string: expected a string");
    } else {
      problems.push_back(where + ": expected {\"int\":n}, {\"float\":x} or {\"string\":s}");
    }
  }
  out = std::move(values);
  return true;
}

std::string PreferenceStore::FormatValue(const Value& v) {
  if (auto* i = std::get_if<int32_t>(&v)) return std::to_string(*i);
  if (auto* f = std::get_if<float>(&v)) return fmt::format("{}", *f);
  return std::get<std::string>(v);
}

}  // namespace engine
