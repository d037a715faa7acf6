#pragma once
// The fortune bar. Progress points from the gates and gems (TriggerGatesHandler::
// CalculateProgress) animate its fill; a fill that reaches 1.0 shakes the bar's parent, empties
// the bar and unlocks one more sentence of the fortune. The fill is stored when the bar's object
// is disabled, so it carries over to the next level. Key E adds one gate's worth (debug).
#include <string_view>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui/image.h"
#include "game/fortune_manager.h"

namespace game {

class ProgressBarManager final : public engine::Component {
 public:
  static constexpr std::string_view TypeName = "ProgressBarManager";
  static void Describe(engine::ClassBuilder<ProgressBarManager>& c);

  void Start() override;
  void Update() override;
  void OnDisable() override;

  // Adds progress points (1.0 is a full bar); dropped while a fill to 1.0 is under way.
  void FillTheProgressBar(float points);

  bool IsUpgraded() const { return isUpgraded; }

 private:
  // Completion of a fill animation.
  void OnFillCompleted();

  engine::Handle<engine::Image> progressBarImage;
  engine::Handle<FortuneManager> fortuneManager;
  bool isUpgraded = false;
  bool _showsStoredFill = false;  // the first frame set the fill from the store
};

}  // namespace game
