// The program as a user runs it: arguments in, exit status, standard output and standard error
// out. Each case runs fortune-run in a shell with its own temporary folder and no display.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <fcntl.h>
#include <sys/file.h>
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

TEST_F(CommandLineTest, SaveDumpSaysWhatItFound) {
  WriteFile(dir.Path() / "empty.sav", "");
  struct Case {
    std::string file;
    int status;
    std::string message;
  };
  for (const Case& c : {Case{"missing.sav", 1, "no such file"}, Case{"", 1, "is a folder"},
                        Case{"empty.sav", 0, "0 entries"}}) {
    const Ran r = Run("save dump " + Q(dir.Path() / c.file));
    EXPECT_EQ(r.status, c.status) << c.file << "\n" << r.err;
    EXPECT_HAS(r.err, c.message);
    EXPECT_EQ(r.out, "") << c.file;
  }
}

TEST_F(CommandLineTest, SaveSetOnAnUnwritablePathFailsAtOnceWithTheReason) {
  WriteFile(dir.Path() / "a-file", "x");
  const auto start = std::chrono::steady_clock::now();
  const Ran r = Run("save set " + Q(dir.Path() / "a-file" / "game.sav") + " int 1 5");
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_HAS(r.err, "is not a folder");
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
  EXPECT_HAS(r.out, "1 scenes, 0 errors");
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

TEST_F(CommandLineTest, AnInputScriptThatIsAFolderOrMissingStopsTheRun) {
  Ran r = Run("autoplay --frames 2 --input " + Q(dir.Path()));
  EXPECT_EQ(r.status, 1);
  EXPECT_HAS(r.err, "is a folder, not an input script");
  r = Run("autoplay --frames 2 --input " + Q(dir.Path() / "none.txt"));
  EXPECT_EQ(r.status, 1);
  EXPECT_HAS(r.err, "none.txt: cannot be read");
}

}  // namespace
