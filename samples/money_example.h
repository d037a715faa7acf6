#pragma once
// Sample: the money service through In. Two buttons add 10 and spend 20; every frame the label
// shows the balance and the spend button is interactable only while 20 can be spent.
#include <string_view>

#include "engine/object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "framework/injection/injected_mono.h"
#include "services/money_system.h"

namespace samples {

class MoneyExample final : public framework::InjectedMono {
 public:
  static constexpr std::string_view TypeName = "MoneyExample";
  static void Describe(engine::ClassBuilder<MoneyExample>& c);

  engine::Handle<engine::Text> MoneyText;   // set in the scene
  engine::Handle<engine::Button> Decrement;  // set in the scene

  // Buttons of the scene call these.
  void OnIncrepemtnWith10();
  void OnDecrementWith20();

  void OnSyncStart() override;
  void Update() override;

 private:
  engine::Handle<services::MoneySystem> _moneySystem;  // In
};

}  // namespace samples
