#include <gtest/gtest.h>

#include <map>

#include "engine/prefs.h"
#include "tests/support/test_support.h"

using namespace engine;

namespace {

struct Crash {};

// An in-memory file system that "loses power" at a chosen step: the step at which it crashes
// leaves a half-written file (for writes) and throws.
class CrashingFileSystem final : public IFileSystem {
 public:
  std::map<std::string, std::string> files;
  int crashAt = -1;  // step number to crash at; -1 never
  int step = 0;
  bool dead = false;  // after the crash nothing reaches the disk any more

  std::optional<std::string> ReadAll(const std::filesystem::path& p) override {
    auto it = files.find(p.string());
    if (it == files.end()) return std::nullopt;
    return it->second;
  }
  bool WriteAndFlush(const std::filesystem::path& p, const std::string& bytes) override {
    if (dead) return false;
    if (Hit()) {
      files[p.string()] = bytes.substr(0, bytes.size() / 2);
      throw Crash{};
    }
    files[p.string()] = bytes;
    return true;
  }
  bool Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    if (dead) return false;
    if (Hit()) throw Crash{};
    auto it = files.find(from.string());
    if (it == files.end()) return false;
    files[to.string()] = it->second;
    files.erase(it);
    return true;
  }
  bool FlushFolder(const std::filesystem::path&) override {
    if (dead) return false;
    if (Hit()) throw Crash{};
    return true;
  }
  bool Exists(const std::filesystem::path& p) override { return files.contains(p.string()); }
  bool Remove(const std::filesystem::path& p) override { return files.erase(p.string()) > 0; }
  bool CreateFolders(const std::filesystem::path&) override { return true; }

 private:
  bool Hit() {
    if (step++ != crashAt) return false;
    dead = true;
    return true;
  }
};

TEST(PreferenceStoreTest, AWriteInterruptedAtEveryStepLeavesTheOldOrTheNewValues) {
  const std::filesystem::path file = "data/prefs.json";
  for (int crashAt = 0; crashAt < 4; ++crashAt) {
    auto fs = std::make_shared<CrashingFileSystem>();
    {
      PreferenceStore s(file, fs);
      s.SetInt("CurrentScene", 3);
      s.SetFloat("CurrentFillBarProgress", 0.25f);
      ASSERT_TRUE(s.Flush());
    }
    fs->step = 0;
    fs->crashAt = crashAt;
    try {
      PreferenceStore s(file, fs);
      s.SetInt("CurrentScene", 4);
      s.SetFloat("CurrentFillBarProgress", 0.5f);
      s.Flush();
      fs->crashAt = -1;
    } catch (const Crash&) {
    }
    fs->dead = false;
    fs->crashAt = -1;
    engine::LogCapture log;
    PreferenceStore after(file, fs);
    const int scene = after.GetInt("CurrentScene", -1);
    const float fill = after.GetFloat("CurrentFillBarProgress", -1);
    const bool old = scene == 3 && fill == 0.25f;
    const bool fresh = scene == 4 && fill == 0.5f;
    EXPECT_TRUE(old || fresh) << "crash at step " << crashAt << ": scene " << scene << " fill " << fill;
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u) << "never a torn file, crash at step " << crashAt;
  }
}

TEST(PreferenceStoreTest, ValuesSurviveARestartExactly) {
  testing_support::TempDir dir;
  const auto file = dir.Path() / "prefs.json";
  {
    PreferenceStore s(file, nullptr);
    s.SetInt("Attempt", -7);
    s.SetFloat("CurrentFillBarProgress", 0.1f);
    s.SetFloat("tiny", 1.17549435e-38f);
    s.SetString("name", "é \"quoted\"");
  }  // destruction flushes
  PreferenceStore s(file, nullptr);
  EXPECT_EQ(s.GetInt("Attempt"), -7);
  EXPECT_EQ(s.GetFloat("CurrentFillBarProgress"), 0.1f);
  EXPECT_EQ(s.GetFloat("tiny"), 1.17549435e-38f);
  EXPECT_EQ(s.GetString("name"), "é \"quoted\"");
  EXPECT_EQ(s.GetInt("missing", 9), 9);
  EXPECT_EQ(s.GetInt("CurrentFillBarProgress", 9), 9) << "a float key read as an integer gives the default";
  EXPECT_EQ(PreferenceStore::FormatValue(0.1f), "0.1");
}

TEST(PreferenceStoreTest, ACorruptFileIsSetAsideNeverOverwritten) {
  auto fs = std::make_shared<CrashingFileSystem>();
  const std::filesystem::path file = "prefs.json";
  for (const char* bad : {"{not json", R"({"format":1,"values":{"x":{"int":"seven"}}})", R"([1,2])"}) {
    fs->files.clear();
    fs->files["prefs.json"] = bad;
    fs->files["prefs.json.corrupt-1"] = "an older bad file";
    engine::LogCapture log;
    PreferenceStore s(file, fs);
    EXPECT_FALSE(s.HasKey("x"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "prefs.json.corrupt-2")) << bad;
    EXPECT_EQ(fs->files["prefs.json.corrupt-2"], bad);
    EXPECT_EQ(fs->files["prefs.json.corrupt-1"], "an older bad file");
    s.SetInt("x", 1);
    EXPECT_TRUE(s.Flush());
  }
}

TEST(PreferenceStoreTest, EngineFlushesAtTheEndOfTheFrame) {
  testing_support::TempDir dir;
  EngineConfig c;
  c.dataDir = dir.Path();
  Engine e(c);
  e.NewEmptyScene();
  e.Prefs().SetInt("PlayerMoney", 12);
  EXPECT_TRUE(e.Prefs().Dirty());
  e.Frame(1 / 60.0f);
  EXPECT_FALSE(e.Prefs().Dirty());
  PreferenceStore reread(dir.Path() / "prefs.json", nullptr);
  EXPECT_EQ(reread.GetInt("PlayerMoney"), 12);
}

}  // namespace
