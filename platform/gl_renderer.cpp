#include "platform/gl_renderer.h"

#include "platform/sdl_video.h"

#include <epoxy/gl.h>


#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <glm/gtc/type_ptr.hpp>
#include <unordered_map>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/log.h"
#include "platform/png_file.h"
#include "platform/shader_source.h"
#include "platform/shaders.h"

namespace platform {

namespace {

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

// The program of two shaders, each this build's version line, then `defines`, then its body.
GLuint Link(const char* vertex, const char* fragment, std::string& error, const std::string& defines = "") {
  const std::string v = ShaderSource(kGlslTarget, defines, vertex), f = ShaderSource(kGlslTarget, defines, fragment);
  GLuint vs = Compile(GL_VERTEX_SHADER, v.c_str(), error);
  GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, f.c_str(), error) : 0;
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

// The overlay's programs, one per OverlayMode.
constexpr int kOverlayModes = 5;

// The mesh program's variants: bit 0 a texture is sampled, bit 1 the shape is faceted.
constexpr int kMeshVariants = 4;
int MeshVariant(bool textured, bool faceted) { return (textured ? 1 : 0) | (faceted ? 2 : 0); }

struct MeshInstance {
  float model[16];
  float color[4];
};

// A vertex of a batch: a small shape's corner already in the world, with its instance's colour.
// A software renderer pays for every instance of an instanced draw as for a draw of its own, so
// many copies of a small shape are drawn as one mesh transformed here instead.
struct BatchVertex {
  engine::Vec3 position;
  engine::Vec3 normal;
  engine::Vec2 uv;
  engine::Vec4 color;
  engine::Vec4 instanceColor;
};
struct FloatAttribute {
  GLint size;
  size_t offset;
};
// Float attributes at locations first, first + 1, ... of the bound buffer, stride bytes a corner.
void FloatAttributes(GLsizei stride, std::initializer_list<FloatAttribute> attributes, GLuint first = 0) {
  GLuint location = first;
  for (const FloatAttribute& a : attributes) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, a.size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(a.offset));
    ++location;
  }
}
// Attributes 0-3 of a mesh corner (position, normal, uv, colour), from the bound buffer of V.
template <class V>
void CornerAttributes() {
  FloatAttributes(sizeof(V), {{3, offsetof(V, position)}, {3, offsetof(V, normal)}, {2, offsetof(V, uv)},
                              {4, offsetof(V, color)}});
}
// The batch buffer's attributes from `base` bytes on: the corner's, and its instance's colour at
// 8. The model is the identity (attributes 4-7 left to their constant values).
void BatchAttributes(size_t base) {
  FloatAttributes(sizeof(BatchVertex), {{3, base + offsetof(BatchVertex, position)}, {3, base + offsetof(BatchVertex, normal)},
                                        {2, base + offsetof(BatchVertex, uv)}, {4, base + offsetof(BatchVertex, color)}});
  FloatAttributes(sizeof(BatchVertex), {{4, base + offsetof(BatchVertex, instanceColor)}}, 8);
}
// Runs at least this long of a shape with at most kBatchCorners corners are batched.
constexpr size_t kBatchRun = 16, kBatchCorners = 128;

struct BillboardVertex {
  engine::Vec3 position;
  engine::Vec2 uv;
  engine::Color color;
};

}  // namespace

