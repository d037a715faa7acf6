// The program as a user runs it: arguments in, exit status, standard output and standard error
// out. Each case runs fortune-run in a shell with its own temporary folder and no display.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "tests/support/test_support.h"

namespace {

using testing_support::TempDir;

std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFile(const std::filesystem::path& p, const std::string& text) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

struct Ran {
  int status = -1;
  std::string out, err;
};

class CommandLineTest : public ::testing::Test {
 protected:
  CommandLineTest() {
    tmp = dir.Path() / "tmp";
    home = dir.Path() / "home";
    std::filesystem::create_directories(tmp);
    std::filesystem::create_directories(home);
  }

  // args: the shell words after the program name, quoted by the caller; env: options and
  // assignments for env(1) ("-u NAME", "NAME=VALUE"). The run gets a private temporary folder,
  // home and user data folder, and no display.
  // cwd and program: where it runs from, and which copy of it.
  Ran Run(const std::string& args, const std::string& env = "", const std::filesystem::path& cwd = FR_SOURCE_DIR,
          const std::filesystem::path& program = FORTUNE_RUN_BINARY) {
    const auto outFile = dir.Path() / "stdout.txt", errFile = dir.Path() / "stderr.txt";
    const std::string command = "cd '" + cwd.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY " + env + " TMPDIR='" +
                                tmp.string() + "' HOME='" + home.string() + "' XDG_DATA_HOME='" + (home / "data").string() +
                                "' '" + program.string() + "' " + args + " >'" + outFile.string() + "' 2>'" +
                                errFile.string() + "'";
    const int raw = std::system(command.c_str());
    Ran r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    r.out = ReadFile(outFile);
    r.err = ReadFile(errFile);
    return r;
  }
  // As Run, with the signal sent after `delay` seconds.
  Ran RunStopped(const std::string& args, const char* signal, double delay) {
    const auto outFile = dir.Path() / "stdout.txt", errFile = dir.Path() / "stderr.txt";
    const auto statusFile = dir.Path() / "status.txt";
    const std::string command = "cd '" FR_SOURCE_DIR "' && (env -u DISPLAY -u WAYLAND_DISPLAY TMPDIR='" + tmp.string() +
                                "' HOME='" + home.string() + "' '" FORTUNE_RUN_BINARY "' " + args + " >'" +
                                outFile.string() + "' 2>'" + errFile.string() + "' & pid=$!; sleep " +
                                std::to_string(delay) + "; kill -" + signal + " $pid; wait $pid; echo $? >'" +
                                statusFile.string() + "')";
    EXPECT_EQ(std::system(command.c_str()), 0);
    Ran r;
    r.status = std::stoi(ReadFile(statusFile));
    r.out = ReadFile(outFile);
    r.err = ReadFile(errFile);
    return r;
  }
  static std::string Q(const std::filesystem::path& p) { return "'" + p.string() + "'"; }
  static size_t Entries(const std::filesystem::path& folder) {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++n;
    return n;
  }

