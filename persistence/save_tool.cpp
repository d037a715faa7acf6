#include "persistence/save_tool.h"

#include <fmt/format.h>

#include <array>
#include <atomic>
#include <filesystem>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cerrno>
#include <cstdlib>
#include <exception>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>

#include <unistd.h>

#include "engine/file_system.h"
#include "engine/log.h"
#include "persistence/byte_reader.h"
#include "persistence/disk_file_interface.h"
#include "persistence/savable_api.h"
#include "persistence/save_file_format.h"

namespace persistence {

namespace {

constexpr int kUsageError = 2;
constexpr int kFileError = 1;
constexpr std::chrono::seconds kSaveTimeout{10};

// The order must match kTypeNames: ParseType casts an index in that table to this enum, and
// SetValue indexes the table with the enum. "ulong" sits at index 3 and so becomes ULong.
enum class ValueType { Int, UInt, Long, ULong, Float, Double, String };

constexpr std::array<std::string_view, 7> kTypeNames = {"int", "uint", "long", "ulong", "float", "double", "string"};

std::optional<ValueType> ParseType(std::string_view text) {
  for (size_t i = 0; i < kTypeNames.size(); ++i) {
    if (kTypeNames[i] == text) return static_cast<ValueType>(i);
  }
  return std::nullopt;
}

// Accepts the text only if all of it is one number that fits T. "12x" stops early and fails, "-1"
// fails for unsigned types, and 4294967296 is out of range for uint32_t.
template <class T>
std::optional<T> ParseInteger(std::string_view text) {
  T value{};
  // from_chars does not take a leading plus, so it is dropped here to let "+5" read as 5.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Accepts what the dump prints, "nan", "inf" and "-inf" included. Out-of-range numbers fail
// rather than turn into infinities.
template <class T>
std::optional<T> ParseFloating(const std::string& text) {
  // strtof and strtod skip leading whitespace, which would let " 1" through; trailing whitespace
  // is caught by the end check below.
  if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) return std::nullopt;
  // The conversion sets errno on a range error but does not clear it on success, so a stale ERANGE
  // would spoil the test below.
  errno = 0;
  char* end = nullptr;
  T value{};
  if constexpr (std::is_same_v<T, float>) value = std::strtof(text.c_str(), &end);
  else value = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size()) return std::nullopt;
  // ERANGE alone is not enough to refuse: it can also be set for tiny results, such as 1e-40 as a
  // float, which are kept. 1e39 as a float overflows to infinity and fails, while a typed "inf"
  // leaves errno at 0 and passes.
  if (errno == ERANGE && std::isinf(value)) return std::nullopt;
  return value;
}

// Escapes line breaks, so a text stays on its one output line. Invalid UTF-8 becomes the
// replacement character; the library's default error handler would throw instead.
std::string Quote(const std::string& text) {
  return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

template <class T, class Format>
void DumpSection(std::ostream& out, std::string_view type, uint16_t count, const std::vector<uint16_t>& ids,
                 const std::vector<T>& values, Format format) {
  // Stops at the shortest of the three lengths, so a count of 5 with only 3 ids prints 3 lines and
  // reads nothing past an array's end.
  for (size_t i = 0; i < count && i < ids.size() && i < values.size(); ++i) {
    out << type << ' ' << ids[i] << ' ' << format(values[i]) << '\n';
  }
}

// The sections read whole, one line per entry.
void DumpSections(const DataSource& data, int sections, std::ostream& out) {
  const auto number = [](auto v) { return fmt::format("{}", v); };
  if (sections > 0) DumpSection(out, "int", data.CountInts, data.IntIds, data.Ints, number);
  if (sections > 1) DumpSection(out, "uint", data.CountUInts, data.UIntIds, data.UInts, number);
  if (sections > 2) DumpSection(out, "long", data.CountLong, data.LongIds, data.Longs, number);
  if (sections > 3) DumpSection(out, "ulong", data.CountULong, data.ULongIds, data.ULongs, number);
  if (sections > 4) DumpSection(out, "float", data.CountFloat, data.FloatIds, data.Floats, number);
  if (sections > 5) DumpSection(out, "double", data.CountDouble, data.DoubleIds, data.Doubles, number);
  if (sections > 6) DumpSection(out, "string", data.CountString, data.StringIds, data.Strings, Quote);
}

// Why the bytes are not a save file as the store writes them; empty when they are one.
std::string NotASaveFile(const save_file::Layout& layout, size_t size) {
  if (!layout.complete) {
    return fmt::format("the file stops making sense at byte {} of {}: {}", layout.stop, size, layout.problem);
  }
  if (layout.paddingNotZero > 0) {
    return fmt::format("after its last section (byte {} of {}) it holds {} byte{} that {} not zero, where the store "
                       "writes zero padding only",
                       layout.end, size, layout.paddingNotZero, layout.paddingNotZero == 1 ? "" : "s",
                       layout.paddingNotZero == 1 ? "is" : "are");
  }
  return {};
}

int Dump(const std::string& path, std::ostream& out, std::ostream& err) {
  // Read-only: the bytes are decoded here instead of through the store, which would set a broken
  // file aside.
  std::string problem;
  const auto text = engine::ReadRegularFile(path, &problem);
  if (!text) {
    err << "cannot dump " << path << ": " << path << " " << problem << '\n';
    return kFileError;
  }
  if (text->empty()) {
    err << path << ": an empty file, 0 entries\n";
    return 0;
  }
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text->data()), text->size());
  const save_file::Layout layout = save_file::Inspect(bytes);
  // Up to the point where the bytes stop making sense, the lenient reader reads the same entries;
  // only the sections read whole are shown, so that nothing past that point is made up.
  const DataSource data = save_file::Decode(bytes.first(layout.complete ? layout.end : layout.stop), DataSource{});
  DumpSections(data, layout.sections, out);
  if (const std::string why = NotASaveFile(layout, bytes.size()); !why.empty()) {
    err << path << ": not a save file: " << why << "; "
        << (layout.complete        ? std::string("every entry is shown above")
            : layout.sections == 0 ? std::string("no entry could be read before that point")
                                   : fmt::format("shown above: the entries of the {} section{} before that point",
                                                 layout.sections, layout.sections == 1 ? "" : "s"))
        << '\n';
    return kFileError;
  }
  if (data.CountInts + data.CountUInts + data.CountLong + data.CountULong + data.CountFloat + data.CountDouble +
          data.CountString ==
      0) {
    err << path << ": 0 entries\n";
  }
  return 0;
}

