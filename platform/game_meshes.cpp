// The game's own shapes, made in code: low-poly and flat-shaded (each facet its own vertices)
// so that they read as a casual game's props under one sun.
#include <cmath>
#include <numbers>

#include "platform/primitives.h"

namespace platform {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Colours: a = 1 takes the material's colour, a = 0 keeps its own.
constexpr Vec4 kTinted{1, 1, 1, 1};
constexpr Vec4 kSkin{1.0f, 0.80f, 0.64f, 0};
constexpr Vec4 kHair{0.36f, 0.22f, 0.14f, 0};
constexpr Vec4 kShorts{0.20f, 0.27f, 0.55f, 0};
constexpr Vec4 kShoe{0.95f, 0.95f, 0.97f, 0};
constexpr Vec4 kEye{0.12f, 0.10f, 0.14f, 0};

// One flat triangle; its normal faces away from `inside`.
void Facet(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 inside, Vec4 color) {
  Vec3 n = glm::cross(b - a, c - a);
  const float len = glm::length(n);
  if (len < 1e-9f) return;
  n /= len;
  if (glm::dot(n, (a + b + c) / 3.0f - inside) < 0) n = -n;
  const auto base = uint32_t(m.vertices.size());
  // Texture coordinates from the position, so a texture lies across the shape.
  for (const Vec3& p : {a, b, c}) m.vertices.push_back({p, n, Vec2(p.x + p.z, p.y), color});
  for (uint32_t i = 0; i < 3; ++i) m.indices.push_back(base + i);
}

void FacetQuad(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 inside, Vec4 color) {
  Facet(m, a, b, c, inside, color);
  Facet(m, a, c, d, inside, color);
}

// A box between two corners.
void Box(MeshData& m, Vec3 lo, Vec3 hi, Vec4 color) {
  const Vec3 centre = (lo + hi) * 0.5f;
  Vec3 p[8];
  for (int i = 0; i < 8; ++i) p[i] = {(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
  const int faces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
  for (const auto& f : faces) FacetQuad(m, p[f[0]], p[f[1]], p[f[2]], p[f[3]], centre, color);
}

// A box narrowing from its bottom to its top (sizes are half sizes in x and z).
void Taper(MeshData& m, float y0, float y1, Vec2 bottom, Vec2 top, Vec3 at, Vec4 color) {
  Vec3 p[8];
  for (int i = 0; i < 8; ++i) {
    const Vec2 h = (i & 2) ? top : bottom;
    p[i] = at + Vec3((i & 1) ? h.x : -h.x, (i & 2) ? y1 : y0, (i & 4) ? h.y : -h.y);
  }
  const Vec3 centre = at + Vec3(0, (y0 + y1) * 0.5f, 0);
  const int faces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
  for (const auto& f : faces) FacetQuad(m, p[f[0]], p[f[1]], p[f[2]], p[f[3]], centre, color);
}

// A cone or frustum about y with `sides` flat sides.
void Cone(MeshData& m, Vec3 base, float r0, float r1, float height, int sides, float turn, Vec4 color) {
  const Vec3 inside = base + Vec3(0, height * 0.4f, 0);
  for (int i = 0; i < sides; ++i) {
    const float a0 = turn + 2 * kPi * float(i) / float(sides), a1 = turn + 2 * kPi * float(i + 1) / float(sides);
    const Vec3 b0 = base + r0 * Vec3(std::cos(a0), 0, std::sin(a0));
    const Vec3 b1 = base + r0 * Vec3(std::cos(a1), 0, std::sin(a1));
    const Vec3 t0 = base + Vec3(r1 * std::cos(a0), height, r1 * std::sin(a0));
    const Vec3 t1 = base + Vec3(r1 * std::cos(a1), height, r1 * std::sin(a1));
    if (r1 > 0) {
      FacetQuad(m, b0, t0, t1, b1, inside, color);
      Facet(m, t0, t1, base + Vec3(0, height, 0), inside, color);
    } else {
      Facet(m, b0, t0, b1, inside, color);
    }
    Facet(m, b0, b1, base, inside, color);
  }
}

// A low-poly ball: a revolution of `rings` bands and `sides` sides, flat-shaded.
void Ball(MeshData& m, Vec3 centre, Vec3 radius, int rings, int sides, Vec4 color) {
  auto at = [&](int r, int s) {
    const float phi = kPi * float(r) / float(rings) - kPi / 2, theta = 2 * kPi * float(s) / float(sides);
    return centre + radius * Vec3(std::cos(phi) * std::cos(theta), std::sin(phi), std::cos(phi) * std::sin(theta));
  };
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < sides; ++s) {
      const Vec3 a = at(r, s), b = at(r + 1, s), c = at(r + 1, s + 1), d = at(r, s + 1);
      if (r == 0) Facet(m, a, b, c, centre, color);
      else if (r == rings - 1) Facet(m, a, b, d, centre, color);
      else FacetQuad(m, a, b, c, d, centre, color);
    }
}

// A brilliant cut: an octagonal table, a crown of sixteen facets down to the girdle, and a
// pavilion to the point below.
MeshData Gem() {
  MeshData m;
  const int n = 8;
  const float tableY = 0.5f, girdleY = 0.12f, culetY = -0.5f, tableR = 0.3f, girdleR = 0.5f;
  const Vec3 centre(0, 0, 0);
  auto ring = [&](float r, float y, float a) { return Vec3(r * std::cos(a), y, r * std::sin(a)); };
  for (int i = 0; i < n; ++i) {
    const float a0 = 2 * kPi * float(i) / float(n), a1 = 2 * kPi * float(i + 1) / float(n);
    const float am = (a0 + a1) * 0.5f;
    const Vec3 t0 = ring(tableR, tableY, a0), t1 = ring(tableR, tableY, a1);
    const Vec3 g0 = ring(girdleR, girdleY, a0), g1 = ring(girdleR, girdleY, a1);
    const Vec3 gm = ring(girdleR * std::cos(kPi / float(n)), girdleY, am);  // the girdle between corners
    Facet(m, Vec3(0, tableY, 0), t0, t1, centre, kTinted);
    // Crown: a kite between the table edge and the girdle, and two star facets.
    Facet(m, t0, t1, gm, centre, kTinted);
    Facet(m, t0, gm, g0, centre, kTinted);
    Facet(m, t1, g1, gm, centre, kTinted);
    // Pavilion.
    Facet(m, g0, gm, Vec3(0, culetY, 0), centre, kTinted);
    Facet(m, gm, g1, Vec3(0, culetY, 0), centre, kTinted);
  }
  return m;
}

// A few sides (six far away, four farther): a table, a crown facet and a pavilion facet a side.
MeshData GemFar(int n) {
  MeshData m;
  const Vec3 centre(0);
  for (int i = 0; i < n; ++i) {
    const float a0 = 2 * kPi * float(i) / float(n), a1 = 2 * kPi * float(i + 1) / float(n);
    const Vec3 t0(0.3f * std::cos(a0), 0.5f, 0.3f * std::sin(a0)), t1(0.3f * std::cos(a1), 0.5f, 0.3f * std::sin(a1));
    const Vec3 g0(0.5f * std::cos(a0), 0.12f, 0.5f * std::sin(a0)), g1(0.5f * std::cos(a1), 0.12f, 0.5f * std::sin(a1));
    Facet(m, Vec3(0, 0.5f, 0), t0, t1, centre, kTinted);
    FacetQuad(m, t0, t1, g1, g0, centre, kTinted);
    Facet(m, g0, g1, Vec3(0, -0.5f, 0), centre, kTinted);
  }
  return m;
}

// Two posts and a round band over them; the band is a strip of boxes around a half circle.
MeshData Arch() {
  MeshData m;
  const float outer = 0.95f, inner = 0.75f, depth = 0.12f, springY = 1.55f;
  Box(m, {-outer, 0, -depth}, {-inner, springY, depth}, kTinted);
  Box(m, {inner, 0, -depth}, {outer, springY, depth}, kTinted);
  // Feet a little wider, so the posts stand.
  Box(m, {-1, 0, -0.15f}, {-inner + 0.05f, 0.18f, 0.15f}, kTinted);
  Box(m, {inner - 0.05f, 0, -0.15f}, {1, 0.18f, 0.15f}, kTinted);
  const int steps = 12;
  for (int i = 0; i < steps; ++i) {
    const float a0 = kPi * float(i) / float(steps), a1 = kPi * float(i + 1) / float(steps);
    const Vec3 d0(std::cos(a0), std::sin(a0), 0), d1(std::cos(a1), std::sin(a1), 0);
    const Vec3 c(0, springY, 0);
    const Vec3 o0 = c + d0 * outer, o1 = c + d1 * outer, i0 = c + d0 * inner, i1 = c + d1 * inner;
    const Vec3 f(0, 0, -depth), b(0, 0, depth);
    const Vec3 mid = c + (d0 + d1) * 0.5f * ((outer + inner) * 0.5f);
    FacetQuad(m, o0 + f, o1 + f, i1 + f, i0 + f, mid, kTinted);
    FacetQuad(m, o0 + b, o1 + b, i1 + b, i0 + b, mid, kTinted);
    FacetQuad(m, o0 + f, o1 + f, o1 + b, o0 + b, mid, kTinted);
    FacetQuad(m, i0 + f, i1 + f, i1 + b, i0 + b, mid, kTinted);
  }
  return m;
}

// A panel with a round top, a frame a shade darker and a golden knob on the -z face.
MeshData Door() {
  MeshData m;
  const float half = 0.5f, springY = 1.5f, depth = 0.05f;
  const Vec4 frame{0.78f, 0.78f, 0.80f, 1};
  const Vec4 panel = kTinted;
  // Frame: two sides and a band over the top.
  Box(m, {-half, 0, -depth}, {-half + 0.08f, springY, depth}, frame);
  Box(m, {half - 0.08f, 0, -depth}, {half, springY, depth}, frame);
  const int steps = 10;
  for (int i = 0; i < steps; ++i) {
    const float a0 = kPi * float(i) / float(steps), a1 = kPi * float(i + 1) / float(steps);
    const Vec3 c(0, springY, 0), d0(std::cos(a0), std::sin(a0), 0), d1(std::cos(a1), std::sin(a1), 0);
    const Vec3 o0 = c + d0 * half, o1 = c + d1 * half, i0 = c + d0 * (half - 0.08f), i1 = c + d1 * (half - 0.08f);
    const Vec3 f(0, 0, -depth), b(0, 0, depth), mid = c + (d0 + d1) * 0.23f;
    FacetQuad(m, o0 + f, o1 + f, i1 + f, i0 + f, mid, frame);
    FacetQuad(m, o0 + b, o1 + b, i1 + b, i0 + b, mid, frame);
    FacetQuad(m, o0 + f, o1 + f, o1 + b, o0 + b, mid, frame);
    // The panel's round top, a little thinner than the frame.
    const Vec3 pf(0, 0, -depth * 0.6f), pb(0, 0, depth * 0.6f);
    Facet(m, c + pf, i0 + pf, i1 + pf, c, panel);
    Facet(m, c + pb, i0 + pb, i1 + pb, c, panel);
  }
  Box(m, {-half + 0.08f, 0, -depth * 0.6f}, {half - 0.08f, springY, depth * 0.6f}, panel);
  Box(m, {0.24f, 0.86f, -depth}, {0.32f, 0.94f, -depth * 0.6f}, Vec4(1.0f, 0.80f, 0.25f, 0));
  return m;
}

void CharacterBodyInto(MeshData& m) {
  Box(m, {-0.15f, kHipY - 0.04f, -0.11f}, {0.15f, kHipY + 0.08f, 0.11f}, kShorts);  // hips
  Taper(m, kHipY + 0.06f, 0.76f, {0.15f, 0.11f}, {0.19f, 0.12f}, Vec3(0), kTinted);  // shirt
  Box(m, {-0.05f, 0.75f, -0.05f}, {0.05f, 0.8f, 0.05f}, kSkin);                      // neck
  Ball(m, {0, 0.89f, 0}, Vec3(0.12f, 0.11f, 0.115f), 5, 8, kSkin);                  // head
  Ball(m, {0, 0.93f, -0.01f}, Vec3(0.125f, 0.07f, 0.12f), 3, 8, kHair);            // hair cap
  // Eyes on the +z side: the runner faces its forward, away from a camera behind it.
  Box(m, {-0.055f, 0.88f, 0.105f}, {-0.025f, 0.92f, 0.118f}, kEye);
  Box(m, {0.025f, 0.88f, 0.105f}, {0.055f, 0.92f, 0.118f}, kEye);
}

void CharacterArmInto(MeshData& m, Vec3 at) {
  Box(m, at + Vec3(-0.045f, -0.12f, -0.045f), at + Vec3(0.045f, 0.02f, 0.045f), kTinted);  // sleeve
  Box(m, at + Vec3(-0.035f, -0.28f, -0.035f), at + Vec3(0.035f, -0.11f, 0.035f), kSkin);
  Box(m, at + Vec3(-0.04f, -0.32f, -0.04f), at + Vec3(0.04f, -0.27f, 0.04f), kSkin);  // hand
}

void CharacterLegInto(MeshData& m, Vec3 at) {
  Box(m, at + Vec3(-0.055f, -0.2f, -0.055f), at + Vec3(0.055f, 0.0f, 0.055f), kShorts);
  Box(m, at + Vec3(-0.045f, -0.36f, -0.045f), at + Vec3(0.045f, -0.19f, 0.045f), kSkin);
  Box(m, at + Vec3(-0.055f, -kHipY, -0.07f), at + Vec3(0.055f, -0.35f, 0.1f), kShoe);
}

MeshData Character() {
  MeshData m;
  CharacterBodyInto(m);
  for (float side : {-1.0f, 1.0f}) {
    CharacterArmInto(m, {side * kShoulderX, kShoulderY, 0});
    CharacterLegInto(m, {side * kHipX, kHipY, 0});
  }
  return m;
}

// A boulder: a squashed ball whose corners are pushed in and out by a fixed pattern.
MeshData Rock() {
  MeshData m;
  const int rings = 4, sides = 7;
  auto at = [&](int r, int s) {
    const float phi = kPi * float(r) / float(rings) - kPi / 2, theta = 2 * kPi * float(s % sides) / float(sides);
    const float bump = 0.82f + 0.18f * std::sin(float(s % sides) * 2.3f + float(r) * 1.7f);
    const float radius = (r == 0 || r == rings) ? 0.5f : 0.5f * bump;
    return Vec3(radius * std::cos(phi) * std::cos(theta), 0.3f + 0.3f * std::sin(phi),
                radius * std::cos(phi) * std::sin(theta));
  };
  const Vec3 centre(0, 0.3f, 0);
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < sides; ++s) {
      const Vec3 a = at(r, s), b = at(r + 1, s), c = at(r + 1, s + 1), d = at(r, s + 1);
      if (r == 0) Facet(m, a, b, c, centre, kTinted);
      else if (r == rings - 1) Facet(m, a, b, d, centre, kTinted);
      else FacetQuad(m, a, b, c, d, centre, kTinted);
    }
  // Keep it within its box: the bumps pull corners in, never out past 0.5.
  return m;
}

MeshData Tree() {
  MeshData m;
  Cone(m, {0, 0, 0}, 0.09f, 0.07f, 0.6f, 6, 0, Vec4(0.55f, 0.36f, 0.22f, 0));  // trunk
  Cone(m, {0, 0.5f, 0}, 0.5f, 0.0f, 0.9f, 7, 0.3f, Vec4(0.35f, 0.78f, 0.35f, 1));
  Cone(m, {0, 1.05f, 0}, 0.38f, 0.0f, 0.95f, 7, 0.7f, Vec4(0.42f, 0.85f, 0.40f, 1));
  return m;
}

// A flat quad of four shared corners (smooth shapes share them: the normal is the same),
// its normal facing away from `inside`, texture coordinates as Facet gives them.
void FlatQuad(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 inside, Vec4 color) {
  Vec3 n = glm::normalize(glm::cross(b - a, c - a));
  if (glm::dot(n, (a + b + c + d) * 0.25f - inside) < 0) n = -n;
  const auto base = uint32_t(m.vertices.size());
  for (const Vec3& p : {a, b, c, d}) m.vertices.push_back({p, n, Vec2(p.x + p.z, p.y), color});
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

// A strip of shore along z: a flat top 0.6 wide, sides sloping down to the full width, cut in
// pieces along its length so that the world bending curves a long one.
MeshData Bank(int pieces) {
  MeshData m;
  const float top = 0.3f, h = 0.5f;
  const Vec4 grass = kTinted, sand{0.96f, 0.86f, 0.62f, 0};
  const Vec3 inside(0, 0.1f, 0);
  for (int i = 0; i < pieces; ++i) {
    const float z0 = -0.5f + float(i) / float(pieces), z1 = -0.5f + float(i + 1) / float(pieces);
    FlatQuad(m, {-top, h, z0}, {-top, h, z1}, {top, h, z1}, {top, h, z0}, inside, grass);
    FlatQuad(m, {-0.5f, 0, z0}, {-0.5f, 0, z1}, {-top, h, z1}, {-top, h, z0}, inside, sand);
    FlatQuad(m, {top, h, z0}, {top, h, z1}, {0.5f, 0, z1}, {0.5f, 0, z0}, inside, sand);
  }
  // End caps.
  for (float z : {-0.5f, 0.5f})
    FlatQuad(m, {-0.5f, 0, z}, {-top, h, z}, {top, h, z}, {0.5f, 0, z}, {0, 0.1f, 0}, sand);
  return m;
}

}  // namespace

MeshData BuildGameShape(PrimitiveShape shape) {
  MeshData m;
  switch (shape) {
    case PrimitiveShape::Gem: return Gem();
    case PrimitiveShape::Arch: return Arch();
    case PrimitiveShape::Door: return Door();
    case PrimitiveShape::Character: return Character();
    case PrimitiveShape::Rock: return Rock();
    case PrimitiveShape::Tree: return Tree();
    case PrimitiveShape::Bank: return Bank(1);
    case PrimitiveShape::BankCut: return Bank(kCutPieces);
    case PrimitiveShape::BankLong: return Bank(kLongPieces);
    case PrimitiveShape::CharacterBody: CharacterBodyInto(m); return m;
    case PrimitiveShape::CharacterArm: CharacterArmInto(m, Vec3(0)); return m;
    case PrimitiveShape::CharacterLeg: CharacterLegInto(m, Vec3(0)); return m;
    case PrimitiveShape::GemFar: return GemFar(6);
    case PrimitiveShape::GemFarther: return GemFar(4);
    default: return m;
  }
}

}  // namespace platform
