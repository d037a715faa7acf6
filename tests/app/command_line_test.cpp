// The program as a user runs it: arguments in, exit status, standard output and standard error
// out. Each case runs fortune-run in a shell with its own temporary folder and no display.

#include "tests/app/command_line_fixture.h"

namespace command_line_test {
namespace {

TEST_F(CommandLineTest, AnUnusableDataFolderIsOneErrorLineAndStatusOne) {
  // A plain file stands where the folder should be. That fails for every user, root included,
  // which a folder without write permission would not.
  const auto file = dir.Path() / "a-file";
  WriteFile(file, "x");
  for (const std::string command : {"autoplay --frames 2 --quiet", "play --frames 2 --quiet"}) {
    const Ran r = Run(command + " --data-dir " + Q(file));
    EXPECT_EQ(r.status, 1) << command << "\n" << r.err;
    EXPECT_HAS(r.err, "cannot use the data folder " + file.string());
    // The common C++ runtimes print "terminate called" or "terminating" when an exception escapes.
    // Without that word, the status comes from an error the program handled itself.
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
  // Without --record the same command falls back to headless levels and succeeds, as the next test
  // shows. A recording of those would not be the player's session, so here both the output and the
  // file must be missing.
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
  // Run points XDG_DATA_HOME at home/data, so this is where the player's folder would appear if
  // the run had made one.
  EXPECT_FALSE(std::filesystem::exists(home / "data" / "fortune-run")) << "the headless fallback used the player's folder";
  EXPECT_EQ(Entries(tmp), 0u) << "its fresh folder is removed at the end";
}

// Run sets TMPDIR to tmp, so the entries of tmp are the folders that runs left behind: none after
// a plain run, one after --keep-data, and still that one after a run with a named folder.
TEST_F(CommandLineTest, AHeadlessRunRemovesItsTemporaryFolderUnlessAskedToKeepIt) {
  Ran r = Run("autoplay --frames 3 --quiet");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Entries(tmp), 0u);
  EXPECT_EQ(r.out.find("data in"), std::string::npos) << "a removed folder is not named: " << r.out;

  r = Run("autoplay --frames 3 --quiet --keep-data");
  EXPECT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(Entries(tmp), 1u);
  // The assertion above ends the test when tmp is empty, so there is an entry to take the path
  // from. It is also the only one, so it must be the kept folder.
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
  // The holder's process number goes into the lock file, and the refusal must quote it: 4242 comes
  // back in the message below. The count of 5 is the four digits and the newline.
  ASSERT_EQ(::write(held, "4242\n", 5), 5);
  // Runs by frames, runs by levels and play must each take the lock before they touch the folder,
  // so a refused run leaves no prefs.json.
  for (const std::string command : {"autoplay --frames 2", "autoplay --levels 1", "play --frames 2"}) {
    const Ran r = Run(command + " --quiet --data-dir " + Q(data));
    EXPECT_EQ(r.status, 1) << command << "\n" << r.err;
    EXPECT_HAS(r.err, "the data folder " + data.string() + " is in use by another fortune-run (process 4242)");
    EXPECT_FALSE(std::filesystem::exists(data / "prefs.json")) << command << " wrote the folder";
  }

  // Asked to wait, it waits for the other process and then runs.
  std::thread release([held] {
    // Half a second gives the program time to find the lock taken and say so, and then the close
    // gives it up. This relies on O_CLOEXEC: the shell and the program would otherwise inherit the
    // descriptor, share the open file and keep the lock held after the close here.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ::close(held);
  });
  // Run returns only when the program has ended, so the lock has to be let go from the other
  // thread.
  Ran r = Run("autoplay --frames 2 --quiet --wait-lock --data-dir " + Q(data));
  // A thread that is still joinable when it is destroyed ends the whole test program, so it is
  // joined before the checks.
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
  // A plain open of a pipe for reading waits until somebody opens it for writing. A reader that
  // opened first and looked at the type afterwards would hang here.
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
    // The game run at the end of the loop fills this folder and moves the link aside, so each
    // source starts with a new one. remove_all deletes a link itself and does not follow it to the
    // device or folder behind it.
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    std::filesystem::create_symlink(source.path, data / "prefs.json");
    // Each command line is paired with the path its error must name. For the first three that is
    // the source itself; the viewer is given only the data folder, so it must name the store
    // there, which is a link to the source.
    const std::pair<std::string, std::string> runs[] = {
        {"autoplay --frames 2 --quiet --input " + p, source.path.string()},
        {"autoplay --frames 2 --quiet --scene " + p, source.path.string()},
        {"save dump " + p, source.path.string()},
        {"prefs --data-dir " + Q(data), (data / "prefs.json").string()},
    };
    for (const auto& [args, named] : runs) {
      // The time includes starting the shell, so the limit is in whole seconds, wide enough for a
      // slow machine. A steady clock is used because a change of the system time cannot disturb
      // it.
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
    // is_symlink looks at the link and not at its target. So the link itself was moved aside under
    // the new name, and nothing was read through it into a copy.
    EXPECT_TRUE(std::filesystem::is_symlink(data / "prefs.json.corrupt-1")) << source.path;
  }
}

TEST_F(CommandLineTest, ThePrefsViewerSaysWhatIsWrongAndShowsWhatItCan) {
  const auto data = dir.Path() / "data";
  WriteFile(dir.Path() / "a-file", "x");
  // The viewer refuses a file given as the folder with words of its own, before any talk of a
  // store inside it.
  Ran r = Run("prefs --data-dir " + Q(dir.Path() / "a-file"));
  EXPECT_EQ(r.status, 1);
  EXPECT_HAS(r.err, "a-file: not a folder");

  // A store of no bytes is told apart from one that is cut short, which the next case covers.
  WriteFile(data / "prefs.json", "");
  r = Run("prefs --data-dir " + Q(data));
  EXPECT_EQ(r.status, 1);
  EXPECT_HAS(r.err, "prefs.json: is empty");

  const std::string full = R"({"format":1,"values":{"Attempt":{"int":3},"TotalFinishedScenes":{"int":42}}})";
  // Cuts the text right after the 4 of 42. Attempt is complete by then, while the second value
  // ends inside its number; showing it as 4 would look right and be wrong.
  WriteFile(data / "prefs.json", full.substr(0, full.find("42") + 1));
  r = Run("prefs --data-dir " + Q(data));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "Attempt=3\n") << "what was read before the cut, and nothing made up";
  EXPECT_HAS(r.err, "stops making sense at byte");
  EXPECT_HAS(r.err, "/values/TotalFinishedScenes: cut short");
  // The one entry is prefs.json. A run of the game would have added a log and moved the damaged
  // store aside.
  EXPECT_EQ(Entries(data), 1u) << "a viewer changes nothing";
}

TEST_F(CommandLineTest, BadValuesNameTheOptionAndAreUsageErrors) {
  struct Case {
    std::string args;
    std::string message;
  };
  // The numbers fail in different ways: abc and x are no numbers, -1 is below the range,
  // 99999999999 does not fit 32 bits, and nan, inf and 1e9 would pass a plain conversion to
  // double. The last cases are wrong options and commands, which must be named in the same way.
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
    // Status 2 stands for a wrong command line. A run that was asked for properly and then failed
    // ends with 1, as in the tests around this one.
    EXPECT_EQ(r.status, 2) << c.args << "\n" << r.err;
    EXPECT_HAS(r.err, c.message);
    EXPECT_EQ(r.err.find("17976"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "") << c.args << ": errors go to stderr";
  }
}

TEST_F(CommandLineTest, ErrorsGoToStderrAndResultsToStdout) {
  const auto script = dir.Path() / "bad.txt";
  WriteFile(script, "0.5 jump 1 2\n");
  // The script is well named but wrong inside, so this is a failed run and not an error of usage.
  // The message gives the script's name and line, and no "Ran" line may appear on standard output.
  Ran r = Run("autoplay --frames 2 --input " + Q(script));
  EXPECT_EQ(r.status, 1);
  EXPECT_HAS(r.err, "bad.txt:1: unknown event 'jump'");
  EXPECT_EQ(r.out, "");

  r = Run("autoplay --frames 2 --quiet --scene no-such-scene.json");
  EXPECT_EQ(r.status, 1);
  EXPECT_HAS(r.err, "could not be loaded");
  EXPECT_HAS(r.err, "no-such-scene.json: /: the file does not exist") << "--quiet never hides the errors";
  EXPECT_EQ(r.out, "");

  // The same command without the bad scene succeeds, and --quiet leaves its result line in place.
  r = Run("autoplay --frames 2 --quiet");
  EXPECT_EQ(r.status, 0);
  EXPECT_HAS(r.out, "Ran 2 frames");
}

TEST_F(CommandLineTest, TheLogsInformationLinesGoToItsFileAndToStderrOnlyWhenVerbose) {
  const auto data = dir.Path() / "data";
  // Neither --quiet nor --verbose is given: the default already keeps information lines off
  // standard error, while the log file gets them.
  Ran r = Run("autoplay --levels 1 --data-dir " + Q(data));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find("[info]"), std::string::npos) << r.err;
  const std::string log = ReadFile(data / "fortune-run.log");
  // The newline is part of each fragment, so the message must end there with nothing added after
  // it.
  for (const char* line : {"[info] LALALALA\n", "[info] IM Here\n"}) EXPECT_HAS(log, line);

