#pragma once
// The phrases of a level's gates, in the order they are shown; sits on a parent of the gates.
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"

namespace game {

class GatesTextHandler final : public engine::Component {
 public:
  static constexpr std::string_view TypeName = "GatesTextHandler";
  static void Describe(engine::ClassBuilder<GatesTextHandler>& c);

  const std::vector<std::string>& GatesText() const { return gatesText; }
  void SetGatesText(std::vector<std::string> value) { gatesText = std::move(value); }

 private:
  std::vector<std::string> gatesText;
};

}  // namespace game