  TempDir dir;
  std::filesystem::path tmp, home;
};

#define EXPECT_HAS(text, fragment) EXPECT_NE((text).find(fragment), std::string::npos) << (text)

TEST_F(CommandLineTest, AnUnusableDataFolderIsOneErrorLineAndStatusOne) {
  const auto file = dir.Path() / "a-file";
  WriteFile(file, "x");
  for (const std::string command : {"autoplay --frames 2 --quiet", "play --frames 2 --quiet"}) {
    const Ran r = Run(command + " --data-dir " + Q(file));
    EXPECT_EQ(r.status, 1) << command << "\n" << r.err;
    EXPECT_HAS(r.err, "cannot use the data folder " + file.string());
    EXPECT_EQ(r.err.find("terminate"), std::string::npos) << r.err;
  }
  // The player's folder cannot be made (a file where it should be): with no display the run
  // does not need it at all.
  WriteFile(home / "data", "not a folder");
  const Ran r = Run("play --frames 2 --quiet");
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(CommandLineTest, PlayRecordWithoutADisplayIsRefusedAndRecordsNothing) {
  const auto record = dir.Path() / "session.txt";
  const Ran r = Run("play --frames 3 --quiet --record " + Q(record));
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_HAS(r.err, "play --record needs the game window");
  EXPECT_EQ(r.out, "") << "no headless levels played in its place";
  EXPECT_FALSE(std::filesystem::exists(record));
}

TEST_F(CommandLineTest, PlayWithoutADisplayLeavesThePlayersProgressAlone) {
  const Ran r = Run("play --frames 3 --quiet");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_HAS(r.err, "No display available");
  EXPECT_FALSE(std::filesystem::exists(home / "data" / "fortune-run")) << "the headless fallback used the player's folder";
  EXPECT_EQ(Entries(tmp), 0u) << "its fresh folder is removed at the end";
}

TEST_F(CommandLineTest, AHeadlessRunRemovesItsTemporaryFolderUnlessAskedToKeepIt) {
  Ran r = Run("autoplay --frames 3 --quiet");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Entries(tmp), 0u);
  EXPECT_EQ(r.out.find("data in"), std::string::npos) << "a removed folder is not named: " << r.out;

  r = Run("autoplay --frames 3 --quiet --keep-data");
  EXPECT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(Entries(tmp), 1u);
  const auto kept = std::filesystem::directory_iterator(tmp)->path();
  EXPECT_HAS(r.out, "data in " + kept.string());
  EXPECT_TRUE(std::filesystem::exists(kept / "fortune-run.log"));

  const auto named = dir.Path() / "named";
  r = Run("autoplay --frames 3 --quiet --data-dir " + Q(named));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(std::filesystem::exists(named / "fortune-run.log")) << "a named folder stays";
  EXPECT_EQ(Entries(tmp), 1u);
}

TEST_F(CommandLineTest, ADataFolderServesOneProcessAtATime) {
  const auto data = dir.Path() / "data";
  std::filesystem::create_directories(data);
  // Another process's lock, held here: flock locks belong to the open file, so the child sees
  // this one as a second process would.
  const int held = ::open((data / "fortune-run.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  ASSERT_EQ(::write(held, "4242\n", 5), 5);
  for (const std::string command : {"autoplay --frames 2", "autoplay --levels 1", "play --frames 2"}) {
    const Ran r = Run(command + " --quiet --data-dir " + Q(data));
    EXPECT_EQ(r.status, 1) << command << "\n" << r.err;
    EXPECT_HAS(r.err, "the data folder " + data.string() + " is in use by another fortune-run (process 4242)");
    EXPECT_FALSE(std::filesystem::exists(data / "prefs.json")) << command << " wrote the folder";
  }

  // Asked to wait, it waits for the other process and then runs.
  std::thread release([held] {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ::close(held);
  });
  Ran r = Run("autoplay --frames 2 --quiet --wait-lock --data-dir " + Q(data));
  release.join();
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_HAS(r.err, "waiting for it");

  // The lock file a killed run leaves behind blocks nothing: the lock went with the process.
  r = Run("autoplay --frames 2 --quiet --data-dir " + Q(data));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
}

// A device that never ends, a pipe nobody writes to, or a folder, wherever a file is read: a
// clear refusal, never a hang or a memory flood.
TEST_F(CommandLineTest, EveryReaderRefusesWhatIsNotARegularFile) {
  const auto fifo = dir.Path() / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const auto folder = dir.Path() / "folder";
  std::filesystem::create_directories(folder);
  struct Source {
    std::filesystem::path path;
    std::string says;
  };
  for (const Source& source : {Source{"/dev/zero", "is not a regular file"}, Source{fifo, "is not a regular file"},
                               Source{folder, "is a folder"}}) {
    const std::string p = Q(source.path);
    const auto data = dir.Path() / "data";
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    std::filesystem::create_symlink(source.path, data / "prefs.json");
    const std::pair<std::string, std::string> runs[] = {
        {"autoplay --frames 2 --quiet --input " + p, source.path.string()},
        {"autoplay --frames 2 --quiet --scene " + p, source.path.string()},
        {"save dump " + p, source.path.string()},
        {"prefs --data-dir " + Q(data), (data / "prefs.json").string()},
    };
    for (const auto& [args, named] : runs) {
      const auto start = std::chrono::steady_clock::now();
      const Ran r = Run(args);
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << args;
      EXPECT_EQ(r.status, 1) << args << "\n" << r.err;
      EXPECT_HAS(r.err, named);
      EXPECT_HAS(r.err, source.says);
    }
    // The game itself keeps the thing that stands in the place of its store, and starts afresh.
    const Ran r = Run("autoplay --frames 2 --data-dir " + Q(data));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_HAS(r.err, source.says);
    EXPECT_TRUE(std::filesystem::is_symlink(data / "prefs.json.corrupt-1")) << source.path;
  }
}

TEST_F(CommandLineTest, ThePrefsViewerSaysWhatIsWrongAndShowsWhatItCan) {
  const auto data = dir.Path() / "data";
  WriteFile(dir.Path() / "a-file", "x");
  Ran r = Run("prefs --data-dir " + Q(dir.Path() / "a-file"));
  EXPECT_EQ(r.status, 1);
  EXPECT_HAS(r.err, "a-file: not a folder");

  WriteFile(data / "prefs.json", "");
  r = Run("prefs --data-dir " + Q(data));
  EXPECT_EQ(r.status, 1);
  EXPECT_HAS(r.err, "prefs.json: is empty");

  const std::string full = R"({"format":1,"values":{"Attempt":{"int":3},"TotalFinishedScenes":{"int":42}}})";
  WriteFile(data / "prefs.json", full.substr(0, full.find("42") + 1));
  r = Run("prefs --data-dir " + Q(data));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "Attempt=3\n") << "what was read before the cut, and nothing made up";
  EXPECT_HAS(r.err, "stops making sense at byte");
  EXPECT_HAS(r.err, "/values/TotalFinishedScenes: cut short");
  EXPECT_EQ(Entries(data), 1u) << "a viewer changes nothing";
}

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

TEST_F(CommandLineTest, BadValuesNameTheOptionAndAreUsageErrors) {
  struct Case {
    std::string args;
    std::string message;
  };
  for (const Case& c : {
           Case{"autoplay --frames abc", "--frames: expected a whole number of frames, 0 or more"},
           Case{"autoplay --frames -1", "--frames: expected a whole number of frames, 0 or more"},
           Case{"autoplay --frames 99999999999", "--frames: 99999999999 is too large"},
           Case{"autoplay --seed x", "--seed: expected a whole number"},
           Case{"screenshot --out x.png --at nan", "--at: expected a game time in seconds"},
           Case{"screenshot --out x.png --at inf", "--at: expected a game time in seconds"},
           Case{"screenshot --out x.png --at -1", "--at: expected a game time in seconds"},
           Case{"screenshot --out x.png --at 1e9", "--at: 1e9 is too late (at most 3600 seconds"},
           // An empty value is no value: never read as the option left out.
           Case{"autoplay --levels ''", "--levels: expected a value"},
           Case{"autoplay --frames ''", "--frames: expected a value"},
           Case{"autoplay --seed ''", "--seed: expected a value"},
           Case{"autoplay --data-dir ''", "--data-dir: expected a value"},
           Case{"autoplay --input ''", "--input: expected a value"},
           Case{"screenshot --out ''", "--out: expected a value"},
           Case{"prefs --data-dir ''", "--data-dir: expected a value"},
           Case{"autoplay --json --frames 10", "--json needs --levels"},
           Case{"autoplay --no-such-option", "--no-such-option"},
           Case{"no-such-command", "no-such-command"},
           Case{"save frobnicate x", "unknown command 'frobnicate'"},
       }) {
    const Ran r = Run(c.args);
    EXPECT_EQ(r.status, 2) << c.args << "\n" << r.err;
    EXPECT_HAS(r.err, c.message);
    EXPECT_EQ(r.err.find("17976"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "") << c.args << ": errors go to stderr";
  }
}

TEST_F(CommandLineTest, ErrorsGoToStderrAndResultsToStdout) {
  const auto script = dir.Path() / "bad.txt";
  WriteFile(script, "0.5 jump 1 2\n");
  Ran r = Run("autoplay --frames 2 --input " + Q(script));
  EXPECT_EQ(r.status, 1);
  EXPECT_HAS(r.err, "bad.txt:1: unknown event 'jump'");
  EXPECT_EQ(r.out, "");

  r = Run("autoplay --frames 2 --quiet --scene no-such-scene.json");
  EXPECT_EQ(r.status, 1);
  EXPECT_HAS(r.err, "could not be loaded");
  EXPECT_HAS(r.err, "no-such-scene.json: /: the file does not exist") << "--quiet never hides the errors";
  EXPECT_EQ(r.out, "");

  r = Run("autoplay --frames 2 --quiet");
  EXPECT_EQ(r.status, 0);
  EXPECT_HAS(r.out, "Ran 2 frames");
}

TEST_F(CommandLineTest, TheLogsInformationLinesGoToItsFileAndToStderrOnlyWhenVerbose) {
  const auto data = dir.Path() / "data";
  Ran r = Run("autoplay --levels 1 --data-dir " + Q(data));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find("[info]"), std::string::npos) << r.err;
  const std::string log = ReadFile(data / "fortune-run.log");
  for (const char* line : {"[info] LALALALA\n", "[info] IM Here\n"}) EXPECT_HAS(log, line);

  r = Run("autoplay --levels 1 --verbose --data-dir " + Q(dir.Path() / "verbose"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_HAS(r.err, "[info] LALALALA\n");
  EXPECT_HAS(ReadFile(dir.Path() / "verbose" / "fortune-run.log"), "[info] LALALALA");  // and the file has them too

  // Warnings still show: a build list that cannot be read is one.
  r = Run("autoplay --frames 1 --assets " + Q(dir.Path() / "no-assets"));
  EXPECT_HAS(r.err, "[warning] ");
}

TEST_F(CommandLineTest, WithoutTheAssetsOptionTheProgramFindsItsAssetsFromAnyFolder) {
  const auto elsewhere = dir.Path() / "elsewhere";
  std::filesystem::create_directories(elsewhere);
  // From a folder without assets: the source tree's.
  Ran r = Run("check", "", elsewhere);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_HAS(r.out, "ok " FR_SOURCE_DIR "/assets/scenes/level1.json");
  r = Run("autoplay --levels 1 --quiet", "", elsewhere);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_HAS(r.out, "level 1 scene 1: ");

  // A copy of the program with assets beside it takes those (a hard link: no copy of the binary).
  const auto bin = dir.Path() / "bin";
  WriteFile(bin / "assets/build.json", R"({"format":1,"scenes":["scenes/a.json"]})");
  WriteFile(bin / "assets/scenes/a.json", R"({"format":1,"name":"BesideTheProgram","objects":[{"name":"Root"}]})");
  std::error_code ec;
  std::filesystem::create_hard_link(FORTUNE_RUN_BINARY, bin / "fortune-run", ec);
  if (ec) GTEST_SKIP() << "no hard link to the program here: " << ec.message();
  r = Run("autoplay --frames 1 --quiet", "", elsewhere, bin / "fortune-run");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_HAS(r.out, "scene 'BesideTheProgram'");

  // No build list where it looks: the error says how to point at the assets.
  r = Run("autoplay --frames 1 --assets " + Q(elsewhere));
  EXPECT_EQ(r.status, 1);
  EXPECT_HAS(r.err, "point at them with --assets DIR");
  r = Run("check --assets " + Q(elsewhere));
  EXPECT_EQ(r.status, 1);
  EXPECT_HAS(r.err, "point at them with --assets DIR");
}

TEST_F(CommandLineTest, TheAssetsOptionWorksBeforeAndAfterTheSubcommand) {
  const auto assets = dir.Path() / "assets";
  WriteFile(assets / "build.json", R"({"format":1,"scenes":["scenes/a.json"]})");
  WriteFile(assets / "scenes/a.json", R"({"format":1,"name":"OnlyScene","objects":[{"name":"Root"}]})");
  for (const std::string& args : {"--assets " + Q(assets) + " autoplay --frames 1 --quiet",
                                  "autoplay --frames 1 --quiet --assets " + Q(assets)}) {
    const Ran r = Run(args);
    EXPECT_EQ(r.status, 0) << args << "\n" << r.err;
    EXPECT_HAS(r.out, "scene 'OnlyScene'");
  }
  const Ran r = Run("check --assets " + Q(assets));
  EXPECT_HAS(r.out, "1 scenes, 2 errors");  // a build of one scene, and that no boot scene
}

TEST_F(CommandLineTest, HelpAndVersion) {
  Ran r = Run("save dump --help");
  EXPECT_EQ(r.status, 0);
  EXPECT_HAS(r.out, "save dump FILE");
  r = Run("save --help");
  EXPECT_EQ(r.status, 0);
  EXPECT_HAS(r.out, "save");

  r = Run("--version");
  EXPECT_EQ(r.status, 0);
  EXPECT_HAS(r.out, "fortune-run 0.");
  EXPECT_HAS(r.out, "(commit ");

  r = Run("autoplay --help");
  EXPECT_EQ(r.status, 0);
  EXPECT_HAS(r.out, "--keep-data");
}

TEST_F(CommandLineTest, AScreenshotRunPrintsNoComplaintAboutTheRuntimeFolderAndLeavesNothingBehind) {
  const Ran r = Run("screenshot --out " + Q(dir.Path() / "shot.png") + " --size 90x160 --quiet", "-u XDG_RUNTIME_DIR");
  if (r.status != 0 && r.err.find("no renderer") != std::string::npos) GTEST_SKIP() << "built without the window frontend";
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find("XDG_RUNTIME_DIR"), std::string::npos) << r.err;
  EXPECT_EQ(Entries(tmp), 0u) << "the private runtime folder and the data folder go at exit";
}

TEST_F(CommandLineTest, AScreenshotThatCannotBeWrittenSaysWhy) {
  WriteFile(dir.Path() / "a-file", "x");
  struct Case {
    std::filesystem::path out;
    std::string reason;
  };
  for (const Case& c : {Case{"/dev/full", "No space left on device"}, Case{dir.Path() / "none" / "x.png", "No such file"},
                        Case{dir.Path(), "Is a directory"}, Case{dir.Path() / "a-file" / "x.png", "Not a directory"}}) {
    const Ran r = Run("screenshot --size 30x40 --quiet --out " + Q(c.out));
    if (r.err.find("no renderer") != std::string::npos) GTEST_SKIP() << "built without the window frontend";
    EXPECT_EQ(r.status, 1) << c.out << "\n" << r.err;
    EXPECT_HAS(r.err, "cannot write " + c.out.string() + ": " + c.reason);
    EXPECT_EQ(r.out, "") << "nothing claims it was written";
  }
  // A missing font is named, and nothing is said of displays.
  const auto assets = dir.Path() / "assets";
  std::filesystem::copy(FR_SOURCE_DIR "/assets", assets, std::filesystem::copy_options::recursive);
  for (const auto& font : std::filesystem::directory_iterator(assets / "fonts"))
    if (font.path().extension() == ".ttf") std::filesystem::remove(font.path());
  const Ran r = Run("screenshot --size 30x40 --quiet --assets " + Q(assets) + " --out " + Q(dir.Path() / "x.png"));
  EXPECT_EQ(r.status, 1);
  EXPECT_HAS(r.err, "the font " + (assets / "fonts").string());
  EXPECT_HAS(r.err, "does not exist");
  EXPECT_EQ(r.err.find("xvfb"), std::string::npos) << r.err;
}

TEST_F(CommandLineTest, AnInputScriptThatIsAFolderOrMissingStopsTheRun) {
  Ran r = Run("autoplay --frames 2 --input " + Q(dir.Path()));
  EXPECT_EQ(r.status, 1);
  EXPECT_HAS(r.err, "is a folder, not a file");
  r = Run("autoplay --frames 2 --input " + Q(dir.Path() / "none.txt"));
  EXPECT_EQ(r.status, 1);
  EXPECT_HAS(r.err, "none.txt: does not exist");
}

}  // namespace
