/*
 * Keeps whole files as byte vectors in a map keyed by path, so a test can plant a file, run a
 * store over it and inspect the result. Each public method holds the one mutex for its whole body.
 * Write failures are a countdown that runs out by itself, while read failures last until they are
 * switched off.
 */
#pragma once
// An IFileInterface in memory, safe to use from the store's worker and the test thread at once.
// It counts writes and can be told to fail the next writes.
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "persistence/file_interface.h"

class MemoryFileInterface final : public persistence::IFileInterface {
 public:
  void WriteBytes(const std::string& filePath, const std::vector<uint8_t>& bytes) override {
    std::lock_guard lock(_mutex);
    // Counted before the failure check, so three failures and one success give 4 attempts but 1
    // write.
    ++_attempts;
    if (_failuresLeft > 0) {
      --_failuresLeft;
      throw std::runtime_error("disk full");
    }
    _files[filePath] = bytes;
    ++_writes;
  }
  std::vector<uint8_t> ReadBytes(const std::string& filePath) override {
    std::lock_guard lock(_mutex);
    if (_failReads) throw std::runtime_error("read error");
    const auto it = _files.find(filePath);
    return it == _files.end() ? std::vector<uint8_t>{} : it->second;
  }
  std::string SetAside(const std::string& filePath) override {
    std::lock_guard lock(_mutex);
    const auto it = _files.find(filePath);
    if (it == _files.end()) return {};
    // The suffix is fixed, so setting the same path aside twice replaces the first copy. It works
    // even while reads are set to fail.
    const std::string aside = filePath + ".corrupt-1";
    _files[aside] = it->second;
    _files.erase(filePath);
    return aside;
  }

  void Put(const std::string& path, std::vector<uint8_t> bytes) {
    std::lock_guard lock(_mutex);
    _files[path] = std::move(bytes);
  }
  bool Has(const std::string& path) const {
    std::lock_guard lock(_mutex);
    return _files.count(path) != 0;
  }
  void FailReads(bool fail) {
    std::lock_guard lock(_mutex);
    _failReads = fail;
  }
  void FailNextWrites(int count) {
    std::lock_guard lock(_mutex);
    _failuresLeft = count;
  }
  int Writes() const {
    std::lock_guard lock(_mutex);
    return _writes;
  }
  int Attempts() const {
    std::lock_guard lock(_mutex);
    return _attempts;
  }

 private:
  mutable std::mutex _mutex;
  std::map<std::string, std::vector<uint8_t>> _files;
  int _writes = 0;
  int _attempts = 0;
  int _failuresLeft = 0;
  bool _failReads = false;
};
