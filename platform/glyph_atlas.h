#pragma once
// A font baked once into an 8-bit coverage atlas (stb_truetype), and the glyph boxes that text
// layout places. Plain CPU data: the renderer uploads Pixels() as a texture, tests read it.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math.h"

namespace platform {

// The font the frontend uses when none is given: the one shipped under assets/fonts.
std::filesystem::path DefaultFontPath(const std::filesystem::path& assetsDir);

struct GlyphInfo {
  // The glyph's box relative to the pen on the baseline, in pixels at the baked size, y down.
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // Its place in the atlas, as texture coordinates.
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  float advance = 0;
};

class GlyphAtlas {
 public:
  // Bakes printable ASCII, Latin-1, Latin Extended-A, Cyrillic and common punctuation (the ones
  // the font has) at pixelHeight. The atlas grows from 256 pixels square until everything fits.
  // False, with the reason, when the bytes are not a font or nothing fits in 4096 pixels.
  bool Bake(std::span<const unsigned char> ttf, float pixelHeight, std::string& error);
  bool BakeFile(const std::filesystem::path& ttf, float pixelHeight, std::string& error);

  bool Empty() const { return _glyphs.empty(); }
  // Tells bakes apart for the whole process (0: never baked), so that what was laid out with one
  // is not taken for another's.
  uint64_t Serial() const { return _serial; }
  int Width() const { return _width; }
  int Height() const { return _height; }
  // Width() x Height() coverage bytes, row 0 first.
  const std::vector<uint8_t>& Pixels() const { return _pixels; }
  // Width() x Height() bytes beside them: how far each texel of a glyph's box, and of the texel
  // ring around it, lies outside the glyph, in texels times kDistanceScale (0 inside, 255 at or
  // past the reach), worked out from that glyph alone. Outlines of any width are read from it.
  static constexpr float kDistanceScale = 8;
  const std::vector<uint8_t>& Distances() const { return _distances; }
  float BakedSize() const { return _pixelHeight; }
  float Ascent() const { return _ascent; }    // above the baseline, pixels at the baked size
  float Descent() const { return _descent; }  // below the baseline, negative
  float LineGap() const { return _lineGap; }

  // The glyph for a code point; the fallback ('?') for one the atlas lacks.
  const GlyphInfo& Glyph(char32_t codePoint) const;
  bool Has(char32_t codePoint) const { return _glyphs.contains(codePoint); }
  size_t GlyphCount() const { return _glyphs.size(); }
  // Texture coordinates of a fully covered texel, so solid quads share the text texture.
  engine::Vec2 SolidTexel() const { return _solid; }

 private:
  uint64_t _serial = 0;
  float _pixelHeight = 0, _ascent = 0, _descent = 0, _lineGap = 0;
  int _width = 0, _height = 0;
  std::vector<uint8_t> _pixels, _distances;
  std::unordered_map<char32_t, GlyphInfo> _glyphs;
  GlyphInfo _fallback;
  engine::Vec2 _solid{0};
};

}  // namespace platform
