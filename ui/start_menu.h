#pragma once
// The tap-to-start menu: shown one frame after the scene starts, it announces the level's start
// on the scene's bus at the first tap (or a direct OnClick) and then hides itself for good.
#include <functional>
#include <string_view>

#include "engine/object.h"
#include "engine/routine.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "framework/injection/i_signal.h"
#include "framework/injection/injected_mono.h"

namespace ui {

class StartMenu final : public framework::InjectedMono {
 public:
  // The level has been started from the start menu.
  struct OnStartLevel : framework::ISignal {};

  static constexpr std::string_view TypeName = "StartMenu";
  static void Describe(engine::ClassBuilder<StartMenu>& c);

  // Whether a tap anywhere starts the level.
  bool IsTap = true;

  void Start() override;
  void Update() override;

  // Starts the level, as a tap does; buttons may call it too.
  void OnClick();

 private:
  engine::Routine ShowView();
  // Runs the start callback at once; the squash on the tapped object is only decoration and is
  // not waited for.
  engine::Routine TapRoutine(std::function<void()> onStart);
  void StartLevel();
  bool _started = false;  // the level start is announced once

  engine::Handle<engine::SceneObject> _view;
  engine::Handle<engine::Transform> _squashObject;
};

}  // namespace ui
