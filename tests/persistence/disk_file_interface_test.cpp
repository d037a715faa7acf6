// Files on disk: atomic replacement under simulated crashes, and corrupt files kept aside.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "engine/file_system.h"
#include "engine/log.h"
#include "persistence/disk_file_interface.h"
#include "persistence/savable_api.h"
#include "persistence/save_file_format.h"
#include "tests/support/test_support.h"

using persistence::DataSource;
using persistence::DiskFileInterface;
using persistence::SavableAPI;
using persistence::SavableContext;
namespace save_file = persistence::save_file;

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A file system in memory that dies at a chosen step of a write: a write in progress leaves
// half its bytes behind, and after the crash nothing more happens until Reboot().
class CrashingFileSystem final : public engine::IFileSystem {
 public:
  int crashAtStep = -1;  // 1-based count of mutating calls; -1: never
  int steps = 0;
  bool crashed = false;
  std::map<fs::path, std::string> files;

  // Keeps files and steps, so what the crash left behind can still be read, and disarms the fault
  // for the calls that follow.
  void Reboot() {
    crashed = false;
    crashAtStep = -1;
  }

  // Reads are not steps, so the crash point depends on mutating calls alone. A crashed disk and a
  // missing file both give nullopt.
  std::optional<std::string> ReadAll(const fs::path& path) override {
    if (crashed) return std::nullopt;
    const auto it = files.find(path);
    if (it == files.end()) return std::nullopt;
    return it->second;
  }
  bool WriteAndFlush(const fs::path& path, const std::string& bytes) override {
    if (Crash()) {
      files[path] = bytes.substr(0, bytes.size() / 2);
      return false;
    }
    files[path] = bytes;
    return true;
  }
  bool Rename(const fs::path& from, const fs::path& to) override {
    // Crash() is evaluated first, so renaming a missing file still counts as a step. A crash here
    // leaves both names untouched: the rename is all or nothing.
    if (Crash() || !files.count(from)) return false;
    files[to] = files[from];
    files.erase(from);
    return true;
  }
  bool FlushFolder(const fs::path&) override { return !Crash(); }
  bool Exists(const fs::path& path) override { return !crashed && files.count(path); }
  bool Remove(const fs::path& path) override {
    if (Crash()) return false;
    return files.erase(path) != 0;
  }
  bool CreateFolders(const fs::path&) override { return !Crash(); }

 private:
  // Called once at the start of each mutating call. With crashAtStep 2 the first call passes, the
  // second sets crashed, and later ones fail without being counted; -1 never matches because steps
  // counts up from 0.
  bool Crash() {
    if (crashed) return true;
    if (++steps == crashAtStep) crashed = true;
    return crashed;
  }
};

// Gives the values ids 0, 1, 2 and so on, and sets the count to the array length, since the count
// and both arrays must agree for a record to be written. The move comes last because the loop
// still reads values.size().
DataSource WithInts(std::vector<int32_t> values) {
  DataSource d;
  d.CountInts = static_cast<uint16_t>(values.size());
  for (size_t i = 0; i < values.size(); ++i) d.IntIds.push_back(static_cast<uint16_t>(i));
  d.Ints = std::move(values);
  return d;
}

