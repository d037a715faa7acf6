/*
 * Reads a script's text into a list of timed events and hands them out as game time passes. Parse
 * cuts the text into words line by line and gives them to one ScriptParser, which carries the
 * time, the button state and the pointer position from line to line; the first bad line ends the
 * parse with no script. The events stay in time order, and TakeDue and Feed rely on that: both
 * advance the same cursor, so an event taken by one is not given again by the other.
 */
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

// Tells whether a line without a time starts with an event. The names here, in kEvents and in
// Timed's branches must agree.
bool IsEvent(const std::string& word) {
  for (const char* k : {"down", "move", "up", "key", "keyup", "resize", "tap", "drag", "release", "wait"})
    if (word == k) return true;
  return false;
}

// Splits at whitespace, so tabs, repeated blanks and the carriage return of a CRLF line leave no
// trace in the words.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream ls(line);
  for (std::string w; ls >> w;) words.push_back(std::move(w));
  return words;
}

}  // namespace

namespace {

using Kind = engine::InputEvent::Kind;

// Reads a script line by line; each step returns an error text, empty when the line is good.
class ScriptParser {
 public:
  std::string Line(const std::vector<std::string>& words);
  InputScript script;

 private:
  std::string Timed(const std::vector<std::string>& words, size_t k, double t);
  // In this and the next three methods words[k] is the event's name, and `used` comes back as the
  // index after the last word the event took.
  std::string Pointer(const std::vector<std::string>& words, size_t k, double t, size_t& used);
  std::string Wait(const std::vector<std::string>& words, size_t k, double t, size_t& used);
  std::string Resize(const std::vector<std::string>& words, size_t k, double t, size_t& used);
  std::string Key(const std::vector<std::string>& words, size_t k, double t, size_t& used);
  void Push(double t, Kind kind, engine::Vec2 p) {
    engine::InputEvent e{};
    e.kind = kind;
    e.position = p;
    script.events.push_back({t, std::move(e)});
  }
  // The pixel x y at words[i], words[i + 1].
  static std::optional<engine::Vec2> Point(const std::vector<std::string>& words, size_t i);

