#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <unordered_map>

#include "engine/gui/gui.h"
#include "engine/registry.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/tree_walk.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/variable_joystick.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "platform/gui_bridge.h"
#include "platform/png_file.h"
#include "platform/scene_collect.h"

namespace platform {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

namespace {

HAlign HorizontalOf(engine::TextAnchor a) {
  switch (a) {
    case engine::TextAnchor::UpperCenter:
    case engine::TextAnchor::MiddleCenter:
    case engine::TextAnchor::LowerCenter: return HAlign::Center;
    case engine::TextAnchor::UpperRight:
    case engine::TextAnchor::MiddleRight:
    case engine::TextAnchor::LowerRight: return HAlign::Right;
    default: return HAlign::Left;
  }
}

VAlign VerticalOf(engine::TextAnchor a) {
  switch (a) {
    case engine::TextAnchor::MiddleLeft:
    case engine::TextAnchor::MiddleCenter:
    case engine::TextAnchor::MiddleRight: return VAlign::Middle;
    case engine::TextAnchor::LowerLeft:
    case engine::TextAnchor::LowerCenter:
    case engine::TextAnchor::LowerRight: return VAlign::Bottom;
    default: return VAlign::Top;
  }
}

// The point where a ray from the centre at the given angle leaves an axis-aligned rectangle.
Vec2 RectEdge(Vec2 centre, Vec2 half, float radians) {
  const Vec2 d(std::cos(radians), std::sin(radians));
  const float tx = std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e30f;
  const float ty = std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e30f;
  return centre + d * std::min(tx, ty);
}

struct Quad {
  Vec2 v[4];
};

// A picture under assets/textures that a UI sprite names.
struct PictureInfo {
  std::string file;  // its name there ("card_back" is "card_back.png"); empty: no such picture
  // Where it is not opaque: its texels' centres in picture units (0 to 1, v down), when they
  // are few (a card's back with round corners); `opaque` false when they are not.
  std::vector<Vec2> seeThrough;
  bool opaque = false;
  int width = 0, height = 0;
};

PictureInfo ReadPictureInfo(const std::filesystem::path& assets, const std::string& sprite) {
  PictureInfo info;
  std::string file = std::filesystem::path(sprite).has_extension() ? sprite : sprite + ".png";
  std::error_code ec;
  const std::filesystem::path path = assets / "textures" / file;
  if (!std::filesystem::is_regular_file(path, ec)) return info;
  info.file = std::move(file);
  Picture picture;
  if (!ReadPng(path, picture) || picture.width <= 0 || picture.height <= 0) return info;
  constexpr size_t kMostSeeThrough = 4096;
  for (int y = 0; y < picture.height && info.seeThrough.size() <= kMostSeeThrough; ++y)
    for (int x = 0; x < picture.width; ++x)
      if (picture.rgba[(size_t(y) * size_t(picture.width) + size_t(x)) * 4 + 3] != 255)
        info.seeThrough.emplace_back((float(x) + 0.5f) / float(picture.width), (float(y) + 0.5f) / float(picture.height));
  info.opaque = info.seeThrough.size() <= kMostSeeThrough;
  if (!info.opaque) info.seeThrough = {};
  info.width = picture.width;
  info.height = picture.height;
  return info;
}

// The picture a UI sprite name stands for, looked up on disk once per name and assets folder;
// nullptr when it names none.
const PictureInfo* FindPicture(const std::filesystem::path& assets, const std::string& sprite) {
  if (sprite.empty() || sprite.find("..") != std::string::npos) return nullptr;
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
  };
  thread_local std::filesystem::path knownFor;
  thread_local std::unordered_map<std::string, PictureInfo, Hash, std::equal_to<>> known;
  if (knownFor != assets) {
    known.clear();
    knownFor = assets;
  }
  auto it = known.find(std::string_view(sprite));
  if (it == known.end()) it = known.emplace(sprite, ReadPictureInfo(assets, sprite)).first;
  return it->second.file.empty() ? nullptr : &it->second;
}

class CanvasWalk {
 public:
  CanvasWalk(FrameDrawList& list, const GlyphAtlas& atlas, engine::Engine& engine)
      : _list(list), _atlas(atlas), _assets(engine.GetConfig().assetsDir) {
    if (const auto* events = engine::EventSystem::Of(engine)) _pressed = events->PressedButton();
    if (!engine.GetInput().GetMouseButton(0)) _pressed = nullptr;
  }

