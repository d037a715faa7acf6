/*
 * Turns a play session's input events into lines of text and appends them to one file, counting
 * the events it has a line for. Open comes first; while no file is open, Record drops events and
 * Close reports success, so both can be called in a session that records nothing. Write errors in
 * between stay in the stream until Close reports them.
 */
#include "app/input_recorder.h"

#include <fmt/format.h>

#include "engine/key_names.h"

namespace app {

bool InputRecorder::Open(const std::filesystem::path& file, uint64_t seed, std::string& error) {
  _file = file;
  _out.open(file, std::ios::binary | std::ios::trunc);
  if (!_out) {
    error = fmt::format("{}: cannot be written (--record)", file.string());
    return false;
  }
  _out << "# Input recorded by fortune-run play, which stepped the game 1/60 s a frame; replay with:\n"
          "# fortune-run autoplay --levels N --input FILE (N: the levels the session completed; with none,\n"
          "# autoplay --frames N, N the frames the session drew)\n";
  _out << fmt::format("seed {}\n", seed);
  return bool(_out);
}

std::string InputRecorder::Line(double time, const engine::InputEvent& e) {
  using Kind = engine::InputEvent::Kind;
  // Times in full (the shortest text that reads back as the same double): a frame start rounded
  // up would reach the replay one frame late.
  switch (e.kind) {
    case Kind::ButtonDown:
    case Kind::ButtonUp:
      if (e.button != 0) return "";
      return fmt::format("{} {} {} {}\n", time, e.kind == Kind::ButtonDown ? "down" : "up", e.position.x,
                         e.position.y);
    case Kind::PointerMove: return fmt::format("{} move {} {}\n", time, e.position.x, e.position.y);
    case Kind::KeyDown:
    case Kind::KeyUp:
      // The script parser refuses a whole file over one key name it does not know, so such a key
      // is left out.
      if (!engine::IsKeyName(e.key)) return "";
      return fmt::format("{} {} {}\n", time, e.kind == Kind::KeyDown ? "key" : "keyup", e.key);
    case Kind::Resize:
      // The script parser takes only whole numbers for a size, so the fraction is cut off.
      return fmt::format("{} resize {} {}\n", time, int(e.position.x), int(e.position.y));
  }
  return "";
}

void InputRecorder::Record(double time, const engine::InputEvent& event) {
  if (!_out.is_open()) return;
  const std::string line = Line(time, event);
  if (line.empty()) return;
  _out << line;
  ++_count;
}

bool InputRecorder::Close() {
  if (!_out.is_open()) return true;
  // Buffered text may fail to be written only now, so the state is read after the flush.
  _out.flush();
  const bool ok = bool(_out);
  _out.close();
  return ok;
}

}  // namespace app
