#pragma once
// Test subscribers of the gameplay hooks. Each subscribes at its first-frame hook, as the game's
// own subscribers do, and writes what it receives into a process-wide record that outlives its
// scene, so a test can show that a destroyed subscriber is never called.
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/registry.h"
#include "game/taro_card_opener.h"
#include "game/trigger_collectable_gems.h"
#include "game/trigger_gates_handler.h"

namespace game_test {

struct HookRecord {
  std::vector<float> progress;
  std::vector<std::string> texts;
  std::vector<std::string> sprites;  // names of the objects MoveSprite carried
  std::vector<int> multipliers;
  void Clear() { *this = {}; }
};
inline HookRecord& Record() {
  static HookRecord record;
  return record;
}

class HookRecorder final : public engine::Component {
 public:
  static constexpr std::string_view TypeName = "HookRecorder";
  static void Describe(engine::ClassBuilder<HookRecorder>&) {}
  void Start() override {
    game::TriggerGatesHandler::CalculateProgress.Add<&HookRecorder::Progress>(*this);
    game::TriggerGatesHandler::ShowCollectedText.Add<&HookRecorder::Text>(*this);
    game::TriggerCollectableGems::MoveSprite.Add<&HookRecorder::Sprite>(*this);
    game::TaroCardOpener::CountBonusGems.Add<&HookRecorder::Multiplier>(*this);
  }
  void Progress(float points) { Record().progress.push_back(points); }
  void Text(const std::string& text) { Record().texts.push_back(text); }
  void Sprite(engine::SceneObject& o) { Record().sprites.push_back(o.Name()); }
  void Multiplier(int m) { Record().multipliers.push_back(m); }
};

}  // namespace game_test