  // The canvas's tree, parents before children, walked without recursion: a UI as deep as the
  // scene allows draws like any other.
  void Canvas(const engine::SceneObject& root, bool screenSpace) {
    _screen = screenSpace;
    engine::detail::WalkDepthFirst(
        root, [this](const engine::SceneObject& o) { return Enter(o); },
        [this](const engine::SceneObject&) {
          const uint8_t added = _added.Top();
          _added.Pop();
          if (added & kStick) --_stickDepth;
          if (added & kPressed) --_pressDepth;
        });
  }

 private:
  // What an open object added to the depths, taken off again once its children are drawn.
  static constexpr uint8_t kPressed = 1, kStick = 2;

  // Draws an active object's images and texts; true to go on to its children.
  bool Enter(const engine::SceneObject& o) {
    if (!o.ActiveSelf()) return false;
    const engine::VariableJoystick* stick = nullptr;
    for (const auto& c : o.Components()) {
      if (!c->Enabled()) continue;
      if (auto* j = dynamic_cast<const engine::VariableJoystick*>(c.get())) stick = j;
    }
    // A joystick shows its base and knob only while it is held.
    if (stick && !stick->IsHeld()) return false;
    const bool pressed = _pressed && &_pressed->GetSceneObject() == &o;
    if (pressed) ++_pressDepth;
    for (const auto& c : o.Components()) {
      if (!c->Enabled()) continue;
      if (auto* image = dynamic_cast<const engine::Image*>(c.get())) DrawImage(*image, stick != nullptr);
      if (auto* text = dynamic_cast<const engine::Text*>(c.get())) DrawText(*text);
    }
    if (stick) ++_stickDepth;
    _added.Push(static_cast<uint8_t>((pressed ? kPressed : 0) | (stick ? kStick : 0)));
    return true;
  }

  // Corners on screen (bottom-left, top-left, top-right, bottom-right); false when a world
  // canvas's rectangle is behind the camera.
  bool ScreenCorners(const engine::RectTransform& rect, Vec2 (&out)[4]) const {
    const auto world = rect.GetWorldCorners();
    for (int i = 0; i < 4; ++i) {
      if (_screen) {
        out[i] = Vec2(world[size_t(i)]);
        continue;
      }
      Vec3 s;
      if (!ProjectToScreen(_list.camera, _list.width, _list.height, world[size_t(i)], s)) return false;
      out[i] = Vec2(s);
    }
    return true;
  }

  // Pressed buttons draw darker and a little smaller, about their centre.
  void Press(Vec2 (&c)[4], Color& color) const {
    if (_pressDepth == 0) return;
    const Vec2 centre = (c[0] + c[2]) * 0.5f;
    for (Vec2& p : c) p = centre + (p - centre) * 0.94f;
    color = Color{color.r * 0.82f, color.g * 0.82f, color.b * 0.82f, color.a};
  }

  void DrawImage(const engine::Image& image, bool isStick) {
    const auto* rect = image.GetRectTransform();
    if (!rect || image.color.a <= 0) return;
    Vec2 c[4];
    if (!ScreenCorners(*rect, c)) return;
    Color color = image.color;
    Press(c, color);
    const float fill = image.type == engine::ImageType::Filled ? image.FillAmount() : 1.0f;
    if (fill <= 0) return;
    if (const PictureInfo* picture = FindPicture(_assets, image.sprite)) {
      // A picture of our own (an emoji, a card's back), tinted by the image's colour.
      _list.AddImage(picture->file, c, color);  // whole: fills belong to bars
      return;
    }
    const bool upright = std::abs(c[0].x - c[1].x) < 0.5f && std::abs(c[0].y - c[3].y) < 0.5f;
    if (upright && (fill >= 1 || image.fillMethod == engine::FillMethod::Horizontal ||
                    image.fillMethod == engine::FillMethod::Vertical))
      DrawPanel(image, c, color, fill, isStick);
    else
      DrawTurnedFill(image, c, color, fill);
  }

