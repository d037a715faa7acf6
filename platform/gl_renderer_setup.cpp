// GlRenderer's start: the programs compiled from the embedded shaders, the shapes uploaded, the
// streamed buffers and their attribute layouts, the glyph atlas and the built-in textures.
#include <algorithm>
#include <cmath>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/driver_allocation.h"
#include "platform/gl_gpu.h"
#include "platform/shader_source.h"
#include "platform/shaders.h"

namespace platform {

using gl::BatchAttributes;
using gl::BillboardVertex;
using gl::CornerAttributes;
using gl::FloatAttributes;
using gl::InstanceAttributes;
using gl::kBatchCorners;
using gl::kMeshVariants;
using gl::kOverlayModes;

namespace {

// Returns 0 on failure, with the reason in `error` and the shader already deleted, so the caller
// has nothing to release. GL copies the source in glShaderSource, so the text need only live
// through this call.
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
  // Both sources are named strings because Compile takes bare pointers, which must outlive the
  // calls below.
  const std::string v = ShaderSource(kGlslTarget, defines, vertex), f = ShaderSource(kGlslTarget, defines, fragment);
  GLuint vs = Compile(GL_VERTEX_SHADER, v.c_str(), error);
  // The fragment shader is skipped once the vertex shader failed, so `error` keeps the first
  // message, and `fs` at 0 stands for either failure.
  GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, f.c_str(), error) : 0;
  if (!fs) {
    if (vs) glDeleteShader(vs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // An attached shader is only marked for deletion here; GL frees it when the program goes, so
  // both outcomes of the link need only look after `p`.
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

// A soft round spark with a four-pointed glint, for effects without a sprite of their own.
std::vector<unsigned char> SparkPixels(int size) {
  std::vector<unsigned char> p(size_t(size * size * 4));
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Pixel centres mapped to -1..1: at size 32, x = 0 gives -0.96875 and x = 31 gives 0.96875,
      // so the picture is symmetric.
      const float u = (float(x) + 0.5f) / float(size) * 2 - 1, v = (float(y) + 0.5f) / float(size) * 2 - 1;
      const float r = std::sqrt(u * u + v * v);
      const float glow = std::pow(std::max(0.0f, 1 - r), 2.0f);
      // Two crossed arms, each fading out along its length and reaching zero 1/9 from its axis. At
      // size 32 that leaves them four pixels wide.
      const float star = std::max(0.0f, 1 - std::abs(u) * 9) * std::max(0.0f, 1 - std::abs(v)) +
                         std::max(0.0f, 1 - std::abs(v) * 9) * std::max(0.0f, 1 - std::abs(u));
      unsigned char* px = &p[size_t((y * size + x) * 4)];
      px[0] = px[1] = px[2] = 255;
      // The shape lies in alpha alone, over white. Near the centre glow and star add up to about
      // 2, so the sum is capped at 1 before the cast, which is undefined for a float beyond the
      // byte's range.
      px[3] = (unsigned char)(std::min(1.0f, glow + star * 0.8f) * 255);
    }
  return p;
}

}  // namespace

GlRenderer::GlRenderer() = default;
// The explicit reset frees the GPU side while the allocation scope is still open; left to member
// destruction, it would happen after the scope had closed. Gpu is only declared in the header, so
// the destructor has to be defined where the type is complete.
GlRenderer::~GlRenderer() {
  DriverAllocationScope driver;
  _gpu.reset();
}

bool GlRenderer::Gpu::CompilePrograms(std::string& error) {
  // The index is a set of bits: 1 for textured, 2 for faceted, so variant 3 is both. SetMeshState
  // picks programs through MeshVariant, which has to number them the same way.
  for (int v = 0; v < kMeshVariants; ++v) {
    std::string defines = (v & 1) ? "#define TEXTURED\n" : "";
    defines += (v & 2) ? "#define FACET flat\n" : "#define FACET\n";
    MeshProgram& p = mesh[size_t(v)];
    p.id = Link(shaders::kMeshVertex, shaders::kMeshFragment, error, defines);
    if (!p.id) return false;
    // A uniform that a variant doesn't use has location -1, which glUniform calls ignore.
    // BeginMeshes and SetMeshState can therefore set the same list on each variant.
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
  billboardProgram = Link(shaders::kBillboardVertex, shaders::kBillboardFragment, error);
  if (!billboardProgram) return false;
  // The loop index becomes the shader's MODE and the array slot, and DrawOverlay finds the program
  // by the overlay mode's number, so the enum and the shader's modes must stay in step.
  for (int m = 0; m < kOverlayModes; ++m) {
    OverlayProgram& p = overlay[size_t(m)];
    p.id = Link(shaders::kOverlayVertex, shaders::kOverlayFragment, error, "#define MODE " + std::to_string(m) + "\n");
    if (!p.id) return false;
    p.screen = glGetUniformLocation(p.id, "uScreen");
    // glUniform writes to the program in use, so this comes first. The values stay with the
    // program: unit 0 for the atlas and 1 for the picture, the units DrawOverlay binds them to.
    glUseProgram(p.id);
    glUniform1i(glGetUniformLocation(p.id, "uAtlas"), 0);
    glUniform1i(glGetUniformLocation(p.id, "uPicture"), 1);
    glUniform1f(glGetUniformLocation(p.id, "uDistanceScale"), GlyphAtlas::kDistanceScale);
  }
  skyProgram = Link(shaders::kSkyVertex, shaders::kSkyFragment, error);
  if (!skyProgram) return false;
  bbViewProjection = glGetUniformLocation(billboardProgram, "uViewProjection");
  bbTexture = glGetUniformLocation(billboardProgram, "uTexture");
  skyHorizon = glGetUniformLocation(skyProgram, "uHorizon");
  skyZenith = glGetUniformLocation(skyProgram, "uZenith");
  return true;
}

void GlRenderer::Gpu::UploadShapes() {
  // Made before the shapes because each one's vertex array refers to it. It has no storage until
  // BeginMeshes streams the frame's instances.
  glGenBuffers(1, &instanceVbo);
  for (int s = 0; s < kPrimitiveShapeCount; ++s) {
    const MeshData data = BuildPrimitive(PrimitiveShape(s));
    auto& m = meshes[size_t(s)];
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(MeshVertex)), data.vertices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &m.ibo);
    // The index buffer binding belongs to the vertex array, so it is made while `m.vao` is bound;
    // DrawMeshes then binds the vertex array alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(uint32_t)), data.indices.data(),
                 GL_STATIC_DRAW);
    CornerAttributes<MeshVertex>();
    // Offset 0 is only a start: DrawMeshes points these attributes at the first instance of each
    // run it draws instanced.
    InstanceAttributes(instanceVbo, 0);
    m.count = GLsizei(data.indices.size());
    // Only small shapes keep a copy in memory. For the others the slot stays empty, which
    // BeginMeshes takes as the sign to leave even long runs instanced.
    if (data.vertices.size() <= kBatchCorners) shapes[size_t(s)] = data;
  }
}

