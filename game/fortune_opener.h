#pragma once
// Slides the fortune menu panel (this object's rectangle) in to (87, 75) and back to where the
// scene placed it; opens it by itself shortly after the level starts when the whole fortune is
// unlocked.
#include <string_view>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui/rect_transform.h"
#include "game/fortune_manager.h"

namespace game {

class FortuneOpener final : public engine::Component {
 public:
  static constexpr std::string_view TypeName = "FortuneOpener";
  static void Describe(engine::ClassBuilder<FortuneOpener>& c);

  void Start() override;

  // Button handlers.
  void OpenFortuneTellingMenu();
  void CloseFortuneTellingMenu();
  void OpenAndCloseFortuneTellingMenu();
  // The panel back to its closed place if it is away from it, open or on its way (the level's
  // start takes it away); nothing when it is closed.
  void HideFortuneTellingMenu();

  bool IsOpenedMenu() const { return isOpenedMenu; }

  static constexpr engine::Vec2 kOpenPosition{87.0f, 75.0f};

 private:
  // Moves the panel; on completion sets isOpenedMenu to openedAtEnd when given.
  void MovePanel(const engine::Vec2& to, float duration, float delay, int openedAtEnd);

  engine::Handle<engine::RectTransform> buttonTransform;  // set in the scene
  engine::Handle<engine::RectTransform> fortuneMenu;
  engine::Vec2 firstRectPos{0.0f};
  bool isOpenedMenu = false;
  engine::Handle<FortuneManager> _fortuneManager;
};

}  // namespace game
