#pragma once
// The shell of a stepwise number counter for a text label. It holds its range, its step and its
// label; no counting is defined yet, so UpdateStep does nothing. Nothing creates one so far.
#include <cstdint>
#include <string>

#include "engine/object.h"
#include "engine/ui/text.h"

namespace ui {

class CounterAnimationWithStep {
 public:
  CounterAnimationWithStep(int32_t start, int32_t end, int32_t step, engine::Text& label);

  void UpdateStep() {}

  int32_t StartValue() const { return _start; }
  int32_t EndValue() const { return _end; }
  int32_t Time() const { return _time; }
  engine::Text* Label() const { return _text.Get(); }

 private:
  const int32_t _start;
  const int32_t _end;
  const int32_t _time;  // holds the step given to the constructor
  std::string _builder;
  // Weak: the label belongs to its scene and may go first.
  const engine::Handle<engine::Text> _text;
};

}  // namespace ui
