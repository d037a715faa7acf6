#pragma once
// SDL events as the engine's input events: pointer positions in drawable pixels with the origin
// at the bottom-left (SDL counts from the top-left, in window points), touch fingers as the
// primary button, keys by the engine's lower-case names, and window resizes as screen sizes.
#include <SDL2/SDL.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/input.h"

namespace platform {

// The window in points (what SDL reports events in) and its drawable in pixels (what the game
// measures in). They differ on high-DPI screens.
struct SurfaceSize {
  int windowWidth = 540, windowHeight = 960;
  int pixelWidth = 540, pixelHeight = 960;
};

// The engine's name for a key ("a", "7", "space", "escape", "left", "return", ...); empty for
// keys the game has no name for.
std::string KeyName(SDL_Keycode key);

class SdlInputTranslator {
 public:
  explicit SdlInputTranslator(SurfaceSize surface = {}) : _surface(surface) {}
  void SetSurface(const SurfaceSize& surface) { _surface = surface; }
  const SurfaceSize& Surface() const { return _surface; }

  // The engine event for one SDL event; none for events the game does not see.
  std::optional<engine::InputEvent> Translate(const SDL_Event& event);
  // Releases every held button and key: while the game is away (focus lost, background) the
  // matching releases never arrive, and nothing may stay held when it comes back.
  std::vector<engine::InputEvent> ReleaseAll();

  // A point in window points (origin top-left) as drawable pixels (origin bottom-left).
  engine::Vec2 ToPixels(float windowX, float windowY) const;

 private:
  std::optional<engine::InputEvent> Button(int button, bool down, engine::Vec2 at);

  SurfaceSize _surface;
  bool _held[3] = {};
  std::set<std::string> _keysHeld;
  std::optional<SDL_FingerID> _primaryFinger;
  engine::Vec2 _pointer{0};
};

}  // namespace platform
