// Fuzzes the input-script reader: any bytes either parse or fail with one "NAME:LINE: what"
// message. A parsed script holds only what a script may say (times finite, 0 or more and not
// decreasing; finite positions; screen sizes 1 to 8192; known keys), and writing it out again
// gives a text that reads back to the same events.
#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/input_script.h"
#include "engine/key_names.h"

namespace {

using Kind = engine::InputEvent::Kind;

std::string Line(const app::ScriptedEvent& s) {
  const auto& e = s.event;
  switch (e.kind) {
    case Kind::ButtonDown: return fmt::format("{} down {} {}\n", s.time, e.position.x, e.position.y);
    case Kind::ButtonUp: return fmt::format("{} up {} {}\n", s.time, e.position.x, e.position.y);
    case Kind::PointerMove: return fmt::format("{} move {} {}\n", s.time, e.position.x, e.position.y);
    case Kind::Resize: return fmt::format("{} resize {} {}\n", s.time, e.position.x, e.position.y);
    case Kind::KeyDown: return fmt::format("{} key {}\n", s.time, e.key);
    case Kind::KeyUp: return fmt::format("{} keyup {}\n", s.time, e.key);
  }
  std::abort();
}

void CheckEvent(const app::ScriptedEvent& s, double previous) {
  const auto& e = s.event;
  if (!std::isfinite(s.time) || s.time < 0 || s.time < previous) std::abort();
  if (!std::isfinite(e.position.x) || !std::isfinite(e.position.y)) std::abort();
  if (e.kind == Kind::Resize) {
    for (float side : {e.position.x, e.position.y}) {
      if (side < 1 || side > 8192 || side != std::floor(side)) std::abort();
    }
  }
  if ((e.kind == Kind::KeyDown || e.kind == Kind::KeyUp) != !e.key.empty()) std::abort();
  if (!e.key.empty() && !engine::IsKeyName(e.key)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto script = app::InputScript::Parse(text, "fuzz.txt", error);
  if (!script) {
    if (error.rfind("fuzz.txt:", 0) != 0) std::abort();
    return 0;
  }
  double previous = 0;
  std::string again;
  for (const auto& s : script->events) {
    CheckEvent(s, previous);
    previous = s.time;
    again += Line(s);
  }
  std::string error2;
  const auto reread = app::InputScript::Parse(again, "again.txt", error2);
  if (!reread || reread->events.size() != script->events.size()) std::abort();
  for (size_t i = 0; i < script->events.size(); ++i) {
    const auto& a = script->events[i];
    const auto& b = reread->events[i];
    if (a.time != b.time || a.event.kind != b.event.kind || a.event.key != b.event.key ||
        a.event.position != b.event.position) {
      std::abort();
    }
  }
  return 0;
}
