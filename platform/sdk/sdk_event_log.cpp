/*
 * Keeps each event as a JSON record in memory and, when a path was given, also appends it as a
 * line to a file. File trouble never loses the record in memory.
 */
#include "platform/sdk/sdk_event_log.h"

#include "engine/log.h"

namespace platform::sdk {

SdkEventLog::SdkEventLog(std::filesystem::path file) : _file(std::move(file)) {
  if (_file.empty()) return;
  std::error_code ec;
  // A failure here is not reported at once: the open below then fails, and the first Add warns.
  if (_file.has_parent_path()) std::filesystem::create_directories(_file.parent_path(), ec);
  _out.open(_file, std::ios::binary | std::ios::app);
}

void SdkEventLog::Add(std::string_view sdk, std::string_view event, const Record& fields) {
  Record r = Record::object();
  r["sdk"] = sdk;
  r["event"] = event;
  // Copied last, so a field called sdk or event would replace the value set above.
  for (auto it = fields.begin(); it != fields.end(); ++it) r[it.key()] = it.value();
  if (!_file.empty()) {
    if (_out) {
      _out << r.dump() << '\n';
      _out.flush();
    }
    // _warned limits this to one warning per log.
    if (!_out && !_warned) {
      _warned = true;
      engine::Log::WarningF("{}: SDK events cannot be written; they are kept in memory only", _file.string());
    }
  }
  _records.push_back(std::move(r));
}

std::vector<std::string> SdkEventLog::Names() const {
  std::vector<std::string> out;
  out.reserve(_records.size());
  for (const auto& r : _records) out.push_back(r["sdk"].get<std::string>() + "/" + r["event"].get<std::string>());
  return out;
}

}  // namespace platform::sdk
