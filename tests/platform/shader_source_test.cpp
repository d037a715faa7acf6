/*
 * Checks how shader text is put together, first as plain strings and then by giving it to a real
 * GLSL ES compiler. The string tests need no graphics. The last test opens an EsContext, lists
 * vertex and fragment bodies with their defines, and sends what ShaderSource returns through
 * CompileLog, where an empty answer means success. The GL calls act on the current context, so the
 * EsContext has to stay alive until the last compile.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <array>
#include <string>

#include "platform/shader_source.h"
#include "platform/shaders.h"

using platform::GlslTarget;
using platform::ShaderSource;

// Empty defines add no blank line, and defines without a final newline get one, so "#define MODE
// 2" cannot run into BODY; "#define TEXTURED\n" gets no second newline.
TEST(ShaderSourceTest, TheVersionLineComesFirstThenThePrecisionsThenTheDefines) {
  struct Case {
    GlslTarget target;
    const char* defines;
    const char* expected;
  } cases[] = {
      {GlslTarget::Core330, "", "#version 330 core\nBODY"},
      {GlslTarget::Core330, "#define MODE 2", "#version 330 core\n#define MODE 2\nBODY"},
      {GlslTarget::Es300, "#define TEXTURED\n",
       "#version 300 es\nprecision highp float;\nprecision highp int;\n#define TEXTURED\nBODY"},
  };
  for (const Case& c : cases) EXPECT_EQ(ShaderSource(c.target, c.defines, "BODY"), c.expected) << c.defines;
}

// GLSL allows only comments and white space before #version, so a body with its own would not
// compile behind the line ShaderSource puts first.
TEST(ShaderSourceTest, NoShaderFileWritesItsOwnVersionLine) {
  for (const char* body : {platform::shaders::kMeshVertex, platform::shaders::kMeshFragment,
                           platform::shaders::kSkyVertex, platform::shaders::kSkyFragment,
                           platform::shaders::kBillboardVertex, platform::shaders::kBillboardFragment,
                           platform::shaders::kOverlayVertex, platform::shaders::kOverlayFragment})
    EXPECT_EQ(std::string(body).find("#version"), std::string::npos) << body;
}

namespace {

// A hidden window with an OpenGL ES 3.0 context, the desktop's stand-in for WebGL2.
struct EsContext {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool video = false;
  EsContext() {
    video = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (!video) return;
    // SDL reads these attributes when the window and context are created, so they must be set
    // first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    // One load of the GL library that is never undone: destroying the last GL window and quitting
    // video would unload Mesa's ES driver, whose leftover block LeakSanitizer can then only
    // attribute to an unknown module.
    SDL_GL_LoadLibrary(nullptr);
    window = SDL_CreateWindow("es", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window) context = SDL_GL_CreateContext(window);
  }
  // The context goes before its window. SDL's GL attributes are shared by the process, so without
  // the reset a later test would also ask for ES 3.0.
  ~EsContext() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_GL_ResetAttributes();
  }
};

std::string CompileLog(GLenum type, const std::string& source) {
  const GLuint s = glCreateShader(type);
  const char* text = source.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  std::array<char, 2048> log{};
  // The zeroed buffer keeps the text terminated, and the prefix below keeps a failure non-empty
  // even when the driver logs nothing.
  if (!ok) glGetShaderInfoLog(s, GLsizei(log.size()), nullptr, log.data());
  glDeleteShader(s);
  return ok ? "" : std::string("failed: ") + log.data();
}

}  // namespace

// What the browser's WebGL2 will be given: every program variant as GLSL ES 3.00.
TEST(ShaderSourceTest, EveryVariantCompilesAsGlslEs300) {
  EsContext es;
  if (!es.context) GTEST_SKIP() << "no OpenGL ES 3.0 context here: " << SDL_GetError();
  namespace s = platform::shaders;
  struct Program {
    const char *vertex, *fragment;
    std::string defines;
  };
  std::vector<Program> programs;
  // The two bits of v cover the four combinations: 0 is untextured with FACET empty, 3 is TEXTURED
  // with FACET as flat.
  for (int v = 0; v < 4; ++v)
    programs.push_back({s::kMeshVertex, s::kMeshFragment,
                        std::string((v & 1) ? "#define TEXTURED\n" : "") + ((v & 2) ? "#define FACET flat\n" : "#define FACET\n")});
  for (int m = 0; m < 5; ++m) programs.push_back({s::kOverlayVertex, s::kOverlayFragment, "#define MODE " + std::to_string(m)});
  programs.push_back({s::kSkyVertex, s::kSkyFragment, ""});
  programs.push_back({s::kBillboardVertex, s::kBillboardFragment, ""});
  for (const Program& p : programs) {
    EXPECT_EQ(CompileLog(GL_VERTEX_SHADER, ShaderSource(GlslTarget::Es300, p.defines, p.vertex)), "") << p.defines;
    EXPECT_EQ(CompileLog(GL_FRAGMENT_SHADER, ShaderSource(GlslTarget::Es300, p.defines, p.fragment)), "") << p.defines;
  }
}
