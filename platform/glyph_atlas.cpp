#include "platform/glyph_atlas.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/file_system.h"

namespace platform {

std::filesystem::path DefaultFontPath(const std::filesystem::path& assetsDir) {
  // The game ships its own font (DejaVu Sans Bold, from fonts-dejavu-core, with its licence
  // beside it), so text looks the same on every machine.
  return assetsDir / "fonts" / "DejaVuSans-Bold.ttf";
}

static bool LooksLikeFont(std::span<const unsigned char> b) {
  auto tag = [&](char a, char c, char d, char e) { return b[0] == a && b[1] == c && b[2] == d && b[3] == e; };
  return tag('1', 0, 0, 0) || tag(0, 1, 0, 0) || tag('t', 'r', 'u', 'e') || tag('O', 'T', 'T', 'O') || tag('t', 't', 'c', 'f');
}

static std::vector<int> WantedCodePoints(const stbtt_fontinfo& font) {
  std::vector<int> out;
  auto range = [&](int first, int last) {
    for (int c = first; c <= last; ++c)
      if (stbtt_FindGlyphIndex(&font, c) != 0) out.push_back(c);
  };
  range(0x20, 0x7E);      // ASCII
  range(0xA0, 0x17F);     // Latin-1, Latin Extended-A
  range(0x400, 0x45F);    // Cyrillic
  range(0x2010, 0x2027);  // dashes, quotes, bullet, ellipsis
  range(0x20AC, 0x20AC);  // euro
  range(0x2190, 0x2193);  // arrows
  range(0x2605, 0x2606);  // stars
  range(0xD7, 0xD7);      // multiplication sign (already in Latin-1; harmless)
  return out;
}

namespace {

// The squared distance transform of one line (Felzenszwalb and Huttenlocher): d[q] is the least
// (q - p)^2 + f[p]. v and z are scratch of n and n + 1 entries.
void DistanceLine(const float* f, int n, float* d, int* v, float* z) {
  constexpr float kFar = 1e20f;
  int k = 0;
  v[0] = 0;
  z[0] = -kFar;
  z[1] = kFar;
  auto meet = [&](int q, int p) { return ((f[q] + float(q * q)) - (f[p] + float(p * p))) / float(2 * q - 2 * p); };
  for (int q = 1; q < n; ++q) {
    float s = meet(q, v[k]);
    while (s <= z[k]) s = meet(q, v[--k]);  // z[0] is below every meeting point
    v[++k] = q;
    z[k] = s;
    z[k + 1] = kFar;
  }
  k = 0;
  for (int q = 0; q < n; ++q) {
    while (z[k + 1] < float(q)) ++k;
    d[q] = float((q - v[k]) * (q - v[k])) + f[v[k]];
  }
}

// The distances outside one glyph's box of the coverage bitmap (stride `pitch`), into `out`.
void GlyphDistances(const uint8_t* coverage, uint8_t* out, int pitch, int w, int h) {
  if (w <= 0 || h <= 0) return;
  const int n = std::max(w, h);
  const size_t line = size_t(n);
  std::vector<float> grid(size_t(w) * size_t(h)), f(line), d(line), z(line + 1);
  std::vector<int> v(line);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) grid[size_t(y * w + x)] = coverage[y * pitch + x] >= 128 ? 0.0f : 1e20f;
  for (int x = 0; x < w; ++x) {
    for (int y = 0; y < h; ++y) f[size_t(y)] = grid[size_t(y * w + x)];
    DistanceLine(f.data(), h, d.data(), v.data(), z.data());
    for (int y = 0; y < h; ++y) grid[size_t(y * w + x)] = d[size_t(y)];
  }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) f[size_t(x)] = grid[size_t(y * w + x)];
    DistanceLine(f.data(), w, d.data(), v.data(), z.data());
    for (int x = 0; x < w; ++x) {
      // From the texel's centre to the nearest covered one's edge.
      const float distance = coverage[y * pitch + x] >= 128 ? 0.0f : std::max(0.0f, std::sqrt(d[size_t(x)]) - 0.5f);
      out[y * pitch + x] = uint8_t(std::min(255.0f, std::round(distance * GlyphAtlas::kDistanceScale)));
    }
  }
}

}  // namespace

