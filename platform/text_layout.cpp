/*
 * Turns a label's UTF-8 string into textured quads: tags are stripped, bytes decoded to code
 * points, the text broken into lines and each line placed glyph by glyph. Breaking and aligning
 * both measure with LineWidth, so its handling of tabs must match that of the drawing loop in
 * LayoutText. TextLayoutCache wraps this path, storing results at font size 1 and marking the
 * entries in use until EndFrame prunes the rest.
 */
#include "platform/text_layout.h"

#include <array>
#include <utility>

namespace platform {

std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      out.push_back(b);
      ++i;
      continue;
    }
    size_t extra = 0;
    char32_t cp = 0, least = 0;
    if ((b >> 5) == 0x6) {
      extra = 1, cp = b & 0x1F, least = 0x80;
    } else if ((b >> 4) == 0xE) {
      extra = 2, cp = b & 0x0F, least = 0x800;
    } else if ((b >> 3) == 0x1E) {
      extra = 3, cp = b & 0x07, least = 0x10000;
    }
    // A stray continuation byte leaves extra at 0 and fails here, as does a sequence cut off by
    // the end of the string. The bytes E2 82 AC pass: cp goes from 0x2 to 0x82 to 0x20AC, which is
    // above the least value 0x800.
    bool ok = extra > 0 && i + extra < s.size();
    for (size_t k = 1; ok && k <= extra; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      ok = (c & 0xC0) == 0x80;
      cp = (cp << 6) | (c & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are malformed too.
    ok = ok && cp >= least && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
    if (!ok) {
      out.push_back(U'\uFFFD');
      // Only the lead byte is skipped, so a valid character right after a broken sequence is still
      // decoded.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += extra + 1;
  }
  return out;
}

std::string StripMarkup(std::string_view s) {
  static constexpr std::array<std::string_view, 8> kTags = {"b>", "i>", "color=", "size=", "/b>", "/i>", "/color>", "/size>"};
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] == '<') {
      const std::string_view rest = s.substr(i + 1);
      const size_t close = s.find('>', i);
      bool tag = false;
      for (std::string_view t : kTags)
        if (rest.starts_with(t) && close != std::string_view::npos) tag = true;
      // A '<' counts as a tag only when a listed prefix follows it and a '>' comes later, so "a <
      // b" keeps its sign while "<size=20>Hi</size>" becomes "Hi".
      if (tag) {
        i = close + 1;
        continue;
      }
    }
    out.push_back(s[i++]);
  }
  return out;
}

float LineWidth(const GlyphAtlas& atlas, const std::u32string& line, float size) {
  const float scale = atlas.BakedSize() > 0 ? size / atlas.BakedSize() : 0;
  float w = 0;
  for (char32_t c : line) w += atlas.Glyph(c == U'\t' ? U' ' : c).advance * scale;
  return w;
}

std::vector<std::u32string> BreakLines(const GlyphAtlas& atlas, const std::u32string& text, float size, float width) {
  std::vector<std::u32string> lines;
  std::u32string line;
  size_t i = 0;
  auto flush = [&] {
    while (!line.empty() && line.back() == U' ') line.pop_back();
    lines.push_back(std::exchange(line, {}));
  };
  // The loop runs once more at i == text.size() to flush the last line. Empty text therefore gives
  // one empty line, and "a\n" gives two lines.
  while (i <= text.size()) {
    if (i == text.size() || text[i] == U'\n') {
      flush();
      ++i;
      if (i > text.size()) break;
      continue;
    }
    if (text[i] == U'\r') {
      ++i;
      continue;
    }
    // The next word with the spaces before it.
    size_t j = i;
    while (j < text.size() && text[j] == U' ') ++j;
    while (j < text.size() && text[j] != U' ' && text[j] != U'\n') ++j;
    std::u32string word = text.substr(i, j - i);
    // A word too wide for the box stays whole on its own line, because an empty line never wraps.
    // After a wrap the word loses its leading spaces; after '\n' they are kept as indentation.
    if (width > 0 && !line.empty() && LineWidth(atlas, line + word, size) > width) {
      flush();
      const size_t first = word.find_first_not_of(U' ');
      word = first == std::u32string::npos ? std::u32string{} : word.substr(first);
    }
    line += word;
    i = j;
  }
  return lines;
}

