#include "persistence/save_tool.h"

#include <fmt/format.h>

#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "persistence/byte_reader.h"
#include "persistence/disk_file_interface.h"
#include "persistence/savable_api.h"
#include "persistence/save_file_format.h"

namespace {

constexpr int kUsageError = 2;
constexpr int kFileError = 1;
constexpr std::chrono::seconds kSaveTimeout{10};

enum class ValueType { Int, UInt, Long, ULong, Float, Double, String };

constexpr std::array<std::string_view, 7> kTypeNames = {"int", "uint", "long", "ulong", "float", "double", "string"};

std::optional<ValueType> ParseType(std::string_view text) {
  for (size_t i = 0; i < kTypeNames.size(); ++i) {
    if (kTypeNames[i] == text) return static_cast<ValueType>(i);
  }
  return std::nullopt;
}

template <class T>
std::optional<T> ParseInteger(std::string_view text) {
  T value{};
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Accepts what the dump prints, "nan", "inf" and "-inf" included. Out-of-range numbers fail
// rather than turn into infinities.
template <class T>
std::optional<T> ParseFloating(const std::string& text) {
  if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  T value{};
  if constexpr (std::is_same_v<T, float>) value = std::strtof(text.c_str(), &end);
  else value = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size()) return std::nullopt;
  if (errno == ERANGE && std::isinf(value)) return std::nullopt;
  return value;
}

std::string Quote(const std::string& text) {
  return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

template <class T, class Format>
void DumpSection(std::ostream& out, std::string_view type, uint16_t count, const std::vector<uint16_t>& ids,
                 const std::vector<T>& values, Format format) {
  for (size_t i = 0; i < count && i < ids.size() && i < values.size(); ++i) {
    out << type << ' ' << ids[i] << ' ' << format(values[i]) << '\n';
  }
}

int Dump(const std::string& path, std::ostream& out, std::ostream& err) {
  // Read-only: decoding directly keeps a broken file where it is instead of setting it aside.
  DiskFileInterface file;
  DataSource data;
  try {
    data = save_file::Decode(file.ReadBytes(path), DataSource{});
  } catch (const SaveFileError& error) {
    err << "cannot decode " << path << ": " << error.what() << '\n';
    return kFileError;
  } catch (const std::exception& error) {
    err << "cannot read " << path << ": " << error.what() << '\n';
    return kFileError;
  }
  const auto number = [](auto v) { return fmt::format("{}", v); };
  DumpSection(out, "int", data.CountInts, data.IntIds, data.Ints, number);
  DumpSection(out, "uint", data.CountUInts, data.UIntIds, data.UInts, number);
  DumpSection(out, "long", data.CountLong, data.LongIds, data.Longs, number);
  DumpSection(out, "ulong", data.CountULong, data.ULongIds, data.ULongs, number);
  DumpSection(out, "float", data.CountFloat, data.FloatIds, data.Floats, number);
  DumpSection(out, "double", data.CountDouble, data.DoubleIds, data.Doubles, number);
  DumpSection(out, "string", data.CountString, data.StringIds, data.Strings, Quote);
  return 0;
}

// Applies one change through the store and waits for its worker to write it.
template <class Change>
int Edit(const std::string& path, std::ostream& err, Change change) {
  SavableAPI store(SavableContext{path}, std::make_shared<DiskFileInterface>());
  change(store);
  const bool saved = store.WaitUntilSaved(kSaveTimeout);
  store.Dispose();
  if (!saved) {
    err << "could not write " << path << '\n';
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
  const std::string& command = args[0];
  if (command == "dump") {
    if (args.size() != 2) return Usage(err, kUsage);
    return Dump(args[1], out, err);
  }
  if (command != "set" && command != "delete") return Usage(err, fmt::format("unknown command '{}'; {}", command, kUsage));
  const size_t expected = command == "set" ? 5 : 4;
  if (args.size() != expected) return Usage(err, kUsage);

  const std::optional<ValueType> type = ParseType(args[2]);
  if (!type) {
    return Usage(err, fmt::format("unknown type '{}' (expected int, uint, long, ulong, float, double or string)",
                                  args[2]));
  }
  const std::optional<uint32_t> id = ParseInteger<uint32_t>(args[3]);
  if (!id || *id > 65535) return Usage(err, fmt::format("id '{}' is not a number from 0 to 65535", args[3]));

  const uint16_t id16 = static_cast<uint16_t>(*id);
  if (command == "set") return SetValue(args[1], *type, id16, args[4], err);
  return DeleteValue(args[1], *type, id16, err);
}
