#include "engine/json_text.h"

#include <set>

namespace engine {
namespace {

// Where the parser is: one frame per open object or array.
struct Frame {
  bool array = false;
  size_t index = 0;  // arrays: the element being read
  std::string key;   // objects: the key being read
  std::set<std::string> keys;
};

std::string PathOf(const std::vector<Frame>& frames) {
  std::string path;
  for (size_t i = 0; i + 1 < frames.size(); ++i) {
    path += '/';
    path += frames[i].array ? std::to_string(frames[i].index) : frames[i].key;
  }
  return path;
}

}  // namespace

nlohmann::json ParseJson(std::string_view text, std::vector<std::string>& duplicateKeys) {
  using Event = nlohmann::json::parse_event_t;
  std::vector<Frame> frames;
  const auto elementDone = [&] {
    if (!frames.empty() && frames.back().array) ++frames.back().index;
  };
  nlohmann::json::parser_callback_t watch = [&](int, Event event, nlohmann::json& parsed) {
    switch (event) {
      case Event::object_start:
      case Event::array_start:
        frames.push_back(Frame{event == Event::array_start, 0, {}, {}});
        break;
      case Event::key: {
        Frame& top = frames.back();
        top.key = parsed.get<std::string>();
        if (!top.keys.insert(top.key).second) duplicateKeys.push_back(PathOf(frames) + "/" + top.key);
        break;
      }
      case Event::object_end:
      case Event::array_end:
        frames.pop_back();
        elementDone();
        break;
      case Event::value:
        elementDone();
        break;
    }
    return true;
  };
  return nlohmann::json::parse(text, watch);
}

}  // namespace engine
