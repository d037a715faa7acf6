#include "platform/gl_renderer.h"

#include "platform/sdl_video.h"

#include <epoxy/gl.h>


#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <glm/gtc/type_ptr.hpp>
#include <unordered_map>

#include "engine/log.h"
#include "platform/png_file.h"

namespace platform {

namespace {

// The light is worked out per vertex: the game's shapes are flat-shaded (a facet's vertices
// share its normal) and the long pieces are fine grids, so it looks the same as per pixel, and
// a software renderer pays per pixel shaded. The pixel only samples the texture and mixes.
constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec4 iColor;
uniform mat4 uViewProjection;
uniform vec3 uCameraForward;
uniform vec3 uCameraPos;
uniform int uBend;
uniform vec3 uBendCenter;
uniform vec3 uBendDirection;
uniform float uBendPower;
uniform float uBendOffset;
uniform vec2 uTiling;
uniform vec2 uOffset;
uniform int uLit;
uniform float uGloss;
uniform vec3 uToLight;
uniform vec3 uSun;
uniform vec3 uSky;
uniform vec3 uGround;
uniform vec2 uFogRange;
out vec2 vUv;
out vec4 vColor;
out vec3 vGlint;
out float vFog;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  vec3 n = normalize(mat3(model) * aNormal);
  if (uBend != 0) {
    // The world bends away with the square of the distance ahead of the centre, along the
    // camera's heading over the ground.
    vec3 ahead = vec3(uCameraForward.x, 0.0, uCameraForward.z);
    ahead = length(ahead) > 1e-4 ? normalize(ahead) : vec3(0.0, 0.0, 1.0);
    float d = dot(world.xyz - uBendCenter, ahead);
    d = uBend == 2 ? max(0.0, d - uBendOffset) : max(0.0, d);
    world.xyz += uBendDirection * (uBendPower * 0.001 * d * d);
  }
  vUv = aUv * uTiling + uOffset;
  // Vertex alpha says how much of the instance's colour the vertex takes.
  vec3 base = mix(aColor.rgb, aColor.rgb * iColor.rgb, aColor.a);
  vec3 toEye = normalize(uCameraPos - world.xyz);
  vGlint = vec3(0.0);
  if (uLit == 1) {
    // Primitives are drawn without culling: a face seen from behind is lit as its front.
    if (dot(n, toEye) < -0.2) n = -n;
    // Wrapped diffuse in three soft bands: the shading of a casual game.
    float wrap = clamp((dot(n, uToLight) + 0.4) / 1.4, 0.0, 1.0);
    float t = wrap * 3.0;
    float band = (floor(t) + smoothstep(0.4, 0.6, fract(t))) / 3.0;
    vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
    float rim = pow(1.0 - max(dot(n, toEye), 0.0), 3.0);
    base = base * (ambient + uSun * band);
    vGlint = rim * 0.22 * uSky;
    if (uGloss > 0.0) vGlint += uGloss * pow(max(dot(n, normalize(uToLight + toEye)), 0.0), 36.0) * vec3(1.0);
  }
  vColor = vec4(base, iColor.a);
  vFog = smoothstep(uFogRange.x, uFogRange.y, length(world.xyz - uCameraPos));
  gl_Position = uViewProjection * world;
})";

constexpr const char* kMeshFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in vec3 vGlint;
in float vFog;
uniform sampler2D uTexture;
uniform vec3 uFog;
out vec4 outColor;
void main() {
  vec4 t = texture(uTexture, vUv);
  outColor = vec4(mix(vColor.rgb * t.rgb + vGlint, uFog, vFog), vColor.a * t.a);
})";

constexpr const char* kBillboardVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
})";

constexpr const char* kBillboardFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 outColor;
void main() {
  outColor = vColor * texture(uTexture, vUv);
})";

constexpr const char* kOverlayVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
})";

constexpr const char* kOverlayFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uAtlas;
uniform int uPicture;
out vec4 outColor;
void main() {
  // The glyph atlas holds coverage in its red channel; pictures are colour with alpha.
  vec4 t = texture(uAtlas, vUv);
  outColor = uPicture == 1 ? vColor * t : vec4(vColor.rgb, vColor.a * t.r);
})";

GLuint Compile(GLenum type, const char* source, std::string& error) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    std::array<char, 1024> log{};
    glGetShaderInfoLog(s, GLsizei(log.size()), nullptr, log.data());
    error = std::string("shader: ") + log.data();
    glDeleteShader(s);
    return 0;
  }
  return s;
}

