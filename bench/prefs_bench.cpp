// The main thread's cost at the end of a frame in which one preference changed, with the nine
// keys the game stores, on the real disk in a temporary folder:
// - BM_PrefsFrameHandOver: SetInt, then Flush (a snapshot to the writer thread; what a frame
//   does now);
// - BM_PrefsFrameWriteOnMainThread (baseline, same run): SetInt, then FlushNow (encode, write,
//   fsync the file and the folder on this thread: what every such frame did before).
// Report: hand-over time / baseline time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "engine/prefs.h"

namespace {

struct TempFolder {
  std::filesystem::path path;
  TempFolder() {
    path = std::filesystem::temp_directory_path() /
           ("fortune-run-prefs-bench-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(path);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

void FillGameKeys(engine::PreferenceStore& s) {
  for (const char* k : {"CurrentScene", "TotalFinishedScenes", "Attempt", "PlayerMoney", "Haptic",
                        "FortuneNumberSentence", "FortuneisChosen", "WholeFortuneNumber"}) {
    s.SetInt(k, 3);
  }
  s.SetFloat("CurrentFillBarProgress", 0.25f);
}

void BM_PrefsFrameHandOver(benchmark::State& state) {
  TempFolder dir;
  engine::PreferenceStore s(dir.path / "prefs.json", nullptr);
  FillGameKeys(s);
  int32_t money = 0;
  for (auto _ : state) {
    s.SetInt("PlayerMoney", ++money);
    s.Flush();
  }
  s.FlushNow();
}
BENCHMARK(BM_PrefsFrameHandOver)->UseRealTime();

void BM_PrefsFrameWriteOnMainThread(benchmark::State& state) {
  TempFolder dir;
  engine::PreferenceStore s(dir.path / "prefs.json", nullptr);
  FillGameKeys(s);
  int32_t money = 0;
  for (auto _ : state) {
    s.SetInt("PlayerMoney", ++money);
    s.FlushNow();
  }
}
BENCHMARK(BM_PrefsFrameWriteOnMainThread)->UseRealTime();

}  // namespace
