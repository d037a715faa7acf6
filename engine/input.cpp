/*
 * Folds the queued events, in arrival order, into the pointer, button, key and screen size state.
 * Edges start empty at each latch, while held state carries over.
 */
#include "engine/input.h"

namespace engine {

void Input::Latch() {
  for (int b = 0; b < 3; ++b) _down[b] = _up[b] = false;
  _keysDown.clear();
  _keysUp.clear();
  for (const InputEvent& e : _queue) {
    switch (e.kind) {
      case InputEvent::Kind::PointerMove: _pointer = e.position; break;
      case InputEvent::Kind::ButtonDown:
        _pointer = e.position;
        // Only a change from released to held makes an edge. A press and release in one latch set
        // both edges and leave the button not held.
        if (e.button >= 0 && e.button < 3 && !_held[e.button]) {
          _down[e.button] = true;
          _held[e.button] = true;
        }
        break;
      case InputEvent::Kind::ButtonUp:
        _pointer = e.position;
        if (e.button >= 0 && e.button < 3 && _held[e.button]) {
          _up[e.button] = true;
          _held[e.button] = false;
        }
        break;
      case InputEvent::Kind::KeyDown:
        if (!_keysHeld.contains(e.key)) {
          _keysDown.insert(e.key);
          _keysHeld.insert(e.key);
        }
        break;
      case InputEvent::Kind::KeyUp:
        // erase returns 0 for a key that was not held, so a stray release makes no edge.
        if (_keysHeld.erase(e.key)) _keysUp.insert(e.key);
        break;
      case InputEvent::Kind::Resize:
        _width = static_cast<int>(e.position.x);
        _height = static_cast<int>(e.position.y);
        break;
    }
  }
  _queue.clear();
}

}  // namespace engine