std::vector<GlyphQuad> LayoutText(const GlyphAtlas& atlas, std::string_view utf8, const TextBox& box) {
  std::vector<GlyphQuad> quads;
  if (atlas.Empty() || box.size <= 0) return quads;
  const float scale = box.size / atlas.BakedSize();
  const float ascent = atlas.Ascent() * scale;
  const float lineHeight = (atlas.Ascent() - atlas.Descent() + atlas.LineGap()) * scale;
  const auto lines = BreakLines(atlas, DecodeUtf8(StripMarkup(utf8)), box.size, box.width);
  const float blockHeight = lineHeight * float(lines.size());
  const float top = box.y + box.height;
  float baseline = 0;
  // The first baseline lies one ascent below the top of the block. With a box 100 high and two
  // lines of 20, Middle leaves 60 over and starts the block 30 below the box's top.
  switch (box.vAlign) {
    case VAlign::Top: baseline = top - ascent; break;
    case VAlign::Middle: baseline = top - (box.height - blockHeight) * 0.5f - ascent; break;
    case VAlign::Bottom: baseline = box.y + blockHeight - ascent; break;
  }
  for (const auto& line : lines) {
    const float w = LineWidth(atlas, line, box.size);
    float pen = box.x;
    if (box.hAlign == HAlign::Center) pen = box.x + (box.width - w) * 0.5f;
    if (box.hAlign == HAlign::Right) pen = box.x + box.width - w;
    for (char32_t c : line) {
      const GlyphInfo& g = atlas.Glyph(c == U'\t' ? U' ' : c);
      if (c != U' ' && c != U'\t' && c != U'\u00A0' && g.x1 > g.x0 && g.y1 > g.y0) {
        // Glyph boxes are y down from the baseline; the screen is y up.
        quads.push_back({{pen + g.x0 * scale, baseline - g.y1 * scale},
                         {pen + g.x1 * scale, baseline - g.y0 * scale},
                         {g.u0, g.v0},
                         {g.u1, g.v1}});
      }
      // Spaces and glyphs with an empty box draw nothing but still advance the pen.
      pen += g.advance * scale;
    }
    baseline -= lineHeight;
  }
  return quads;
}

size_t TextLayoutCache::Hash::operator()(const Key& k) const {
  size_t h = std::hash<std::string_view>()(k.text);
  for (size_t part : {std::hash<uint64_t>()(k.atlas), std::hash<float>()(k.width), std::hash<float>()(k.height),
                      std::hash<int>()(k.align)})
    h ^= part + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  return h;
}

const std::vector<GlyphQuad>& TextLayoutCache::Layout(const GlyphAtlas& atlas, std::string_view utf8,
                                                      const TextBox& box) {
  if (!(box.size > 0) || atlas.Empty()) return _none;
  // Layout is linear in the size when the box keeps its proportions to it: it is made once at
  // size 1 and scaled.
  const Key key{utf8, atlas.Serial(), box.width / box.size, box.height / box.size,
                int(box.hAlign) * 3 + int(box.vAlign)};
  // The key leaves out x and y, so a moved label still hits. A width of 200 at size 20 and one of
  // 100 at size 10 both give 10 and share an entry when the heights match likewise.
  if (auto it = _entries.find(key); it != _entries.end()) {
    it->second->used = true;
    return it->second->quads;
  }
  auto entry = std::make_unique<Entry>();
  entry->text = std::string(utf8);
  entry->key = key;
  // The key must view the entry's own copy, as the caller's string may be gone by the next lookup.
  // The entry lives on the heap, so a rehash of the map does not move that text.
  entry->key.text = entry->text;
  entry->quads = LayoutText(atlas, utf8, TextBox{0, 0, key.width, key.height, 1, box.hAlign, box.vAlign});
  const Key stored = entry->key;
  return _entries.emplace(stored, std::move(entry)).first->second->quads;
}

void TextLayoutCache::EndFrame(size_t keep) {
  // The limit is soft: if 300 texts were used this frame, all 300 stay even with keep at 256.
  if (_entries.size() > keep) std::erase_if(_entries, [](const auto& e) { return !e.second->used; });
  for (auto& [key, entry] : _entries) entry->used = false;
}

}  // namespace platform
