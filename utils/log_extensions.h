#pragma once
// Fluent checks for game code: log a value and keep using it, run a call on a condition.
#include <fmt/format.h>

#include <functional>

#include "engine/log.h"
#include "engine/math.h"

namespace utils {

class LogExtensions {
 public:
  LogExtensions() = delete;

  // Writes s to the log (information level) and hands it back.
  template <class T>
  static T Log(T s) {
    engine::Log::Info(fmt::format("{}", s));
    return s;
  }
  static bool If(bool b, const std::function<void()>& call = {}) {
    if (b && call) call();
    return b;
  }
  static bool Else(bool b, const std::function<void()>& call = {}) {
    if (!b && call) call();
    return b;
  }
  // Runs call when v is no longer than dist; hands v back.
  template <glm::length_t L>
  static glm::vec<L, float> IfMagnitude(const glm::vec<L, float>& v, float dist, const std::function<void()>& call) {
    if (call && glm::length(v) <= dist) call();
    return v;
  }
  template <glm::length_t L>
  static bool IfMagnitude(const glm::vec<L, float>& v, float dist) {
    return glm::length(v) <= dist;
  }
};

}  // namespace utils
