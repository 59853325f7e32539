#version 300 es
precision mediump float;

uniform vec4 uColor;
out vec4 fragColor;

void main() { fragColor = uColor; }
