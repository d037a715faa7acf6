#pragma once
// Sample: the Get mark. The rigid body on the same object is filled in before the first frame,
// which logs the name of its object.
#include <string_view>

#include "engine/object.h"
#include "engine/physics/rigidbody.h"
#include "framework/injection/injected_mono.h"

namespace samples {

class GetRigidbody final : public framework::InjectedMono {
 public:
  static constexpr std::string_view TypeName = "GetRigidbody";
  static void Describe(engine::ClassBuilder<GetRigidbody>& c);

  void Start() override;

 private:
  engine::Handle<engine::Rigidbody> _rigidbody;  // Get
};

}  // namespace samples
