/*
 * Awake looks up the image and the marker, and Update copies the fill to the marker each frame.
 * When either is missing, Awake logs an error and Update does nothing.
 */
#include "game/new_behaviour_script.h"

#include "engine/log.h"
#include "engine/registry.h"
#include "engine/scene_object.h"

namespace game {

void NewBehaviourScript::Describe(engine::ClassBuilder<NewBehaviourScript>&) {}

void NewBehaviourScript::Awake() {
  icon = GetSceneObject().GetComponent<engine::Image>();
  imgRect = GetSceneObject().GetComponent<engine::RectTransform>();
  engine::SceneObject* first = GetSceneObject().Child(0);
  edgeRect = first ? first->GetComponent<engine::RectTransform>() : nullptr;
  if (!icon || !edgeRect)
    engine::Log::ErrorF("NewBehaviourScript on '{}' needs an image and a first child with a UI rectangle", Name());
}

void NewBehaviourScript::Update() {
  engine::Image* image = icon.Get();
  engine::RectTransform* edge = edgeRect.Get();
  if (!image || !edge) return;
  const float f = image->FillAmount();
  // A fill of 0.4 gives a minimum anchor of (0.4, 0.4); the anchored position is zeroed after the
  // anchor has moved.
  edge->SetAnchorMin(engine::Vec2(f, f));
  edge->SetAnchoredPosition(engine::Vec2(0.0f, 0.0f));
}

}  // namespace game
