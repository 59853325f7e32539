#version 300 es
// Merged chunk faces (the "chunk" material) of a region of 4 x 4 chunks: a
// quad is four copies of its 12-byte record in a row, one a corner
// (gl_VertexID & 3: bottom-left, top-left, top-right, bottom-right).
// aPacked: x 0-6, z 7-13, y 14-22 of the quad's bottom-left corner, face
// direction 23-25, atlas tile 26-31 (row * 8 + column). aLight: the index of
// the quad's first face light texel (bits 0-22), bit 23 on blocks that give
// light, the quad's width in blocks - 1 in bits 28-31. aTint: the block
// tint, and the quad's height in blocks - 1 in alpha.
precision highp float;
precision highp int;

layout(location = 0) in uint aPacked;
layout(location = 1) in uint aLight;
layout(location = 2) in vec4 aTint;

uniform mat4 uModel;
uniform mat4 uViewProj;

// Few, full outputs: a software rasteriser keeps a four-wide slot per output
// for every triangle of a frame.
out vec4 vFaceWorld;       // the face's s, t (one unit a block, the way the tile lies); world x, z
out vec3 vTint;
flat out ivec4 vQuad;      // the quad's bottom-left block on the face (s, t), its width and height
flat out ivec4 vQuadInfo;  // its first face light texel, tile, 1 if the block gives light, direction

// The tile's s and t axes on the faces of each direction.
const vec3 kS[6] = vec3[6](vec3(0, 0, 1), vec3(0, 0, -1), vec3(1, 0, 0), vec3(1, 0, 0), vec3(-1, 0, 0), vec3(1, 0, 0));
const vec3 kT[6] = vec3[6](vec3(0, 1, 0), vec3(0, 1, 0), vec3(0, 0, 1), vec3(0, 0, -1), vec3(0, 1, 0), vec3(0, 1, 0));
// The corners bottom-left, top-left, top-right, bottom-right as (s, t) in
// units of the quad's width and height.
const vec2 kCorner[4] = vec2[4](vec2(0, 0), vec2(0, 1), vec2(1, 1), vec2(1, 0));

void main() {
  vec3 origin = vec3(float(aPacked & 127u), float((aPacked >> 14) & 511u), float((aPacked >> 7) & 127u));
  int dir = int((aPacked >> 23) & 7u);
  ivec2 size = ivec2(int(aLight >> 28) + 1, int(aTint.a * 255.0 + 0.5) + 1);
  vec2 corner = kCorner[gl_VertexID & 3] * vec2(size);
  vec3 local = origin + kS[dir] * corner.x + kT[dir] * corner.y;
  // The fragment finds its block on the face with floor() and the tile texel
  // with the rest.
  vec2 o = vec2(dot(kS[dir], origin), dot(kT[dir], origin));
  vQuad = ivec4(ivec2(round(o)), size);
  vQuadInfo = ivec4(int(aLight & 0x7FFFFFu), int(aPacked >> 26), int((aLight >> 23) & 1u), dir);
  vTint = aTint.rgb;
  vec4 world = uModel * vec4(local, 1.0);
  vFaceWorld = vec4(o + corner, world.xz);
  gl_Position = uViewProj * world;
}