// An edit goes through the store, which would take whatever it is given for a save file and
// rewrite it: a text file would become a store of junk entries, a missing file a new one. Only
// an existing save file (or an empty file, an empty store) is edited.
bool Editable(const std::string& path, std::ostream& err) {
  std::string problem;
  const auto text = engine::ReadRegularFile(path, &problem);
  if (!text) {
    err << "cannot edit " << path << ": " << path << " " << problem
        << "; nothing was made or changed (a new save file starts as an empty file)\n";
    return false;
  }
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text->data()), text->size());
  if (const std::string why = bytes.empty() ? std::string() : NotASaveFile(save_file::Inspect(bytes), bytes.size());
      !why.empty()) {
    err << "cannot edit " << path << ": not a save file (" << why << "); it is left unchanged\n";
    return false;
  }
  return true;
}

// The disk, with the first failed write kept: the store's worker retries a failed write
// forever, which suits a game but not a tool that should fail at once with the reason.
class WatchedDisk final : public IFileInterface {
 public:
  void WriteBytes(const std::string& filePath, const std::vector<uint8_t>& bytes) override {
    try {
      _disk.WriteBytes(filePath, bytes);
    } catch (...) {
      // The flag is set before rethrowing, so the store still sees the failure and Edit learns of
      // it too. It is never cleared, even if a later retry succeeds.
      _failed = true;
      throw;
    }
  }
  std::vector<uint8_t> ReadBytes(const std::string& filePath) override { return _disk.ReadBytes(filePath); }
  std::string SetAside(const std::string& filePath) override { return _disk.SetAside(filePath); }
  bool Failed() const { return _failed; }

 private:
  DiskFileInterface _disk;
  // Atomic because the store's worker thread sets it while Edit's loop reads it.
  std::atomic<bool> _failed{false};
};

// Why a file cannot be written, as far as the folder tells.
std::string WhyUnwritable(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path file(path);
  // A bare name such as "slot.sav" has an empty parent path, which stands for the current folder.
  const std::filesystem::path folder = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
  if (std::filesystem::is_directory(file, ec)) return "it is a folder";
  if (!std::filesystem::exists(folder, ec)) return "the folder " + folder.string() + " does not exist";
  if (!std::filesystem::is_directory(folder, ec)) return folder.string() + " is not a folder";
  // Creating a file in a folder takes both write and search permission on it.
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return std::make_error_code(std::errc(errno)).message();
  return "the write failed";
}

// Applies one change through the store and waits for its worker to write it.
template <class Change>
int Edit(const std::string& path, std::ostream& err, Change change) {
  if (!Editable(path, err)) return kFileError;
  auto disk = std::make_shared<WatchedDisk>();
  // The worker's "retrying" warning is for a game that keeps running; the tool reports the failure itself.
  engine::Log::SetStderr(false);
  SavableAPI store(SavableContext{path}, disk);
  change(store);
  // Short waits, so the first failed write ends the wait at once.
  const auto deadline = std::chrono::steady_clock::now() + kSaveTimeout;
  bool saved = false;
  while (!saved && !disk->Failed() && std::chrono::steady_clock::now() < deadline) {
    saved = store.WaitUntilSaved(std::chrono::milliseconds(20));
  }
  store.Dispose();
  engine::Log::SetStderr(true);
  if (!saved) {
    err << "could not write " << path << ": " << (disk->Failed() ? WhyUnwritable(path) : "timed out") << '\n';
    return kFileError;
  }
  return 0;
}

