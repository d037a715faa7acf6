#pragma once
// The preference store: 32-bit integers, 32-bit floats and strings by key, read with a default.
// A set is visible at once; Flush (the end of every frame) writes the file when something
// changed, replacing it atomically. A file that cannot be read is set aside with a warning and
// the store starts empty; it is never silently thrown away.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <variant>

#include "engine/file_system.h"

namespace engine {

class PreferenceStore {
 public:
  using Value = std::variant<int32_t, float, std::string>;

  // An empty path keeps the store in memory only.
  PreferenceStore(std::filesystem::path file, std::shared_ptr<IFileSystem> fs);
  ~PreferenceStore();  // flushes

  int32_t GetInt(const std::string& key, int32_t defaultValue = 0) const;
  float GetFloat(const std::string& key, float defaultValue = 0) const;
  std::string GetString(const std::string& key, const std::string& defaultValue = {}) const;
  bool HasKey(const std::string& key) const { return _values.contains(key); }
  void SetInt(const std::string& key, int32_t value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, std::string value);
  void DeleteKey(const std::string& key);
  void DeleteAll();

  // Writes the file if anything changed since the last write. False when the write failed (the
  // values stay in memory and dirty, so the next flush tries again).
  bool Flush();
  bool Dirty() const { return _dirty; }
  const std::map<std::string, Value>& All() const { return _values; }
  const std::filesystem::path& File() const { return _file; }

  // The file's text for these values, and the values of a text (false when it is not a store).
  static std::string Encode(const std::map<std::string, Value>& values);
  static bool Decode(const std::string& text, std::map<std::string, Value>& out, std::string& error);
  // "key=value" text of one value: floats with the fewest digits that read back exactly.
  static std::string FormatValue(const Value& v);

 private:
  void Load();
  std::filesystem::path _file;
  std::shared_ptr<IFileSystem> _fs;
  std::map<std::string, Value> _values;
  bool _dirty = false;
};

}  // namespace engine
