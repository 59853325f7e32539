#version 300 es
// A flat colour, or a texture's texels times that colour.
precision mediump float;

in vec2 vUv;

uniform sampler2D uTexture;
uniform float uTextured;
uniform vec4 uColor;

out vec4 fragColor;

void main() {
  vec4 texel = uTextured > 0.5 ? texture(uTexture, vUv) : vec4(1.0);
  fragColor = texel * uColor;
}
