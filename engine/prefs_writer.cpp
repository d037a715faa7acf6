#include "engine/prefs_writer.h"

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <utility>

#include "engine/file_system.h"
#include "engine/log.h"
#include "engine/thread_pool.h"

namespace engine {

struct PreferenceWriter::State {
  std::filesystem::path file;
  std::shared_ptr<IFileSystem> fs;
  mutable std::mutex mutex;
  std::condition_variable idle;
  std::optional<std::string> next;      // handed over, not yet started
  std::optional<std::string> unwritten;  // the newest snapshot whose write failed
  bool queued = false;                   // a Drain item is on the pool
  bool writing = false;
  bool failing = false;
  std::string problem;
  uint64_t writes = 0;
  std::optional<std::string> lastGood;  // what the file holds, when it is known good
};

PreferenceWriter::PreferenceWriter(std::filesystem::path file, std::shared_ptr<IFileSystem> fs)
    : _state(std::make_shared<State>()) {
  _state->file = std::move(file);
  _state->fs = std::move(fs);
}

PreferenceWriter::~PreferenceWriter() {
  // A queued item keeps the state alive by itself; only a write under way must end first, so
  // that nothing touches the file after its owner is gone.
  std::unique_lock lock(_state->mutex);
  _state->idle.wait(lock, [&] { return !_state->writing; });
  _state->next.reset();
}

void PreferenceWriter::SetLastGood(std::string text) {
  std::lock_guard lock(_state->mutex);
  _state->lastGood = std::move(text);
}

void PreferenceWriter::Submit(std::string text) {
  std::lock_guard lock(_state->mutex);
  _state->next = std::move(text);
  _state->unwritten.reset();
  if (_state->queued) return;
  _state->queued = true;
  ThreadPool::Shared().Post([state = _state] { Drain(state); });
}

bool PreferenceWriter::WriteOne(State& s, const std::string& text) {
  // Any fault of the file layer, thrown or returned, is a failed write the caller can retry.
  errno = 0;
  bool ok = false;
  try {
    if (!s.file.parent_path().empty()) s.fs->CreateFolders(s.file.parent_path());
    ok = ReplaceFileAtomically(*s.fs, s.file, text);
  } catch (...) {
    ok = false;
  }
  const int error = errno;
  std::optional<std::string> replaced;
  {
    std::lock_guard lock(s.mutex);
    if (ok) replaced = std::exchange(s.lastGood, text);
  }
  if (replaced && *replaced != text) {
    // The backup is a second chance, not the store: a failure here is not a failed write.
    std::filesystem::path backup = s.file;
    backup += ".bak";
    try {
      ReplaceFileAtomically(*s.fs, backup, *replaced);
    } catch (...) {
    }
  }
  std::lock_guard lock(s.mutex);
  if (ok) {
    ++s.writes;
    if (s.failing) Log::InfoF("Preferences: {} written again", s.file.string());
    s.failing = false;
    s.problem.clear();
  } else {
    if (!s.failing) {
      s.problem = fmt::format("could not write {} ({}); the values stay in memory and are written when it works again",
                              s.file.string(), error ? std::strerror(error) : "the data folder may be read-only or full");
      Log::Warning("Preferences: " + s.problem);
    }
    s.failing = true;
  }
  return ok;
}

void PreferenceWriter::Drain(const std::shared_ptr<State>& state) {
  State& s = *state;
  std::unique_lock lock(s.mutex);
  // One writer at a time: a WriteNow on the main thread may be under way.
  s.idle.wait(lock, [&] { return !s.writing; });
  while (s.next) {
    std::string text = std::move(*s.next);
    s.next.reset();
    s.writing = true;
    lock.unlock();
    const bool ok = WriteOne(s, text);
    lock.lock();
    s.writing = false;
    if (!ok && !s.next) s.unwritten = std::move(text);
    s.idle.notify_all();
  }
  s.queued = false;
}

bool PreferenceWriter::WriteNow(std::optional<std::string> text) {
  State& s = *_state;
  std::unique_lock lock(s.mutex);
  s.idle.wait(lock, [&] { return !s.writing; });
  if (!text) text = std::move(s.next);
  if (!text) text = std::move(s.unwritten);
  s.next.reset();
  s.unwritten.reset();
  if (!text) return !s.failing;
  s.writing = true;
  lock.unlock();
  const bool ok = WriteOne(s, *text);
  lock.lock();
  s.writing = false;
  if (!ok && !s.next) s.unwritten = std::move(text);
  s.idle.notify_all();
  return ok;
}

bool PreferenceWriter::Failing() const {
  std::lock_guard lock(_state->mutex);
  return _state->failing;
}

std::string PreferenceWriter::Problem() const {
  std::lock_guard lock(_state->mutex);
  return _state->problem;
}

uint64_t PreferenceWriter::Writes() const {
  std::lock_guard lock(_state->mutex);
  return _state->writes;
}

}  // namespace engine
