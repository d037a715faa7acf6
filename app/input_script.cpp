#include "app/input_script.h"

#include <fmt/format.h>

#include <cctype>
#include <fstream>
#include <sstream>

namespace app {
namespace {

bool IsEvent(const std::string& kind) {
  for (const char* k : {"down", "move", "up", "key", "keyup", "resize", "tap", "drag", "release", "wait"})
    if (kind == k) return true;
  return false;
}

}  // namespace

std::optional<InputScript> InputScript::Parse(const std::string& text, const std::string& fileName, std::string& error) {
  InputScript script;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  double last = 0;   // the time of the line before: lines without a time happen then
  bool held = false;  // the primary button, as the script left it
  engine::Vec2 at{0};
  auto fail = [&](const std::string& what) {
    error = fmt::format("{}:{}: {}", fileName, number, what);
    return std::nullopt;
  };
  auto push = [&](double t, engine::InputEvent::Kind kind, engine::Vec2 p) {
    engine::InputEvent e{};
    e.kind = kind;
    e.position = p;
    script.events.push_back({t, std::move(e)});
  };
  while (std::getline(in, line)) {
    ++number;
    const auto hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    std::istringstream ls(line);
    double t = last;
    std::string kind;
    ls >> kind;
    if (!kind.empty() && (std::isdigit(static_cast<unsigned char>(kind[0])) || kind[0] == '.' || kind[0] == '-')) {
      std::istringstream ts(kind);
      if (!(ts >> t) || !ts.eof()) return fail("expected a time in seconds first");
      if (t < last) return fail(fmt::format("times must not decrease ({} after {})", t, last));
      kind.clear();
      if (!(ls >> kind))
        return fail("expected an event: down, move, up, key, keyup, resize, tap, drag, release or wait");
    } else if (!IsEvent(kind)) {
      return fail(fmt::format("expected a time in seconds first, or an event (not '{}')", kind));
    }
    last = t;
    engine::InputEvent e{};
    if (kind == "wait") {
      double seconds;
      if (!(ls >> seconds) || seconds < 0) return fail("expected seconds (0 or more) after 'wait'");
      last = t + seconds;
    } else if (kind == "down" || kind == "move" || kind == "up" || kind == "resize" || kind == "tap" || kind == "drag") {
      float x, y;
      if (!(ls >> x >> y)) return fail(fmt::format("expected two numbers after '{}'", kind));
      using K = engine::InputEvent::Kind;
      if (kind == "tap") {
        // A press and, one frame later, its release at the same place.
        push(t, K::PointerMove, {x, y});
        push(t, K::ButtonDown, {x, y});
        push(t + kTapSeconds, K::ButtonUp, {x, y});
        last = t + kTapSeconds;
        held = false;
      } else if (kind == "drag") {
        // Moves the held pointer; the first drag of a stroke presses where it starts.
        push(t, K::PointerMove, {x, y});
        if (!held) push(t, K::ButtonDown, {x, y});
        held = true;
      } else {
        push(t, kind == "down" ? K::ButtonDown : kind == "up" ? K::ButtonUp : kind == "move" ? K::PointerMove : K::Resize,
             {x, y});
        if (kind == "down") held = true;
        if (kind == "up") held = false;
      }
      if (kind != "resize") at = {x, y};
    } else if (kind == "release") {
      float x, y;
      if (ls >> x >> y) at = {x, y};
      else if (!ls.eof()) return fail("expected two numbers or nothing after 'release'");
      ls.clear();
      push(t, engine::InputEvent::Kind::ButtonUp, at);
      held = false;
    } else if (kind == "key" || kind == "keyup") {
      if (!(ls >> e.key)) return fail(fmt::format("expected a key name after '{}'", kind));
      e.kind = kind == "key" ? engine::InputEvent::Kind::KeyDown : engine::InputEvent::Kind::KeyUp;
      script.events.push_back({t, std::move(e)});
    } else {
      return fail(fmt::format("unknown event '{}' (down, move, up, key, keyup, resize, tap, drag, release, wait)", kind));
    }
    std::string rest;
    if (ls >> rest) return fail(fmt::format("unexpected '{}' at the end of the line", rest));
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
