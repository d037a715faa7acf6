/*
 * Reads the pointer from the game input on each call, either scaling it by the screen size or
 * comparing it with an earlier click point.
 */
#include "utils/input_normalized.h"

#include "engine/engine.h"

namespace utils {

engine::Vec2 InputNormalized::GetMousePos() {
  const engine::Input& in = engine::GameInput();
  const engine::Vec2 p = in.PointerPosition();
  return engine::Vec2(p.x / static_cast<float>(in.ScreenWidth()), p.y / static_cast<float>(in.ScreenHeight()));
}

namespace {
// A click at 100 with the pointer at 140 gives 1, the direction of the drag.
float Direction(float click, float pointer) {
  if (click > pointer) return -1.0f;
  if (click < pointer) return 1.0f;
  return 0.0f;
}
}  // namespace

engine::Vec2 InputExtensionMethods::GetDragDirection(const engine::Vec2& clickPoint) {
  const engine::Vec2 p = engine::GameInput().PointerPosition();
  return engine::Vec2(Direction(clickPoint.x, p.x), Direction(clickPoint.y, p.y));
}

}  // namespace utils
