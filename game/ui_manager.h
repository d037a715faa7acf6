#pragma once
// The screen switcher of a level: owns the process-wide game state, shows and hides the four
// screens when it changes, and carries the handlers of the play, restart and next buttons.
#include <cstdint>
#include <string_view>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/scene_object.h"

namespace services {
class AnalyticsHandler;
}  // namespace services
namespace framework {
class SceneProgression;
}  // namespace framework

namespace game {

class FortuneManager;

class UIManager final : public engine::Component {
 public:
  static constexpr std::string_view TypeName = "UIManager";
  static void Describe(engine::ClassBuilder<UIManager>& c);

  enum class GameState : int32_t {
    None = 0,
    Menu = 1,
    PreGame = 2,
    Game = 3,
    LevelComplete = 4,
    LevelFailed = 5,
  };

  // The state every runner component polls; one value for the process, surviving scene loads.
  static inline GameState currentState = GameState::None;

  void Awake() override;
  void Update() override;

  // Button handlers wired in the scene.
  void OnPlayButton();
  void RestartLevel();
  void LoadNextLevel();
  void OnLevelComplete();

  // The screen switches the frame hook makes.
  void OnMenuStart();
  void OnGameStart();
  void OnLevelLose();

  GameState PreviousState() const { return previousState; }

 private:
  engine::Routine WaitToShowLevelComplete();

  engine::Handle<services::AnalyticsHandler> _analyticsHandler;
  engine::Handle<framework::SceneProgression> _sceneProgression;
  engine::Handle<engine::SceneObject> mainMenuScreen;
  engine::Handle<engine::SceneObject> hudScreen;
  engine::Handle<engine::SceneObject> levelCompleteScreen;
  engine::Handle<engine::SceneObject> levelLoseScreen;
  engine::Handle<FortuneManager> fortuneManager;
  GameState previousState = GameState::None;
};

}  // namespace game
