#include "engine/engine.h"
#include "engine/gui/gui.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/render_list.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/event_system.h"

namespace engine {

// The engine systems every engine runs (physics, tweens, the UI event system), in the order they
// take part in the frame. Each system registers here.
void InstallEngineSystems(Engine& engine) {
  engine.AddSystem(std::make_unique<EventSystem>(engine));
  engine.AddSystem(std::make_unique<TweenManager>(engine));
  engine.AddSystem(std::make_unique<GuiSystem>());
  engine.AddSystem(std::make_unique<PhysicsWorld>());
  engine.AddSystem(std::make_unique<CameraList>());
  engine.AddSystem(std::make_unique<RenderList>());
}

}  // namespace engine
