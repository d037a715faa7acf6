#include "app/input_script.h"

#include <fmt/format.h>

#include <cmath>
#include <sstream>
#include <system_error>
#include <vector>

#include "app/option_values.h"
#include "engine/file_system.h"
#include "engine/key_names.h"

namespace app {
namespace {

// The largest screen side a script may ask for, as the screenshot's --size.
constexpr int64_t kMaxScreenSide = 8192;

constexpr const char* kEvents = "down, move, up, key, keyup, resize, tap, drag, release, wait";

bool IsEvent(const std::string& word) {
  for (const char* k : {"down", "move", "up", "key", "keyup", "resize", "tap", "drag", "release", "wait"})
    if (word == k) return true;
  return false;
}

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream ls(line);
  for (std::string w; ls >> w;) words.push_back(std::move(w));
  return words;
}

}  // namespace

std::optional<InputScript> InputScript::Parse(const std::string& text, const std::string& fileName, std::string& error) {
  InputScript script;
  std::string_view body = text;
  // Editors on some systems start a UTF-8 file with a byte order mark; it is not part of the first line.
  if (body.starts_with("\xEF\xBB\xBF")) body.remove_prefix(3);
  std::istringstream in{std::string(body)};
  std::string line;
  int number = 0;
  double last = 0;    // the time of the line before: a line without a time happens then
  bool held = false;  // the primary button, as the script left it
  engine::Vec2 at{0};
  const auto fail = [&](const std::string& what) {
    error = fmt::format("{}:{}: {}", fileName, number, what);
    return std::nullopt;
  };
  const auto push = [&](double t, engine::InputEvent::Kind kind, engine::Vec2 p) {
    engine::InputEvent e{};
    e.kind = kind;
    e.position = p;
    script.events.push_back({t, std::move(e)});
  };
  const auto point = [&](const std::vector<std::string>& words, size_t i) -> std::optional<engine::Vec2> {
    const auto x = words.size() > i ? ParseFiniteNumber(words[i]) : std::nullopt;
    const auto y = words.size() > i + 1 ? ParseFiniteNumber(words[i + 1]) : std::nullopt;
    // Positions are kept as floats: a number beyond a float's range would become infinite.
    const auto fits = [](std::optional<double> v) { return v && std::isfinite(static_cast<float>(*v)); };
    if (!fits(x) || !fits(y)) return std::nullopt;
    return engine::Vec2(static_cast<float>(*x), static_cast<float>(*y));
  };
  while (std::getline(in, line)) {
    ++number;
    if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    const auto words = Words(line);
    if (words.empty()) continue;
    if (words[0] == "seed") {
      const auto s = words.size() == 2 ? ParseInteger(words[1]) : std::nullopt;
      if (!s || *s < 0) return fail("expected one whole number, 0 or more, after 'seed'");
      script.seed = uint64_t(*s);
      continue;
    }
    size_t k = 0;  // the event's word
    double t = last;
    if (const auto given = ParseFiniteNumber(words[0])) {
      if (*given < 0) return fail(fmt::format("expected a time in seconds first (a number, 0 or more), not '{}'", words[0]));
      if (*given < last) return fail(fmt::format("times must not decrease ({} after {})", *given, last));
      t = *given;
      k = 1;
      if (words.size() < 2) return fail(fmt::format("expected an event: {}", kEvents));
    } else if (!IsEvent(words[0])) {
      return fail(fmt::format("expected a time in seconds first (a number, 0 or more) or an event ({}), not '{}'",
                              kEvents, words[0]));
    }
    last = t;
    const std::string& kind = words[k];
    engine::InputEvent e{};
    size_t used = k + 1;
    using Kind = engine::InputEvent::Kind;
    if (kind == "down" || kind == "move" || kind == "up") {
      const auto p = point(words, k + 1);
      if (!p) return fail(fmt::format("expected two numbers after '{}' (the pixel x y)", kind));
      push(t, kind == "down" ? Kind::ButtonDown : kind == "up" ? Kind::ButtonUp : Kind::PointerMove, *p);
      if (kind != "move") held = kind == "down";
      at = *p;
      used = k + 3;
    } else if (kind == "tap") {
      // A press and, one frame later, its release at the same place.
      const auto p = point(words, k + 1);
      if (!p) return fail("expected two numbers after 'tap' (the pixel x y)");
      push(t, Kind::PointerMove, *p);
      push(t, Kind::ButtonDown, *p);
      push(t + kTapSeconds, Kind::ButtonUp, *p);
      last = t + kTapSeconds;
      held = false;
      at = *p;
      used = k + 3;
    } else if (kind == "drag") {
      // Moves the held pointer; the first drag of a stroke presses where it starts.
      const auto p = point(words, k + 1);
      if (!p) return fail("expected two numbers after 'drag' (the pixel x y)");
      push(t, Kind::PointerMove, *p);
      if (!held) push(t, Kind::ButtonDown, *p);
      held = true;
      at = *p;
      used = k + 3;
    } else if (kind == "release") {
      if (words.size() > k + 1) {
        const auto p = point(words, k + 1);
        if (!p) return fail("expected two numbers or nothing after 'release'");
        at = *p;
        used = k + 3;
      }
      push(t, Kind::ButtonUp, at);
      held = false;
    } else if (kind == "wait") {
      const auto seconds = words.size() > k + 1 ? ParseFiniteNumber(words[k + 1]) : std::nullopt;
      if (!seconds || *seconds < 0) return fail("expected seconds after 'wait' (a number, 0 or more)");
      last = t + *seconds;
      used = k + 2;
    } else if (kind == "resize") {
      const auto w = words.size() > k + 1 ? ParseInteger(words[k + 1]) : std::nullopt;
      const auto h = words.size() > k + 2 ? ParseInteger(words[k + 2]) : std::nullopt;
      if (!w || !h || *w < 1 || *h < 1 || *w > kMaxScreenSide || *h > kMaxScreenSide) {
        return fail(fmt::format("expected two whole numbers after 'resize', the width and height in pixels (1 to {})",
                                kMaxScreenSide));
      }
      push(t, Kind::Resize, {static_cast<float>(*w), static_cast<float>(*h)});
      used = k + 3;
    } else if (kind == "key" || kind == "keyup") {
      if (words.size() < k + 2) return fail(fmt::format("expected a key name after '{}' ({})", kind, engine::KeyNameList()));
      if (!engine::IsKeyName(words[k + 1])) {
        return fail(fmt::format("unknown key '{}' (known: {})", words[k + 1], engine::KeyNameList()));
      }
      e.key = words[k + 1];
      e.kind = kind == "key" ? Kind::KeyDown : Kind::KeyUp;
      script.events.push_back({t, std::move(e)});
      used = k + 2;
    } else {
      return fail(fmt::format("unknown event '{}' ({})", kind, kEvents));
    }
    if (words.size() > used) return fail(fmt::format("unexpected '{}' at the end of the line", words[used]));
  }
  return script;
}

std::optional<InputScript> InputScript::Load(const std::filesystem::path& file, std::string& error) {
  std::string problem;
  const auto text = engine::ReadRegularFile(file, &problem);
  if (!text) {
    error = fmt::format("{}: {}", file.string(), problem);
    return std::nullopt;
  }
  return Parse(*text, file.string(), error);
}

void InputScript::TakeDue(double now, std::vector<engine::InputEvent>& out) {
  while (next < events.size() && events[next].time <= now + 1e-9) out.push_back(events[next++].event);
}

void InputScript::Feed(engine::Input& input, double now) {
  while (next < events.size() && events[next].time <= now + 1e-9) {
    input.Queue(events[next].event);
    ++next;
  }
}

}  // namespace app