  // A second data folder, so the log read below holds the lines of this run alone.
  r = Run("autoplay --levels 1 --verbose --data-dir " + Q(dir.Path() / "verbose"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_HAS(r.err, "[info] LALALALA\n");
  EXPECT_HAS(ReadFile(dir.Path() / "verbose" / "fortune-run.log"), "[info] LALALALA");  // and the file has them too

  // A screenshot's run logs to its data folder as well.
  r = Run("screenshot --scene 1 --at 1 --size 30x40 --out " + Q(dir.Path() / "shot.png") + " --data-dir " +
          Q(dir.Path() / "shot"));
  // Without a renderer there is no screenshot to check. An if is used and not GTEST_SKIP, which
  // would leave the test here and pass over the warning check below.
  if (r.err.find("no renderer") == std::string::npos) {
    EXPECT_EQ(r.err.find("[info]"), std::string::npos) << r.err;
    EXPECT_HAS(ReadFile(dir.Path() / "shot" / "fortune-run.log"), "[info] ");
  }

  // Warnings still show: a build list that cannot be read is one.
  r = Run("autoplay --frames 1 --assets " + Q(dir.Path() / "no-assets"));
  // The folder given with --assets does not exist, so there is no build list to read. Only the
  // warning is checked, not the status.
  EXPECT_HAS(r.err, "[warning] ");
}

TEST_F(CommandLineTest, WithoutTheAssetsOptionTheProgramFindsItsAssetsFromAnyFolder) {
  const auto elsewhere = dir.Path() / "elsewhere";
  std::filesystem::create_directories(elsewhere);
  // From a folder without assets: the source tree's.
  Ran r = Run("check", "", elsewhere);
  EXPECT_EQ(r.status, 0) << r.err;
  // FR_SOURCE_DIR is a string literal, so the pieces join at compile time into the full path of
  // the scene. The full path shows whose assets were checked.
  EXPECT_HAS(r.out, "ok " FR_SOURCE_DIR "/assets/scenes/level1.json");
  r = Run("autoplay --levels 1 --quiet", "", elsewhere);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_HAS(r.out, "level 1 scene 1: ");

  // A copy of the program with assets beside it takes those (a hard link: no copy of the binary).
  const auto bin = dir.Path() / "bin";
  WriteFile(bin / "assets/build.json", R"({"format":1,"scenes":["scenes/a.json"]})");
  WriteFile(bin / "assets/scenes/a.json", R"({"format":1,"name":"BesideTheProgram","objects":[{"name":"Root"}]})");
  std::error_code ec;
  // A hard link gives the program a second real path, in the folder that holds the small assets. A
  // symbolic link could be resolved back to the build folder, and these assets would go unseen.
  // Some places refuse hard links, for one between two file systems; the rest of the test is then
  // skipped.
  std::filesystem::create_hard_link(FORTUNE_RUN_BINARY, bin / "fortune-run", ec);
  if (ec) GTEST_SKIP() << "no hard link to the program here: " << ec.message();
  r = Run("autoplay --frames 1 --quiet", "", elsewhere, bin / "fortune-run");
  EXPECT_EQ(r.status, 0) << r.err;
  // No other assets in this test have a scene of this name, so the name tells which folder was
  // used.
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
  // The same run twice, with the option first on the global side and then on the subcommand's.
  // Were it ignored in either place, the program would find the source tree's assets and report
  // another scene.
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
  // Help wins over the missing FILE argument: the status is 0 and the text goes to standard
  // output, not to standard error as for a wrong command line.
  Ran r = Run("save dump --help");
  EXPECT_EQ(r.status, 0);
  EXPECT_HAS(r.out, "save dump FILE");
  r = Run("save --help");
  EXPECT_EQ(r.status, 0);
  EXPECT_HAS(r.out, "save");

  r = Run("--version");
  EXPECT_EQ(r.status, 0);
  // Only the start of the version and of the commit note is compared, so a new build does not
  // break the test.
  EXPECT_HAS(r.out, "fortune-run 0.");
  EXPECT_HAS(r.out, "(commit ");

  r = Run("autoplay --help");
  EXPECT_EQ(r.status, 0);
  EXPECT_HAS(r.out, "--keep-data");
}

TEST_F(CommandLineTest, AScreenshotRunPrintsNoComplaintAboutTheRuntimeFolderAndLeavesNothingBehind) {
  // The second argument goes to env, which takes XDG_RUNTIME_DIR out of the program's environment.
  // The program then has to manage without the folder a login session would give, and must not
  // pass on any complaint about it.
  const Ran r = Run("screenshot --out " + Q(dir.Path() / "shot.png") + " --size 90x160 --quiet", "-u XDG_RUNTIME_DIR");
  if (r.status != 0 && r.err.find("no renderer") != std::string::npos) GTEST_SKIP() << "built without the window frontend";
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find("XDG_RUNTIME_DIR"), std::string::npos) << r.err;
  // Run sets TMPDIR to tmp, so whatever temporary folder the program made would be counted here.
  EXPECT_EQ(Entries(tmp), 0u) << "the private runtime folder and the data folder go at exit";
}

TEST_F(CommandLineTest, AScreenshotThatCannotBeWrittenSaysWhy) {
  WriteFile(dir.Path() / "a-file", "x");
  struct Case {
    std::filesystem::path out;
    std::string reason;
  };
  // /dev/full can be opened but fails each write for lack of space, so that error shows only once
  // data is written out. The other three fail on opening: a missing folder, a folder in place of
  // the file, and a path that leads through a plain file.
  for (const Case& c : {Case{"/dev/full", "No space left on device"}, Case{dir.Path() / "none" / "x.png", "No such file"},
                        Case{dir.Path(), "Is a directory"}, Case{dir.Path() / "a-file" / "x.png", "Not a directory"}}) {
    const Ran r = Run("screenshot --size 30x40 --quiet --out " + Q(c.out));
    if (r.err.find("no renderer") != std::string::npos) GTEST_SKIP() << "built without the window frontend";
    EXPECT_EQ(r.status, 1) << c.out << "\n" << r.err;
    // The reason is the system's own text for the error, so it must be kept from the call that
    // failed until the message is made.
    EXPECT_HAS(r.err, "cannot write " + c.out.string() + ": " + c.reason);
    EXPECT_EQ(r.out, "") << "nothing claims it was written";
  }
  // A missing font is named, and nothing is said of displays.
  const auto assets = dir.Path() / "assets";
  // The real assets are copied whole and then lose only their fonts, so the font is the one thing
  // left that can stop the run. The source tree itself is not touched.
  std::filesystem::copy(FR_SOURCE_DIR "/assets", assets, std::filesystem::copy_options::recursive);
  // Every .ttf goes, so that no other font can stand in for the one that is named.
  for (const auto& font : std::filesystem::directory_iterator(assets / "fonts"))
    if (font.path().extension() == ".ttf") std::filesystem::remove(font.path());
  const Ran r = Run("screenshot --size 30x40 --quiet --assets " + Q(assets) + " --out " + Q(dir.Path() / "x.png"));
  EXPECT_EQ(r.status, 1);
  EXPECT_HAS(r.err, "the font " + (assets / "fonts").string());
  EXPECT_HAS(r.err, "does not exist");
  EXPECT_EQ(r.err.find("xvfb"), std::string::npos) << r.err;
}

TEST_F(CommandLineTest, AnInputScriptThatIsAFolderOrMissingStopsTheRun) {
  // The test's own folder is given as the script. Both runs must fail: going on without the script
  // would look like a run in which the player did nothing.
  Ran r = Run("autoplay --frames 2 --input " + Q(dir.Path()));
  EXPECT_EQ(r.status, 1);
  EXPECT_HAS(r.err, "is a folder, not a file");
  r = Run("autoplay --frames 2 --input " + Q(dir.Path() / "none.txt"));
  EXPECT_EQ(r.status, 1);
  EXPECT_HAS(r.err, "none.txt: does not exist");
}

}  // namespace
}  // namespace command_line_test
