#include "platform/paused_cover.h"

#include <algorithm>

namespace platform {

void AddPausedCover(FrameDrawList& list, const GlyphAtlas& atlas) {
  const float w = float(list.width), h = float(list.height);
  if (w <= 0 || h <= 0) return;
  list.AddRect(atlas, {0, 0}, {w, h}, engine::Color{0.06f, 0.04f, 0.12f, 0.55f});
  // A line about a tenth of the narrower side high, centred.
  const float size = std::max(12.0f, std::min(w, h) * 0.12f);
  const TextBox box{0, h * 0.5f - size, w, size * 2, size, HAlign::Center, VAlign::Middle};
  list.AddOutlinedText(atlas, kPausedText, box, engine::Color{1.0f, 0.88f, 0.51f, 1.0f});
}

}  // namespace platform
