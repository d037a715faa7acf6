#pragma once
// Sample service (a plain component on the services object, so In fields receive it): the
// direction keys W, S, D and A of the current frame. The data exists from the first frame on.
#include <optional>
#include <string_view>

#include "engine/component.h"
#include "samples/input_data.h"

namespace samples {

class InputSystem final : public engine::Component {
 public:
  static constexpr std::string_view TypeName = "InputSystem";

  // None before the first frame.
  const samples::InputData* InputData() const { return _inputData ? &*_inputData : nullptr; }

  void Start() override;
  void Update() override;

 private:
  std::optional<samples::InputData> _inputData;
};

}  // namespace samples
