// A billboard's pixels: its colour times its sprite.
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 outColor;
void main() {
  outColor = vColor * texture(uTexture, vUv);
}
