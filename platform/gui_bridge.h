#pragma once
// The frontend's own labels (the developer overlay) go through the engine's immediate-mode GUI
// draw list, like any GUI hook's.
#include <string_view>

#include "engine/engine.h"

namespace platform {

// A label in the top-left corner of this frame's GUI draw list.
void AddOverlayLabel(engine::Engine& engine, std::string_view text);

}  // namespace platform