// Tries crash points 1, 2, 3 and so on, each on a new disk, until a write finishes before reaching
// its crash point. This covers each mutating step without the test knowing how many there are.
TEST(DiskFileInterface, EveryCrashPointLeavesTheOldOrTheNewFile) {
  const std::string path = "/data/store.bin";
  const std::vector<uint8_t> before = save_file::Encode(WithInts({1, 2, 3}));
  std::vector<int32_t> many(400, 7);  // a different length, so a torn file cannot pass as either
  const std::vector<uint8_t> after = save_file::Encode(WithInts(many));

  bool sawCompleteWrite = false;
  for (int crashAt = 1; !sawCompleteWrite; ++crashAt) {
    ASSERT_LT(crashAt, 20) << "the write never completed";
    auto disk = std::make_shared<CrashingFileSystem>();
    DiskFileInterface file(disk);
    file.WriteBytes(path, before);
    // Restarts the count so the setup write above does not use up crash points.
    disk->steps = 0;
    disk->crashAtStep = crashAt;
    bool threw = false;
    try {
      file.WriteBytes(path, after);
    } catch (const std::runtime_error&) {
      threw = true;
    }
    // Has to be read before Reboot(), which clears crashed.
    sawCompleteWrite = !disk->crashed;
    disk->Reboot();

    // A new DiskFileInterface on the same disk stands for the next process: only the files carry
    // over.
    const std::vector<uint8_t> loaded = DiskFileInterface(disk).ReadBytes(path);
    EXPECT_TRUE(loaded == before || loaded == after) << "crash at step " << crashAt;
    if (!threw) {
      EXPECT_EQ(loaded, after) << "a write that reported success must have landed";
    }
  }
}

class DiskStoreTest : public ::testing::Test {
 protected:
  testing_support::TempDir temp;
  engine::LogCapture log;
};

TEST_F(DiskStoreTest, MissingFileReadsEmptyAndWriteCreatesIt) {
  DiskFileInterface file;
  const std::string path = (temp.Path() / "new.bin").string();
  EXPECT_TRUE(file.ReadBytes(path).empty());
  file.WriteBytes(path, {1, 2, 3});
  EXPECT_EQ(file.ReadBytes(path), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_FALSE(fs::exists(path + ".tmp"));
}

TEST_F(DiskStoreTest, AFileThatIsThereButUnreadableIsAnErrorNotAnEmptyFile) {
  // Every read fails; only "store.bin" exists.
  struct Unreadable final : engine::IFileSystem {
    std::optional<std::string> ReadAll(const fs::path&) override { return std::nullopt; }
    bool WriteAndFlush(const fs::path&, const std::string&) override { return false; }
    bool Rename(const fs::path&, const fs::path&) override { return false; }
    bool FlushFolder(const fs::path&) override { return false; }
    bool Exists(const fs::path& p) override { return p == "store.bin"; }
    bool Remove(const fs::path&) override { return false; }
    bool CreateFolders(const fs::path&) override { return false; }
  };
  DiskFileInterface file(std::make_shared<Unreadable>());
  // ReadAll gives nullopt for both paths, so Exists is what separates an error from a file that
  // was never made.
  EXPECT_THROW(file.ReadBytes("store.bin"), std::runtime_error);
  EXPECT_TRUE(file.ReadBytes("missing.bin").empty());
}

TEST_F(DiskStoreTest, CorruptFilesAreKeptAsideWithoutOverwritingEarlierOnes) {
  const fs::path path = temp.Path() / "store.bin";
  // The explicit length 3 keeps the zero byte in the middle, where a plain C string would end.
  const std::string broken = std::string(12, '\0') + std::string("\x01\x00\x7f", 3);
  for (int round = 1; round <= 2; ++round) {
    // Round 2 overwrites the good store left by round 1. The temporary stream closes at the end of
    // the statement, so the bytes are written out before the store opens the file.
    std::ofstream(path, std::ios::binary) << broken << round;
    SavableAPI store(SavableContext{path.string()}, std::make_shared<DiskFileInterface>());
    EXPECT_EQ(store.DataSource().CountString, 0);
    store.SaveLong(1, round);
    // Dispose does not write pending changes, so the wait has to come first.
    ASSERT_TRUE(store.WaitUntilSaved(10s));
    store.Dispose();
  }
  EXPECT_TRUE(fs::exists(temp.Path() / "store.bin.corrupt-1"));
  EXPECT_TRUE(fs::exists(temp.Path() / "store.bin.corrupt-2"));
  DiskFileInterface file;
  EXPECT_EQ(save_file::Decode(file.ReadBytes(path.string()), DataSource{}).Longs, std::vector<int64_t>{2});
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2u);
}

}  // namespace
