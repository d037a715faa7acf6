#pragma once
// The walks that fill a frame's draw list from the scene, one per kind of thing drawn. Each
// reads the engine's components only; none touches GL.
#include "engine/engine.h"
#include "platform/draw_list.h"

namespace platform {

// The first enabled camera of the scene, if any, replaces the default camera.
void CollectCamera(engine::Scene& scene, FrameDrawList& list);
// Mesh renderers (lit primitives) and sprite renderers (flat quads) of active objects; 3D text
// meshes as text at their projected place.
void CollectMeshes(engine::Scene& scene, const GlyphAtlas& atlas, FrameDrawList& list);
// Canvases by sorting order; their images and text labels in scene order.
void CollectCanvases(engine::Scene& scene, const GlyphAtlas& atlas, FrameDrawList& list);
// This frame's immediate-mode GUI labels (their rectangles count from the top-left).
void CollectGuiLabels(engine::Engine& engine, const GlyphAtlas& atlas, FrameDrawList& list);

}  // namespace platform
