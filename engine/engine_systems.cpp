#include "engine/engine.h"

namespace engine {

// The engine systems every engine runs (physics, tweens, the UI event system), in the order they
// take part in the frame. Each system registers here.
void InstallEngineSystems(Engine& engine) { (void)engine; }

}  // namespace engine