void GlRenderer::Gpu::MakeStreamedBuffers() {
  glGenVertexArrays(1, &batchVao);
  glBindVertexArray(batchVao);
  glGenBuffers(1, &batchVbo);
  glBindBuffer(GL_ARRAY_BUFFER, batchVbo);
  // Sets up the layout only; DrawBatch gives the attributes again with the byte offset of its
  // run's first corner.
  BatchAttributes(0);

  glGenVertexArrays(1, &billboardVao);
  glBindVertexArray(billboardVao);
  glGenBuffers(1, &billboardVbo);
  glBindBuffer(GL_ARRAY_BUFFER, billboardVbo);
  FloatAttributes(sizeof(BillboardVertex), {{3, offsetof(BillboardVertex, position)},
                                            {2, offsetof(BillboardVertex, uv)},
                                            {4, offsetof(BillboardVertex, color)}});

  glGenVertexArrays(1, &overlayVao);
  glBindVertexArray(overlayVao);
  glGenBuffers(1, &overlayVbo);
  glBindBuffer(GL_ARRAY_BUFFER, overlayVbo);
  // The vertex's mode is not among the attributes: DrawOverlay reads it on the CPU to split the
  // runs and choose the program.
  FloatAttributes(sizeof(Vertex2D), {{2, offsetof(Vertex2D, position)},
                                     {2, offsetof(Vertex2D, uv)},
                                     {4, offsetof(Vertex2D, color)},
                                     {4, offsetof(Vertex2D, box)},
                                     {2, offsetof(Vertex2D, step)},
                                     {4, offsetof(Vertex2D, edge)},
                                     {1, offsetof(Vertex2D, width)}});
  // Stays without attributes, as the sky's six vertices come from no buffer, but a core context
  // still needs a vertex array bound to draw.
  glGenVertexArrays(1, &skyVao);
  glBindVertexArray(0);
}

