#pragma once
// Shows the money balance on the label of its object when the scene starts; it is not refreshed
// afterwards.
#include <string_view>

#include "engine/object.h"
#include "engine/ui/text.h"
#include "framework/injection/injected_mono.h"
#include "services/money_system.h"

namespace ui {

class MoneyText final : public framework::InjectedMono {
 public:
  static constexpr std::string_view TypeName = "MoneyText";
  static void Describe(engine::ClassBuilder<MoneyText>& c);

  void OnSyncStart() override;

 private:
  engine::Handle<services::MoneySystem> _money;  // In
  engine::Handle<engine::Text> _text;  // Get
};

}  // namespace ui