  // An upright image as a rounded panel, pill or bar (filled to its share), with its shadow and
  // a light band on top; what covers the whole screen (a backdrop) stays square.
  void DrawPanel(const engine::Image& image, const Vec2 (&c)[4], const Color& color, float fill, bool isStick) {
    const Vec2 lo = glm::min(glm::min(c[0], c[1]), glm::min(c[2], c[3]));
    const Vec2 hi = glm::max(glm::max(c[0], c[1]), glm::max(c[2], c[3]));
    const Vec2 size = hi - lo;
    const bool backdrop = size.x >= float(_list.width) * 0.95f && size.y >= float(_list.height) * 0.6f;
    // Joystick parts are round; others get corners a fifth of their short side.
    const float radius = backdrop ? 0.0f
                         : (isStick || _stickDepth > 0) ? std::min(size.x, size.y) * 0.5f
                                                        : std::min(std::min(size.x, size.y) * 0.22f, 36.0f);
    Vec2 a = lo, b = hi;
    if (fill < 1) {
      const bool fromEnd = image.fillOrigin == 1;
      if (image.fillMethod == engine::FillMethod::Horizontal) {
        if (fromEnd) a.x = hi.x - size.x * fill;
        else b.x = lo.x + size.x * fill;
      } else {
        if (fromEnd) a.y = hi.y - size.y * fill;
        else b.y = lo.y + size.y * fill;
      }
    }
    // A soft shadow under panels and buttons that stand on their own.
    if (!backdrop && color.a > 0.6f && size.x > 48 && size.y > 32 && fill >= 1) DrawShadow(a, b, radius, color);
    // A panel that a picture on it covers (a card's face under its back) is not seen.
    if (fill >= 1 && !backdrop && CoveredByChild(image.GetSceneObject(), lo, hi, radius)) return;
    _list.AddRoundedRect(_atlas, a, b, radius, color);
    // A light band across the top half: the glossy look of casual buttons and bars.
    if (!backdrop && radius > 3 && size.y > 14)
      _list.AddRoundedRect(_atlas, Vec2(a.x + radius * 0.35f, (a.y + b.y) * 0.5f),
                           Vec2(b.x - radius * 0.35f, b.y - std::max(1.5f, size.y * 0.08f)), radius * 0.7f,
                           Color{1, 1, 1, 0.16f * color.a});
  }

  // The shadow of the panel [a, b] a little below it. Under an opaque panel only its lower
  // edge shows: the rest is not drawn.
  void DrawShadow(Vec2 a, Vec2 b, float radius, const Color& color) {
    const Vec2 drop(0, -std::max(2.0f, (b.y - a.y) * 0.05f));
    const Color shade{0.1f, 0.05f, 0.2f, 0.22f * color.a};
    // Its top edge lies along the panel's straight sides, and it is tall enough to keep its
    // lower corners as round as the panel's.
    const float hidden = a.y + 2 * radius - drop.y + 1;
    if (color.a >= 1 && hidden <= b.y - radius)
      _list.AddRoundedRect(_atlas, a + drop, Vec2(b.x, hidden), radius, shade, true);
    else
      _list.AddRoundedRect(_atlas, a + drop, b + drop, radius, shade);
  }

  // A turned image, or a radial fill: its corners' quad, cut to its share along its sides.
  void DrawTurnedFill(const engine::Image& image, const Vec2 (&c)[4], const Color& color, float fill) {
    if (fill >= 1) {
      _list.AddQuad(_atlas, c, color);
      return;
    }
    auto lerp = [](Vec2 a, Vec2 b, float t) { return a + (b - a) * t; };
    switch (image.fillMethod) {
      case engine::FillMethod::Horizontal: {
        const bool fromRight = image.fillOrigin == 1;
        const Quad q = fromRight ? Quad{{lerp(c[3], c[0], fill), lerp(c[2], c[1], fill), c[2], c[3]}}
                                 : Quad{{c[0], c[1], lerp(c[1], c[2], fill), lerp(c[0], c[3], fill)}};
        _list.AddQuad(_atlas, q.v, color);
        return;
      }
      case engine::FillMethod::Vertical: {
        const bool fromTop = image.fillOrigin == 1;
        const Quad q = fromTop ? Quad{{lerp(c[1], c[0], fill), c[1], c[2], lerp(c[2], c[3], fill)}}
                               : Quad{{c[0], lerp(c[0], c[1], fill), lerp(c[3], c[2], fill), c[3]}};
        _list.AddQuad(_atlas, q.v, color);
        return;
      }
      default: DrawRadial(c, fill, image.fillOrigin, color); return;
    }
  }

