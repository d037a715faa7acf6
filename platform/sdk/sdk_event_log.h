#pragma once
// Where the SDK stand-ins put what they receive: one JSON object a line in the event file
// (DATA_DIR/analytics.jsonl), and the same records in memory for tests.
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform::sdk {

class SdkEventLog {
 public:
  using Record = nlohmann::ordered_json;
  static constexpr const char* kFileName = "analytics.jsonl";

  // An empty path keeps the records in memory only.
  explicit SdkEventLog(std::filesystem::path file = {});

  // Appends {"sdk": sdk, "event": event, ...fields} and writes it through to the file.
  void Add(std::string_view sdk, std::string_view event, const Record& fields = Record::object());

  const std::vector<Record>& Records() const { return _records; }
  // "sdk/event" of every record, in order: the shape most tests compare.
  std::vector<std::string> Names() const;
  const std::filesystem::path& File() const { return _file; }

 private:
  std::filesystem::path _file;
  std::ofstream _out;
  bool _warned = false;
  std::vector<Record> _records;
};

}  // namespace platform::sdk
