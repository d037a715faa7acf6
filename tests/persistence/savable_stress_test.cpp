// A fast-changing store against a worker polling every millisecond: every file written must be
// one consistent state. Built to run under ThreadSanitizer too (label "threads").
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <random>
#include <string>

#include "persistence/byte_reader.h"
#include "persistence/savable_api.h"
#include "persistence/save_file_format.h"

using persistence::DataSource;
using persistence::IFileInterface;
using persistence::SavableAPI;
using persistence::SavableContext;
namespace save_file = persistence::save_file;

namespace {

using namespace std::chrono_literals;

// Checks every written file: each value names its own id, so ids and values taken from two
// different states would not match.
class CheckingFile final : public IFileInterface {
 public:
  void WriteBytes(const std::string&, const std::vector<uint8_t>& bytes) override {
    const DataSource d = save_file::Decode(bytes, DataSource{});
    std::lock_guard lock(_mutex);
    ++_writes;
    _last = bytes;
    if (!Consistent(d)) ++_torn;
  }
  std::vector<uint8_t> ReadBytes(const std::string&) override { return {}; }

  int Writes() {
    std::lock_guard lock(_mutex);
    return _writes;
  }
  int Torn() {
    std::lock_guard lock(_mutex);
    return _torn;
  }
  std::vector<uint8_t> Last() {
    std::lock_guard lock(_mutex);
    return _last;
  }

  // The id sits in the low bits, so any number of rounds keeps it readable (ids are below 64).
  static int32_t ValueFor(uint16_t id, int32_t round) { return round * 64 + id; }

 private:
  static bool Consistent(const DataSource& d) {
    if (d.IntIds.size() != d.CountInts || d.Ints.size() != d.CountInts) return false;
    if (d.StringIds.size() != d.CountString || d.Strings.size() != d.CountString) return false;
    for (size_t i = 0; i < d.IntIds.size(); ++i) {
      if (d.Ints[i] % 64 != d.IntIds[i]) return false;
    }
    for (size_t i = 0; i < d.StringIds.size(); ++i) {
      if (d.Strings[i] != std::to_string(d.StringIds[i])) return false;
    }
    return true;
  }

  std::mutex _mutex;
  int _writes = 0;
  int _torn = 0;
  std::vector<uint8_t> _last;
};

TEST(SavableStoreStress, WorkerNeverWritesAMixtureOfTwoStates) {
  auto file = std::make_shared<CheckingFile>();
  SavableAPI store(SavableContext{"stress.bin"}, file, 1ms);
  std::mt19937 random(12345);
  constexpr int kMaxChanges = 2'000'000;
  int changes = 0;
  for (; changes < kMaxChanges && (changes < 20'000 || file->Writes() < 100); ++changes) {
    const uint16_t id = static_cast<uint16_t>(random() % 40);
    switch (random() % 4) {
      case 0: store.SaveInt(id, CheckingFile::ValueFor(id, changes)); break;
      case 1: store.DeleteInt(id); break;
      case 2: store.SaveString(id, std::to_string(id)); break;
      case 3: store.DeleteString(id); break;
    }
    if (changes % 64 == 0) store.GetInt(id, CheckingFile::ValueFor(id, 0));
  }
  ASSERT_TRUE(store.WaitUntilSaved(10s));
  EXPECT_GE(file->Writes(), 1);
  EXPECT_EQ(file->Torn(), 0);
  const DataSource last = save_file::Decode(file->Last(), DataSource{});
  const DataSource now = store.DataSource();
  EXPECT_EQ(last.IntIds, now.IntIds);
  EXPECT_EQ(last.Ints, now.Ints);
  EXPECT_EQ(last.Strings, now.Strings);
}

}  // namespace
