#include "engine/prefs.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/log.h"

namespace engine {

PreferenceStore::PreferenceStore(std::filesystem::path file, std::shared_ptr<IFileSystem> fs)
    : _file(std::move(file)), _fs(std::move(fs)) {
  if (!_fs) _fs = std::make_shared<DiskFileSystem>();
  Load();
}

PreferenceStore::~PreferenceStore() { Flush(); }

void PreferenceStore::Load() {
  if (_file.empty()) return;
  auto text = _fs->ReadAll(_file);
  if (!text) return;  // first run
  std::string error;
  if (Decode(*text, _values, error)) return;
  _values.clear();
  const auto aside = SetFileAside(*_fs, _file);
  Log::WarningF("Preferences: {} could not be read ({}); kept as {} and starting with defaults", _file.string(), error,
                aside.empty() ? std::string("(could not be renamed)") : aside.string());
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

bool PreferenceStore::Flush() {
  if (!_dirty || _file.empty()) return true;
  if (!_file.parent_path().empty()) _fs->CreateFolders(_file.parent_path());
  if (!ReplaceFileAtomically(*_fs, _file, Encode(_values))) {
    Log::WarningF("Preferences: could not write {}; will try again", _file.string());
    return false;
  }
  _dirty = false;
  return true;
}

// {"format":1,"values":{"key":{"int":1}|{"float":0.5}|{"string":"x"}}}
std::string PreferenceStore::Encode(const std::map<std::string, Value>& values) {
  nlohmann::json v = nlohmann::json::object();
  for (const auto& [k, val] : values) {
    if (auto* i = std::get_if<int32_t>(&val)) v[k] = {{"int", *i}};
    else if (auto* f = std::get_if<float>(&val)) v[k] = {{"float", static_cast<double>(*f)}};
    else v[k] = {{"string", std::get<std::string>(val)}};
  }
  nlohmann::json doc = {{"format", 1}, {"values", v}};
  return doc.dump(2) + "\n";
}

bool PreferenceStore::Decode(const std::string& text, std::map<std::string, Value>& out, std::string& error) {
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    error = "not JSON";
    return false;
  }
  if (!doc.is_object() || !doc.contains("format") || doc["format"] != 1 || !doc.contains("values") ||
      !doc["values"].is_object()) {
    error = "expected {\"format\":1,\"values\":{...}}";
    return false;
  }
  std::map<std::string, Value> values;
  for (const auto& [k, e] : doc["values"].items()) {
    if (e.is_object() && e.size() == 1 && e.contains("int") && e["int"].is_number_integer()) {
      const auto i = e["int"].get<int64_t>();
      if (i < INT32_MIN || i > INT32_MAX) {
        error = "/values/" + k + ": integer out of range";
        return false;
      }
      values[k] = static_cast<int32_t>(i);
    } else if (e.is_object() && e.size() == 1 && e.contains("float") && e["float"].is_number()) {
      values[k] = e["float"].get<float>();
    } else if (e.is_object() && e.size() == 1 && e.contains("string") && e["string"].is_string()) {
      values[k] = e["string"].get<std::string>();
    } else {
      error = "/values/" + k + ": expected {\"int\":n}, {\"float\":x} or {\"string\":s}";
      return false;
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
