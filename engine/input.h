#pragma once
// Input state for one frame. A frontend (the SDL window) or a script queues events; the frame
// latches them at its start, so edges (went down, released) hold for exactly one frame.
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/math.h"

namespace engine {

struct InputEvent {
  enum class Kind { PointerMove, ButtonDown, ButtonUp, KeyDown, KeyUp, Resize };
  Kind kind;
  Vec2 position{0};  // pixels, origin bottom-left (PointerMove, Button*); size for Resize
  int button = 0;    // 0 primary, 1 secondary, 2 middle
  std::string key;   // lower-case key name: "a", "space", "escape", "left", ...
};

class Input {
 public:
  void Queue(InputEvent e) { _queue.push_back(std::move(e)); }
  void QueuePointerMove(Vec2 p) { Queue({InputEvent::Kind::PointerMove, p, 0, {}}); }
  void QueueButton(int button, bool down, Vec2 p) {
    Queue({down ? InputEvent::Kind::ButtonDown : InputEvent::Kind::ButtonUp, p, button, {}});
  }
  void QueueKey(std::string key, bool down) {
    Queue({down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp, {}, 0, std::move(key)});
  }
  void SetScreenSize(int width, int height) { _width = width; _height = height; }
  // The events queued for the next frame, not yet latched.
  const std::vector<InputEvent>& Pending() const { return _queue; }

  // Step 1 of the frame: apply the queued events and compute this frame's edges.
  void Latch();

  Vec2 PointerPosition() const { return _pointer; }
  bool GetMouseButtonDown(int button) const { return Flag(_down, button); }
  bool GetMouseButton(int button) const { return Flag(_held, button); }
  bool GetMouseButtonUp(int button) const { return Flag(_up, button); }
  bool GetKeyDown(const std::string& key) const { return _keysDown.contains(key); }
  bool GetKey(const std::string& key) const { return _keysHeld.contains(key); }
  bool GetKeyUp(const std::string& key) const { return _keysUp.contains(key); }
  bool AnyKeyDown() const { return !_keysDown.empty() || _down[0] || _down[1] || _down[2]; }
  // Some key or pointer button is held in this frame (pressed now or earlier, not yet released).
  bool AnyKey() const { return !_keysHeld.empty() || _held[0] || _held[1] || _held[2]; }
  int ScreenWidth() const { return _width; }
  int ScreenHeight() const { return _height; }

 private:
  static bool Flag(const bool (&a)[3], int b) { return b >= 0 && b < 3 && a[b]; }
  std::vector<InputEvent> _queue;
  Vec2 _pointer{0};
  bool _down[3] = {}, _held[3] = {}, _up[3] = {};
  std::unordered_set<std::string> _keysDown, _keysHeld, _keysUp;
  int _width = 540, _height = 960;
};

}  // namespace engine
