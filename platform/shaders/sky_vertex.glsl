// The sky behind the world: drawn after the solid meshes at the far plane, so that only the
// pixels nothing covers are shaded. Its corners are the shader's own (no attributes).
uniform vec3 uHorizon;
uniform vec3 uZenith;
out vec4 vColor;
const vec2 kCorners[6] = vec2[6](vec2(0.0, 0.45), vec2(0.0, 1.0), vec2(1.0, 1.0),
                                 vec2(0.0, 0.45), vec2(1.0, 1.0), vec2(1.0, 0.45));
void main() {
  vec2 p = kCorners[gl_VertexID];
  vColor = vec4(mix(uHorizon, uZenith, (p.y - 0.45) / 0.55), 1.0);
  gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
