#pragma once
// The fixture of the command-line tests: fortune-run run in a shell with its own temporary folder
// and no display, its exit status, standard output and standard error.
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

namespace command_line_test {

using testing_support::TempDir;

inline std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void WriteFile(const std::filesystem::path& p, const std::string& text) {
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

}  // namespace command_line_test
