#pragma once
// One end-of-level view (the success or the failure view): hidden until Show, which fills in the
// earnings and the level number where the view has labels for them.
#include <cstdint>
#include <string_view>

#include "engine/object.h"
#include "engine/scene_object.h"
#include "engine/ui/event_list.h"
#include "engine/ui/text.h"
#include "framework/injection/injected_mono.h"

namespace ui {

class FinishView final : public framework::InjectedMono {
 public:
  static constexpr std::string_view TypeName = "FinishView";
  static void Describe(engine::ClassBuilder<FinishView>& c);

  void OnSyncStart() override;

  void Show(bool showEarn, int32_t amountEarn);
  // The collect button: runs what the scene wired.
  void OnCollect();

 private:
  engine::Handle<engine::SceneObject> _earn;  // the earnings group, may be empty
  engine::Handle<engine::Text> _earnText;     // may be empty
  engine::Handle<engine::Text> _levelText;    // may be empty
  engine::Handle<engine::SceneObject> _view;
  engine::EventList _onPress;
};

}  // namespace ui
