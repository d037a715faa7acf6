#pragma once
// The page's events as the engine's input events, as the SDL window maps its own: positions in
// the canvas's pixels with the origin at the bottom-left, the first finger as the primary
// button (a second finger is ignored, never a jump), mouse buttons left/right/middle as 0/1/2,
// keys by the engine's lower-case names. The html5 callbacks hand their fields over; nothing
// here touches the browser, so it is the same logic the desktop tests read.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/input.h"

namespace platform {

// The engine's name for a DOM KeyboardEvent.key ("a", "7", "space", "escape", "left", "return",
// ...); empty for keys the game has no name for.
std::string WebKeyName(const std::string& domKey);

class WebInputTranslator {
 public:
  // The canvas in CSS pixels (what events report) and in drawing pixels (what the game measures).
  void SetCanvas(double cssWidth, double cssHeight, int pixelWidth, int pixelHeight);

  engine::Vec2 ToPixels(double cssX, double cssY) const;
  std::optional<engine::InputEvent> MouseButton(int domButton, bool down, double cssX, double cssY);
  std::optional<engine::InputEvent> MouseMove(double cssX, double cssY);
  // One changed touch point of a touchstart / touchmove / touchend (or touchcancel).
  enum class TouchPhase { Start, Move, End };
  std::optional<engine::InputEvent> Touch(TouchPhase phase, long identifier, double cssX, double cssY);
  std::optional<engine::InputEvent> Key(const std::string& domKey, bool down, bool repeat);
  // Releases every held button and key: while the page is hidden the releases never arrive.
  std::vector<engine::InputEvent> ReleaseAll();

 private:
  std::optional<engine::InputEvent> Button(int button, bool down, engine::Vec2 at);
  double _cssWidth = 540, _cssHeight = 960;
  int _pixelWidth = 540, _pixelHeight = 960;
  bool _held[3] = {};
  std::set<std::string> _keysHeld;
  std::optional<long> _primaryTouch;
  engine::Vec2 _pointer{0};
};

}  // namespace platform