GLuint Link(const char* vertex, const char* fragment, std::string& error) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
  GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, fragment, error) : 0;
  if (!fs) {
    if (vs) glDeleteShader(vs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    std::array<char, 1024> log{};
    glGetProgramInfoLog(p, GLsizei(log.size()), nullptr, log.data());
    error = std::string("shader link: ") + log.data();
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

}  // namespace

namespace {

struct MeshInstance {
  float model[16];
  float color[4];
};

struct BillboardVertex {
  engine::Vec3 position;
  engine::Vec2 uv;
  engine::Color color;
};

}  // namespace

struct GlRenderer::Gpu {
  GLuint meshProgram = 0, billboardProgram = 0, overlayProgram = 0;
  struct MeshUniforms {
    GLint viewProjection, cameraForward, bend, bendCenter, bendDirection, bendPower, bendOffset, tiling, offset,
        texture, lit, gloss, toLight, sun, sky, ground, fog, fogRange, cameraPos;
  } mu{};
  GLint bbViewProjection = -1, bbTexture = -1;
  GLint uScreen = -1, uAtlas = -1, uPicture = -1;
  struct Mesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
  };
  std::array<Mesh, kPrimitiveShapeCount> meshes{};
  GLuint instanceVbo = 0;
  GLuint billboardVao = 0, billboardVbo = 0;
  GLuint overlayVao = 0, overlayVbo = 0, atlasTexture = 0, whiteTexture = 0, sparkTexture = 0;
  std::filesystem::path texturesDir;
  std::unordered_map<std::string, GLuint> textures;  // 0: could not be read (warned once)
  std::vector<MeshInstance> instanceScratch;
  std::vector<BillboardVertex> billboardScratch;

  ~Gpu() {
    for (Mesh& m : meshes) {
      glDeleteBuffers(1, &m.vbo);
      glDeleteBuffers(1, &m.ibo);
      glDeleteVertexArrays(1, &m.vao);
    }
    glDeleteBuffers(1, &instanceVbo);
    glDeleteBuffers(1, &billboardVbo);
    glDeleteVertexArrays(1, &billboardVao);
    glDeleteBuffers(1, &overlayVbo);
    glDeleteVertexArrays(1, &overlayVao);
    glDeleteTextures(1, &atlasTexture);
    glDeleteTextures(1, &whiteTexture);
    glDeleteTextures(1, &sparkTexture);
    for (auto& [name, t] : textures)
      if (t) glDeleteTextures(1, &t);
    glDeleteProgram(meshProgram);
    glDeleteProgram(billboardProgram);
    glDeleteProgram(overlayProgram);
  }

  static GLuint Upload(int w, int h, const unsigned char* rgba, bool repeat) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glGenerateMipmap(GL_TEXTURE_2D);
    // Bilinear within the nearest mip level: half the texel reads of trilinear, per pixel.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    return t;
  }

  // The texture of a file under the textures folder ("water" or "water.png"), read once; 0
  // when it cannot be read.
  GLuint Texture(const std::string& name) {
    if (name.empty()) return 0;
    if (auto it = textures.find(name); it != textures.end()) return it->second;
    std::filesystem::path file = texturesDir / name;
    if (!file.has_extension()) file += ".png";
    GLuint t = 0;
    // Only names inside the textures folder: a scene cannot point the renderer elsewhere.
    const bool inside = name.find("..") == std::string::npos && !std::filesystem::path(name).is_absolute();
    Picture picture;
    if (inside && ReadPng(file, picture)) {
      t = Upload(picture.width, picture.height, picture.rgba.data(), true);
    } else {
      engine::Log::WarningF("Texture '{}' cannot be read ({}); drawn without it", name, file.string());
    }
    textures.emplace(name, t);
    return t;
  }
};

GlRenderer::GlRenderer() = default;
GlRenderer::~GlRenderer() {
  DriverAllocationScope driver;
  _gpu.reset();
}

namespace {

void InstanceAttributes(GLuint vbo, size_t firstInstance) {
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  const size_t base = firstInstance * sizeof(MeshInstance);
  for (int c = 0; c < 4; ++c) {
    glEnableVertexAttribArray(GLuint(4 + c));
    glVertexAttribPointer(GLuint(4 + c), 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                          reinterpret_cast<void*>(base + offsetof(MeshInstance, model) + size_t(c) * 16));
    glVertexAttribDivisor(GLuint(4 + c), 1);
  }
  glEnableVertexAttribArray(8);
  glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                        reinterpret_cast<void*>(base + offsetof(MeshInstance, color)));
  glVertexAttribDivisor(8, 1);
}

