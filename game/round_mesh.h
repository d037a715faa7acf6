#pragma once
// Feed a world-bending material its centre and bending parameters every frame. RoundMesh writes
// "_Center", "_Direction" and "_Power"; RoundMeshV2 writes "_Center", "_Power" and "_Offset".
// Vectors go out with w = 0.
#include <memory>
#include <string_view>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/render/material.h"
#include "engine/transform.h"

namespace game {

class RoundMesh final : public engine::Component {
 public:
  static constexpr std::string_view TypeName = "RoundMesh";
  static void Describe(engine::ClassBuilder<RoundMesh>& c);

  void Update() override;

  engine::Handle<engine::Transform> Center;
  std::shared_ptr<engine::Material> Material;
  float Power = 0.0f;
  engine::Vec3 Direction{0.0f};
};

class RoundMeshV2 final : public engine::Component {
 public:
  static constexpr std::string_view TypeName = "RoundMeshV2";
  static void Describe(engine::ClassBuilder<RoundMeshV2>& c);

  void Update() override;

  engine::Handle<engine::Transform> Center;
  std::shared_ptr<engine::Material> Material;
  float Power = 0.0f;
  float Offset = 0.0f;
};

}  // namespace game
