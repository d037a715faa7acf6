/*
 * Turns DOM mouse, touch and key fields into engine input events, returning nothing for input that
 * is dropped. Positions are scaled by the sizes last given to SetCanvas, so it must be called
 * again when the canvas changes size. Mouse buttons and the first finger meet in Button, which
 * records what is held, as Key does for key names. ReleaseAll turns that record into release
 * events and clears it.
 */
#include "platform/web/web_input.h"

namespace platform {

using engine::InputEvent;
using engine::Vec2;

std::string WebKeyName(const std::string& key) {
  if (key.size() == 1) {
    const char c = key[0];
    if (c >= 'a' && c <= 'z') return key;
    // Folding case lets a press of "A" and a release of "a", with Shift let go in between, name
    // the same held key.
    if (c >= 'A' && c <= 'Z') return std::string(1, char(c - 'A' + 'a'));
    if (c >= '0' && c <= '9') return key;
    if (c == ' ') return "space";
    return {};
  }
  static const struct {
    const char *dom, *name;
  } kNames[] = {{"Escape", "escape"}, {"ArrowLeft", "left"}, {"ArrowRight", "right"}, {"ArrowUp", "up"},
                {"ArrowDown", "down"},  {"Enter", "return"},  {"Backspace", "backspace"}, {"Tab", "tab"},
                {"F1", "f1"}};
  for (const auto& n : kNames)
    if (key == n.dom) return n.name;
  return {};
}

void WebInputTranslator::SetCanvas(double cssWidth, double cssHeight, int pixelWidth, int pixelHeight) {
  _cssWidth = cssWidth;
  _cssHeight = cssHeight;
  _pixelWidth = pixelWidth;
  _pixelHeight = pixelHeight;
}

Vec2 WebInputTranslator::ToPixels(double cssX, double cssY) const {
  const double sx = _cssWidth > 0 ? _pixelWidth / _cssWidth : 1.0;
  const double sy = _cssHeight > 0 ? _pixelHeight / _cssHeight : 1.0;
  // CSS y grows downwards, so it is subtracted from the height: with 1920 pixels over 960 CSS
  // pixels, cssY 100 gives 1920 - 200 = 1720.
  return {float(cssX * sx), float(_pixelHeight - cssY * sy)};
}

std::optional<InputEvent> WebInputTranslator::Button(int button, bool down, Vec2 at) {
  // Stored before the range check, so even a rejected button updates the position ReleaseAll
  // reports.
  _pointer = at;
  // Keeps the -1 that MouseButton passes for other DOM buttons from indexing _held.
  if (button < 0 || button > 2) return std::nullopt;
  _held[button] = down;
  return InputEvent{down ? InputEvent::Kind::ButtonDown : InputEvent::Kind::ButtonUp, at, button, {}};
}

std::optional<InputEvent> WebInputTranslator::MouseButton(int domButton, bool down, double cssX, double cssY) {
  // The DOM counts left, middle, right; the engine left, right, middle.
  const int button = domButton == 0 ? 0 : domButton == 2 ? 1 : domButton == 1 ? 2 : -1;
  return Button(button, down, ToPixels(cssX, cssY));
}

std::optional<InputEvent> WebInputTranslator::MouseMove(double cssX, double cssY) {
  if (_primaryTouch) return std::nullopt;  // the finger has the pointer
  _pointer = ToPixels(cssX, cssY);
  return InputEvent{InputEvent::Kind::PointerMove, _pointer, 0, {}};
}

std::optional<InputEvent> WebInputTranslator::Touch(TouchPhase phase, long identifier, double cssX, double cssY) {
  const Vec2 at = ToPixels(cssX, cssY);
  switch (phase) {
    case TouchPhase::Start:
      if (_primaryTouch) return std::nullopt;  // one pointer: later fingers do not steal it
      _primaryTouch = identifier;
      return Button(0, true, at);
    case TouchPhase::Move:
      // A finger ignored at its Start stays ignored after the first one lifts; only a new Start
      // can claim the pointer.
      if (!_primaryTouch || *_primaryTouch != identifier) return std::nullopt;
      _pointer = at;
      return InputEvent{InputEvent::Kind::PointerMove, at, 0, {}};
    case TouchPhase::End:
      if (!_primaryTouch || *_primaryTouch != identifier) return std::nullopt;
      _primaryTouch.reset();
      return Button(0, false, at);
  }
  return std::nullopt;
}

std::optional<InputEvent> WebInputTranslator::Key(const std::string& domKey, bool down, bool repeat) {
  if (repeat) return std::nullopt;
  std::string name = WebKeyName(domKey);
  if (name.empty()) return std::nullopt;
  if (down) {
    _keysHeld.insert(name);
  } else {
    _keysHeld.erase(name);
  }
  return InputEvent{down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp, {}, 0, std::move(name)};
}

std::vector<InputEvent> WebInputTranslator::ReleaseAll() {
  std::vector<InputEvent> out;
  for (int b = 0; b < 3; ++b) {
    if (_held[b]) out.push_back({InputEvent::Kind::ButtonUp, _pointer, b, {}});
    _held[b] = false;
  }
  for (const std::string& k : _keysHeld) out.push_back({InputEvent::Kind::KeyUp, {}, 0, k});
  _keysHeld.clear();
  // With the finger forgotten, its late End is dropped instead of releasing button 0 twice.
  _primaryTouch.reset();
  return out;
}

}  // namespace platform
