#include "app/input_script.h"

#include <fmt/format.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "app/option_values.h"
#include "engine/key_names.h"

namespace app {
namespace {

// The largest screen side a script may ask for, as the screenshot's --size.
constexpr int64_t kMaxScreenSide = 8192;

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
  double last = 0;
  const auto fail = [&](const std::string& what) {
    error = fmt::format("{}:{}: {}", fileName, number, what);
    return std::nullopt;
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
    const auto t = ParseFiniteNumber(words[0]);
    if (!t || *t < 0) return fail(fmt::format("expected a time in seconds first (a number, 0 or more), not '{}'", words[0]));
    if (*t < last) return fail(fmt::format("times must not decrease ({} after {})", *t, last));
    last = *t;
    if (words.size() < 2) return fail("expected an event: down, move, up, key, keyup or resize");
    const std::string& kind = words[1];
    engine::InputEvent e{};
    size_t used = 2;
    if (kind == "down" || kind == "move" || kind == "up") {
      const auto x = words.size() > 2 ? ParseFiniteNumber(words[2]) : std::nullopt;
      const auto y = words.size() > 3 ? ParseFiniteNumber(words[3]) : std::nullopt;
      // Positions are kept as floats: a number beyond a float's range would become infinite.
      const auto fits = [](std::optional<double> v) { return v && std::isfinite(static_cast<float>(*v)); };
      if (!fits(x) || !fits(y)) return fail(fmt::format("expected two numbers after '{}' (the pixel x y)", kind));
      e.position = {static_cast<float>(*x), static_cast<float>(*y)};
      e.kind = kind == "down" ? engine::InputEvent::Kind::ButtonDown
               : kind == "up" ? engine::InputEvent::Kind::ButtonUp
                              : engine::InputEvent::Kind::PointerMove;
      used = 4;
    } else if (kind == "resize") {
      const auto w = words.size() > 2 ? ParseInteger(words[2]) : std::nullopt;
      const auto h = words.size() > 3 ? ParseInteger(words[3]) : std::nullopt;
      if (!w || !h || *w < 1 || *h < 1 || *w > kMaxScreenSide || *h > kMaxScreenSide) {
        return fail(fmt::format("expected two whole numbers after 'resize', the width and height in pixels (1 to {})",
                                kMaxScreenSide));
      }
      e.position = {static_cast<float>(*w), static_cast<float>(*h)};
      e.kind = engine::InputEvent::Kind::Resize;
      used = 4;
    } else if (kind == "key" || kind == "keyup") {
      if (words.size() < 3) return fail(fmt::format("expected a key name after '{}' ({})", kind, engine::KeyNameList()));
      if (!engine::IsKeyName(words[2])) {
        return fail(fmt::format("unknown key '{}' (known: {})", words[2], engine::KeyNameList()));
      }
      e.key = words[2];
      e.kind = kind == "key" ? engine::InputEvent::Kind::KeyDown : engine::InputEvent::Kind::KeyUp;
      used = 3;
    } else {
      return fail(fmt::format("unknown event '{}' (down, move, up, key, keyup, resize)", kind));
    }
    if (words.size() > used) return fail(fmt::format("unexpected '{}' at the end of the line", words[used]));
    script.events.push_back({*t, std::move(e)});
  }
  return script;
}

std::optional<InputScript> InputScript::Load(const std::filesystem::path& file, std::string& error) {
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec)) {
    error = fmt::format("{}: is a folder, not an input script", file.string());
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = fmt::format("{}: cannot be read ({})", file.string(),
                        std::filesystem::exists(file, ec) ? "no permission" : "no such file");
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
