// One full write of the typed store: copy of the record, encoding of all seven sections and the
// hand-over of the bytes to the file interface (which drops them: no disk). Baseline: copying a
// buffer of the same size by hand, in the same run. Target: under 50 µs per write.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>

#include "persistence/save_file_format.h"
#include "persistence/savable_thread.h"

using persistence::DataSource;
using persistence::IFileInterface;
using persistence::ISavableContainer;
using persistence::SavableContext;
using persistence::SavableThread;
namespace save_file = persistence::save_file;

namespace {

class FixedContainer final : public ISavableContainer {
 public:
  explicit FixedContainer(persistence::DataSource d) : _data(std::move(d)) {}
  uint64_t SavedTimes() const override { return 1; }
  persistence::DataSource DataSource() const override { return _data; }

 private:
  persistence::DataSource _data;
};

class DroppingFile final : public IFileInterface {
 public:
  size_t bytesSeen = 0;
  void WriteBytes(const std::string&, const std::vector<uint8_t>& bytes) override { bytesSeen += bytes.size(); }
  std::vector<uint8_t> ReadBytes(const std::string&) override { return {}; }
};

DataSource FiftyOfEach() {
  DataSource d;
  for (uint16_t i = 0; i < 50; ++i) {
    const uint16_t id = static_cast<uint16_t>(i * 3 + 1);
    d.IntIds.push_back(id), d.Ints.push_back(-i * 1000);
    d.UIntIds.push_back(id), d.UInts.push_back(i * 7000u);
    d.LongIds.push_back(id), d.Longs.push_back(-static_cast<int64_t>(i) << 40);
    d.ULongIds.push_back(id), d.ULongs.push_back(static_cast<uint64_t>(i) << 50);
    d.FloatIds.push_back(id), d.Floats.push_back(i * 0.25f);
    d.DoubleIds.push_back(id), d.Doubles.push_back(i * 1e-3);
    d.StringIds.push_back(id), d.Strings.push_back("fortune sentence " + std::to_string(i));
  }
  d.CountInts = d.CountUInts = d.CountLong = d.CountULong = d.CountFloat = d.CountDouble = d.CountString = 50;
  return d;
}

void BM_StoreFullWrite(benchmark::State& state) {
  FixedContainer container(FiftyOfEach());
  auto file = std::make_shared<DroppingFile>();
  SavableThread thread(SavableContext{"bench.bin"}, file, container);
  for (auto _ : state) {
    thread.WriteFile();
    benchmark::ClobberMemory();
  }
  state.counters["file_bytes"] = static_cast<double>(save_file::Encode(FiftyOfEach()).size());
}
BENCHMARK(BM_StoreFullWrite);

// Baseline: a fresh buffer of the file's size, filled by a plain byte loop.
void BM_BaselineCopyFileSizedBuffer(benchmark::State& state) {
  const std::vector<uint8_t> source = save_file::Encode(FiftyOfEach());
  for (auto _ : state) {
    std::vector<uint8_t> copy(source.size());
    for (size_t i = 0; i < source.size(); ++i) copy[i] = source[i];
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BaselineCopyFileSizedBuffer);

}  // namespace
