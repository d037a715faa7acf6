#include "app/input_script.h"

#include <fmt/format.h>

#include <fstream>
#include <sstream>

namespace app {

std::optional<InputScript> InputScript::Parse(const std::string& text, const std::string& fileName, std::string& error) {
  InputScript script;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  double last = 0;
  while (std::getline(in, line)) {
    ++number;
    const auto hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    std::istringstream ls(line);
    double t;
    std::string kind;
    if (!(ls >> t)) {
      if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
      error = fmt::format("{}:{}: expected a time in seconds first", fileName, number);
      return std::nullopt;
    }
    if (t < last) {
      error = fmt::format("{}:{}: times must not decrease ({} after {})", fileName, number, t, last);
      return std::nullopt;
    }
    last = t;
    if (!(ls >> kind)) {
      error = fmt::format("{}:{}: expected an event: down, move, up, key, keyup or resize", fileName, number);
      return std::nullopt;
    }
    engine::InputEvent e{};
    if (kind == "down" || kind == "move" || kind == "up" || kind == "resize") {
      float x, y;
      if (!(ls >> x >> y)) {
        error = fmt::format("{}:{}: expected two numbers after '{}'", fileName, number, kind);
        return std::nullopt;
      }
      e.position = {x, y};
      e.kind = kind == "down"   ? engine::InputEvent::Kind::ButtonDown
               : kind == "up"   ? engine::InputEvent::Kind::ButtonUp
               : kind == "move" ? engine::InputEvent::Kind::PointerMove
                                : engine::InputEvent::Kind::Resize;
    } else if (kind == "key" || kind == "keyup") {
      if (!(ls >> e.key)) {
        error = fmt::format("{}:{}: expected a key name after '{}'", fileName, number, kind);
        return std::nullopt;
      }
      e.kind = kind == "key" ? engine::InputEvent::Kind::KeyDown : engine::InputEvent::Kind::KeyUp;
    } else {
      error = fmt::format("{}:{}: unknown event '{}' (down, move, up, key, keyup, resize)", fileName, number, kind);
      return std::nullopt;
    }
    std::string rest;
    if (ls >> rest) {
      error = fmt::format("{}:{}: unexpected '{}' at the end of the line", fileName, number, rest);
      return std::nullopt;
    }
    script.events.push_back({t, std::move(e)});
  }
  return script;
}

std::optional<InputScript> InputScript::Load(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = fmt::format("{}: cannot be read", file.string());
    return std::nullopt;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return Parse(ss.str(), file.string(), error);
}

void InputScript::Feed(engine::Input& input, double now) {
  while (next < events.size() && events[next].time <= now + 1e-9) {
    input.Queue(events[next].event);
    ++next;
  }
}

}  // namespace app