  // Whether an opaque picture on a child of o covers the rounded panel [lo, hi]: the picture's
  // rectangle holds the panel's, and none of its see-through texels (a round corner) comes
  // within half a texel of the panel's outline: the panel would show at most faintly, where
  // filtering blends an edge texel of the picture with a see-through one.
  bool CoveredByChild(const engine::SceneObject& o, Vec2 lo, Vec2 hi, float radius) const {
    for (size_t i = 0; i < o.ChildCount(); ++i) {
      const engine::SceneObject& child = *o.Child(i);
      if (!child.ActiveSelf() || (_pressed && &_pressed->GetSceneObject() == &child)) continue;
      for (const auto& component : child.Components()) {
        const auto* image = component->Enabled() ? dynamic_cast<const engine::Image*>(component.get()) : nullptr;
        if (!image || image->color.a < 1 || image->type == engine::ImageType::Filled) continue;
        const PictureInfo* picture = FindPicture(_assets, image->sprite);
        const auto* rect = image->GetRectTransform();
        Vec2 c[4];
        if (!picture || !picture->opaque || !rect || !ScreenCorners(*rect, c)) continue;
        Color ignored = image->color;
        Press(c, ignored);
        if (std::abs(c[0].x - c[1].x) >= 0.5f || std::abs(c[0].y - c[3].y) >= 0.5f) continue;
        const Vec2 clo = glm::min(c[0], c[2]), chi = glm::max(c[0], c[2]);
        if (clo.x > lo.x + 0.01f || clo.y > lo.y + 0.01f || chi.x < hi.x - 0.01f || chi.y < hi.y - 0.01f) continue;
        const Vec2 span = chi - clo;
        const float margin = 0.5f * std::max(span.x / float(picture->width), span.y / float(picture->height));
        bool shows = false;
        for (const Vec2 t : picture->seeThrough) {
          const Vec2 q(clo.x + t.x * span.x, chi.y - t.y * span.y);
          const Vec2 nearest(std::clamp(q.x, std::min(lo.x + radius, hi.x), std::max(hi.x - radius, lo.x)),
                             std::clamp(q.y, std::min(lo.y + radius, hi.y), std::max(hi.y - radius, lo.y)));
          if (glm::length(q - nearest) <= radius + margin) {
            shows = true;
            break;
          }
        }
        if (!shows) return true;
      }
    }
    return false;
  }

  // A pie of the rectangle, clockwise from the origin side (0 bottom, 1 right, 2 top, 3 left),
  // as radial fills run. Drawn for every radial method alike.
  void DrawRadial(const Vec2 (&c)[4], float fill, int origin, const Color& color) {
    const Vec2 lo = glm::min(glm::min(c[0], c[1]), glm::min(c[2], c[3]));
    const Vec2 hi = glm::max(glm::max(c[0], c[1]), glm::max(c[2], c[3]));
    const Vec2 centre = (lo + hi) * 0.5f, half = (hi - lo) * 0.5f;
    const float pi = std::numbers::pi_v<float>;
    const float begin = (origin % 4 == 0) ? -pi / 2 : (origin % 4 == 1) ? 0 : (origin % 4 == 2) ? pi / 2 : pi;
    const int steps = std::max(2, int(std::ceil(fill * 96)));
    const Vec2 uv = _atlas.SolidTexel();
    Vec2 prev = RectEdge(centre, half, begin);
    for (int i = 1; i <= steps; ++i) {
      const float a = begin - fill * 2 * pi * float(i) / float(steps);  // clockwise
      const Vec2 next = RectEdge(centre, half, a);
      for (const Vec2& p : {centre, prev, next}) _list.overlay.push_back({p, uv, color});
      prev = next;
    }
  }

