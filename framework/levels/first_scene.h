#pragma once
// The boot scene's one job: start the outside SDKs once per run, ask for 60 frames per second and
// load the level the player reached. Spread over three frames so the SDKs start after the scene
// has settled and the level loads after they started.
#include <string_view>

#include "engine/routine.h"
#include "framework/injection/injected_mono.h"

namespace framework {

class FirstScene final : public InjectedMono {
 public:
  static constexpr std::string_view TypeName = "FirstScene";
  static void Describe(engine::ClassBuilder<FirstScene>& c);

  static constexpr int kTargetFrameRate = 60;

  void Start() override;
  // Starts the SDKs: social network, game analytics, publisher (game start, overlay hidden), then
  // the attribution SDK when an app token is set.
  void VexloV3();

 private:
  engine::Routine Boot();
  void StartAttribution();
};

}  // namespace framework
