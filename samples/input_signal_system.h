#pragma once
// Sample: firing a signal. In every frame where some key or pointer button is held, fires the
// direction keys W, S, D and A on the scene's bus; frames with nothing held fire nothing.
#include <string_view>

#include "framework/injection/injected_mono.h"

namespace samples {

class InputSignalSystem final : public framework::InjectedMono {
 public:
  static constexpr std::string_view TypeName = "InputSignalSystem";
  static void Describe(engine::ClassBuilder<InputSignalSystem>& c);

  void Update() override;

 private:
  bool _reportedNoBus = false;
};

}  // namespace samples
