#pragma once
// What a paused window shows: the frame the game stood still on, dimmed, with "Paused" across
// it. The window draws it when the game pauses and again whenever the window asks to be drawn,
// so a paused window is never left black.
#include <string_view>

#include "platform/draw_list.h"
#include "platform/glyph_atlas.h"

namespace platform {

inline constexpr std::string_view kPausedText = "Paused";

// Adds the dimming and the word over everything the list already holds.
void AddPausedCover(FrameDrawList& list, const GlyphAtlas& atlas);

}  // namespace platform
