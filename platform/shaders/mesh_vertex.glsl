// The mesh program, the solid and see-through shapes of the world.
// The light and the fog are worked out per vertex: the game's shapes are flat-shaded (a facet's
// vertices share its normal) and the long pieces are flat faces, so it looks the same as per
// pixel, and a software renderer pays per pixel shaded and per value carried to the pixel. An
// untextured pixel takes its vertices' finished colour; a textured one multiplies and adds.
// The program comes in four variants (the renderer defines TEXTURED or not, and FACET as `flat`
// or nothing): faceted shapes take the light of each facet from its last corner ("flat"), so
// their corners can be shared; looks without a texture skip the sampling, the dearest part of a
// pixel for a software renderer.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec4 iColor;
uniform mat4 uViewProjection;
uniform vec3 uAhead;
uniform vec3 uCameraPos;
uniform int uBend;
uniform vec3 uBendCenter;
uniform vec3 uBendDirection;
uniform float uBendPower;
uniform float uBendOffset;
uniform vec2 uTiling;
uniform vec2 uOffset;
uniform int uLit;
uniform float uGloss;
uniform vec3 uToLight;
uniform vec3 uSun;
uniform vec3 uSky;
uniform vec3 uGround;
uniform vec2 uFogRange;
uniform vec3 uFog;
#ifdef TEXTURED
out vec2 vUv;
FACET out vec3 vAdd;
#endif
FACET out vec4 vColor;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  // The normal by the inverse transpose, which for a rotation and a scale is the model over the
  // square of each axis's scale: a flattened bank's slopes keep facing up.
  vec3 scale2 = vec3(dot(iModel0.xyz, iModel0.xyz), dot(iModel1.xyz, iModel1.xyz), dot(iModel2.xyz, iModel2.xyz));
  vec3 n = normalize(mat3(model) * (aNormal / max(scale2, vec3(1e-12))));
  if (uBend != 0) {
    // The world bends away with the square of the distance ahead of the centre, along the
    // camera's heading over the ground.
    float d = dot(world.xyz - uBendCenter, uAhead);
    d = uBend == 2 ? max(0.0, d - uBendOffset) : max(0.0, d);
    world.xyz += uBendDirection * (uBendPower * 0.001 * d * d);
  }
#ifdef TEXTURED
  vUv = aUv * uTiling + uOffset;
#endif
  // Vertex alpha says how much of the instance's colour the vertex takes.
  vec3 base = mix(aColor.rgb, aColor.rgb * iColor.rgb, aColor.a);
  vec3 toEye = normalize(uCameraPos - world.xyz);
  vec3 glint = vec3(0.0);
  if (uLit == 1) {
    // The plane and the quad are drawn from both sides: a face seen from behind is lit as
    // its front.
    if (dot(n, toEye) < -0.2) n = -n;
    // Wrapped diffuse in three soft bands: the shading of a casual game.
    float wrap = clamp((dot(n, uToLight) + 0.4) / 1.4, 0.0, 1.0);
    float t = wrap * 3.0;
    float band = (floor(t) + smoothstep(0.4, 0.6, fract(t))) / 3.0;
    vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
    // Powers by multiplying: a software renderer's pow is a logarithm and an exponential.
    float rim = 1.0 - max(dot(n, toEye), 0.0);
    rim = rim * rim * rim;
    base = base * (ambient + uSun * band);
    glint = rim * 0.22 * uSky;
    if (uGloss > 0.0) {
      float h = max(dot(n, normalize(uToLight + toEye)), 0.0);
      float h4 = h * h;
      h4 *= h4;
      float h32 = h4 * h4;
      h32 *= h32;
      h32 *= h32;
      glint += uGloss * (h32 * h4) * vec3(1.0);  // the 36th power
    }
  }
  float fog = smoothstep(uFogRange.x, uFogRange.y, length(world.xyz - uCameraPos));
  // mix(base * texel + glint, fog colour, fog), split into what multiplies the texel and what
  // is added to it.
#ifdef TEXTURED
  vColor = vec4(base * (1.0 - fog), iColor.a);
  vAdd = mix(glint, uFog, fog);
#else
  vColor = vec4(mix(base + glint, uFog, fog), iColor.a);
#endif
  gl_Position = uViewProjection * world;
}
