#version 300 es
// Chunk faces in the packed 8-byte layout: one word of position, face
// direction and tile corner, then the colour (rgb tint, alpha light 0-15).
// Bits of aPacked: x 0-4, z 5-9, y 10-18, direction 19-21, u 22-25, v 26-29.
precision highp float;
precision highp int;

layout(location = 0) in uint aPacked;
layout(location = 1) in vec4 aColor;

uniform mat4 uModel;
uniform mat4 uViewProj;

out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
flat out int vDir;

void main() {
  vec3 local = vec3(float(aPacked & 31u), float((aPacked >> 10) & 511u), float((aPacked >> 5) & 31u));
  vec2 tile = vec2(float((aPacked >> 22) & 15u), float((aPacked >> 26) & 15u));
  vDir = int((aPacked >> 19) & 7u);
  // Tile units to atlas coordinates: 8 x 8 tiles, row 0 at the top.
  vUv = vec2(tile.x / 8.0, 1.0 - tile.y / 8.0);
  vColor = aColor;
  vec4 world = uModel * vec4(local, 1.0);
  vWorld = world.xyz;
  gl_Position = uViewProj * world;
}
