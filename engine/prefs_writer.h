#pragma once
// Writes the preference file off the main thread. The store hands it the file's text (a
// snapshot) at the end of a frame in which something changed; a snapshot not yet started is
// replaced by a newer one, so a burst of changes costs one write. Writes run one at a time on
// the shared thread pool, each through ReplaceFileAtomically (temporary file, flush, rename,
// flush the folder), and then the text it replaced goes to "<file>.bak" the same way (when that
// text was good: a damaged file never overwrites the backup). WriteNow writes on the calling thread, for pause and exit.
//
// A failed write is said once (one warning per run of failures, one line when writing works
// again); the snapshot is kept and written by the next Submit or WriteNow.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/file_system.h"

namespace engine {

class PreferenceWriter {
 public:
  PreferenceWriter(std::filesystem::path file, std::shared_ptr<IFileSystem> fs);
  ~PreferenceWriter();  // waits for a write under way
  PreferenceWriter(const PreferenceWriter&) = delete;
  PreferenceWriter& operator=(const PreferenceWriter&) = delete;

  // The file's text as it stands, known good (read in full): the first replace keeps it as the
  // backup "<file>.bak". Each replace after that keeps the text it replaces.
  void SetLastGood(std::string text);
  void Submit(std::string text);
  // Waits for a write under way, then writes `text`, or else the newest snapshot not yet on
  // disk. True when the file holds the newest snapshot.
  bool WriteNow(std::optional<std::string> text);
  // Whether the last write failed, and what was said about it.
  bool Failing() const;
  std::string Problem() const;
  // Writes that reached the disk so far (for tests).
  uint64_t Writes() const;

 private:
  struct State;
  static void Drain(const std::shared_ptr<State>& state);
  static bool WriteOne(State& state, const std::string& text);  // without the lock
  std::shared_ptr<State> _state;
};

}  // namespace engine
