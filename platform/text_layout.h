#pragma once
// Places the glyphs of a UTF-8 text in a box on the screen: lines broken at '\n' and, when the
// box has a width, at spaces before a word would cross its right edge; aligned horizontally and
// vertically in the box. Pixels with the origin at the bottom-left, y up.
#include <memory>
#include <string>
#include <unordered_map>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "platform/glyph_atlas.h"

namespace platform {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct TextBox {
  float x = 0, y = 0, width = 0, height = 0;  // lower-left corner and size; width 0: no wrapping
  float size = 14;                            // line height in pixels, as font sizes are given
  HAlign hAlign = HAlign::Left;
  VAlign vAlign = VAlign::Top;
};

struct GlyphQuad {
  engine::Vec2 min, max;      // screen pixels
  engine::Vec2 uvMin, uvMax;  // atlas coordinates; uvMin is the top-left texel of the glyph
};

// Code points of UTF-8 text; a malformed byte reads as U+FFFD.
std::u32string DecodeUtf8(std::string_view text);
// The text without the markup tags a UI label may carry (<b>, <i>, <color=..>, <size=..> and
// their closing tags): they are not drawn.
std::string StripMarkup(std::string_view text);
// The lines the text breaks into in a box of the given width (0: only at '\n').
std::vector<std::u32string> BreakLines(const GlyphAtlas& atlas, const std::u32string& text, float size, float width);
float LineWidth(const GlyphAtlas& atlas, const std::u32string& line, float size);
std::vector<GlyphQuad> LayoutText(const GlyphAtlas& atlas, std::string_view utf8, const TextBox& box);

// Laid-out texts, kept until the string, the atlas or the box's proportions to its font size
// change: a label is laid out once however it moves or scales, and a frame of unchanged text
// allocates nothing.
class TextLayoutCache {
 public:
  // The glyphs of the text in the box, placed from the box's lower-left corner in units of its
  // font size (empty for a size of 0 or less). Valid until the next call.
  const std::vector<GlyphQuad>& Layout(const GlyphAtlas& atlas, std::string_view utf8, const TextBox& box);
  // Ends a frame: past `keep` texts, those not asked for since the last end are dropped.
  void EndFrame(size_t keep = 256);
  size_t Size() const { return _entries.size(); }

 private:
  struct Key {
    std::string_view text;
    uint64_t atlas;
    float width, height;  // the box's, over the font size
    int align;
    bool operator==(const Key&) const = default;
  };
  struct Entry {
    std::string text;
    Key key;  // its text views `text`
    std::vector<GlyphQuad> quads;
    bool used = true;
  };
  struct Hash {
    size_t operator()(const Key& k) const;
  };
  std::unordered_map<Key, std::unique_ptr<Entry>, Hash> _entries;
  std::vector<GlyphQuad> _none;
};

}  // namespace platform
