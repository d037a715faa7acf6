#pragma once
// Scripted input for headless runs. One event a line, at a game-clock time in seconds from the
// start of the run. The time may be left out: the line then happens at the time of the line
// before it (after its wait):
//
//   # comment
//   0.50 down 270 480     primary button (or touch) goes down at pixel x y (origin bottom-left)
//   0.60 move 300 480     pointer moves
//   0.70 up 300 480       primary button released
//   1.00 key space        key goes down ("keyup space" releases it)
//   1.00 resize 540 960   screen size
//   tap 270 130           press, and release one frame later, at x y
//   drag 270 200          move the held pointer (the first drag of a stroke presses there)
//   release               release the pointer where it is (or "release x y")
//   wait 2.5              the next lines happen 2.5 s later
//   seed 42               the run's seed (a recorded session's), unless --seed is given
//
// Times must not decrease. Events are queued on the frame whose start time reaches them.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/input.h"

namespace app {

struct ScriptedEvent {
  double time;
  engine::InputEvent event;
};

struct InputScript {
  // How long a tap holds the button: one frame at the runner's 1/60 s.
  static constexpr double kTapSeconds = 1.0 / 60.0;

  std::vector<ScriptedEvent> events;
  std::optional<uint64_t> seed;
  size_t next = 0;

  // Parses the text; on a bad line returns nothing and sets error to "FILE:LINE: what".
  static std::optional<InputScript> Parse(const std::string& text, const std::string& fileName, std::string& error);
  static std::optional<InputScript> Load(const std::filesystem::path& file, std::string& error);
  // Queues every event whose time has come.
  void Feed(engine::Input& input, double now);
  // Appends every event whose time has come, for a frontend that gives them itself.
  void TakeDue(double now, std::vector<engine::InputEvent>& out);
};

}  // namespace app
