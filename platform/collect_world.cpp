#include "platform/scene_collect.h"

namespace platform {

// The camera and renderer components are not part of the engine yet; until they are, the frame
// shows the default camera's view of an empty world.
void CollectCamera(engine::Scene&, FrameDrawList&) {}
void CollectMeshes(engine::Scene&, const GlyphAtlas&, FrameDrawList&) {}

}  // namespace platform
