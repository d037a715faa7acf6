#pragma once
// The game's frame at any window or page shape: phone portrait (9:16), as large as fits,
// centred, with bars on the two sides the shape leaves over. Both frontends draw the game into
// it, give the engine its size as the screen, and take pointer positions relative to it.
namespace platform {

inline constexpr int kFrameAspectWidth = 9, kFrameAspectHeight = 16;

// A rectangle of the surface in pixels, origin bottom-left (GL's viewport).
struct FrameRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const FrameRect&) const = default;
};

// The portrait frame inside a surface of width x height pixels; at least 1 x 1 for any
// surface that has pixels, empty for one that has none.
FrameRect Letterbox(int width, int height);

}  // namespace platform
