/*
 * Ties a drawn UI element to its rectangle, the canvas above it and the event system's hit-test
 * list, which it joins while enabled.
 */
#include "engine/ui/graphic.h"

#include "engine/engine_core.h"
#include "engine/registry.h"
#include "engine/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/value_codec.h"

namespace engine {

void Graphic::Describe(ClassBuilder<Graphic>& c) {
  c.Setting("color", &Graphic::color);
  c.Setting("raycastTarget", &Graphic::raycastTarget);
}

// Null for an object with a plain transform, so callers must test the result.
RectTransform* Graphic::GetRectTransform() const { return AsRectTransform(&GetTransform()); }

Canvas* Graphic::GetCanvas() const { return GetSceneObject().GetComponentInParent<Canvas>(true); }

void Graphic::OnEnable() {
  if (auto* events = EventSystem::Of(GetCore())) events->RegisterGraphic(*this);
}

void Graphic::OnDisable() {
  if (auto* events = EventSystem::Of(GetCore())) events->UnregisterGraphic(*this);
}

}  // namespace engine
