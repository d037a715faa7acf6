/*
 * Checks that a preference store brings its values back after restarts, power cuts, damaged files
 * and failing disks. Setters change values in memory, Flush hands a snapshot to the writer's
 * thread, and FlushNow waits for the write and reports whether it worked. Two in-memory file
 * systems stand in for the disk: one crashes at a numbered step, the other can hold writes or make
 * them fail. Stores opened one after another on the same file system act as successive runs of the
 * game, so a later store shows what really reached the disk. A LogCapture has to exist before the
 * store whose loading warnings it counts.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <map>
#include <mutex>

#include "engine/file_system.h"
#include "engine/prefs.h"
#include "tests/support/test_support.h"

using namespace engine;

namespace {

// A type of its own, so that the catch in the test takes only the simulated power cut and lets
// other exceptions fail the test.
struct Crash {};

// An in-memory file system that "loses power" at a chosen step: the step at which it crashes
// leaves a half-written file (for writes) and throws.
class CrashingFileSystem final : public IFileSystem {
 public:
  std::map<std::string, std::string> files;
  int crashAt = -1;  // step number to crash at; -1 never
  // Writes, renames and folder flushes share this count; reads, existence checks and removals do
  // not advance it. Setting it back to 0 makes crashAt count from the next flush.
  int step = 0;
  bool dead = false;  // after the crash nothing reaches the disk any more

  std::optional<std::string> ReadAll(const std::filesystem::path& p) override {
    auto it = files.find(p.string());
    if (it == files.end()) return std::nullopt;
    return it->second;
  }
  bool WriteAndFlush(const std::filesystem::path& p, const std::string& bytes) override {
    // Tested before Hit(), so calls after the crash fail quietly: they neither advance the count
    // nor throw a second time.
    if (dead) return false;
    if (Hit()) {
      // The torn half lands under the very path being written: of 100 bytes the first 50 remain. A
      // store that wrote straight over its preference file would therefore lose the old values
      // here.
      files[p.string()] = bytes.substr(0, bytes.size() / 2);
      throw Crash{};
    }
    files[p.string()] = bytes;
    return true;
  }
  bool Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    if (dead) return false;
    // Throws before the map is touched, so a rename happens wholly or not at all, and both names
    // keep their earlier contents.
    if (Hit()) throw Crash{};
    auto it = files.find(from.string());
    if (it == files.end()) return false;
    files[to.string()] = it->second;
    files.erase(it);
    return true;
  }
  bool FlushFolder(const std::filesystem::path&) override {
    if (dead) return false;
    // Renames done before this point stay done, so a crash here can leave the new values in place.
    if (Hit()) throw Crash{};
    return true;
  }
  bool Exists(const std::filesystem::path& p) override { return files.contains(p.string()); }
  bool Remove(const std::filesystem::path& p) override { return files.erase(p.string()) > 0; }
  bool CreateFolders(const std::filesystem::path&) override { return true; }

 private:
  // Compares the step number from before the increment: crashAt 0 hits the first step, crashAt 3
  // the fourth. The count climbs from 0, so -1 is not met.
  bool Hit() {
    if (step++ != crashAt) return false;
    dead = true;
    return true;
  }
};

// Each round saves a good pair of values, crashes while a second pair is being saved, then reopens
// the store. Both keys must come from the same save; scene 4 with fill 0.25 would count as a
// failure.
TEST(PreferenceStoreTest, AWriteInterruptedAtEveryStepLeavesTheOldOrTheNewValues) {
  const std::filesystem::path file = "data/prefs.json";
  for (int crashAt = 0; crashAt < 4; ++crashAt) {
    auto fs = std::make_shared<CrashingFileSystem>();
    {
      PreferenceStore s(file, fs);
      s.SetInt("CurrentScene", 3);
      s.SetFloat("CurrentFillBarProgress", 0.25f);
      ASSERT_TRUE(s.FlushNow());
    }
    // The first save has already advanced the count, so it restarts here and crashAt numbers the
    // steps of the second save alone.
    fs->step = 0;
    fs->crashAt = crashAt;
    try {
      PreferenceStore s(file, fs);
      s.SetInt("CurrentScene", 4);
      s.SetFloat("CurrentFillBarProgress", 0.5f);
      s.Flush();  // the write runs on the writer's thread; waiting for it
      s.FlushNow();
      // Disarmed while the store is still alive, because its destructor flushes too and must not
      // run into a step that has not been reached yet.
      fs->crashAt = -1;
    } catch (const Crash&) {
    }
    // Power is back: the disk works again and holds exactly the files the crash left.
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

// Floats are compared with EXPECT_EQ rather than with a tolerance, since the text in the file has
// to lead back to the identical float. The small value is the smallest normal float, and the
// string needs both escaping and non-ASCII bytes.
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
  // The text is the short one that still identifies the float, not its exact decimal expansion,
  // which starts 0.10000000149.
  EXPECT_EQ(PreferenceStore::FormatValue(0.1f), "0.1");
}

TEST(PreferenceStoreTest, ACorruptFileIsSetAsideNeverOverwritten) {
  auto fs = std::make_shared<CrashingFileSystem>();
  const std::filesystem::path file = "prefs.json";
  // Three ways to be unusable: text that does not parse, valid JSON with a value of the wrong
  // type, and valid JSON whose root is not an object.
  for (const char* bad : {"{not json", R"({"format":1,"values":{"x":{"int":"seven"}}})", R"([1,2])"}) {
    fs->files.clear();
    fs->files["prefs.json"] = bad;
    // Takes the first number, so the store has to move on to corrupt-2 and leave this file as it
    // is.
    fs->files["prefs.json.corrupt-1"] = "an older bad file";
    engine::LogCapture log;
    PreferenceStore s(file, fs);
    EXPECT_FALSE(s.HasKey("x"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "prefs.json.corrupt-2")) << bad;
    EXPECT_EQ(fs->files["prefs.json.corrupt-2"], bad);
    EXPECT_EQ(fs->files["prefs.json.corrupt-1"], "an older bad file");
    // Setting the bad file aside must not leave the store unable to save.
    s.SetInt("x", 1);
    EXPECT_TRUE(s.FlushNow());
  }
}

TEST(PreferenceStoreTest, EngineFlushesAtTheEndOfTheFrame) {
  testing_support::TempDir dir;
  EngineConfig c;
  c.dataDir = dir.Path();
  Engine e(c);
  e.NewEmptyScene();
  e.GetPrefs().SetInt("PlayerMoney", 12);
  // Dirty tells of changes not yet handed to the writer, not of bytes missing from the disk. That
  // is why FlushNow comes before the file is reread.
  EXPECT_TRUE(e.GetPrefs().Dirty());
  e.Frame(1 / 60.0f);
  EXPECT_FALSE(e.GetPrefs().Dirty()) << "the end of the frame handed the values to the writer";
  EXPECT_TRUE(e.GetPrefs().FlushNow());  // waits for that write
  PreferenceStore reread(dir.Path() / "prefs.json", nullptr);
  EXPECT_EQ(reread.GetInt("PlayerMoney"), 12);
}

// An in-memory disk safe to share with the writer's thread, whose writes can be held at a gate
// or made to fail (a read-only or full data folder).
class SharedMemoryFileSystem final : public IFileSystem {
 public:
  std::optional<std::string> ReadAll(const std::filesystem::path& p) override {
    std::lock_guard lock(_mutex);
    auto it = _files.find(p.string());
    if (it == _files.end()) return std::nullopt;
    return it->second;
  }
  bool WriteAndFlush(const std::filesystem::path& p, const std::string& bytes) override {
    std::unique_lock lock(_mutex);
    // Counted and announced before the gate, so a test can see that a write is under way while it
    // is held. Waiting releases the mutex, which lets Hold and the other calls through meanwhile.
    ++_writesStarted;
    _changed.notify_all();
    _changed.wait(lock, [&] { return !_held; });
    // Read after the gate, so a failure switched on while a write is held applies to that write.
    // The old contents stay untouched.
    if (_failing) return false;
    _files[p.string()] = bytes;
    return true;
  }
  bool Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    std::lock_guard lock(_mutex);
    auto it = _files.find(from.string());
    if (it == _files.end()) return false;
    _files[to.string()] = it->second;
    _files.erase(it);
    // Counted per target name, so renames to other names do not blur how often prefs.json itself
    // was put in place.
    ++_replaced[to.string()];
    return true;
  }
  bool FlushFolder(const std::filesystem::path&) override { return true; }
  bool Exists(const std::filesystem::path& p) override {
    std::lock_guard lock(_mutex);
    return _files.contains(p.string());
  }
  bool Remove(const std::filesystem::path& p) override {
    std::lock_guard lock(_mutex);
    return _files.erase(p.string()) > 0;
  }
  bool CreateFolders(const std::filesystem::path&) override { return true; }

  void Hold(bool held) {
    std::lock_guard lock(_mutex);
    _held = held;
    _changed.notify_all();
  }
  void Fail(bool failing) {
    std::lock_guard lock(_mutex);
    _failing = failing;
  }
  bool WaitForWritesStarted(int n) {
    std::unique_lock lock(_mutex);
    // Gives up after ten seconds and returns false, so a writer that never starts shows up as a
    // failed assertion.
    return _changed.wait_for(lock, std::chrono::seconds(10), [&] { return _writesStarted >= n; });
  }
  int Replaced(const std::string& target = "prefs.json") {
    std::lock_guard lock(_mutex);
    return _replaced[target];
  }
  // Plants a file behind the store's back: it ignores the gate and the failure switch and counts
  // neither as a write nor as a replacement.
  void Put(const std::string& p, std::string text) {
    std::lock_guard lock(_mutex);
    _files[p] = std::move(text);
  }

 private:
  std::mutex _mutex;
  // Serves both waits, for the gate to open and for a write to start, hence notify_all with a
  // condition checked by each waiter.
  std::condition_variable _changed;
  std::map<std::string, std::string> _files;
  bool _held = false, _failing = false;
  int _writesStarted = 0;
  std::map<std::string, int> _replaced;
};

TEST(PreferenceStoreTest, EveryFloatRoundTripsBitForBitNonFiniteOnesIncluded) {
  auto fs = std::make_shared<SharedMemoryFileSystem>();
  const std::map<std::string, float> floats = {
      {"inf", INFINITY},
      {"minus-inf", -INFINITY},
      {"nan", std::numeric_limits<float>::quiet_NaN()},
      {"minus-nan", std::bit_cast<float>(0xffc00000u)},  // what 0.0f / 0.0f gives on x86
      {"nan-payload", std::bit_cast<float>(0x7fa00001u)},
      {"max", FLT_MAX},
      {"denormal", std::bit_cast<float>(1u)},
      {"minus-zero", -0.0f},
  };
  {
    PreferenceStore s("prefs.json", fs);
    for (const auto& [k, v] : floats) s.SetFloat(k, v);
    s.SetInt("Attempt", 3);
  }
  engine::LogCapture log;
  PreferenceStore s("prefs.json", fs);
  EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
  for (const auto& [k, v] : floats) {
    // Compared as bits because == would mislead both ways: a NaN differs from itself, and -0.0f
    // equals 0.0f.
    EXPECT_EQ(std::bit_cast<uint32_t>(s.GetFloat(k)), std::bit_cast<uint32_t>(v)) << k;
  }
  EXPECT_EQ(s.GetInt("Attempt"), 3);
  EXPECT_EQ(PreferenceStore::FormatValue(INFINITY), "inf");
}

TEST(PreferenceStoreTest, ATextThatIsNotUtf8IsStoredWithReplacementsAndTheOtherKeysStay) {
  // The JSON writer refuses such bytes; the whole write must not fail (or throw out of the
  // frame) for one text.
  auto fs = std::make_shared<SharedMemoryFileSystem>();
  {
    PreferenceStore s("prefs.json", fs);
    // The byte 0xff cannot occur in UTF-8. It comes back as U+FFFD, the three bytes ef bf bd, with
    // "ab" before it intact.
    s.SetString("name", "ab\xff");
    s.SetInt("PlayerMoney", 5);
    s.Flush();
    EXPECT_TRUE(s.FlushNow());
  }
  PreferenceStore s("prefs.json", fs);
  EXPECT_EQ(s.GetInt("PlayerMoney"), 5);
  EXPECT_EQ(s.GetString("name"), "ab\xef\xbf\xbd");
}

// The bad entry sits between two good ones, so entries on both sides of it must survive.
TEST(PreferenceStoreTest, AFileWithSomeBadEntriesKeepsTheOthersAndIsCopiedAside) {
  struct Case {
    const char* entry;
    const char* field;  // named in the warning; nullptr when the entry reads fine
    const char* name;
  };
  const Case cases[] = {
      {R"({"float":null})", nullptr, "a NaN as earlier builds wrote it"},
      {R"({"float":1e300})", "/values/bad/float", "a float out of range"},
      {R"({"float":"nan:0x7f800000"})", "/values/bad/float", "bits that are not a NaN"},
      {R"({"int":18446744073709551615})", "/values/bad/int", "an unsigned integer past the 32-bit range"},
      {R"({"int":-2147483649})", "/values/bad/int", "an integer below the 32-bit range"},
      {R"({"int":1.5})", "/values/bad/int", "a fraction as an integer"},
      {R"({"string":7})", "/values/bad/string", "a number as a string"},
      {R"({"int":1,"float":2})", "/values/bad", "two kinds"},
      {R"([1])", "/values/bad", "not an object"},
  };
  for (const Case& c : cases) {
    auto fs = std::make_shared<SharedMemoryFileSystem>();
    const std::string text = std::string(R"({"format":1,"values":{"Attempt":{"int":4},"bad":)") + c.entry +
                             R"(,"PlayerMoney":{"int":250}}})";
    fs->Put("prefs.json", text);
    engine::LogCapture log;
    {
      PreferenceStore s("prefs.json", fs);
      EXPECT_EQ(s.GetInt("Attempt"), 4) << c.name;
      EXPECT_EQ(s.GetInt("PlayerMoney"), 250) << c.name;
      if (!c.field) {
        EXPECT_TRUE(std::isnan(s.GetFloat("bad"))) << c.name;
        EXPECT_EQ(log.Count(LogLevel::Warning), 0u) << c.name;
        // Leaves the whole round, including the reopening below, since a readable entry gives
        // nothing to set aside.
        continue;
      }
      EXPECT_FALSE(s.HasKey("bad")) << c.name;
      // An ASSERT, because the message of the next check indexes the first warning and needs one
      // to exist.
      ASSERT_EQ(log.Count(LogLevel::Warning), 1u) << c.name;
      EXPECT_TRUE(log.Contains(LogLevel::Warning, c.field)) << c.name << ": " << log.Texts(LogLevel::Warning)[0];
      EXPECT_TRUE(log.Contains(LogLevel::Warning, "prefs.json.corrupt-1")) << c.name;
      EXPECT_EQ(fs->ReadAll("prefs.json.corrupt-1"), text) << c.name << ": the file as it was is kept";
    }
    PreferenceStore again("prefs.json", fs);
    EXPECT_EQ(again.GetInt("PlayerMoney"), 250) << c.name << ": rewritten with the good entries";
  }
}

TEST(PreferenceStoreTest, TheFrameDoesNotWaitForTheDiskAndABurstOfChangesIsOneLaterWrite) {
  auto fs = std::make_shared<SharedMemoryFileSystem>();
  PreferenceStore s("prefs.json", fs);
  fs->Hold(true);
  s.SetInt("CurrentScene", 1);
  s.Flush();  // the writer picks this snapshot up and waits at the disk
  // Makes sure the first snapshot is already at the disk, so that the loop really runs against a
  // write under way.
  ASSERT_TRUE(fs->WaitForWritesStarted(1));
  for (int frame = 2; frame <= 30; ++frame) {
    s.SetInt("CurrentScene", frame);
    s.Flush();  // returns although the write under way is held
  }
  // The gate has to open before FlushNow, which waits for the writer and would otherwise not
  // return.
  fs->Hold(false);
  EXPECT_TRUE(s.FlushNow());
  // At most two replacements: the held write with 1, then one write with the latest value, 30.
  EXPECT_LE(fs->Replaced(), 2) << "the 29 snapshots behind the held write coalesce";
  PreferenceStore reread("prefs.json", fs);
  EXPECT_EQ(reread.GetInt("CurrentScene"), 30);
}

TEST(PreferenceStoreTest, AReadOnlyOrFullFolderIsSaidOnceAndTheValuesAreWrittenWhenItWorksAgain) {
  auto fs = std::make_shared<SharedMemoryFileSystem>();
  engine::LogCapture log;
  PreferenceStore s("prefs.json", fs);
  fs->Fail(true);
  for (int frame = 0; frame < 20; ++frame) {
    s.SetInt("PlayerMoney", frame);
    s.Flush();
  }
  EXPECT_FALSE(s.FlushNow());
  EXPECT_TRUE(s.WriteFailed());
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u) << "one warning, not one per frame";
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "could not write prefs.json"));
  EXPECT_NE(s.WriteProblem().find("prefs.json"), std::string::npos);
  EXPECT_EQ(s.GetInt("PlayerMoney"), 19) << "the game goes on with the values in memory";

  fs->Fail(false);
  // Nothing was set since the failure, so the store itself must remember that its last snapshot is
  // still unwritten.
  EXPECT_TRUE(s.FlushNow()) << "the snapshot that failed is written by the next flush";
  EXPECT_FALSE(s.WriteFailed());
  EXPECT_TRUE(log.Contains(LogLevel::Info, "written again"));
  EXPECT_EQ(PreferenceStore("prefs.json", fs).GetInt("PlayerMoney"), 19);
}

}  // namespace

namespace {

// Two generations of a store on one disk: the file holds `now`, its backup `before`.
std::shared_ptr<SharedMemoryFileSystem> TwoGenerations(const std::map<std::string, int>& before,
                                                       const std::map<std::string, int>& now) {
  // The second store loads what the first one saved before it sets its own values, so a key found
  // only in `before` would also appear in the newer file.
  auto fs = std::make_shared<SharedMemoryFileSystem>();
  for (const auto* values : {&before, &now}) {
    PreferenceStore s("prefs.json", fs);
    for (const auto& [k, v] : *values) s.SetInt(k, v);
    // EXPECT rather than ASSERT, as a function that returns a value cannot use ASSERT.
    EXPECT_TRUE(s.FlushNow());
  }
  return fs;
}

}  // namespace

TEST(PreferenceStoreTest, EachReplaceKeepsTheFileItReplacesAsTheBackup) {
  auto fs = TwoGenerations({{"TotalFinishedScenes", 7}}, {{"TotalFinishedScenes", 42}});
  // The backup has the same format as the main file, so a store opened on its path can read it.
  EXPECT_EQ(PreferenceStore("prefs.json.bak", fs).GetInt("TotalFinishedScenes"), 7);
  EXPECT_EQ(PreferenceStore("prefs.json", fs).GetInt("TotalFinishedScenes"), 42);
  // A damaged file never becomes the backup: the backup stays the last good file.
  fs->Put("prefs.json", "{\"format\":1,\"values\":{\"TotalFinishedScenes\":{\"int\":4");
  {
    PreferenceStore s("prefs.json", fs);
    s.SetInt("Attempt", 1);
    EXPECT_TRUE(s.FlushNow());
  }
  EXPECT_EQ(PreferenceStore("prefs.json.bak", fs).GetInt("TotalFinishedScenes"), 7);
}

TEST(PreferenceStoreTest, AFileCutAnywhereKeepsWhatItHoldsAndTakesTheRestFromTheBackup) {
  const std::map<std::string, int> before = {{"Attempt", 1}, {"CurrentScene", 2}, {"FortuneNumberSentence", 1},
                                             {"PlayerMoney", 10}, {"TotalFinishedScenes", 7}};
  const std::map<std::string, int> now = {{"Attempt", 31}, {"CurrentScene", 52}, {"FortuneNumberSentence", 43},
                                          {"PlayerMoney", 1000}, {"TotalFinishedScenes", 42}};
  auto fs = TwoGenerations(before, now);
  const std::string full = *fs->ReadAll("prefs.json");
  // Stops two bytes short of the full size: losing only the newline would leave complete JSON and
  // nothing to warn about. All rounds share one disk, so opening and closing a store on a cut file
  // must also leave the backup's values as they were.
  for (size_t cut = 1; cut + 1 < full.size(); ++cut) {  // the last byte is the final newline
    fs->Put("prefs.json", full.substr(0, cut));
    engine::LogCapture log;
    PreferenceStore s("prefs.json", fs);
    for (const auto& [key, value] : now) {
      // An entry whole before the cut reads as written; any other comes from the backup, never
      // as a number cut short (42 as 4).
      const size_t end = full.find('}', full.find("\"" + key + "\""));
      const int expected = end < cut ? value : before.at(key);
      EXPECT_EQ(s.GetInt(key, -1), expected) << key << " with the file cut at byte " << cut << " of " << full.size();
    }
    EXPECT_GE(log.Count(LogLevel::Warning), 1u) << "cut at " << cut;
  }
}

// Unlike a file cut short, these contents offer no entry to rescue, so the older 7 is expected
// instead of 42.
TEST(PreferenceStoreTest, AFileThatCannotBeReadAtAllGivesWayToTheBackup) {
  for (const char* bad : {"", "{not json", "[1,2]", "\x00\x01garbage"}) {
    // A fresh disk for each round, so the damaged file is set aside as corrupt-1 every time.
    auto fs = TwoGenerations({{"TotalFinishedScenes", 7}}, {{"TotalFinishedScenes", 42}});
    fs->Put("prefs.json", bad);
    engine::LogCapture log;
    PreferenceStore s("prefs.json", fs);
    EXPECT_EQ(s.GetInt("TotalFinishedScenes"), 7) << "'" << bad << "'";
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "the backup prefs.json.bak is used")) << bad;
    EXPECT_TRUE(log.Contains(LogLevel::Warning, std::string(bad).empty() ? "is empty" : "could not be read")) << bad;
    EXPECT_EQ(fs->ReadAll("prefs.json.corrupt-1"), std::string(bad)) << "the file as it was is kept";
  }
}