bool GlyphAtlas::Bake(std::span<const unsigned char> ttf, float pixelHeight, std::string& error) {
  *this = GlyphAtlas{};
  stbtt_fontinfo font;
  // stb_truetype trusts the bytes it reads; the font is a local file of the install, and at
  // least the header must be there before it looks.
  const int offset = ttf.size() < 12 || !LooksLikeFont(ttf) ? -1 : stbtt_GetFontOffsetForIndex(ttf.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&font, ttf.data(), offset)) {
    error = "not a TrueType font";
    return false;
  }
  if (!(pixelHeight >= 4 && pixelHeight <= 256)) {
    error = "font size out of range";
    return false;
  }
  std::vector<int> codePoints = WantedCodePoints(font);
  if (codePoints.empty()) {
    error = "the font has none of the wanted characters";
    return false;
  }
  std::vector<stbtt_packedchar> packed(codePoints.size());
  // Four rows below the packing area stay fully covered: the solid texel for untextured quads.
  constexpr int kSolidRows = 4;
  for (int size = 256; size <= 4096; size *= 2) {
    std::vector<uint8_t> pixels(size_t(size) * size_t(size + kSolidRows), 0);
    stbtt_pack_context pc;
    // Two texels apart, so that each glyph's distances reach one texel past its box: the
    // overlay samples them there between texels.
    if (!stbtt_PackBegin(&pc, pixels.data(), size, size, size, 2, nullptr)) continue;
    stbtt_PackSetOversampling(&pc, 2, 2);
    stbtt_pack_range range{};
    range.font_size = pixelHeight;
    range.array_of_unicode_codepoints = codePoints.data();
    range.num_chars = int(codePoints.size());
    range.chardata_for_range = packed.data();
    const int ok = stbtt_PackFontRanges(&pc, ttf.data(), 0, &range, 1);
    stbtt_PackEnd(&pc);
    if (!ok) continue;

    std::fill(pixels.begin() + ptrdiff_t(size) * size, pixels.end(), uint8_t{255});
    _width = size;
    _height = size + kSolidRows;
    _pixels = std::move(pixels);
    _solid = {0.5f, (float(size) + kSolidRows * 0.5f) / float(_height)};
    _pixelHeight = pixelHeight;
    const float scale = stbtt_ScaleForPixelHeight(&font, pixelHeight);
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&font, &ascent, &descent, &lineGap);
    _ascent = float(ascent) * scale;
    _descent = float(descent) * scale;
    _lineGap = float(lineGap) * scale;
    _distances.assign(_pixels.size(), uint8_t{255});
    for (size_t i = 0; i < codePoints.size(); ++i) {
      const stbtt_packedchar& p = packed[i];
      const int left = std::max(0, p.x0 - 1), top = std::max(0, p.y0 - 1);
      const int right = std::min(size, p.x1 + 1), bottom = std::min(size, p.y1 + 1);
      const size_t corner = size_t(top) * size_t(size) + size_t(left);
      GlyphDistances(_pixels.data() + corner, _distances.data() + corner, size, right - left, bottom - top);
      GlyphInfo g;
      g.x0 = p.xoff;
      g.y0 = p.yoff;
      g.x1 = p.xoff2;
      g.y1 = p.yoff2;
      g.u0 = float(p.x0) / float(_width);
      g.v0 = float(p.y0) / float(_height);
      g.u1 = float(p.x1) / float(_width);
      g.v1 = float(p.y1) / float(_height);
      g.advance = p.xadvance;
      _glyphs[char32_t(codePoints[i])] = g;
    }
    if (auto it = _glyphs.find(U'?'); it != _glyphs.end()) _fallback = it->second;
    static std::atomic<uint64_t> bakes{0};
    _serial = ++bakes;
    return true;
  }
  error = "the glyphs do not fit in a 4096-pixel atlas";
  return false;
}

bool GlyphAtlas::BakeFile(const std::filesystem::path& ttf, float pixelHeight, std::string& error) {
  std::string problem;
  const auto text = engine::ReadRegularFile(ttf, &problem);
  if (!text) {
    error = "the font " + ttf.string() + " " + problem;
    return false;
  }
  std::vector<unsigned char> bytes(text->begin(), text->end());
  if (!Bake(bytes, pixelHeight, error)) {
    error = ttf.string() + ": " + error;
    return false;
  }
  return true;
}

const GlyphInfo& GlyphAtlas::Glyph(char32_t codePoint) const {
  auto it = _glyphs.find(codePoint);
  return it != _glyphs.end() ? it->second : _fallback;
}

}  // namespace platform
