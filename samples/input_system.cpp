/*
 * Polls four keys each frame into one record that Start creates and Update overwrites in place, so
 * earlier key states are not kept.
 */
#include "samples/input_system.h"

#include "engine/engine.h"
#include "engine/input.h"

namespace samples {

void InputSystem::Start() { _inputData.emplace(); }

void InputSystem::Update() {
  if (!_inputData) return;
  const engine::Input& input = GetEngine().GetInput();
  _inputData->IsUp = input.GetKey("w");
  _inputData->IsDown = input.GetKey("s");
  _inputData->IsRight = input.GetKey("d");
  _inputData->IsLeft = input.GetKey("a");
}

}  // namespace samples
