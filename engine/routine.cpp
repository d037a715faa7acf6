/*
 * Adapts a coroutine to the step interface: each MoveNext resumes it to its next await, whose
 * instruction Current then reports.
 */
#include "engine/routine.h"

#include <utility>

namespace engine {
namespace {
class CoroutineSteps final : public IStepRoutine {
 public:
  explicit CoroutineSteps(coro::coroutine_handle<Routine::promise_type> h) : _h(h) {}
  static void* operator new(size_t size) { return block_pool::Allocate(size); }
  static void operator delete(void* p, size_t size) noexcept { block_pool::Free(p, size); }
  ~CoroutineSteps() override {
    if (_h) _h.destroy();
  }
  bool MoveNext() override {
    // Resuming a finished coroutine is undefined, so further calls just return false.
    if (!_h || _h.done()) return false;
    _h.resume();
    if (_h.promise().error) {
      // Taken out before rethrowing, so one failure is reported once.
      auto e = std::exchange(_h.promise().error, nullptr);
      std::rethrow_exception(e);
    }
    return !_h.done();
  }
  YieldInstruction Current() const override { return _h.promise().current; }

 private:
  coro::coroutine_handle<Routine::promise_type> _h;
};
}  // namespace

std::unique_ptr<IStepRoutine> Routine::ToSteps() && {
  // Empties the Routine, leaving one owner to destroy the frame.
  return std::make_unique<CoroutineSteps>(std::exchange(_h, {}));
}

}  // namespace engine
