/*
 * Writes a sprite's alpha straight into its colour, and tests a renderer's world bounds against
 * frustum planes requested from the camera per call.
 */
#include "utils/renderer_extension_methods.h"

#include "engine/render/bounds.h"

namespace utils {

void RendererExtensionMethods::SetAlpha(engine::SpriteRenderer& spriteRenderer, float alpha) {
  spriteRenderer.color.a = alpha;
}

bool RendererExtensionMethods::IsVisibleFrom(const engine::Renderer& renderer, const engine::Camera& camera) {
  return engine::geometry::TestPlanesAABB(camera.CalculateFrustumPlanes(), renderer.WorldBounds());
}

}  // namespace utils
