#pragma once
// A UI text label.
#include <string>

#include "engine/ui/graphic.h"
#include "engine/ui/rect.h"

namespace engine {

class Text : public Graphic {
 public:
  static constexpr std::string_view TypeName = "Text";
  static void Describe(ClassBuilder<Text>& c);

  std::string text;
  float fontSize = 36;
  TextAnchor alignment = TextAnchor::MiddleCenter;

  const std::string& GetText() const { return text; }
  // Text that fits the label's room is copied into it, without allocating.
  void SetText(const std::string& value) { text = value; }
  void SetText(std::string&& value) { text = std::move(value); }
};

}  // namespace engine
