#pragma once
// One GLSL source for two targets: the desktop's OpenGL 3.3 core and the browser's WebGL2
// (GLSL ES 3.00). The bodies under platform/shaders/ use only what both accept; the target's
// version line and, for ES, the default precisions are put in front, then the variant's defines.
#include <string>
#include <string_view>

namespace platform {

enum class GlslTarget { Core330, Es300 };

// The target of this build's GL: WebGL2 under Emscripten, OpenGL 3.3 core elsewhere.
#if defined(__EMSCRIPTEN__)
inline constexpr GlslTarget kGlslTarget = GlslTarget::Es300;
#else
inline constexpr GlslTarget kGlslTarget = GlslTarget::Core330;
#endif

// The whole shader: the version line, the precisions (ES), `defines` (lines of #define), the body.
std::string ShaderSource(GlslTarget target, std::string_view defines, std::string_view body);

}  // namespace platform
