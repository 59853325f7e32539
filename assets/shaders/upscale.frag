#version 300 es
// The world's smaller picture stretched over the window (linear filtering).
precision mediump float;

in vec2 vUv;
uniform sampler2D uPicture;

out vec4 fragColor;

void main() { fragColor = vec4(texture(uPicture, vUv).rgb, 1.0); }
