#version 300 es
// Merged chunk faces (the "chunk" material): 12-byte vertices of a region of
// 4 x 4 chunks. aPacked: x 0-6, z 7-13, y 14-22, face direction 23-25, atlas
// tile 26-31 (row * 8 + column). aLight: the index of the quad's first face
// light texel (bits 0-22), bit 23 on blocks that give light, the quad's width
// in blocks - 1 in bits 28-31. aTint: the block tint, and the quad's height in
// blocks - 1 in alpha. The four vertices of a quad are its bottom-left,
// top-left, top-right and bottom-right corners in the tile's orientation.
precision highp float;
precision highp int;

layout(location = 0) in uint aPacked;
layout(location = 1) in uint aLight;
layout(location = 2) in vec4 aTint;

uniform mat4 uModel;
uniform mat4 uViewProj;

out vec2 vFace;
flat out ivec2 vOrigin;  // the quad's bottom-left block on the face
flat out ivec2 vSize;    // its width and height in blocks
flat out int vTexel;     // the face light texel of its bottom-left block
flat out float vTile;
flat out float vGlow;
out vec4 vColor;
out vec3 vWorld;
flat out int vDir;

void main() {
  vec3 local = vec3(float(aPacked & 127u), float((aPacked >> 14) & 511u), float((aPacked >> 7) & 127u));
  int dir = int((aPacked >> 23) & 7u);
  vTile = float(aPacked >> 26);
  vGlow = float((aLight >> 23) & 1u);
  vTexel = int(aLight & 0x7FFFFFu);
  vSize = ivec2(int(aLight >> 28) + 1, int(aTint.a * 255.0 + 0.5) + 1);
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
  // Which corner this vertex is (quads are four vertices in a row) gives the
  // bottom-left block, whichever vertex the flat values come from.
  int corner = gl_VertexID & 3;
  ivec2 high = ivec2(corner >= 2 ? 1 : 0, corner == 1 || corner == 2 ? 1 : 0);
  vOrigin = ivec2(round(st)) - high * vSize;
  vDir = dir;
  vColor = vec4(aTint.rgb, 1.0);
  vec4 world = uModel * vec4(local, 1.0);
  vWorld = world.xyz;
  gl_Position = uViewProj * world;
}
