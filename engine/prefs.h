#pragma once
// The preference store: 32-bit integers, 32-bit floats and strings by key, read with a default.
// A set is visible at once. At the end of a frame in which something changed, Flush hands a
// snapshot of the file's text to a writer off the main thread (prefs_writer.h), which replaces
// the file atomically; the frame never waits for the disk. FlushNow writes on the calling thread
// (pause, exit, the destructor).
//
// Every value round-trips, non-finite floats included. Each successful replace of the file first
// keeps the file it replaces as "<file>.bak". A file that cannot be read at all (not JSON, empty,
// not a file) is set aside with a warning, and the store starts from the backup, or empty when
// there is none; a file with some unreadable entries, or cut short, keeps every entry that still
// reads, takes the entries it lost from the backup, is copied aside with a warning naming each
// bad entry, and is rewritten. Nothing is ever silently thrown away.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/file_system.h"
#include "engine/prefs_writer.h"

namespace engine {

class PreferenceStore {
 public:
  using Value = std::variant<int32_t, float, std::string>;

  // An empty path keeps the store in memory only.
  PreferenceStore(std::filesystem::path file, std::shared_ptr<IFileSystem> fs);
  ~PreferenceStore();  // FlushNow

  int32_t GetInt(const std::string& key, int32_t defaultValue = 0) const;
  float GetFloat(const std::string& key, float defaultValue = 0) const;
  std::string GetString(const std::string& key, const std::string& defaultValue = {}) const;
  bool HasKey(const std::string& key) const { return _values.contains(key); }
  void SetInt(const std::string& key, int32_t value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, std::string value);
  void DeleteKey(const std::string& key);
  void DeleteAll();

  // End of frame: hands the values to the writer if anything changed since the last hand-over.
  // Never waits for the disk.
  void Flush();
  // Writes what the file does not hold yet, on this thread, after a write under way. True when
  // the file holds the current values (also when there was nothing to write).
  bool FlushNow();
  // Changed since the last hand-over to the writer.
  bool Dirty() const { return _dirty; }
  // The last write failed (a read-only or full data folder), and the warning that said so.
  bool WriteFailed() const { return _writer && _writer->Failing(); }
  std::string WriteProblem() const { return _writer ? _writer->Problem() : std::string(); }
  const std::map<std::string, Value>& All() const { return _values; }
  const std::filesystem::path& File() const { return _file; }

  // The file's text for these values.
  static std::string Encode(const std::map<std::string, Value>& values);
  // The values of a text. False when it is not a store at all (`problems` then holds the
  // reason); otherwise true, with every entry that could not be read left out and named in
  // `problems`.
  static bool Decode(const std::string& text, std::map<std::string, Value>& out, std::vector<std::string>& problems);
  // "key=value" text of one value: floats with the fewest digits that read back exactly.
  static std::string FormatValue(const Value& v);

 private:
  void Load();
  // The values of "<file>.bak", the file as it was before the last replace; false when it
  // cannot be read in full.
  bool LoadBackup(std::map<std::string, Value>& out);
  std::filesystem::path _file;
  std::shared_ptr<IFileSystem> _fs;
  std::unique_ptr<PreferenceWriter> _writer;  // none for a store in memory
  std::map<std::string, Value> _values;
  bool _dirty = false;
};

}  // namespace engine
