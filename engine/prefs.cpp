#include "engine/prefs.h"

#include <fmt/format.h>

#include <algorithm>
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
  // The parser stores non-negative integers as unsigned 64-bit values. Read as signed,
  // 18446744073709551615 would turn into -1 and pass the range check below, so this case is
  // checked on its own.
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

// Builds the document as far as the text makes sense, so that a file cut short (a full disk, a
// copy that stopped) still gives every entry before the cut. An entry the cut falls inside is
// left out: a number such as 42 cut to 4 would otherwise read as a value never stored.
class SalvageParser final : public nlohmann::json_sax<nlohmann::json> {
 public:
  nlohmann::json root;
  size_t errorAt = 0;
  bool failed = false;
  std::string openEntry;  // the entry of "values" that the cut fell inside

  bool null() override { return Add(nullptr); }
  bool boolean(bool v) override { return Add(v); }
  bool number_integer(number_integer_t v) override { return Add(v); }
  bool number_unsigned(number_unsigned_t v) override { return Add(v); }
  bool number_float(number_float_t v, const string_t&) override { return Add(v); }
  bool string(string_t& v) override { return Add(v); }
  bool binary(binary_t& v) override { return Add(nlohmann::json::binary(v)); }
  bool start_object(std::size_t) override { return Open(nlohmann::json::object()); }
  bool start_array(std::size_t) override { return Open(nlohmann::json::array()); }
  bool key(string_t& k) override {
    _key = k;
    return true;
  }
  bool end_object() override { return Close(); }
  bool end_array() override { return Close(); }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::json::exception&) override {
    failed = true;
    errorAt = position;
    // root / "values" / the entry: an entry still open when the text stopped making sense.
    if (_open.size() >= 3 && _openKeys[1] == "values") openEntry = _openKeys[2];
    return false;
  }

 private:
  nlohmann::json* Place(nlohmann::json v) {
    if (_open.empty()) {
      root = std::move(v);
      return &root;
    }
    nlohmann::json& top = *_open.back();
    if (top.is_array()) {
      // Only the last element of an array is ever open, so the pointers kept stay valid.
      top.push_back(std::move(v));
      return &top.back();
    }
    return &(top[_key] = std::move(v));
  }
  bool Add(nlohmann::json v) {
    Place(std::move(v));
    return true;
  }
  bool Open(nlohmann::json v) {
    const std::string key = !_open.empty() && _open.back()->is_object() ? _key : std::string();
    _open.push_back(Place(std::move(v)));
    _openKeys.push_back(key);
    return true;
  }
  bool Close() {
    _open.pop_back();
    _openKeys.pop_back();
    return true;
  }
  std::vector<nlohmann::json*> _open;
  std::vector<std::string> _openKeys;
  std::string _key;
};

std::filesystem::path BackupOf(const std::filesystem::path& file) {
  std::filesystem::path backup = file;
  backup += ".bak";
  return backup;
}

}  // namespace

PreferenceStore::PreferenceStore(std::filesystem::path file, std::shared_ptr<IFileSystem> fs)
    : _file(std::move(file)), _fs(std::move(fs)) {
  // The file system must be in place before the writer and Load, which both use it.
  if (!_fs) _fs = std::make_shared<DiskFileSystem>();
  if (!_file.empty()) _writer = std::make_unique<PreferenceWriter>(_file, _fs);
  Load();
}

PreferenceStore::~PreferenceStore() { FlushNow(); }