  void DrawText(const engine::Text& text) {
    const auto* rect = text.GetRectTransform();
    if (!rect || text.text.empty() || text.color.a <= 0) return;
    Vec2 c[4];
    if (!ScreenCorners(*rect, c)) return;
    Color color = text.color;
    Press(c, color);
    const Vec2 lo = glm::min(glm::min(c[0], c[1]), glm::min(c[2], c[3]));
    const Vec2 hi = glm::max(glm::max(c[0], c[1]), glm::max(c[2], c[3]));
    const engine::Rect local = rect->GetRect();
    // The label's units on screen: the canvas's scale (and any of its own).
    const float scale = local.height > 0 ? (hi.y - lo.y) / local.height : rect->LossyScale().y;
    // A label squeezed sideways (a banner widening from nothing) is laid out at its own width and
    // drawn squeezed, so its lines do not wrap anew while it widens.
    const float fullWidth = local.width * scale;
    const float squeeze = fullWidth > 0 ? (hi.x - lo.x) / fullWidth : 1.0f;
    if (squeeze <= 0.0f) return;
    const bool squeezed = squeeze < 0.999f;
    const float centreX = (lo.x + hi.x) * 0.5f;
    const float width = squeezed ? fullWidth : hi.x - lo.x;
    TextBox box{centreX - width * 0.5f, lo.y, width, hi.y - lo.y, text.fontSize * scale, HorizontalOf(text.alignment),
                VerticalOf(text.alignment)};
    // Light text gets a dark outline so it reads over the scene; dark text a soft shadow.
    const bool light = color.r + color.g + color.b > 1.6f;
    const size_t first = _list.overlay.size();
    _list.AddOutlinedText(_atlas, text.text, box, color, light);
    if (squeezed)
      for (size_t i = first; i < _list.overlay.size(); ++i) {
        Vertex2D& v = _list.overlay[i];
        v.position.x = centreX + (v.position.x - centreX) * squeeze;
      }
  }

  FrameDrawList& _list;
  const GlyphAtlas& _atlas;
  bool _screen = true;
  const std::filesystem::path& _assets;
  const engine::Button* _pressed = nullptr;
  int _pressDepth = 0;
  int _stickDepth = 0;
  engine::detail::InlineStack<uint8_t, 128> _added;  // one entry per open object
};

}  // namespace

void CollectCanvases(engine::Scene& scene, const GlyphAtlas& atlas, FrameDrawList& list) {
  // The root canvases from the scene's own list of its components (in scene order), then in
  // sorting order, keeping scene order among equals.
  thread_local std::vector<engine::Canvas*> roots;
  roots.clear();
  const engine::ClassDescriptor& canvasType = engine::Registry::Of<engine::Canvas>();
  for (engine::Component* c : scene.ComponentsInOrder()) {
    if (!c->Descriptor().IsA(canvasType) || !c->Enabled() || !c->GetSceneObject().ActiveInHierarchy()) continue;
    auto* canvas = static_cast<engine::Canvas*>(c);
    if (&canvas->RootCanvas() != canvas) continue;
    auto at = roots.end();
    while (at != roots.begin() && (*(at - 1))->sortingOrder > canvas->sortingOrder) --at;
    roots.insert(at, canvas);
  }
  CanvasWalk walk(list, atlas, scene.GetEngine());
  for (engine::Canvas* canvas : roots) {
    // Laid out for the size drawn, which a screenshot may choose apart from the window's.
    if (canvas->IsScreenSpace()) canvas->UpdateLayout(list.width, list.height);
    walk.Canvas(canvas->GetSceneObject(), canvas->IsScreenSpace());
  }
}

void CollectGuiLabels(engine::Engine& engine, const GlyphAtlas& atlas, FrameDrawList& list) {
  const engine::GuiSystem* gui = engine::GuiSystem::Of(engine);
  if (!gui) return;
  for (const engine::GuiLabel& label : gui->Labels()) {
    // GUI rectangles count from the top-left.
    const auto& r = label.rect;
    TextBox box{r.x, float(list.height) - r.y - r.height, r.width, r.height, float(label.style.fontSize),
                HorizontalOf(label.style.alignment), VerticalOf(label.style.alignment)};
    list.AddText(atlas, label.text, box, label.style.color);
  }
}

void AddOverlayLabel(engine::Engine& engine, std::string_view text) {
  engine::GuiSystem* gui = engine::GuiSystem::Of(engine);
  if (!gui) return;
  engine::GuiStyle style;
  style.fontSize = 18;
  style.color = {1.0f, 0.92f, 0.3f, 1};
  gui->AddLabel({8, 8, 520, 60}, text, style);
}

}  // namespace platform
