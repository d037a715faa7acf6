#pragma once
// One frame as plain data: the camera, the meshes to draw lit, and the 2D overlay (UI canvases,
// then immediate-mode GUI labels) as coloured, textured triangles in screen pixels. Building it
// walks the scene and needs no GL, so tests can check what would be drawn; the GL renderer only
// draws it.
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "engine/math.h"
#include "platform/glyph_atlas.h"
#include "platform/primitives.h"
#include "platform/text_layout.h"

namespace platform {

struct CameraView {
  engine::Mat4 view{1};
  engine::Mat4 projection{1};
  engine::Color clear{0.19f, 0.30f, 0.47f, 1};
  engine::Vec3 position{0};
  // Where the camera looks, in the world. Kept apart from the view matrix: a scene camera's view
  // flips z for GL (its third row points backwards) while the default camera's does not.
  engine::Vec3 forward{0, 0, 1};
};

enum class Blend : uint8_t { Opaque, Alpha, Additive };

// How a batch of meshes is drawn apart from each one's matrix and colour: what the GPU state
// and the shader's uniforms depend on. Meshes of equal looks are drawn in one instanced call.
struct MeshLook {
  std::string texture;  // a file under assets/textures; empty: none
  engine::Vec2 tiling{1, 1}, offset{0, 0};
  // The world bending the material's "_Center", "_Power" and "_Direction" or "_Offset" ask for
  // (bend 0: none, 1: along a direction, 2: down past an offset).
  int bend = 0;
  engine::Vec3 bendCenter{0}, bendDirection{0, -1, 0};
  float bendPower = 0, bendOffset = 0;
  Blend blend = Blend::Opaque;
  bool lit = true;  // sprites are flat
  float gloss = 0;  // a sun glint (gems)
  bool depthWrite = true;
  bool operator==(const MeshLook&) const = default;
};

// Queues at or past this one are see-through and drawn after the solid ones, far to near.
inline constexpr int kTransparentQueue = 2500;

struct MeshDraw {
  PrimitiveShape shape;
  engine::Mat4 model{1};
  engine::Color color;
  bool lit = true;  // sprites are flat
  int look = 0;     // index into FrameDrawList::looks
  int queue = 2000;
  bool large = false;  // ground and water: drawn after the small solid things they lie under
  bool mirrored = false;  // the model turns the shape inside out (a negative scale)
};

// A camera-facing square in the world: a particle or an emoji.
struct Billboard {
  engine::Vec3 position;
  float size;      // world units across
  float rotation;  // radians, in the screen plane
  engine::Color color;
  int sprite;      // index into FrameDrawList::sprites
  bool additive;
};

// A run of overlay triangles with one texture: the glyph atlas (empty name) or a picture.
struct OverlayBatch {
  size_t first = 0, count = 0;
  std::string texture;
};

// How an overlay pixel is coloured. Solid quads read no texture, which spares a software
// renderer a texture fetch on every pixel of a panel.
enum class OverlayMode : int32_t {
  Solid = 0,     // the vertex colour
  Glyph = 1,     // the colour by the glyph atlas's coverage
  Picture = 2,   // the picture of its batch, tinted by the colour
  Shadowed = 3,  // a glyph over its drop shadow, in one pass
  Outlined = 4,  // a glyph over its outline and drop shadow, in one pass
};

struct Vertex2D {
  engine::Vec2 position;  // pixels, origin bottom-left
  engine::Vec2 uv;
  engine::Color color;
  OverlayMode mode = OverlayMode::Solid;
  // Shadowed and outlined glyphs: the quad reaches past the glyph by the outline and the shadow;
  // `box` is the glyph's place in the atlas (uv min, then max: nothing outside it is read),
  // `step` the atlas offset of one outline width right and up on the screen, `width` that
  // width in pixels, `edge` the colour of the outline and the shadow.
  engine::Vec4 box{0};
  engine::Vec2 step{0};
  float width = 0;
  engine::Color edge{0, 0, 0, 0};
};

struct FrameDrawList {
  int width = 0, height = 0;
  CameraView camera;
  std::vector<MeshLook> looks;  // looks[0] is the plain lit one
  // In drawing order: small solid ones by look and shape, near to far within each; the large
  // solid ones (ground, water) from the highest down; then see-through ones far to near.
  std::vector<MeshDraw> meshes;
  std::vector<Billboard> billboards;  // drawn after the meshes, far to near
  std::vector<std::string> sprites;   // billboard textures; "" is the soft spark
  std::vector<Vertex2D> overlay;      // triangles, in drawing order
  std::vector<OverlayBatch> overlayBatches;  // overlay runs with a picture instead of the atlas
  float time = 0;    // game time, for what moves by itself
  bool fog = true;   // off without a scene camera (nothing is far then)

  // Empty, for a frame of that size, keeping the storage.
  void Reset(int frameWidth, int frameHeight);
  // The look's index, added when new.
  int LookIndex(const MeshLook& look);
  int SpriteIndex(const std::string& name);
  // A picture of the overlay (corners bottom-left, top-left, top-right, bottom-right).
  void AddImage(const std::string& texture, const engine::Vec2 (&corners)[4], const engine::Color& color,
                engine::Vec2 uvMin = {0, 0}, engine::Vec2 uvMax = {1, 1});
  // A rectangle with round corners (radius in pixels); with `squareTop`, only the lower two are
  // round (the part of a shadow that shows below an opaque panel).
  void AddRoundedRect(const GlyphAtlas& atlas, engine::Vec2 min, engine::Vec2 max, float radius,
                      const engine::Color& color, bool squareTop = false);
  void AddPolygon(const GlyphAtlas& atlas, const std::vector<engine::Vec2>& convex, const engine::Color& color);
  // Text with a dark outline (or only a drop shadow when `outline` is false), so it reads over
  // anything: one quad per glyph, the shader draws the outline and the shadow under it.
  void AddOutlinedText(const GlyphAtlas& atlas, std::string_view text, const TextBox& box, const engine::Color& color,
                       bool outline = true);

  // An axis-aligned solid rectangle (min and max corners in pixels).
  void AddRect(const GlyphAtlas& atlas, engine::Vec2 min, engine::Vec2 max, const engine::Color& color);
  // A solid quad by its four corners (bottom-left, top-left, top-right, bottom-right).
  void AddQuad(const GlyphAtlas& atlas, const engine::Vec2 (&corners)[4], const engine::Color& color);
  void AddText(const GlyphAtlas& atlas, std::string_view text, const TextBox& box, const engine::Color& color);
};

// The camera the frame uses when the scene has none: at (0, 3, -10) looking down +z, with a
// 60-degree vertical field of view.
CameraView DefaultCamera(int width, int height);
// A left-handed perspective (the world is y up, z forward) for a camera placed by its world
// matrix.
CameraView MakeCamera(const engine::Mat4& cameraToWorld, float verticalFovDegrees, float nearPlane, float farPlane,
                      int width, int height);

// The world point on screen, in pixels from the bottom-left, and its depth; false when behind.
bool ProjectToScreen(const CameraView& camera, int width, int height, const engine::Vec3& world, engine::Vec3& screen);

// The active scene as it would be drawn at this size.
FrameDrawList BuildDrawList(engine::Engine& engine, const GlyphAtlas& atlas, int width, int height);
// The same into a list kept from frame to frame, which then allocates nothing once it has room.
void BuildDrawList(engine::Engine& engine, const GlyphAtlas& atlas, int width, int height, FrameDrawList& list);

}  // namespace platform
