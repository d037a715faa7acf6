/*
 * Copies the constructor's arguments into const members; step goes into _time.
 */
#include "ui/counter_animation_with_step.h"

namespace ui {

CounterAnimationWithStep::CounterAnimationWithStep(int32_t start, int32_t end, int32_t step, engine::Text& label)
    : _start(start), _end(end), _time(step), _text(&label) {}

}  // namespace ui
