#pragma once
// The gameplay hooks (docs/components.md) are static members of the classes that own them, one
// value for the process that outlives scene loads; each owner resets its own in its creation or
// first-frame hook. This resets every one of them at once to its value at program start, for
// code that starts a scene from nothing (test fixtures) and must not see what an earlier scene
// of the same process left.
namespace game {

void ResetGameplayHooks();

}  // namespace game
