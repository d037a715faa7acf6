#include "platform/shader_source.h"

namespace platform {

std::string ShaderSource(GlslTarget target, std::string_view defines, std::string_view body) {
  // ES has no default precision for floats in a fragment shader; highp everywhere keeps the
  // sums (fog distances, the atlas's texel steps) the desktop's.
  std::string s = target == GlslTarget::Es300
                      ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                      : "#version 330 core\n";
  s += defines;
  if (!defines.empty() && defines.back() != '\n') s += '\n';
  s += body;
  return s;
}

}  // namespace platform