  double _last = 0;    // the time of the line before: a line without a time happens then
  bool _held = false;  // the primary button, as the script left it
  // The last place a pointer event named, for a release without numbers.
  engine::Vec2 _at{0};
};

std::optional<engine::Vec2> ScriptParser::Point(const std::vector<std::string>& words, size_t i) {
  const auto x = words.size() > i ? ParseFiniteNumber(words[i]) : std::nullopt;
  const auto y = words.size() > i + 1 ? ParseFiniteNumber(words[i + 1]) : std::nullopt;
  // Positions are kept as floats: a number beyond a float's range would become infinite.
  const auto fits = [](std::optional<double> v) { return v && std::isfinite(static_cast<float>(*v)); };
  if (!fits(x) || !fits(y)) return std::nullopt;
  return engine::Vec2(static_cast<float>(*x), static_cast<float>(*y));
}

// Expects at least one word. "1.5 tap 100 200" gives t = 1.5 and k = 1; "tap 100 200" gives k = 0
// and the time the line before left.
std::string ScriptParser::Line(const std::vector<std::string>& words) {
  // A seed line leaves the time alone and may stand anywhere in the script; the last one wins.
  if (words[0] == "seed") {
    const auto s = words.size() == 2 ? ParseInteger(words[1]) : std::nullopt;
    if (!s || *s < 0) return "expected one whole number, 0 or more, after 'seed'";
    script.seed = uint64_t(*s);
    return {};
  }
  size_t k = 0;  // the event's word
  double t = _last;
  if (const auto given = ParseFiniteNumber(words[0])) {
    if (*given < 0) return fmt::format("expected a time in seconds first (a number, 0 or more), not '{}'", words[0]);
    if (*given < _last) return fmt::format("times must not decrease ({} after {})", *given, _last);
    t = *given;
    k = 1;
    if (words.size() < 2) return fmt::format("expected an event: {}", kEvents);
  } else if (!IsEvent(words[0])) {
    return fmt::format("expected a time in seconds first (a number, 0 or more) or an event ({}), not '{}'", kEvents,
                       words[0]);
  }
  // Set before the event is read, because tap and wait then move it further on.
  _last = t;
  return Timed(words, k, t);
}

// The event at words[k], happening at time t.
std::string ScriptParser::Timed(const std::vector<std::string>& words, size_t k, double t) {
  const std::string& kind = words[k];
  size_t used = k + 1;
  std::string error;
  if (kind == "down" || kind == "move" || kind == "up" || kind == "tap" || kind == "drag" || kind == "release") {
    error = Pointer(words, k, t, used);
  } else if (kind == "wait") {
    error = Wait(words, k, t, used);
  } else if (kind == "resize") {
    error = Resize(words, k, t, used);
  } else if (kind == "key" || kind == "keyup") {
    error = Key(words, k, t, used);
  } else {
    // Only a line with a time gets here: Line has already checked the first word of one without.
    error = fmt::format("unknown event '{}' ({})", kind, kEvents);
  }
  // For "tap 10 20 30" used is 3 of 4 words, so the 30 is reported rather than ignored.
  if (error.empty() && words.size() > used) error = fmt::format("unexpected '{}' at the end of the line", words[used]);
  return error;
}

std::string ScriptParser::Pointer(const std::vector<std::string>& words, size_t k, double t, size_t& used) {
  const std::string& kind = words[k];
  if (kind == "release") {
    // Where the pointer is, unless the line says where.
    if (words.size() > k + 1) {
      const auto p = Point(words, k + 1);
      if (!p) return "expected two numbers or nothing after 'release'";
      _at = *p;
      used = k + 3;
    }
    // Sent whether or not the script holds the button.
    Push(t, Kind::ButtonUp, _at);
    _held = false;
    return {};
  }
  const auto p = Point(words, k + 1);
  if (!p) return fmt::format("expected two numbers after '{}' (the pixel x y)", kind);
  used = k + 3;
  _at = *p;
  if (kind == "tap") {
    // A press and, one frame later, its release at the same place.
    Push(t, Kind::PointerMove, *p);
    Push(t, Kind::ButtonDown, *p);
    Push(t + InputScript::kTapSeconds, Kind::ButtonUp, *p);
    // The next line starts from the release, so an earlier time is refused and the events stay in
    // order.
    _last = t + InputScript::kTapSeconds;
    _held = false;
  } else if (kind == "drag") {
    // Moves the held pointer; the first drag of a stroke presses where it starts.
    Push(t, Kind::PointerMove, *p);
    // A down line also sets _held, so a drag after it only moves the pointer and does not press
    // twice.
    if (!_held) Push(t, Kind::ButtonDown, *p);
    _held = true;
  } else {
    Push(t, kind == "down" ? Kind::ButtonDown : kind == "up" ? Kind::ButtonUp : Kind::PointerMove, *p);
    if (kind != "move") _held = kind == "down";
  }
  return {};
}

std::string ScriptParser::Wait(const std::vector<std::string>& words, size_t k, double t, size_t& used) {
  const auto seconds = words.size() > k + 1 ? ParseFiniteNumber(words[k + 1]) : std::nullopt;
  if (!seconds || *seconds < 0) return "expected seconds after 'wait' (a number, 0 or more)";
  // No event is added; only the time moves. After "2 wait 0.5" a line without a time happens at
  // 2.5, and one timed 2.3 is refused.
  _last = t + *seconds;
  used = k + 2;
  return {};
}

std::string ScriptParser::Resize(const std::vector<std::string>& words, size_t k, double t, size_t& used) {
  const auto w = words.size() > k + 1 ? ParseInteger(words[k + 1]) : std::nullopt;
  const auto h = words.size() > k + 2 ? ParseInteger(words[k + 2]) : std::nullopt;
  if (!w || !h || *w < 1 || *h < 1 || *w > kMaxScreenSide || *h > kMaxScreenSide) {
    return fmt::format("expected two whole numbers after 'resize', the width and height in pixels (1 to {})",
                       kMaxScreenSide);
  }
  // The limits were checked on the integers, and a float holds whole numbers of this size exactly.
  Push(t, Kind::Resize, {static_cast<float>(*w), static_cast<float>(*h)});
  used = k + 3;
  return {};
}

std::string ScriptParser::Key(const std::vector<std::string>& words, size_t k, double t, size_t& used) {
  const std::string& kind = words[k];
  if (words.size() < k + 2) return fmt::format("expected a key name after '{}' ({})", kind, engine::KeyNameList());
  if (!engine::IsKeyName(words[k + 1])) {
    return fmt::format("unknown key '{}' (known: {})", words[k + 1], engine::KeyNameList());
  }
  engine::InputEvent e{};
  e.key = words[k + 1];
  e.kind = kind == "key" ? Kind::KeyDown : Kind::KeyUp;
  script.events.push_back({t, std::move(e)});
  used = k + 2;
  return {};
}

}  // namespace

std::optional<InputScript> InputScript::Parse(const std::string& text, const std::string& fileName, std::string& error) {
  std::string_view body = text;
  // Editors on some systems start a UTF-8 file with a byte order mark; it is not part of the first line.
  if (body.starts_with("\xEF\xBB\xBF")) body.remove_prefix(3);
  std::istringstream in{std::string(body)};
  ScriptParser parser;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    // Blank and comment lines count too, so the number in an error matches the one an editor
    // shows.
    ++number;
    // A # starts a comment anywhere in the line, also after an event.
    if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    const auto words = Words(line);
    if (words.empty()) continue;
    if (std::string what = parser.Line(words); !what.empty()) {
      error = fmt::format("{}:{}: {}", fileName, number, what);
      return std::nullopt;
    }
  }
  return std::move(parser.script);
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

// The first event not yet due ends the loop, as later ones cannot be due either. The 1e-9 covers
// rounding in the clock: at now = 0.9999999999 an event at 1.0 is taken, not left for the next
// frame.
void InputScript::TakeDue(double now, std::vector<engine::InputEvent>& out) {
  while (next < events.size() && events[next].time <= now + 1e-9) out.push_back(events[next++].event);
}

// Picks events as TakeDue does but queues them on the input directly; call it before the frame
// that should see them.
void InputScript::Feed(engine::Input& input, double now) {
  while (next < events.size() && events[next].time <= now + 1e-9) {
    input.Queue(events[next].event);
    ++next;
  }
}

}  // namespace app
