/*
 * Turns SDL events into engine input events while remembering what is held down. Translate is the
 * way in: mouse buttons and the first finger share Button, which stores the position and the held
 * state, while named keys go into a set. ReleaseAll turns that record into release events, so a
 * new kind of press must be recorded too. Mouse and finger positions are scaled by the stored
 * surface, which a size change updates for the events after it.
 */
#include "platform/sdl/sdl_input.h"

#include <cmath>

namespace platform {

using engine::InputEvent;
using engine::Vec2;

std::string KeyName(SDL_Keycode key) {
  // SDL numbers the letters consecutively, as it does the digits, so the offset gives the
  // character: SDLK_c is 2 past SDLK_a and becomes "c".
  if (key >= SDLK_a && key <= SDLK_z) return std::string(1, static_cast<char>('a' + (key - SDLK_a)));
  if (key >= SDLK_0 && key <= SDLK_9) return std::string(1, static_cast<char>('0' + (key - SDLK_0)));
  switch (key) {
    case SDLK_SPACE: return "space";
    case SDLK_ESCAPE: return "escape";
    case SDLK_LEFT: return "left";
    case SDLK_RIGHT: return "right";
    case SDLK_UP: return "up";
    case SDLK_DOWN: return "down";
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return "return";
    case SDLK_BACKSPACE: return "backspace";
    case SDLK_TAB: return "tab";
    case SDLK_F1: return "f1";
    default: return {};
  }
}

Vec2 SdlInputTranslator::ToPixels(float windowX, float windowY) const {
  // A zero window size falls back to a scale of 1 instead of dividing by zero.
  const float sx = _surface.windowWidth > 0 ? float(_surface.pixelWidth) / float(_surface.windowWidth) : 1.0f;
  const float sy = _surface.windowHeight > 0 ? float(_surface.pixelHeight) / float(_surface.windowHeight) : 1.0f;
  // With 540x960 points on 1080x1920 pixels, (100, 200) becomes (200, 1920 - 400) = (200, 1520).
  return {windowX * sx, float(_surface.pixelHeight) - windowY * sy};
}

std::optional<InputEvent> SdlInputTranslator::Button(int button, bool down, Vec2 at) {
  _pointer = at;
  // Keeps the index inside the three entries of _held; MouseButtonIndex gives -1 for other
  // buttons. The pointer has moved by then all the same.
  if (button < 0 || button > 2) return std::nullopt;
  _held[button] = down;
  return InputEvent{down ? InputEvent::Kind::ButtonDown : InputEvent::Kind::ButtonUp, at, button, {}};
}

static int MouseButtonIndex(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

std::optional<InputEvent> SdlInputTranslator::Translate(const SDL_Event& e) {
  switch (e.type) {
    // SDL also reports touches as mouse events (which == SDL_TOUCH_MOUSEID); the fingers are
    // handled below, so those copies are dropped rather than counted twice.
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
      _pointer = ToPixels(float(e.motion.x), float(e.motion.y));
      return InputEvent{InputEvent::Kind::PointerMove, _pointer, 0, {}};
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID) return std::nullopt;
      return Button(MouseButtonIndex(e.button.button), e.type == SDL_MOUSEBUTTONDOWN,
                    ToPixels(float(e.button.x), float(e.button.y)));
    case SDL_FINGERDOWN: {
      if (_primaryFinger) return std::nullopt;  // one pointer: later fingers do not steal it
      _primaryFinger = e.tfinger.fingerId;
      // SDL gives finger positions as fractions of the window from its top-left, so ToPixels is
      // not used: y 0.25 on 1920 pixels becomes 1440.
      const Vec2 at{e.tfinger.x * float(_surface.pixelWidth), (1.0f - e.tfinger.y) * float(_surface.pixelHeight)};
      return Button(0, true, at);
    }
    case SDL_FINGERMOTION:
      if (!_primaryFinger || *_primaryFinger != e.tfinger.fingerId) return std::nullopt;
      _pointer = {e.tfinger.x * float(_surface.pixelWidth), (1.0f - e.tfinger.y) * float(_surface.pixelHeight)};
      return InputEvent{InputEvent::Kind::PointerMove, _pointer, 0, {}};
    case SDL_FINGERUP: {
      if (!_primaryFinger || *_primaryFinger != e.tfinger.fingerId) return std::nullopt;
      // The next finger to go down can now become the pointer; one already resting on the screen
      // stays ignored.
      _primaryFinger.reset();
      const Vec2 at{e.tfinger.x * float(_surface.pixelWidth), (1.0f - e.tfinger.y) * float(_surface.pixelHeight)};
      return Button(0, false, at);
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Auto-repeat is dropped, so a held key gives a single KeyDown.
      if (e.key.repeat) return std::nullopt;
      std::string name = KeyName(e.key.keysym.sym);
      if (name.empty()) return std::nullopt;
      const bool down = e.type == SDL_KEYDOWN;
      if (down) {
        // The set takes a copy, because the name is moved into the event below.
        _keysHeld.insert(name);
      } else {
        _keysHeld.erase(name);
      }
      return InputEvent{down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp, {}, 0, std::move(name)};
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && e.window.data1 > 0 && e.window.data2 > 0) {
        // Keep the pixel density the surface had; the frontend corrects it from the drawable
        // size when it can ask the window.
        const double sx = _surface.windowWidth > 0 ? double(_surface.pixelWidth) / _surface.windowWidth : 1.0;
        const double sy = _surface.windowHeight > 0 ? double(_surface.pixelHeight) / _surface.windowHeight : 1.0;
        // Both densities must be read before the old sizes are overwritten: 1080 pixels over 540
        // points is 2, so a new width of 600 gives 1200 pixels.
        _surface.windowWidth = e.window.data1;
        _surface.windowHeight = e.window.data2;
        _surface.pixelWidth = int(std::lround(e.window.data1 * sx));
        _surface.pixelHeight = int(std::lround(e.window.data2 * sy));
        return InputEvent{InputEvent::Kind::Resize, Vec2(_surface.pixelWidth, _surface.pixelHeight), 0, {}};
      }
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

std::vector<InputEvent> SdlInputTranslator::ReleaseAll() {
  std::vector<InputEvent> out;
  for (int b = 0; b < 3; ++b) {
    // The release happens at the last known pointer position, as no event supplies one.
    if (_held[b]) out.push_back({InputEvent::Kind::ButtonUp, _pointer, b, {}});
    _held[b] = false;
  }
  for (const std::string& k : _keysHeld) out.push_back({InputEvent::Kind::KeyUp, {}, 0, k});
  _keysHeld.clear();
  // Motion or lifting of the forgotten finger is then ignored, so its button is not released
  // twice.
  _primaryFinger.reset();
  return out;
}

}  // namespace platform
