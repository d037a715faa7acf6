#pragma once
// The GL objects of GlRenderer, shared by its two source files: gl_renderer_setup.cpp makes them
// (GlRenderer::Init), gl_renderer.cpp draws with them. Only those two include it.
#include <array>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/log.h"
#include "platform/gl_api.h"
#include "platform/gl_renderer.h"
#include "platform/png_file.h"
#include "platform/primitives.h"

namespace platform {
namespace gl {
// The overlay's programs, one per OverlayMode.
constexpr int kOverlayModes = 5;

// The mesh program's variants: bit 0 a texture is sampled, bit 1 the shape is faceted.
constexpr int kMeshVariants = 4;
inline int MeshVariant(bool textured, bool faceted) { return (textured ? 1 : 0) | (faceted ? 2 : 0); }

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
inline void FloatAttributes(GLsizei stride, std::initializer_list<FloatAttribute> attributes, GLuint first = 0) {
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
inline void BatchAttributes(size_t base) {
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

// The instance buffer's model and colour as attributes 4-8, from instance firstInstance on.
inline void InstanceAttributes(GLuint vbo, size_t firstInstance) {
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

}  // namespace gl

struct GlRenderer::Gpu {
  // Init's steps, in order; false (with the reason) when a program does not build.
  bool CompilePrograms(std::string& error);
  void UploadShapes();
  void MakeStreamedBuffers();
  void UploadTextures(const GlyphAtlas& atlas);

  struct MeshProgram {
    GLuint id = 0;
    GLint viewProjection, ahead, bend, bendCenter, bendDirection, bendPower, bendOffset, tiling, offset,
        texture, lit, gloss, toLight, sun, sky, ground, fog, fogRange, cameraPos;
  };
  std::array<MeshProgram, gl::kMeshVariants> mesh{};
  struct OverlayProgram {
    GLuint id = 0;
    GLint screen = -1;
  };
  std::array<OverlayProgram, gl::kOverlayModes> overlay{};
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
  std::vector<gl::BatchVertex> batchScratch;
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
  std::vector<gl::MeshInstance> instanceScratch;
  std::vector<gl::BillboardVertex> billboardScratch;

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

}  // namespace platform
