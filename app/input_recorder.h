#pragma once
// Writes a play session's input as an input script (see input_script.h) that a headless run
// replays: a "seed N" line first, then one event a line at the game time the replay queues it
// (the time before the frame that latches it). Only what scripts can say is written: the
// primary button or touch, pointer moves, named keys and size changes.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/input.h"

namespace app {

class InputRecorder {
 public:
  // False, with the reason, when the file cannot be written.
  bool Open(const std::filesystem::path& file, uint64_t seed, std::string& error);
  void Record(double time, const engine::InputEvent& event);
  // Flushes; false when something could not be written.
  bool Close();
  size_t Count() const { return _count; }

  // The script line of one event ("" for one a script cannot say).
  static std::string Line(double time, const engine::InputEvent& event);

 private:
  std::ofstream _out;
  std::filesystem::path _file;
  size_t _count = 0;
};

}  // namespace app
