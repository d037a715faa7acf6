#pragma once
// Shortcuts on renderers: a sprite's alpha and whether a camera can see a renderer.
#include "engine/render/camera.h"
#include "engine/render/renderer.h"

namespace utils {

class RendererExtensionMethods {
 public:
  RendererExtensionMethods() = delete;
  // Keeps the sprite's colour and replaces its alpha, unclamped.
  static void SetAlpha(engine::SpriteRenderer& spriteRenderer, float alpha);
  // True when the renderer's world box intersects or lies inside the camera's six frustum
  // planes. Like any plane test it may call a box visible that lies just outside a corner of the
  // frustum; it never calls a visible box hidden.
  static bool IsVisibleFrom(const engine::Renderer& renderer, const engine::Camera& camera);
};

}  // namespace utils
