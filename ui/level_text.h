#pragma once
// Shows the player's level number on the label of its object when the scene starts.
#include <string_view>

#include "engine/object.h"
#include "engine/ui/text.h"
#include "framework/injection/injected_mono.h"

namespace ui {

class LevelText final : public framework::InjectedMono {
 public:
  static constexpr std::string_view TypeName = "LevelText";
  static void Describe(engine::ClassBuilder<LevelText>& c);

  void OnSyncStart() override;

 private:
  bool _usePrefix = true;             // "LEVEL 3" rather than "3"
  engine::Handle<engine::Text> _text;  // Get
};

}  // namespace ui
