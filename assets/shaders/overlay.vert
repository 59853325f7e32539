#version 300 es
// Screen-space rectangles in pixels, origin at the bottom left.
precision highp float;

layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;

uniform vec2 uScreenSize;

out vec2 vUv;

void main() {
  vUv = aUv;
  gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