struct GlRenderer::Gpu {
  struct MeshProgram {
    GLuint id = 0;
    GLint viewProjection, ahead, bend, bendCenter, bendDirection, bendPower, bendOffset, tiling, offset,
        texture, lit, gloss, toLight, sun, sky, ground, fog, fogRange, cameraPos;
  };
  std::array<MeshProgram, kMeshVariants> mesh{};
  struct OverlayProgram {
    GLuint id = 0;
    GLint screen = -1;
  };
  std::array<OverlayProgram, kOverlayModes> overlay{};
  GLuint billboardProgram = 0, skyProgram = 0;
  GLint bbViewProjection = -1, bbTexture = -1;
  GLint skyHorizon = -1, skyZenith = -1;
  struct Mesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
  };
  std::array<Mesh, kPrimitiveShapeCount> meshes{};
  GLuint instanceVbo = 0;
  // The frame's batches: their corners streamed into one buffer, and per shape the indices of
  // as many copies as the longest run so far (kept; grown when a run is longer).
  GLuint batchVao = 0, batchVbo = 0;
  size_t batchRoom = 0;
  struct BatchIndices {
    GLuint ibo = 0;
    size_t copies = 0;
  };
  std::array<BatchIndices, kPrimitiveShapeCount> batchIndices{};
  std::array<MeshData, kPrimitiveShapeCount> shapes{};  // the corners of the batched shapes
  std::vector<BatchVertex> batchScratch;
  std::vector<uint32_t> indexScratch;
  // A batched run: its first mesh in the list and its first corner in the batch buffer.
  struct Batch {
    size_t first;
    GLint baseVertex;
  };
  std::vector<Batch> batches;
  size_t nextBatch = 0;
  GLuint billboardVao = 0, billboardVbo = 0;
  GLuint overlayVao = 0, overlayVbo = 0, atlasTexture = 0, whiteTexture = 0, sparkTexture = 0;
  GLuint skyVao = 0;  // no attributes: the sky's corners are the shader's
  // The streamed buffers' sizes: they grow and are then written in place each frame, so the
  // driver does not allocate (and the system page in) fresh storage every frame.
  size_t instanceRoom = 0, billboardRoom = 0, overlayRoom = 0;
  std::filesystem::path texturesDir;
  std::unordered_map<std::string, GLuint> textures;  // 0: could not be read (warned once)
  // The overlay's pictures apart: drawn near their size, they need no smaller levels, and
  // a software renderer reads a texture of one level faster.
  std::unordered_map<std::string, GLuint> overlayTextures;
  std::vector<MeshInstance> instanceScratch;
  std::vector<BillboardVertex> billboardScratch;

  ~Gpu() {
    for (Mesh& m : meshes) {
      glDeleteBuffers(1, &m.vbo);
      glDeleteBuffers(1, &m.ibo);
      glDeleteVertexArrays(1, &m.vao);
    }
    glDeleteBuffers(1, &instanceVbo);
    glDeleteBuffers(1, &batchVbo);
    glDeleteVertexArrays(1, &batchVao);
    for (BatchIndices& b : batchIndices) glDeleteBuffers(1, &b.ibo);
    glDeleteBuffers(1, &billboardVbo);
    glDeleteVertexArrays(1, &billboardVao);
    glDeleteBuffers(1, &overlayVbo);
    glDeleteVertexArrays(1, &overlayVao);
    glDeleteVertexArrays(1, &skyVao);
    glDeleteTextures(1, &atlasTexture);
    glDeleteTextures(1, &whiteTexture);
    glDeleteTextures(1, &sparkTexture);
    for (const auto* known : {&textures, &overlayTextures})
      for (auto& [name, t] : *known)
        if (t) glDeleteTextures(1, &t);
    for (const MeshProgram& p : mesh) glDeleteProgram(p.id);
    glDeleteProgram(billboardProgram);
    for (const OverlayProgram& p : overlay) glDeleteProgram(p.id);
    glDeleteProgram(skyProgram);
  }

  // This frame's data into a streamed vertex buffer (bound to GL_ARRAY_BUFFER after).
  static void Stream(GLuint buffer, size_t& room, const void* data, size_t bytes) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    if (bytes > room) {
      room = std::max({bytes, room * 2, size_t(64 * 1024)});
      glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(room), nullptr, GL_DYNAMIC_DRAW);
    }
    if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), data);
  }

  // A picture of the overlay: one level, read bilinearly and clamped.
  static GLuint UploadFlat(int w, int h, const unsigned char* rgba) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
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
  GLuint Texture(const std::string& name, bool overlay = false) {
    if (name.empty()) return 0;
    auto& known = overlay ? overlayTextures : textures;
    if (auto it = known.find(name); it != known.end()) return it->second;
    std::filesystem::path file = texturesDir / name;
    if (!file.has_extension()) file += ".png";
    GLuint t = 0;
    // Only names inside the textures folder: a scene cannot point the renderer elsewhere.
    const bool inside = name.find("..") == std::string::npos && !std::filesystem::path(name).is_absolute();
    Picture picture;
    if (inside && ReadPng(file, picture)) {
      t = overlay ? UploadFlat(picture.width, picture.height, picture.rgba.data())
                  : Upload(picture.width, picture.height, picture.rgba.data(), true);
    } else {
      engine::Log::WarningF("Texture '{}' cannot be read ({}); drawn without it", name, file.string());
    }
    known.emplace(name, t);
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
#if defined(__GLIBC__)
  // A software renderer allocates its frame's command memory (megabytes with many meshes) and
  // frees it when the frame is drawn; the C library would hand that back to the system each
  // time and fault it in again the next frame. Freed memory is kept for reuse instead.
  static const bool keepFreedMemory = [] {
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    return true;
  }();
  (void)keepFreedMemory;
#endif
  if (!_atlas.BakeFile(fontPath, 48, error)) return false;
  DriverAllocationScope driver;
  auto gpu = std::make_unique<Gpu>();
  gpu->texturesDir = texturesDir.empty() ? fontPath.parent_path().parent_path() / "textures" : texturesDir;
  for (int v = 0; v < kMeshVariants; ++v) {
    std::string defines = (v & 1) ? "#define TEXTURED\n" : "";
    defines += (v & 2) ? "#define FACET flat\n" : "#define FACET\n";
    Gpu::MeshProgram& p = gpu->mesh[size_t(v)];
    p.id = Link(shaders::kMeshVertex, shaders::kMeshFragment, error, defines);
    if (!p.id) return false;
    auto u = [&p](const char* name) { return glGetUniformLocation(p.id, name); };
    p.viewProjection = u("uViewProjection");
    p.ahead = u("uAhead");
    p.bend = u("uBend");
    p.bendCenter = u("uBendCenter");
    p.bendDirection = u("uBendDirection");
    p.bendPower = u("uBendPower");
    p.bendOffset = u("uBendOffset");
    p.tiling = u("uTiling");
    p.offset = u("uOffset");
    p.texture = u("uTexture");
    p.lit = u("uLit");
    p.gloss = u("uGloss");
    p.toLight = u("uToLight");
    p.sun = u("uSun");
    p.sky = u("uSky");
    p.ground = u("uGround");
    p.fog = u("uFog");
    p.fogRange = u("uFogRange");
    p.cameraPos = u("uCameraPos");
  }
  gpu->billboardProgram = Link(shaders::kBillboardVertex, shaders::kBillboardFragment, error);
  if (!gpu->billboardProgram) return false;
  for (int m = 0; m < kOverlayModes; ++m) {
    Gpu::OverlayProgram& p = gpu->overlay[size_t(m)];
    p.id = Link(shaders::kOverlayVertex, shaders::kOverlayFragment, error, "#define MODE " + std::to_string(m) + "\n");
    if (!p.id) return false;
    p.screen = glGetUniformLocation(p.id, "uScreen");
    glUseProgram(p.id);
    glUniform1i(glGetUniformLocation(p.id, "uAtlas"), 0);
    glUniform1i(glGetUniformLocation(p.id, "uPicture"), 1);
    glUniform1f(glGetUniformLocation(p.id, "uDistanceScale"), GlyphAtlas::kDistanceScale);
  }
  gpu->skyProgram = Link(shaders::kSkyVertex, shaders::kSkyFragment, error);
  if (!gpu->skyProgram) return false;
  gpu->bbViewProjection = glGetUniformLocation(gpu->billboardProgram, "uViewProjection");
  gpu->bbTexture = glGetUniformLocation(gpu->billboardProgram, "uTexture");
  gpu->skyHorizon = glGetUniformLocation(gpu->skyProgram, "uHorizon");
  gpu->skyZenith = glGetUniformLocation(gpu->skyProgram, "uZenith");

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
    CornerAttributes<MeshVertex>();
    InstanceAttributes(gpu->instanceVbo, 0);
    m.count = GLsizei(data.indices.size());
    if (data.vertices.size() <= kBatchCorners) gpu->shapes[size_t(s)] = data;
  }
  glGenVertexArrays(1, &gpu->batchVao);
  glBindVertexArray(gpu->batchVao);
  glGenBuffers(1, &gpu->batchVbo);
  glBindBuffer(GL_ARRAY_BUFFER, gpu->batchVbo);
  BatchAttributes(0);

  glGenVertexArrays(1, &gpu->billboardVao);
  glBindVertexArray(gpu->billboardVao);
  glGenBuffers(1, &gpu->billboardVbo);
  glBindBuffer(GL_ARRAY_BUFFER, gpu->billboardVbo);
  FloatAttributes(sizeof(BillboardVertex), {{3, offsetof(BillboardVertex, position)},
                                            {2, offsetof(BillboardVertex, uv)},
                                            {4, offsetof(BillboardVertex, color)}});

  glGenVertexArrays(1, &gpu->overlayVao);
  glBindVertexArray(gpu->overlayVao);
  glGenBuffers(1, &gpu->overlayVbo);
  glBindBuffer(GL_ARRAY_BUFFER, gpu->overlayVbo);
  FloatAttributes(sizeof(Vertex2D), {{2, offsetof(Vertex2D, position)},
                                     {2, offsetof(Vertex2D, uv)},
                                     {4, offsetof(Vertex2D, color)},
                                     {4, offsetof(Vertex2D, box)},
                                     {2, offsetof(Vertex2D, step)},
                                     {4, offsetof(Vertex2D, edge)},
                                     {1, offsetof(Vertex2D, width)}});
  glGenVertexArrays(1, &gpu->skyVao);
  glBindVertexArray(0);

  glGenTextures(1, &gpu->atlasTexture);
  glBindTexture(GL_TEXTURE_2D, gpu->atlasTexture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  {
    // Coverage and distance side by side, as the overlay's glyph shaders read them.
    std::vector<uint8_t> texels(_atlas.Pixels().size() * 2);
    for (size_t i = 0; i < _atlas.Pixels().size(); ++i) {
      texels[2 * i] = _atlas.Pixels()[i];
      texels[2 * i + 1] = _atlas.Distances()[i];
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RG8, _atlas.Width(), _atlas.Height(), 0, GL_RG, GL_UNSIGNED_BYTE, texels.data());
  }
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
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // The solid meshes, the sky where they left the far plane, then what blends over both.
  const auto seeThrough = std::find_if(list.meshes.begin(), list.meshes.end(),
                                       [](const MeshDraw& d) { return d.queue >= kTransparentQueue; });
  const size_t solid = size_t(seeThrough - list.meshes.begin());
  BeginMeshes(list, solid);
  DrawMeshes(list, 0, solid);
  DrawSky(list);
  DrawMeshes(list, solid, list.meshes.size());
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
  glDepthMask(GL_TRUE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  DrawBillboards(list);
  DrawOverlay(list);
  glBindVertexArray(0);
}

namespace {

// The end of the run from `begin` that one call draws: meshes of one shape and one look.
size_t RunEnd(const FrameDrawList& list, size_t begin, size_t end) {
  const MeshDraw& d = list.meshes[begin];
  size_t j = begin + 1;
  while (j < end && list.meshes[j].shape == d.shape && list.meshes[j].look == d.look &&
         list.meshes[j].lit == d.lit && list.meshes[j].mirrored == d.mirrored)
    ++j;
  return j;
}

}  // namespace

void GlRenderer::DrawSky(const FrameDrawList& list) {
  // A gradient from the horizon at 45 % of the height to the zenith at the top; below it the
  // clear colour, the horizon's. Drawn at the far plane under the depth test and opaque, after
  // the solid meshes: only what they left uncovered is shaded.
  Gpu& g = *_gpu;
  const Sky sky = SkyOf(list.camera.clear);
  glDisable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glUseProgram(g.skyProgram);
  ++_stats.stateChanges;
  glUniform3fv(g.skyHorizon, 1, glm::value_ptr(sky.horizon));
  glUniform3fv(g.skyZenith, 1, glm::value_ptr(sky.zenith));
  glBindVertexArray(g.skyVao);
  glDrawArrays(GL_TRIANGLES, 0, 6);
  ++_stats.drawCalls;
  _mesh = {};  // the meshes after it set their state again
}

void GlRenderer::BeginMeshes(const FrameDrawList& list, size_t solid) {
  Gpu& g = *_gpu;
  _mesh = {};
  g.batches.clear();
  g.nextBatch = 0;
  if (list.meshes.empty()) return;
  // The long runs of small shapes, transformed into the batch buffer. The normal goes through
  // the inverse transpose as the mesh program would take it (the model over each axis's squared
  // scale), which leaves the program's own step (by the identity) to normalise it.
  auto& corners = g.batchScratch;
  corners.clear();
  for (size_t i = 0; i < list.meshes.size();) {
    const size_t j = RunEnd(list, i, i < solid ? solid : list.meshes.size());
    const MeshData& shape = g.shapes[size_t(list.meshes[i].shape)];
    if (j - i >= kBatchRun && !shape.vertices.empty()) {
      g.batches.push_back({i, GLint(corners.size())});
      for (size_t k = i; k < j; ++k) {
        const MeshDraw& d = list.meshes[k];
        const glm::mat3 axes(d.model);
        const engine::Vec3 scale2(glm::dot(axes[0], axes[0]), glm::dot(axes[1], axes[1]), glm::dot(axes[2], axes[2]));
        const engine::Vec3 over = 1.0f / glm::max(scale2, engine::Vec3(1e-12f));
        const engine::Vec4 tint(d.color.r, d.color.g, d.color.b, d.color.a);
        for (const MeshVertex& v : shape.vertices)
          corners.push_back({engine::Vec3(d.model * engine::Vec4(v.position, 1.0f)), axes * (v.normal * over), v.uv,
                             v.color, tint});
      }
    }
    i = j;
  }
  if (!corners.empty())
    g.Stream(g.batchVbo, g.batchRoom, corners.data(), corners.size() * sizeof(BatchVertex));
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
  g.Stream(g.instanceVbo, g.instanceRoom, inst.data(), inst.size() * sizeof(MeshInstance));

  const engine::Mat4 viewProjection = list.camera.projection * list.camera.view;
  // The bending's heading: the camera's over the ground.
  engine::Vec3 ahead(list.camera.forward.x, 0, list.camera.forward.z);
  ahead = glm::length(ahead) > 1e-4f ? glm::normalize(ahead) : engine::Vec3(0, 0, 1);
  const engine::Vec3 toLight = glm::normalize(engine::Vec3(-0.35f, 1.0f, -0.45f));
  const Sky sky = SkyOf(list.camera.clear);
  const engine::Vec3 skyLight = glm::mix(sky.zenith, engine::Vec3(1), 0.35f) * 0.55f;
  const engine::Vec3 ground = sky.ground * 0.6f;
  for (const Gpu::MeshProgram& p : g.mesh) {
    glUseProgram(p.id);
    glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(p.ahead, 1, glm::value_ptr(ahead));
    glUniform3fv(p.cameraPos, 1, glm::value_ptr(list.camera.position));
    glUniform3fv(p.toLight, 1, glm::value_ptr(toLight));
    glUniform3f(p.sun, 0.78f, 0.74f, 0.66f);
    glUniform3fv(p.sky, 1, glm::value_ptr(skyLight));
    glUniform3fv(p.ground, 1, glm::value_ptr(ground));
    glUniform3fv(p.fog, 1, glm::value_ptr(sky.horizon));
    // Fog far away only when the scene has its own camera; without one nothing is far.
    glUniform2f(p.fogRange, list.fog ? 35.0f : 1e6f, list.fog ? 140.0f : 2e6f);
    glUniform1i(p.texture, 0);
  }
  glActiveTexture(GL_TEXTURE0);
}

void GlRenderer::DrawMeshes(const FrameDrawList& list, size_t begin, size_t end) {
  if (begin >= end) return;
  Gpu& g = *_gpu;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  for (size_t i = begin; i < end;) {
    const MeshDraw& d = list.meshes[i];
    const size_t j = RunEnd(list, i, end);
    const MeshLook& look = d.look >= 0 && size_t(d.look) < list.looks.size() ? list.looks[size_t(d.look)] : MeshLook{};
    SetMeshState(d, look);
    const auto& m = g.meshes[size_t(d.shape)];
    if (g.nextBatch < g.batches.size() && g.batches[g.nextBatch].first == i) {
      DrawBatch(d.shape, j - i, g.batches[g.nextBatch++].baseVertex);
    } else {
      glBindVertexArray(m.vao);
      InstanceAttributes(g.instanceVbo, i);
      glDrawElementsInstanced(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr, GLsizei(j - i));
    }
    ++_stats.drawCalls;
    _stats.instances += int(j - i);
    _stats.triangles += long(m.count / 3) * long(j - i);
    i = j;
  }
}

void GlRenderer::SetMeshState(const MeshDraw& d, const MeshLook& look) {
  Gpu& g = *_gpu;
  const GLuint texture = look.texture.empty() ? 0 : g.Texture(look.texture);
  const int variant = MeshVariant(texture != 0, IsFacetedShape(d.shape));
  const Gpu::MeshProgram& p = g.mesh[size_t(variant)];
  if (variant != _mesh.variant) {
    _mesh.variant = variant;
    _mesh.look = _mesh.lit = -1;  // each program keeps its own uniforms
    glUseProgram(p.id);
    ++_stats.stateChanges;
  }
  if (texture && texture != _mesh.texture) {
    glBindTexture(GL_TEXTURE_2D, texture);
    _mesh.texture = texture;
    ++_stats.stateChanges;
  }
  if (d.look != _mesh.look) {
    _mesh.look = d.look;
    glUniform2f(p.tiling, look.tiling.x, look.tiling.y);
    glUniform2f(p.offset, look.offset.x, look.offset.y);
    glUniform1i(p.bend, look.bend);
    glUniform3fv(p.bendCenter, 1, glm::value_ptr(look.bendCenter));
    glUniform3fv(p.bendDirection, 1, glm::value_ptr(look.bendDirection));
    glUniform1f(p.bendPower, look.bendPower);
    glUniform1f(p.bendOffset, look.bendOffset);
    glUniform1f(p.gloss, look.gloss);
  }
  const int lit = d.lit && look.lit ? 1 : 0;
  if (lit != _mesh.lit) {
    _mesh.lit = lit;
    glUniform1i(p.lit, lit);
  }
  SetBlendAndDepth(look);
  // Closed shapes only show their outside: the faces turned away are left out, which spares
  // the software renderer half their triangles. A mirrored model turns the winding over.
  SetCulling(!IsClosedShape(d.shape) ? 0 : d.mirrored ? 2 : 1);
}

void GlRenderer::SetBlendAndDepth(const MeshLook& look) {
  if (int(look.blend) != _mesh.blend) {
    _mesh.blend = int(look.blend);
    ++_stats.stateChanges;
    if (look.blend == Blend::Opaque) {
      glDisable(GL_BLEND);
    } else {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, look.blend == Blend::Additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    }
  }
  if (int(look.depthWrite) != _mesh.depthWrite) {
    _mesh.depthWrite = int(look.depthWrite);
    glDepthMask(look.depthWrite ? GL_TRUE : GL_FALSE);
  }
}

void GlRenderer::SetCulling(int cull) {
  if (cull == _mesh.cull) return;
  _mesh.cull = cull;
  ++_stats.stateChanges;
  if (cull == 0) {
    glDisable(GL_CULL_FACE);
    return;
  }
  // The meshes turn counter-clockwise seen from outside in the world, which is left-handed;
  // the view takes that to clockwise on the screen.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(cull == 1 ? GL_CW : GL_CCW);
}

void GlRenderer::DrawBatch(PrimitiveShape shape, size_t copies, GLint baseVertex) {
  Gpu& g = *_gpu;
  const MeshData& data = g.shapes[size_t(shape)];
  Gpu::BatchIndices& b = g.batchIndices[size_t(shape)];
  glBindVertexArray(g.batchVao);
  if (!b.ibo) glGenBuffers(1, &b.ibo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
  if (copies > b.copies) {
    b.copies = std::max(copies, b.copies * 2);
    auto& indices = g.indexScratch;
    indices.clear();
    const auto corners = uint32_t(data.vertices.size());
    for (uint32_t c = 0; c < uint32_t(b.copies); ++c)
      for (uint32_t index : data.indices) indices.push_back(c * corners + index);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(), GL_STATIC_DRAW);
  }
  // The identity model; set at each draw, as an array's draws may leave the constant undefined.
  for (GLuint c = 0; c < 4; ++c)
    glVertexAttrib4f(4 + c, c == 0 ? 1.0f : 0.0f, c == 1 ? 1.0f : 0.0f, c == 2 ? 1.0f : 0.0f, c == 3 ? 1.0f : 0.0f);
  // The corners from the run's first on (WebGL2 has no base vertex for indexed draws).
  glBindBuffer(GL_ARRAY_BUFFER, g.batchVbo);
  BatchAttributes(size_t(baseVertex) * sizeof(BatchVertex));
  glDrawElements(GL_TRIANGLES, GLsizei(data.indices.size() * copies), GL_UNSIGNED_INT, nullptr);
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
  g.Stream(g.billboardVbo, g.billboardRoom, v.data(), v.size() * sizeof(BillboardVertex));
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
  // The atlas stays on unit 0 for the whole overlay, the pictures take turns on unit 1. A call
  // draws a run of triangles of one mode (and one picture).
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, g.atlasTexture);
  glActiveTexture(GL_TEXTURE1);
  glBindVertexArray(g.overlayVao);
  g.Stream(g.overlayVbo, g.overlayRoom, list.overlay.data(), list.overlay.size() * sizeof(Vertex2D));
  const auto& overlay = list.overlay;
  const auto& batches = list.overlayBatches;
  size_t batch = 0;
  // The picture of the triangle starting at vertex `at` (its batch's), for `at` never going back.
  auto pictureAt = [&](size_t at) -> const std::string* {
    while (batch < batches.size() && batches[batch].first + batches[batch].count <= at) ++batch;
    return batch < batches.size() && batches[batch].first <= at ? &batches[batch].texture : nullptr;
  };
  auto samePicture = [](const std::string* a, const std::string* b) { return a == b || (a && b && *a == *b); };
  int program = -1;
  const std::string* bound = nullptr;
  bool anyBound = false;
  for (size_t at = 0; at + 2 < overlay.size();) {
    const OverlayMode mode = overlay[at].mode;
    const std::string* picture = mode == OverlayMode::Picture ? pictureAt(at) : nullptr;
    size_t end = at + 3;
    while (end + 2 < overlay.size() && overlay[end].mode == mode &&
           (mode != OverlayMode::Picture || samePicture(pictureAt(end), picture)))
      end += 3;
    const int m = std::clamp(int(mode), 0, kOverlayModes - 1);
    if (m != program) {
      program = m;
      glUseProgram(g.overlay[size_t(m)].id);
      glUniform2f(g.overlay[size_t(m)].screen, float(list.width), float(list.height));
      ++_stats.stateChanges;
    }
    if (mode == OverlayMode::Picture && (!anyBound || !samePicture(bound, picture))) {
      const GLuint t = picture ? g.Texture(*picture, true) : 0;
      glBindTexture(GL_TEXTURE_2D, t ? t : g.whiteTexture);
      bound = picture;
      anyBound = true;
      ++_stats.stateChanges;
    }
    glDrawArrays(GL_TRIANGLES, GLint(at), GLsizei(end - at));
    ++_stats.drawCalls;
    at = end;
  }
  glActiveTexture(GL_TEXTURE0);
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
