#include "platform/gl_renderer.h"

#include "platform/sdl_video.h"

#include <epoxy/gl.h>

#include <array>
#include <glm/gtc/type_ptr.hpp>

namespace platform {

namespace {

constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uMvp;
uniform mat3 uNormalMatrix;
out vec3 vNormal;
void main() {
  vNormal = uNormalMatrix * aNormal;
  gl_Position = uMvp * vec4(aPosition, 1.0);
})";

constexpr const char* kMeshFragment = R"(#version 330 core
in vec3 vNormal;
uniform vec4 uColor;
uniform vec3 uToLight;
uniform float uLit;
out vec4 outColor;
void main() {
  // Both faces lit alike: primitives are drawn without culling, whatever their winding.
  float diffuse = abs(dot(normalize(vNormal), uToLight));
  float light = mix(1.0, 0.45 + 0.55 * diffuse, uLit);
  outColor = vec4(uColor.rgb * light, uColor.a);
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
out vec4 outColor;
void main() {
  outColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vUv).r);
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

struct GlRenderer::Gpu {
  GLuint meshProgram = 0, overlayProgram = 0;
  GLint uMvp = -1, uNormalMatrix = -1, uColor = -1, uToLight = -1, uLit = -1, uScreen = -1, uAtlas = -1;
  struct Mesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
  };
  std::array<Mesh, kPrimitiveShapeCount> meshes{};
  GLuint overlayVao = 0, overlayVbo = 0, atlasTexture = 0;

  ~Gpu() {
    for (Mesh& m : meshes) {
      glDeleteBuffers(1, &m.vbo);
      glDeleteBuffers(1, &m.ibo);
      glDeleteVertexArrays(1, &m.vao);
    }
    glDeleteBuffers(1, &overlayVbo);
    glDeleteVertexArrays(1, &overlayVao);
    glDeleteTextures(1, &atlasTexture);
    glDeleteProgram(meshProgram);
    glDeleteProgram(overlayProgram);
  }
};

GlRenderer::GlRenderer() = default;
GlRenderer::~GlRenderer() {
  DriverAllocationScope driver;
  _gpu.reset();
}

bool GlRenderer::Init(const std::filesystem::path& fontPath, std::string& error) {
  if (!_atlas.BakeFile(fontPath, 48, error)) return false;
  DriverAllocationScope driver;
  auto gpu = std::make_unique<Gpu>();
  gpu->meshProgram = Link(kMeshVertex, kMeshFragment, error);
  gpu->overlayProgram = gpu->meshProgram ? Link(kOverlayVertex, kOverlayFragment, error) : 0;
  if (!gpu->overlayProgram) return false;
  gpu->uMvp = glGetUniformLocation(gpu->meshProgram, "uMvp");
  gpu->uNormalMatrix = glGetUniformLocation(gpu->meshProgram, "uNormalMatrix");
  gpu->uColor = glGetUniformLocation(gpu->meshProgram, "uColor");
  gpu->uToLight = glGetUniformLocation(gpu->meshProgram, "uToLight");
  gpu->uLit = glGetUniformLocation(gpu->meshProgram, "uLit");
  gpu->uScreen = glGetUniformLocation(gpu->overlayProgram, "uScreen");
  gpu->uAtlas = glGetUniformLocation(gpu->overlayProgram, "uAtlas");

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
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    m.count = GLsizei(data.indices.size());
  }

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
  if (glGetError() != GL_NO_ERROR) {
    error = "the GL context refused the renderer's buffers";
    return false;
  }
  _gpu = std::move(gpu);
  return true;
}

void GlRenderer::Draw(const FrameDrawList& list) {
  if (!_gpu || list.width <= 0 || list.height <= 0) return;
  DriverAllocationScope driver;  // the driver compiles its pipeline on first use
  Gpu& g = *_gpu;
  glViewport(0, 0, list.width, list.height);
  const auto& c = list.camera.clear;
  glClearColor(c.r, c.g, c.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  glEnable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(g.meshProgram);
  // A light from above, a little from the front and the left.
  const engine::Vec3 toLight = glm::normalize(engine::Vec3(-0.3f, 1.0f, -0.5f));
  glUniform3fv(g.uToLight, 1, glm::value_ptr(toLight));
  const engine::Mat4 viewProjection = list.camera.projection * list.camera.view;
  for (const MeshDraw& d : list.meshes) {
    const auto& m = g.meshes[size_t(d.shape)];
    const engine::Mat4 mvp = viewProjection * d.model;
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(d.model)));
    glUniformMatrix4fv(g.uMvp, 1, GL_FALSE, glm::value_ptr(mvp));
    glUniformMatrix3fv(g.uNormalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
    glUniform4f(g.uColor, d.color.r, d.color.g, d.color.b, d.color.a);
    glUniform1f(g.uLit, d.lit ? 1.0f : 0.0f);
    glBindVertexArray(m.vao);
    glDrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr);
  }

  if (!list.overlay.empty()) {
    glDisable(GL_DEPTH_TEST);
    glUseProgram(g.overlayProgram);
    glUniform2f(g.uScreen, float(list.width), float(list.height));
    glUniform1i(g.uAtlas, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, g.atlasTexture);
    glBindVertexArray(g.overlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.overlayVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list.overlay.size() * sizeof(Vertex2D)), list.overlay.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(list.overlay.size()));
  }
  glBindVertexArray(0);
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
