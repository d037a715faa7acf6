#include "engine/register_types.h"

#include "engine/registry.h"
#include "engine/transform.h"

namespace engine {

void RegisterEngineTypes() {
  Registry::Of<Component>();
  Registry::Of<Transform>();
}

}  // namespace engine
