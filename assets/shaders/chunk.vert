#version 300 es
// Merged chunk faces (the "chunk" material): 12-byte vertices of a region of
// 4 x 4 chunks. aPacked: x 0-6, z 7-13, y 14-22, face direction 23-25, atlas
// tile 26-31 (row * 8 + column). aLight: the corner light levels bl, tl, tr,
// br of each block face (4 bits each), bit 16 on blocks that give light.
// aTint: the block tint.
precision highp float;
precision highp int;

layout(location = 0) in uint aPacked;
layout(location = 1) in uint aLight;
layout(location = 2) in vec4 aTint;

uniform mat4 uModel;
uniform mat4 uViewProj;

out vec2 vFace;
flat out vec4 vCorners;
flat out float vTile;
flat out float vGlow;
out vec4 vColor;
out vec3 vWorld;
flat out int vDir;

void main() {
  vec3 local = vec3(float(aPacked & 127u), float((aPacked >> 14) & 511u), float((aPacked >> 7) & 127u));
  int dir = int((aPacked >> 23) & 7u);
  vTile = float(aPacked >> 26);
  vGlow = float((aLight >> 16) & 1u);
  vCorners = vec4(float(aLight & 15u), float((aLight >> 4) & 15u), float((aLight >> 8) & 15u),
                  float((aLight >> 12) & 15u));
  // Coordinates on the face, one unit per block, running the way the tile
  // lies on it (s from its bottom-left corner to the bottom-right, t up to the
  // top-left), so the fragment finds its block's tile texel with fract().
  vec2 st;
  if (dir == 0) st = vec2(local.z, local.y);
  else if (dir == 1) st = vec2(-local.z, local.y);
  else if (dir == 2) st = vec2(local.x, local.z);
  else if (dir == 3) st = vec2(local.x, -local.z);
  else if (dir == 4) st = vec2(-local.x, local.y);
  else st = vec2(local.x, local.y);
  vFace = st;
  vDir = dir;
  vColor = vec4(aTint.rgb, 1.0);
  vec4 world = uModel * vec4(local, 1.0);
  vWorld = world.xyz;
  gl_Position = uViewProj * world;
}
