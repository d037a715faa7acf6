// The program on stored data: a run stopped by a signal keeps what it stored, stored progress at
// its limits, the save file tools, and the viewers and checker on broken files.
#include "tests/app/command_line_fixture.h"

namespace command_line_test {
namespace {

// A save file as the store writes it: int 1 = 42 and string 3 = "hello", zero padding to 256.
std::string ASaveFile() {
  std::string bytes("\x01\x00\x2a\x00\x00\x00\x01\x00", 8);
  bytes += std::string(10, '\0');  // five empty sections
  bytes += std::string("\x01\x00\x05hello\x03\x00", 10);
  return bytes + std::string(256 - bytes.size(), '\0');
}

TEST_F(CommandLineTest, ASignalStopsAHeadlessRunAtTheEndOfAFrameAndLosesNothing) {
  const auto data = dir.Path() / "data";
  struct Case {
    std::string args;
    const char* signal;
    int status;
  };
  for (const Case& c : {Case{"autoplay --levels 500 --data-dir " + Q(data), "INT", 130},
                        Case{"autoplay --levels 500 --keep-data", "TERM", 143},
                        Case{"autoplay --frames 100000000", "TERM", 143}}) {
    std::filesystem::remove_all(data);
    std::filesystem::remove_all(tmp);
    std::filesystem::create_directories(tmp);
    const Ran r = RunStopped(c.args + " --quiet", c.signal, 2.5);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
    EXPECT_HAS(r.err, "stopped by signal");
    if (c.args.find("--levels") == std::string::npos) {
      EXPECT_HAS(r.out, "Ran ");
      EXPECT_EQ(Entries(tmp), 0u) << "the temporary folder goes as at any end";
      continue;
    }
    // Every level line printed reached the file, and the store holds every level reported.
    const auto lines = std::count(r.out.begin(), r.out.end(), '\n');
    if (lines == 0) continue;  // a slow build (sanitizers) may not finish a level in time
    const auto folder = c.args.find("--keep-data") == std::string::npos ? data : std::filesystem::directory_iterator(tmp)->path();
    const Ran prefs = Run("prefs --data-dir " + Q(folder));
    EXPECT_HAS(prefs.out, "TotalFinishedScenes=" + std::to_string(lines + 1));
  }
}

// Stored values at or past their ends: the run still ends, and what it prints stays in range.
TEST_F(CommandLineTest, StoredProgressAtItsLimitsNeitherHangsNorPrintsCountsOutOfRange) {
  struct Case {
    std::string values;  // the store's entries
    int levels;
    std::string level;  // the level number every line shows
  };
  for (const Case& c : {Case{R"("TotalFinishedScenes":{"int":2147483647})", 2, "level 2147483647 "},
                        Case{R"("FortuneNumberSentence":{"int":-3})", 1, "level 1 "},
                        Case{"", 8, ""}}) {
    const auto data = dir.Path() / "data";
    std::filesystem::remove_all(data);
    WriteFile(data / "prefs.json", R"({"format":1,"values":{)" + c.values + "}}");
    const Ran r = Run("autoplay --quiet --levels " + std::to_string(c.levels) + " --data-dir " + Q(data));
    EXPECT_EQ(r.status, 0) << c.values << "\n" << r.err;
    std::istringstream lines(r.out);
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
      EXPECT_HAS(line, c.level);
      const size_t at = line.find("sentences ");
      ASSERT_NE(at, std::string::npos) << line;
      int unlocked = -1, total = -1;
      ASSERT_EQ(std::sscanf(line.c_str() + at, "sentences %d/%d", &unlocked, &total), 2) << line;
      EXPECT_GE(unlocked, 0) << line;
      EXPECT_LE(unlocked, total) << line;
    }
    EXPECT_EQ(count, c.levels) << r.out;
  }
}

TEST_F(CommandLineTest, SaveDumpShowsWhatItReadAndSaysWhereTheFileStopsMakingSense) {
  const std::string save = ASaveFile();
  WriteFile(dir.Path() / "empty.sav", "");
  WriteFile(dir.Path() / "good.sav", save);
  WriteFile(dir.Path() / "cut.sav", save.substr(0, 12));
  WriteFile(dir.Path() / "notes.txt", "some notes about stuff\n");
  WriteFile(dir.Path() / "tail.sav", save.substr(0, 255) + "x");
  struct Case {
    std::string file;
    int status;
    std::string out, message;
  };
  const std::string all = "int 1 42\nstring 3 \"hello\"\n";
  for (const Case& c : {
           Case{"missing.sav", 1, "", "missing.sav does not exist"},
           Case{"", 1, "", "is a folder"},
           Case{"empty.sav", 0, "", "0 entries"},
           Case{"good.sav", 0, all, ""},
           Case{"cut.sav", 1, "int 1 42\n", "stops making sense at byte 12 of 12"},
           Case{"notes.txt", 1, "", "stops making sense at byte 0 of 23"},
           Case{"tail.sav", 1, all, "1 byte that is not zero"},
       }) {
    const Ran r = Run("save dump " + Q(dir.Path() / c.file));
    EXPECT_EQ(r.status, c.status) << c.file << "\n" << r.err;
    EXPECT_HAS(r.err, c.message);
    EXPECT_EQ(r.out, c.out) << c.file << ": nothing made up";
  }
}

TEST_F(CommandLineTest, SaveSetAndDeleteEditOnlyExistingSaveFiles) {
  const std::string save = ASaveFile();
  WriteFile(dir.Path() / "cut.sav", save.substr(0, 12));
  WriteFile(dir.Path() / "notes.txt", "some notes about stuff\n");
  for (const std::string edit : {"set FILE int 1 7", "delete FILE int 1"}) {
    for (const std::string file : {"notes.txt", "cut.sav", "missing.sav", ""}) {
      const auto path = dir.Path() / file;
      const bool existed = std::filesystem::exists(path);
      const std::string before = existed && !file.empty() ? ReadFile(path) : "";
      std::string args = edit;
      args.replace(args.find("FILE"), 4, Q(path));
      const Ran r = Run("save " + args);
      EXPECT_EQ(r.status, 1) << args << "\n" << r.err;
      EXPECT_HAS(r.err, "cannot edit " + path.string());
      EXPECT_EQ(std::filesystem::exists(path), existed) << args << ": nothing made";
      if (existed && !file.empty()) {
        EXPECT_EQ(ReadFile(path), before) << args << ": left unchanged";
      }
    }
  }
  // An empty file is an empty store, and a save file is edited.
  const auto fresh = dir.Path() / "fresh.sav";
  WriteFile(fresh, "");
  EXPECT_EQ(Run("save set " + Q(fresh) + " int 1 42").status, 0);
  EXPECT_EQ(Run("save set " + Q(fresh) + " string 3 hello").status, 0);
  EXPECT_EQ(ReadFile(fresh), save);
  EXPECT_EQ(Run("save delete " + Q(fresh) + " string 3").status, 0);
  EXPECT_EQ(Run("save dump " + Q(fresh)).out, "int 1 42\n");
}

TEST_F(CommandLineTest, SaveSetOnAnUnwritablePathFailsAtOnceWithTheReason) {
  WriteFile(dir.Path() / "a-file", "x");
  const auto start = std::chrono::steady_clock::now();
  const Ran r = Run("save set " + Q(dir.Path() / "a-file" / "game.sav") + " int 1 5");
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_HAS(r.err, "Not a directory");
  EXPECT_EQ(r.err.find("retrying"), std::string::npos) << r.err;
  // The store's worker retries a failed write for ever; the tool must not wait out its 10 s limit.
  EXPECT_LT(took, std::chrono::seconds(5));
}

TEST_F(CommandLineTest, PrefsOnABrokenFileReportsItAndChangesNothing) {
  const auto data = dir.Path() / "data";
  WriteFile(data / "prefs.json", "{not json");
  const Ran r = Run("prefs --data-dir " + Q(data));
  EXPECT_EQ(r.status, 1);
  EXPECT_HAS(r.err, (data / "prefs.json").string());
  EXPECT_EQ(ReadFile(data / "prefs.json"), "{not json");
  EXPECT_EQ(Entries(data), 1u) << "nothing set aside";
}

TEST_F(CommandLineTest, CheckValidatesTheSettingsFile) {
  const auto assets = dir.Path() / "assets";
  std::filesystem::copy(FR_SOURCE_DIR "/assets", assets, std::filesystem::copy_options::recursive);
  Ran r = Run("check --assets " + Q(assets));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_HAS(r.out, "ok " + (assets / "settings.json").string());

  WriteFile(assets / "settings.json", R"({"privacyPolicyUrl": "ftp://example.com", "colour": "red"})");
  r = Run("check --assets " + Q(assets));
  EXPECT_EQ(r.status, 1);
  EXPECT_HAS(r.err, "settings.json: /privacyPolicyUrl: expected an http or https address");
  EXPECT_HAS(r.err, "settings.json: /colour: unknown setting");
  // A run does not start on it: its errors would come in the middle of the boot.
  for (const std::string run : {"autoplay --frames 2 --quiet", "autoplay --levels 1 --quiet"}) {
    r = Run(run + " --assets " + Q(assets));
    EXPECT_EQ(r.status, 1) << run;
    EXPECT_HAS(r.err, "settings.json: /colour: unknown setting");
  }

  // A build that never reaches a level.
  WriteFile(assets / "settings.json", "{}");
  WriteFile(assets / "build.json", R"({"format":1,"scenes":[]})");
  r = Run("check --assets " + Q(assets));
  EXPECT_EQ(r.status, 1);
  EXPECT_HAS(r.err, "build.json: /scenes: expected the boot scene at index 0 and at least one level");
}

TEST_F(CommandLineTest, CheckDecodesEverySoundAndNamesTheBadOnes) {
  const auto assets = dir.Path() / "assets";
  std::filesystem::copy(FR_SOURCE_DIR "/assets", assets, std::filesystem::copy_options::recursive);
  Ran r = Run("check --assets " + Q(assets));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_HAS(r.out, "ok " + (assets / "sounds/gem.ogg").string());
  EXPECT_HAS(r.out, "ok " + (assets / "sounds/music.ogg").string());

  // Cut short, it is no Vorbis stream; gone, the game plays without it (a warning).
  const std::string gem = ReadFile(assets / "sounds/gem.ogg");
  WriteFile(assets / "sounds/gate.ogg", gem.substr(0, gem.size() / 2));
  std::filesystem::remove(assets / "sounds/tap.ogg");
  r = Run("check --assets " + Q(assets));
  EXPECT_EQ(r.status, 1);
  EXPECT_HAS(r.err, "error: " + (assets / "sounds/gate.ogg").string() + ": not an Ogg Vorbis stream");
  EXPECT_HAS(r.err, "warning: " + (assets / "sounds/tap.ogg").string() + ": missing");
  EXPECT_HAS(r.out, "FAILED " + (assets / "sounds/gate.ogg").string());
}

}  // namespace
}  // namespace command_line_test
