/*
 * Builds the descriptors of the engine's component types through Registry::Of. The first call for
 * a type stores its descriptor under T::TypeName and runs the type's own Describe, if it has one;
 * later calls return the same descriptor. Registry::Find cannot find a type before that, so this
 * has to run before scene data is resolved.
 */
#include "engine/register_types.h"

#include "engine/animation/animator.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/registry.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/spline/spline_computer.h"
#include "engine/spline/spline_follower.h"
#include "engine/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/variable_joystick.h"

namespace engine {

void RegisterEngineTypes() {
  // Build stores a class before its base is resolved, so a base first reached through a subclass
  // would come after it in Registry::All().
  Registry::Of<Component>();
  Registry::Of<Transform>();
  Registry::Of<RectTransform>();
  Registry::Of<Canvas>();
  Registry::Of<Graphic>();
  Registry::Of<Image>();
  Registry::Of<Text>();
  Registry::Of<Button>();
  Registry::Of<VariableJoystick>();
  // Physics.
  Registry::Of<Collider>();
  Registry::Of<BoxCollider>();
  Registry::Of<SphereCollider>();
  Registry::Of<CapsuleCollider>();
  Registry::Of<Rigidbody>();
  // Splines.
  Registry::Of<SplineComputer>();
  Registry::Of<SplineFollower>();
  // Render-side scene parts (data for the renderer).
  Registry::Of<Camera>();
  Registry::Of<Renderer>();
  Registry::Of<MeshRenderer>();
  Registry::Of<SpriteRenderer>();
  Registry::Of<TextMesh>();
  Registry::Of<ParticleSystem>();
  Registry::Of<Animator>();
}

}  // namespace engine
