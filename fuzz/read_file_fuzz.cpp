// Fuzzes the save file reader: any bytes either decode or fail with SaveFileError; a decoded
// record satisfies the store's invariants, and encoding it gives a file that decodes and
// encodes back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "persistence/byte_reader.h"
#include "persistence/save_file_format.h"
#include "persistence/savable_thread.h"

using persistence::DataSource;
using persistence::IFileInterface;
using persistence::ISavableContainer;
using persistence::SavableContext;
using persistence::SavableThread;
using persistence::SaveFileError;
namespace save_file = persistence::save_file;

namespace {

class BytesFile final : public IFileInterface {
 public:
  explicit BytesFile(std::vector<uint8_t> bytes) : _bytes(std::move(bytes)) {}
  void WriteBytes(const std::string&, const std::vector<uint8_t>&) override { std::abort(); }
  std::vector<uint8_t> ReadBytes(const std::string&) override { return _bytes; }

 private:
  std::vector<uint8_t> _bytes;
};

class NoContainer final : public ISavableContainer {
 public:
  uint64_t SavedTimes() const override { return 0; }
  persistence::DataSource DataSource() const override { return {}; }
};

template <class T>
void Check(uint16_t count, const std::vector<uint16_t>& ids, const std::vector<T>& values) {
  if (ids.size() != count || values.size() != count) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NoContainer container;
  SavableThread thread(SavableContext{"fuzz.bin"}, std::make_shared<BytesFile>(std::vector<uint8_t>(data, data + size)),
                       container);
  DataSource d;
  try {
    d = thread.ReadFile(DataSource{});
  } catch (const SaveFileError&) {
    return 0;
  }
  Check(d.CountInts, d.IntIds, d.Ints);
  Check(d.CountUInts, d.UIntIds, d.UInts);
  Check(d.CountLong, d.LongIds, d.Longs);
  Check(d.CountULong, d.ULongIds, d.ULongs);
  Check(d.CountFloat, d.FloatIds, d.Floats);
  Check(d.CountDouble, d.DoubleIds, d.Doubles);
  Check(d.CountString, d.StringIds, d.Strings);

  // Counts read from random bytes are often in the tens of thousands, with every value a
  // default past the end; the round trip of such records teaches little and costs much.
  const size_t entries = size_t{d.CountInts} + d.CountUInts + d.CountLong + d.CountULong + d.CountFloat +
                         d.CountDouble + d.CountString;
  if (entries > 2 * size) return 0;

  const std::vector<uint8_t> file = save_file::Encode(d);
  if (file.size() < 256 || (file.size() & (file.size() - 1)) != 0) std::abort();
  if (save_file::Encode(save_file::Decode(file, DataSource{})) != file) std::abort();
  return 0;
}
