/*
 * Logs the name of the object whose rigid body was injected through the field marked in Describe;
 * Start relies on that field being filled beforehand and logs an error when it is empty.
 */
#include "samples/get_rigidbody.h"

#include "engine/log.h"
#include "engine/scene_object.h"
#include "engine/value_codec.h"
#include "framework/injection/marks.h"

namespace samples {

using framework::InjectedMono;
namespace marks = framework::marks;

void GetRigidbody::Describe(engine::ClassBuilder<GetRigidbody>& c) {
  c.Base<InjectedMono>();
  c.Field("_rigidbody", &GetRigidbody::_rigidbody, marks::Get);
}

void GetRigidbody::Start() {
  if (engine::Rigidbody* body = _rigidbody.Get()) {
    engine::Log::Info(body->GetSceneObject().Name());
  } else {
    engine::Log::ErrorF("GetRigidbody on '{}' has no Rigidbody on its object", Name());
  }
}

}  // namespace samples