// A soft round spark with a four-pointed glint, for effects without a sprite of their own.
std::vector<unsigned char> SparkPixels(int size) {
  std::vector<unsigned char> p(size_t(size * size * 4));
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float u = (float(x) + 0.5f) / float(size) * 2 - 1, v = (float(y) + 0.5f) / float(size) * 2 - 1;
      const float r = std::sqrt(u * u + v * v);
      const float glow = std::pow(std::max(0.0f, 1 - r), 2.0f);
      const float star = std::max(0.0f, 1 - std::abs(u) * 9) * std::max(0.0f, 1 - std::abs(v)) +
                         std::max(0.0f, 1 - std::abs(v) * 9) * std::max(0.0f, 1 - std::abs(u));
      unsigned char* px = &p[size_t((y * size + x) * 4)];
      px[0] = px[1] = px[2] = 255;
      px[3] = (unsigned char)(std::min(1.0f, glow + star * 0.8f) * 255);
    }
  return p;
}

}  // namespace

bool GlRenderer::Init(const std::filesystem::path& fontPath, std::string& error,
                      const std::filesystem::path& texturesDir) {
  if (!_atlas.BakeFile(fontPath, 48, error)) return false;
  DriverAllocationScope driver;
  auto gpu = std::make_unique<Gpu>();
  gpu->texturesDir = texturesDir.empty() ? fontPath.parent_path().parent_path() / "textures" : texturesDir;
  gpu->meshProgram = Link(kMeshVertex, kMeshFragment, error);
  gpu->billboardProgram = gpu->meshProgram ? Link(kBillboardVertex, kBillboardFragment, error) : 0;
  gpu->overlayProgram = gpu->billboardProgram ? Link(kOverlayVertex, kOverlayFragment, error) : 0;
  if (!gpu->overlayProgram) return false;
  const GLuint mp = gpu->meshProgram;
  auto u = [mp](const char* name) { return glGetUniformLocation(mp, name); };
  gpu->mu = {u("uViewProjection"), u("uCameraForward"), u("uBend"),     u("uBendCenter"), u("uBendDirection"),
             u("uBendPower"),      u("uBendOffset"),    u("uTiling"),   u("uOffset"),     u("uTexture"),
             u("uLit"),           u("uGloss"),    u("uToLight"),    u("uSun"),
             u("uSky"),            u("uGround"),        u("uFog"),      u("uFogRange"),   u("uCameraPos")};
  gpu->bbViewProjection = glGetUniformLocation(gpu->billboardProgram, "uViewProjection");
  gpu->bbTexture = glGetUniformLocation(gpu->billboardProgram, "uTexture");
  gpu->uScreen = glGetUniformLocation(gpu->overlayProgram, "uScreen");
  gpu->uAtlas = glGetUniformLocation(gpu->overlayProgram, "uAtlas");
  gpu->uPicture = glGetUniformLocation(gpu->overlayProgram, "uPicture");

  glGenBuffers(1, &gpu->instanceVbo);
  for (int s = 0; s < kPrimitiveShapeCount; ++s) {
    const MeshData data = BuildPrimitive(PrimitiveShape(s));
    auto& m = gpu->meshes[size_t(s)];
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(MeshVertex)), data.vertices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &m.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(uint32_t)), data.indices.data(),
                 GL_STATIC_DRAW);
    const std::pair<GLint, size_t> attributes[] = {{3, offsetof(MeshVertex, position)},
                                                   {3, offsetof(MeshVertex, normal)},
                                                   {2, offsetof(MeshVertex, uv)},
                                                   {4, offsetof(MeshVertex, color)}};
    for (GLuint a = 0; a < 4; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribPointer(a, attributes[a].first, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                            reinterpret_cast<void*>(attributes[a].second));
    }
    InstanceAttributes(gpu->instanceVbo, 0);
    m.count = GLsizei(data.indices.size());
  }

  glGenVertexArrays(1, &gpu->billboardVao);
  glBindVertexArray(gpu->billboardVao);
  glGenBuffers(1, &gpu->billboardVbo);
  glBindBuffer(GL_ARRAY_BUFFER, gpu->billboardVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(BillboardVertex),
                        reinterpret_cast<void*>(offsetof(BillboardVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(BillboardVertex),
                        reinterpret_cast<void*>(offsetof(BillboardVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(BillboardVertex),
                        reinterpret_cast<void*>(offsetof(BillboardVertex, color)));

  glGenVertexArrays(1, &gpu->overlayVao);
  glBindVertexArray(gpu->overlayVao);
  glGenBuffers(1, &gpu->overlayVbo);
  glBindBuffer(GL_ARRAY_BUFFER, gpu->overlayVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), reinterpret_cast<void*>(offsetof(Vertex2D, color)));
  glBindVertexArray(0);

  glGenTextures(1, &gpu->atlasTexture);
  glBindTexture(GL_TEXTURE_2D, gpu->atlasTexture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, _atlas.Width(), _atlas.Height(), 0, GL_RED, GL_UNSIGNED_BYTE,
               _atlas.Pixels().data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  const unsigned char white[4] = {255, 255, 255, 255};
  gpu->whiteTexture = Gpu::Upload(1, 1, white, true);
  const auto spark = SparkPixels(32);
  gpu->sparkTexture = Gpu::Upload(32, 32, spark.data(), false);
  if (glGetError() != GL_NO_ERROR) {
    error = "the GL context refused the renderer's buffers";
    return false;
  }
  _gpu = std::move(gpu);
  return true;
}

namespace {

}  // namespace

Sky SkyOf(const engine::Color& clear) {
  const engine::Vec3 c(clear.r, clear.g, clear.b);
  Sky s;
  s.horizon = glm::mix(c, engine::Vec3(1.0f, 0.97f, 0.92f), 0.45f);
  s.zenith = glm::mix(c, engine::Vec3(0.25f, 0.5f, 0.95f), 0.25f);
  s.ground = glm::mix(c, engine::Vec3(0.55f, 0.45f, 0.40f), 0.6f) * 0.7f;
  return s;
}

void GlRenderer::Draw(const FrameDrawList& list) {
  _stats = {};
  if (!_gpu || list.width <= 0 || list.height <= 0) return;
  DriverAllocationScope driver;  // the driver compiles its pipeline on first use
  glViewport(0, 0, list.width, list.height);
  const Sky sky = SkyOf(list.camera.clear);
  glClearColor(sky.horizon.r, sky.horizon.g, sky.horizon.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  DrawSky(list);
  DrawMeshes(list);
  DrawBillboards(list);
  DrawOverlay(list);
  glBindVertexArray(0);
}

void GlRenderer::DrawSky(const FrameDrawList& list) {
  // A gradient behind everything: the zenith above, the horizon at the middle of the screen.
  Gpu& g = *_gpu;
  const Sky sky = SkyOf(list.camera.clear);
  const float w = float(list.width), h = float(list.height);
  const engine::Vec2 uv = _atlas.SolidTexel();
  const engine::Color top{sky.zenith.r, sky.zenith.g, sky.zenith.b, 1};
  const engine::Color mid{sky.horizon.r, sky.horizon.g, sky.horizon.b, 1};
  const Vertex2D quad[6] = {{{0, h * 0.45f}, uv, mid}, {{0, h}, uv, top},         {{w, h}, uv, top},
                            {{0, h * 0.45f}, uv, mid}, {{w, h}, uv, top},         {{w, h * 0.45f}, uv, mid}};
  glDisable(GL_DEPTH_TEST);
  glUseProgram(g.overlayProgram);
  glUniform2f(g.uScreen, w, h);
  glUniform1i(g.uAtlas, 0);
  glUniform1i(g.uPicture, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, g.atlasTexture);
  glBindVertexArray(g.overlayVao);
  glBindBuffer(GL_ARRAY_BUFFER, g.overlayVbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, 6);
  ++_stats.drawCalls;
}

void GlRenderer::DrawMeshes(const FrameDrawList& list) {
  if (list.meshes.empty()) return;
  Gpu& g = *_gpu;
  const auto& mu = g.mu;
  // Every instance of the frame in one buffer; runs of equal shape and look draw from it.
  auto& inst = g.instanceScratch;
  inst.resize(list.meshes.size());
  for (size_t i = 0; i < list.meshes.size(); ++i) {
    const MeshDraw& d = list.meshes[i];
    std::memcpy(inst[i].model, glm::value_ptr(d.model), sizeof(inst[i].model));
    inst[i].color[0] = d.color.r;
    inst[i].color[1] = d.color.g;
    inst[i].color[2] = d.color.b;
    inst[i].color[3] = d.color.a;
  }
  glBindBuffer(GL_ARRAY_BUFFER, g.instanceVbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(inst.size() * sizeof(MeshInstance)), inst.data(), GL_STREAM_DRAW);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glUseProgram(g.meshProgram);
  ++_stats.stateChanges;
  const engine::Mat4 viewProjection = list.camera.projection * list.camera.view;
  const engine::Vec3 forward = list.camera.forward;
  const engine::Vec3 toLight = glm::normalize(engine::Vec3(-0.35f, 1.0f, -0.45f));
  const Sky sky = SkyOf(list.camera.clear);
  glUniformMatrix4fv(mu.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
  glUniform3fv(mu.cameraForward, 1, glm::value_ptr(forward));
  glUniform3fv(mu.cameraPos, 1, glm::value_ptr(list.camera.position));
  glUniform3fv(mu.toLight, 1, glm::value_ptr(toLight));
  glUniform3f(mu.sun, 0.78f, 0.74f, 0.66f);
  const engine::Vec3 skyLight = glm::mix(sky.zenith, engine::Vec3(1), 0.35f) * 0.55f;
  glUniform3fv(mu.sky, 1, glm::value_ptr(skyLight));
  glUniform3fv(mu.ground, 1, glm::value_ptr(sky.ground * 0.6f));
  glUniform3fv(mu.fog, 1, glm::value_ptr(sky.horizon));
  // Fog far away only when the scene has its own camera; without one nothing is far.
  glUniform2f(mu.fogRange, list.fog ? 35.0f : 1e6f, list.fog ? 140.0f : 2e6f);
  glUniform1i(mu.texture, 0);
  glActiveTexture(GL_TEXTURE0);

  int currentLook = -1;
  Blend currentBlend = Blend::Additive;  // none set yet: the first look sets it
  bool blendSet = false;
  GLuint currentTexture = ~0u;
  for (size_t i = 0; i < list.meshes.size();) {
    const MeshDraw& d = list.meshes[i];
    size_t j = i + 1;
    while (j < list.meshes.size() && list.meshes[j].shape == d.shape && list.meshes[j].look == d.look &&
           list.meshes[j].lit == d.lit)
      ++j;
    const MeshLook& look = d.look >= 0 && size_t(d.look) < list.looks.size() ? list.looks[size_t(d.look)] : MeshLook{};
    if (d.look != currentLook) {
      currentLook = d.look;
      const GLuint texture = look.texture.empty() ? 0 : g.Texture(look.texture);
      const GLuint bound = texture ? texture : g.whiteTexture;
      if (bound != currentTexture) {
        glBindTexture(GL_TEXTURE_2D, bound);
        currentTexture = bound;
        ++_stats.stateChanges;
      }
      glUniform2f(mu.tiling, look.tiling.x, look.tiling.y);
      glUniform2f(mu.offset, look.offset.x, look.offset.y);
      glUniform1i(mu.bend, look.bend);
      glUniform3fv(mu.bendCenter, 1, glm::value_ptr(look.bendCenter));
      glUniform3fv(mu.bendDirection, 1, glm::value_ptr(look.bendDirection));
      glUniform1f(mu.bendPower, look.bendPower);
      glUniform1f(mu.bendOffset, look.bendOffset);
      glUniform1f(mu.gloss, look.gloss);
      if (!blendSet || look.blend != currentBlend) {
        blendSet = true;
        currentBlend = look.blend;
        ++_stats.stateChanges;
        if (look.blend == Blend::Opaque) {
          glDisable(GL_BLEND);
        } else {
          glEnable(GL_BLEND);
          glBlendFunc(GL_SRC_ALPHA, look.blend == Blend::Additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        }
      }
      glDepthMask(look.depthWrite ? GL_TRUE : GL_FALSE);
    }
    glUniform1i(mu.lit, d.lit && look.lit ? 1 : 0);
    const auto& m = g.meshes[size_t(d.shape)];
    glBindVertexArray(m.vao);
    InstanceAttributes(g.instanceVbo, i);
    glDrawElementsInstanced(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr, GLsizei(j - i));
    ++_stats.drawCalls;
    _stats.instances += int(j - i);
    _stats.triangles += long(m.count / 3) * long(j - i);
    i = j;
  }
  glDepthMask(GL_TRUE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void GlRenderer::DrawBillboards(const FrameDrawList& list) {
  if (list.billboards.empty()) return;
  Gpu& g = *_gpu;
  // Corners from the camera's right and up, so each square faces the eye.
  const engine::Mat4 view = list.camera.view;
  const engine::Vec3 right(view[0][0], view[1][0], view[2][0]), up(view[0][1], view[1][1], view[2][1]);
  auto& v = g.billboardScratch;
  v.clear();
  for (const Billboard& b : list.billboards) {
    const float c = std::cos(b.rotation) * b.size * 0.5f, s = std::sin(b.rotation) * b.size * 0.5f;
    const engine::Vec3 r = right * c + up * s, u = up * c - right * s;
    const BillboardVertex q[4] = {{b.position - r - u, {0, 1}, b.color}, {b.position - r + u, {0, 0}, b.color},
                                  {b.position + r + u, {1, 0}, b.color}, {b.position + r - u, {1, 1}, b.color}};
    for (int k : {0, 1, 2, 0, 2, 3}) v.push_back(q[k]);
  }
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glUseProgram(g.billboardProgram);
  ++_stats.stateChanges;
  const engine::Mat4 viewProjection = list.camera.projection * list.camera.view;
  glUniformMatrix4fv(g.bbViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
  glUniform1i(g.bbTexture, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(g.billboardVao);
  glBindBuffer(GL_ARRAY_BUFFER, g.billboardVbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(BillboardVertex)), v.data(), GL_STREAM_DRAW);
  for (size_t i = 0; i < list.billboards.size();) {
    const Billboard& b = list.billboards[i];
    size_t j = i + 1;
    while (j < list.billboards.size() && list.billboards[j].sprite == b.sprite &&
           list.billboards[j].additive == b.additive)
      ++j;
    const std::string& name = b.sprite >= 0 && size_t(b.sprite) < list.sprites.size() ? list.sprites[size_t(b.sprite)] : "";
    const GLuint t = name.empty() ? 0 : g.Texture(name);
    glBindTexture(GL_TEXTURE_2D, t ? t : g.sparkTexture);
    glBlendFunc(GL_SRC_ALPHA, b.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_TRIANGLES, GLint(i * 6), GLsizei((j - i) * 6));
    ++_stats.drawCalls;
    _stats.stateChanges += 2;
    i = j;
  }
  glDepthMask(GL_TRUE);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void GlRenderer::DrawOverlay(const FrameDrawList& list) {
  if (list.overlay.empty()) return;
  Gpu& g = *_gpu;
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(g.overlayProgram);
  ++_stats.stateChanges;
  glUniform2f(g.uScreen, float(list.width), float(list.height));
  glUniform1i(g.uAtlas, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(g.overlayVao);
  glBindBuffer(GL_ARRAY_BUFFER, g.overlayVbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list.overlay.size() * sizeof(Vertex2D)), list.overlay.data(),
               GL_STREAM_DRAW);
  // Atlas runs between the picture batches.
  auto drawRun = [&](size_t first, size_t count, const std::string* picture) {
    if (count == 0) return;
    const GLuint t = picture ? g.Texture(*picture) : 0;
    glBindTexture(GL_TEXTURE_2D, picture ? (t ? t : g.whiteTexture) : g.atlasTexture);
    glUniform1i(g.uPicture, picture ? 1 : 0);
    glDrawArrays(GL_TRIANGLES, GLint(first), GLsizei(count));
    ++_stats.drawCalls;
    ++_stats.stateChanges;
  };
  size_t at = 0;
  for (const OverlayBatch& b : list.overlayBatches) {
    if (b.first < at || b.first + b.count > list.overlay.size()) continue;
    drawRun(at, b.first - at, nullptr);
    drawRun(b.first, b.count, &b.texture);
    at = b.first + b.count;
  }
  drawRun(at, list.overlay.size() - at, nullptr);
}

std::vector<uint8_t> GlRenderer::ReadPixels(int width, int height) const {
  std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // GL's rows start at the bottom; image files start at the top.
  const size_t stride = size_t(width) * 4;
  for (int y = 0; y < height / 2; ++y)
    std::swap_ranges(rgba.begin() + ptrdiff_t(size_t(y) * stride), rgba.begin() + ptrdiff_t(size_t(y + 1) * stride),
                     rgba.begin() + ptrdiff_t(size_t(height - 1 - y) * stride));
  return rgba;
}

}  // namespace platform
