#pragma once
// An injected component that is also a scene-wide injectable: every active SingleMono of the
// scene can be received through an In field. It belongs on a scene object of its own, never on
// the services object.
#include <string_view>

#include "framework/injection/injected_mono.h"

namespace framework {

class SingleMono : public InjectedMono {
 public:
  static constexpr std::string_view TypeName = "SingleMono";
  static void Describe(engine::ClassBuilder<SingleMono>& c) { c.Base<InjectedMono>(); }
  ~SingleMono() override = 0;
};

inline SingleMono::~SingleMono() = default;

}  // namespace framework
