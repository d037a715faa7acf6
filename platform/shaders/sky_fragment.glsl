// The sky's pixels: the gradient of its corners.
in vec4 vColor;
out vec4 outColor;
void main() {
  outColor = vColor;
}
