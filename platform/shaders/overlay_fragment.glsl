// One program per overlay mode (the renderer defines MODE): a software renderer runs every
// branch of a shader on every pixel, so the modes must not share one. The glyph atlas holds
// coverage in its red channel and each glyph's distances outside it in green, and has no smaller
// levels, so it is read at level 0 (no derivatives to work out); pictures are colour with
// alpha. A shadowed or outlined glyph puts its layers (the shadow, the outline, the glyph) over
// each other here as blending would, so the pixel is blended once.
in vec2 vUv;
in vec4 vColor;
flat in vec4 vBox;
flat in vec2 vStep;
flat in vec4 vEdge;
flat in float vWidth;
uniform sampler2D uAtlas;
uniform sampler2D uPicture;
uniform float uDistanceScale;
out vec4 outColor;
// The glyph's coverage, nothing outside its box.
float Cover(vec2 uv) {
  float inside = step(vBox.x, uv.x) * step(vBox.y, uv.y) * step(uv.x, vBox.z) * step(uv.y, vBox.w);
  return inside * textureLod(uAtlas, uv, 0.0).r;
}
vec4 Over(vec4 below, vec3 color, float alpha) {
  return vec4(color * alpha, alpha) + below * (1.0 - alpha);
}
void main() {
#if MODE == 0
  outColor = vColor;
#elif MODE == 1
  outColor = vec4(vColor.rgb, vColor.a * textureLod(uAtlas, vUv, 0.0).r);
#elif MODE == 2
  outColor = vColor * textureLod(uPicture, vUv, 0.0);
#else
  float shadow = vEdge.a * 0.6 * Cover(vUv - vStep * vec2(0.6, -1.4));
  vec4 sum = vec4(vEdge.rgb * shadow, shadow);
  vec2 inBox = clamp(vUv, vBox.xy, vBox.zw);
  vec2 texel = textureLod(uAtlas, inBox, 0.0).rg;
  float cover = vUv == inBox ? texel.r : 0.0;
#if MODE == 4
  // Past the box, the way to it is added to the distance at its edge.
  vec2 size = vec2(textureSize(uAtlas, 0));
  float perPixel = vStep.x * size.x / vWidth;  // texels per pixel
  float away = texel.g * 255.0 / uDistanceScale + length((vUv - inBox) * size);
  float ring = clamp((vWidth * perPixel - away) / perPixel + 0.5, 0.0, 1.0);
  // Opaque where the glyph's eight offset copies overlap, as the ring stands for them.
  sum = Over(sum, vEdge.rgb, (1.0 - (1.0 - vEdge.a) * (1.0 - vEdge.a)) * ring);
#endif
  sum = Over(sum, vColor.rgb, vColor.a * cover);
  outColor = vec4(sum.rgb / max(sum.a, 1e-6), sum.a);
#endif
}
