#include "platform/scene_collect.h"

namespace platform {

void CollectCanvases(engine::Scene&, const GlyphAtlas&, FrameDrawList&) {}
void CollectGuiLabels(engine::Engine&, const GlyphAtlas&, FrameDrawList&) {}

}  // namespace platform

#include "platform/gui_bridge.h"

namespace platform {
void AddOverlayLabel(engine::Engine&, std::string_view) {}
}  // namespace platform
