#include "platform/letterbox.h"

#include <algorithm>
#include <cstdint>

namespace platform {

FrameRect Letterbox(int width, int height) {
  if (width <= 0 || height <= 0) return {};
  // In whole numbers, so that the same surface always gives the same frame: the frame's height
  // is the surface's when it is tall enough, else the width sets it.
  int64_t w = width, h = height;
  if (w * kFrameAspectHeight > h * kFrameAspectWidth) {
    w = std::max<int64_t>(1, h * kFrameAspectWidth / kFrameAspectHeight);  // wider than portrait: bars left and right
  } else {
    h = std::max<int64_t>(1, w * kFrameAspectHeight / kFrameAspectWidth);  // taller: bars above and below
  }
  return {int((width - w) / 2), int((height - h) / 2), int(w), int(h)};
}

}  // namespace platform
