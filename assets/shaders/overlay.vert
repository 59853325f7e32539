#version 300 es
// Screen-space rectangles in pixels, origin at the bottom left.
precision highp float;

layout(location = 0) in vec2 aPosition;

uniform vec2 uScreenSize;

void main() { gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0); }
