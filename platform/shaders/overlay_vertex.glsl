// The overlay in screen pixels: text, pictures and panels blended over the world.
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aBox;
layout(location = 4) in vec2 aStep;
layout(location = 5) in vec4 aEdge;
layout(location = 6) in float aWidth;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
flat out vec4 vBox;
flat out vec2 vStep;
flat out vec4 vEdge;
flat out float vWidth;
void main() {
  vUv = aUv;
  vColor = aColor;
  vBox = aBox;
  vStep = aStep;
  vEdge = aEdge;
  vWidth = aWidth;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