void PreferenceStore::Load() {
  if (_file.empty()) return;
  std::vector<std::string> problems;
  bool usable = false;
  auto text = _fs->ReadAll(_file);
  if (!text) {
    if (!_fs->Exists(_file)) return;  // first run
    const std::string why = UnreadableReason(_file);
    problems.push_back(why.empty() ? "cannot be read" : why);
  } else if (text->empty()) {
    problems.push_back("is empty");
  } else {
    usable = Decode(*text, _values, problems);
    if (problems.empty()) {
      _writer->SetLastGood(*text);  // the backup the next write makes
      return;
    }
  }
  const std::string file = _file.string();
  std::map<std::string, Value> backup;
  const bool haveBackup = LoadBackup(backup);
  const std::string backupName = BackupOf(_file).string();
  if (!usable) {
    _values.clear();
    const auto aside = SetFileAside(*_fs, _file);
    const std::string what = text && !text->empty() ? "could not be read (" + problems[0] + ")" : problems[0];
    const std::string kept = aside.empty() ? std::string("it could not be renamed") : "it is kept as " + aside.string();
    if (haveBackup) {
      _values = std::move(backup);
      Log::WarningF("Preferences: {} {}; {}, and the backup {} is used ({} entries)", file,
                    what, kept, backupName, _values.size());
    } else {
      Log::WarningF("Preferences: {} {}; {}, and the store starts with defaults", file,
                    what, kept);
    }
    _dirty = true;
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
    Log::WarningF("Preferences: {}: {}{} (the file as it was is kept as {})", file, p,
                  p.starts_with("/") ? "; this entry is left out" : "",
                  copied ? aside.string() : std::string("(could not be copied)"));
  }
  // What the file lost, the last good file still holds.
  std::string restored;
  for (auto& [key, value] : backup) {
    if (_values.contains(key)) continue;
    _values.emplace(key, std::move(value));
    restored += (restored.empty() ? "" : ", ") + key;
  }
  if (!restored.empty()) Log::WarningF("Preferences: taken from the backup {}: {}", backupName, restored);
  _dirty = true;
}

bool PreferenceStore::LoadBackup(std::map<std::string, Value>& out) {
  const auto text = _fs->ReadAll(BackupOf(_file));
  if (!text || text->empty()) return false;
  std::vector<std::string> problems;
  std::map<std::string, Value> values;
  // Only a backup that reads in full: it was a good file when it was made.
  if (!Decode(*text, values, problems) || !problems.empty()) return false;
  out = std::move(values);
  return true;
}

// There is no conversion between types: a key stored as a float or string gives the default d
// here, just like a missing key. The other getters follow the same rule.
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
  // Replaces whatever was stored under the key, including a value of another type, and marks the
  // store changed even if the value is equal.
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
  // Deleting a key that does not exist causes no write.
  if (_values.erase(key)) _dirty = true;
}
void PreferenceStore::DeleteAll() {
  if (!_values.empty()) _dirty = true;
  _values.clear();
}

void PreferenceStore::Flush() {
  if (!_dirty || !_writer) return;
  // The map is encoded here, so the writer receives a finished text and later changes to _values
  // cannot affect it.
  _writer->Submit(Encode(_values));
  _dirty = false;
}

bool PreferenceStore::FlushNow() {
  if (!_writer) return true;
  std::optional<std::string> text;
  // With no changes the writer is still called, with no text, and its result is returned either
  // way.
  if (_dirty) text = Encode(_values);
  _dirty = false;
  return _writer->WriteNow(std::move(text));
}

// {"format":1,"values":{"key":{"int":1}|{"float":0.5}|{"float":"inf"}|{"string":"x"}}}
std::string PreferenceStore::Encode(const std::map<std::string, Value>& values) {
  nlohmann::json v = nlohmann::json::object();
  for (const auto& [k, val] : values) {
    // The outer braces hold a single name and value pair, which the JSON library turns into an
    // object such as {"int":1}, not an array.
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
  SalvageParser parser;
  nlohmann::json::sax_parse(text, &parser);
  nlohmann::json& doc = parser.root;
  if (parser.failed) {
    const std::string where =
        fmt::format("the text stops making sense at byte {} of {}", std::min(parser.errorAt, text.size()), text.size());
    const bool store = doc.is_object() && doc.contains("format") && doc["format"] == 1 && doc.contains("values") &&
                       doc["values"].is_object();
    if (!store) {
      problems.push_back("not JSON: " + where);
      return false;
    }
    // The entries before that point are kept; the one it fell inside is not.
    problems.push_back(where + " (cut short?): the entries after that point are lost");
    if (!parser.openEntry.empty()) {
      doc["values"].erase(parser.openEntry);
      problems.push_back("/values/" + parser.openEntry + ": cut short");
    }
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
  // Prints the shortest digits that read back as the same float, so 0.1f shows as 0.1.
  if (auto* f = std::get_if<float>(&v)) return fmt::format("{}", *f);
  return std::get<std::string>(v);
}

}  // namespace engine
