#pragma once
// Sample: receiving a signal. Moves its own object by the keys of each InputSignalData.
#include <string_view>

#include "framework/injection/injected_mono.h"
#include "samples/input_signal_data.h"

namespace samples {

class PlayerSignalController final : public framework::InjectedMono {
 public:
  static constexpr std::string_view TypeName = "PlayerSignalController";
  static void Describe(engine::ClassBuilder<PlayerSignalController>& c);

  void OnInputData(InputSignalData data);
};

}  // namespace samples
