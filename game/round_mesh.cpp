/*
 * Both components push their fields to a material every frame, so a changed value takes effect at
 * the next Update. The material is held by shared_ptr: components given the same one overwrite
 * each other's values, and the last to update wins.
 */
#include "game/round_mesh.h"

#include "engine/registry.h"
#include "engine/value_codec.h"

namespace game {

namespace {
// Uses the local position, so offsets of the centre's parents are not included; a missing
// transform gives the zero vector.
engine::Vec4 CenterOf(const engine::Handle<engine::Transform>& center) {
  const engine::Transform* t = center.Get();
  return t ? engine::Vec4(t->LocalPosition(), 0.0f) : engine::Vec4(0.0f);
}
}  // namespace

void RoundMesh::Describe(engine::ClassBuilder<RoundMesh>& c) {
  c.Setting("Center", &RoundMesh::Center);
  c.Setting("Material", &RoundMesh::Material);
  c.Setting("Power", &RoundMesh::Power);
  c.Setting("Direction", &RoundMesh::Direction);
}

void RoundMesh::Update() {
  if (!Material) return;
  Material->SetVector("_Center", CenterOf(Center));
  Material->SetVector("_Direction", engine::Vec4(Direction, 0.0f));
  Material->SetFloat("_Power", Power);
}

void RoundMeshV2::Describe(engine::ClassBuilder<RoundMeshV2>& c) {
  c.Setting("Center", &RoundMeshV2::Center);
  c.Setting("Material", &RoundMeshV2::Material);
  c.Setting("Power", &RoundMeshV2::Power);
  c.Setting("Offset", &RoundMeshV2::Offset);
}

void RoundMeshV2::Update() {
  if (!Material) return;
  Material->SetVector("_Center", CenterOf(Center));
  Material->SetFloat("_Power", Power);
  Material->SetFloat("_Offset", Offset);
}

}  // namespace game