void GlRenderer::Gpu::UploadTextures(const GlyphAtlas& atlas) {
  glGenTextures(1, &atlasTexture);
  glBindTexture(GL_TEXTURE_2D, atlasTexture);
  // Rows are packed without padding. At the default alignment of 4, a two-channel row 3 texels
  // wide would be read as 8 bytes instead of 6, shearing the picture.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  {
    // Coverage and distance side by side, as the overlay's glyph shaders read them.
    std::vector<uint8_t> texels(atlas.Pixels().size() * 2);
    // Texel i takes bytes 2i and 2i + 1, so 5 fills 10 and 11. Both atlas planes must have the
    // same length, as the coverage's size bounds the loop.
    for (size_t i = 0; i < atlas.Pixels().size(); ++i) {
      texels[2 * i] = atlas.Pixels()[i];
      texels[2 * i + 1] = atlas.Distances()[i];
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RG8, atlas.Width(), atlas.Height(), 0, GL_RG, GL_UNSIGNED_BYTE, texels.data());
  }
  // GL's default minifying filter expects mipmaps; with level 0 alone the texture would be
  // incomplete and could not be sampled.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  const unsigned char white[4] = {255, 255, 255, 255};
  // Stands in for an overlay picture that has no texture, as the spark below does for a billboard
  // without a sprite.
  whiteTexture = Upload(1, 1, white, true);
  const auto spark = SparkPixels(32);
  sparkTexture = Upload(32, 32, spark.data(), false);
}

bool GlRenderer::Init(const std::filesystem::path& fontPath, std::string& error,
                      const std::filesystem::path& texturesDir) {
#if defined(__GLIBC__)
  // A software renderer allocates its frame's command memory (megabytes with many meshes) and
  // frees it when the frame is drawn; the C library would hand that back to the system each
  // time and fault it in again the next frame. Freed memory is kept for reuse instead.
  static const bool keepFreedMemory = [] {
    // Sizes in bytes: 256 << 20 is 256 MiB of free memory at the heap's top before any is given
    // back. The setting holds for the whole process, hence the static that runs it once.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    // Blocks of this size (32 MiB) or more may get a mapping of their own, which is returned to
    // the system as soon as it is freed; smaller ones come from the heap and can be reused.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    return true;
  }();
  (void)keepFreedMemory;
#endif
  // The font comes first: its failure is found before any GL work, and UploadTextures needs the
  // finished atlas.
  if (!_atlas.BakeFile(fontPath, 48, error)) return false;
  DriverAllocationScope driver;
  // Held locally until every step has succeeded, so a failed first Init leaves `_gpu` null and
  // Draw returns early. Declared after the scope, it is also destroyed before the scope closes.
  auto gpu = std::make_unique<Gpu>();
  // Two steps up from the font file: "assets/fonts/a.ttf" gives "assets/textures".
  gpu->texturesDir = texturesDir.empty() ? fontPath.parent_path().parent_path() / "textures" : texturesDir;
  if (!gpu->CompilePrograms(error)) return false;
  gpu->UploadShapes();
  gpu->MakeStreamedBuffers();
  gpu->UploadTextures(_atlas);
  // GL keeps an error until it is asked for, so one check covers all the calls above. An error
  // pending from before Init would be reported here too, so the context should arrive with none.
  if (glGetError() != GL_NO_ERROR) {
    error = "the GL context refused the renderer's buffers";
    return false;
  }
  _gpu = std::move(gpu);
  return true;
}

}  // namespace platform