int Usage(std::ostream& err, std::string_view what) {
  err << what << '\n';
  return kUsageError;
}

constexpr std::string_view kUsage =
    "usage: save dump FILE | save set FILE TYPE ID VALUE | save delete FILE TYPE ID";

constexpr std::string_view kHelp =
    "Inspect and edit a typed-store save file through the store itself.\n"
    "  save dump FILE                 one line per entry in file order: TYPE ID VALUE\n"
    "  save set FILE TYPE ID VALUE    adds or replaces an entry\n"
    "  save delete FILE TYPE ID       removes an entry\n"
    "TYPE: int, uint, long, ulong, float, double, string. ID: 0 to 65535.\n"
    "set and delete edit existing save files only; a new save file starts as an empty file.\n"
    "Exit status: 0 done, 1 the file is missing, is not a save file, or cannot be read or written,\n"
    "2 a usage error.\n";

// The value is parsed before Edit is called, so an invalid one leaves the file alone. A string is
// stored exactly as given, without unquoting what a dump printed.
int SetValue(const std::string& path, ValueType type, uint16_t id, const std::string& text, std::ostream& err) {
  const auto invalid = [&] {
    return Usage(err, fmt::format("value '{}' is not a valid {}", text, kTypeNames[static_cast<size_t>(type)]));
  };
  switch (type) {
    case ValueType::Int:
      if (auto v = ParseInteger<int32_t>(text)) return Edit(path, err, [&](SavableAPI& s) { s.SaveInt(id, *v); });
      return invalid();
    case ValueType::UInt:
      if (auto v = ParseInteger<uint32_t>(text)) return Edit(path, err, [&](SavableAPI& s) { s.SaveUInt(id, *v); });
      return invalid();
    case ValueType::Long:
      if (auto v = ParseInteger<int64_t>(text)) return Edit(path, err, [&](SavableAPI& s) { s.SaveLong(id, *v); });
      return invalid();
    case ValueType::ULong:
      if (auto v = ParseInteger<uint64_t>(text)) return Edit(path, err, [&](SavableAPI& s) { s.SaveULong(id, *v); });
      return invalid();
    case ValueType::Float:
      if (auto v = ParseFloating<float>(text)) return Edit(path, err, [&](SavableAPI& s) { s.SaveFloat(id, *v); });
      return invalid();
    case ValueType::Double:
      if (auto v = ParseFloating<double>(text)) return Edit(path, err, [&](SavableAPI& s) { s.SaveDouble(id, *v); });
      return invalid();
    case ValueType::String:
      return Edit(path, err, [&](SavableAPI& s) { s.SaveString(id, text); });
  }
  return invalid();
}

int DeleteValue(const std::string& path, ValueType type, uint16_t id, std::ostream& err) {
  return Edit(path, err, [&](SavableAPI& s) {
    switch (type) {
      case ValueType::Int: s.DeleteInt(id); break;
      case ValueType::UInt: s.DeleteUInt(id); break;
      case ValueType::Long: s.DeleteLong(id); break;
      case ValueType::ULong: s.DeleteULong(id); break;
      case ValueType::Float: s.DeleteFloat(id); break;
      case ValueType::Double: s.DeleteDouble(id); break;
      case ValueType::String: s.DeleteString(id); break;
    }
  });
}

}  // namespace

int SaveToolMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) return Usage(err, kUsage);
  // Help anywhere but in a set's VALUE (a text may be "-h").
  for (size_t i = 0; i < args.size() && !(args[0] == "set" && i == 4); ++i) {
    if (args[i] == "--help" || args[i] == "-h") {
      out << kHelp;
      return 0;
    }
  }
  const std::string& command = args[0];
  if (command == "dump") {
    if (args.size() != 2) return Usage(err, kUsage);
    return Dump(args[1], out, err);
  }
  if (command != "set" && command != "delete") return Usage(err, fmt::format("unknown command '{}'; {}", command, kUsage));
  // Counts the command word itself: set, FILE, TYPE, ID and VALUE make 5.
  const size_t expected = command == "set" ? 5 : 4;
  if (args.size() != expected) return Usage(err, kUsage);

  const std::optional<ValueType> type = ParseType(args[2]);
  if (!type) {
    return Usage(err, fmt::format("unknown type '{}' (expected int, uint, long, ulong, float, double or string)",
                                  args[2]));
  }
  // Parsed wider than the id, so 70000 is read as a number and then refused by the range check,
  // with the same message as "abc". The cast to 16 bits below therefore loses nothing.
  const std::optional<uint32_t> id = ParseInteger<uint32_t>(args[3]);
  if (!id || *id > 65535) return Usage(err, fmt::format("id '{}' is not a number from 0 to 65535", args[3]));

  const uint16_t id16 = static_cast<uint16_t>(*id);
  if (command == "set") return SetValue(args[1], *type, id16, args[4], err);
  return DeleteValue(args[1], *type, id16, err);
}

}  // namespace persistence
