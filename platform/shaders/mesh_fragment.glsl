// The mesh program's pixels (see mesh_vertex.glsl for its variants).
#ifdef TEXTURED
in vec2 vUv;
FACET in vec3 vAdd;
uniform sampler2D uTexture;
#endif
FACET in vec4 vColor;
out vec4 outColor;
void main() {
#ifdef TEXTURED
  vec4 t = texture(uTexture, vUv);
  outColor = vec4(vColor.rgb * t.rgb + vAdd, vColor.a * t.a);
#else
  outColor = vColor;
#endif
}
