#pragma once
// A handle to one tween, with the fluent options:
//   Tweens::LocalRotate(t, {0, 45, 0}, 0.35f).SetDelay(0.1f).SetEase(Ease::OutQuad)
//       .SetLoops(2, LoopType::Yoyo).OnComplete([] { ... });
// Options take effect from the next step; a handle to a finished or killed tween does nothing.
#include <cstdint>
#include <functional>

#include "engine/tween/ease.h"

namespace engine {

class TweenManager;
class Component;

enum class LoopType : uint8_t {
  Restart,  // every loop runs from the start value to the end value
  Yoyo,     // every other loop runs back
};

class Tween {
 public:
  Tween() = default;
  Tween(TweenManager* manager, uint32_t slot, uint32_t generation)
      : _manager(manager), _slot(slot), _generation(generation) {}

  // Seconds before the tween starts; its start value is taken when they are over.
  Tween& SetDelay(float seconds);
  Tween& SetEase(Ease ease);
  // loops: the number of runs (0 and 1 are one run), -1 endless (never completes).
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  // Runs once after the last loop; never for a killed tween.
  Tween& OnComplete(std::function<void()> callback);
  // Ties a tween to a component: it ends silently when the component is destroyed, and
  // Kill(component) stops it (tweens of transforms, rectangles and images have their target).
  Tween& SetTarget(Component* target);

  bool IsActive() const;
  // Stops the tween without its completion callback; with complete, the target is first moved
  // to where the tween would have ended.
  void Kill(bool complete = false);

  uint32_t Slot() const { return _slot; }
  uint32_t Generation() const { return _generation; }

 private:
  TweenManager* _manager = nullptr;
  uint32_t _slot = 0;
  uint32_t _generation = 0;
};

}  // namespace engine
