#version 300 es
// Merged chunk faces (the "chunk" material) of a region of 4 x 4 chunks: a
// quad is one 12-byte record, texel gl_VertexID >> 2 of _QuadRecords, and
// four vertices with no attributes, one a corner (gl_VertexID & 3:
// bottom-left, top-left, top-right, bottom-right).
// The record's x: x 0-6, z 7-13, y 14-22 of the quad's bottom-left corner,
// face direction 23-25, atlas tile 26-31 (row * 8 + column). y: the index of
// the quad's first face light texel (bits 0-22), bit 23 on blocks that give
// light, the quad's width in blocks - 1 in bits 28-31. z: the block tint's r,
// g, b bytes, and the quad's height in blocks - 1 in the top byte.
precision highp float;
precision highp int;

uniform highp usampler2D _QuadRecords;  // 2048 records a row
uniform mat4 uModel;
uniform mat4 uViewProj;

// Two outputs: a rasteriser keeps a four-wide slot per output for every
// triangle of a frame (a phone's tiler in its binning memory, a software one
// in its scene), so what is constant over the quad travels packed in one.
out vec4 vFaceWorld;  // the face's s, t (one unit a block, the way the tile lies); world x, z
// x: the quad's first face light texel (bits 0-22), 1 if the block gives
// light (23), tile (24-29); y: the quad's bottom-left block on the face, s + 512
// (0-9) and t + 512 (10-19), its width - 1 (20-23) and height - 1 (24-27), the
// direction (28-30); z: the tint's r, g, b bytes.
flat out uvec3 vQuad;

// The tile's s and t axes on the faces of each direction.
const vec3 kS[6] = vec3[6](vec3(0, 0, 1), vec3(0, 0, -1), vec3(1, 0, 0), vec3(1, 0, 0), vec3(-1, 0, 0), vec3(1, 0, 0));
const vec3 kT[6] = vec3[6](vec3(0, 1, 0), vec3(0, 1, 0), vec3(0, 0, 1), vec3(0, 0, -1), vec3(0, 1, 0), vec3(0, 1, 0));
// The corners bottom-left, top-left, top-right, bottom-right as (s, t) in
// units of the quad's width and height.
const vec2 kCorner[4] = vec2[4](vec2(0, 0), vec2(0, 1), vec2(1, 1), vec2(1, 0));

void main() {
  int q = gl_VertexID >> 2;
  uvec3 record = texelFetch(_QuadRecords, ivec2(q % 2048, q / 2048), 0).xyz;
  uint place = record.x, light = record.y;
  vec3 origin = vec3(float(place & 127u), float((place >> 14) & 511u), float((place >> 7) & 127u));
  int dir = int((place >> 23) & 7u);
  ivec2 size = ivec2(int(light >> 28) + 1, int(record.z >> 24) + 1);
  vec2 corner = kCorner[gl_VertexID & 3] * vec2(size);
  vec3 local = origin + kS[dir] * corner.x + kT[dir] * corner.y;
  // The fragment finds its block on the face with floor() and the tile texel
  // with the rest.
  vec2 o = vec2(dot(kS[dir], origin), dot(kT[dir], origin));
  uvec2 st0 = uvec2(ivec2(round(o)) + 512);
  vQuad = uvec3(light & 0xFFFFFFu | (place >> 26) << 24,
                st0.x | st0.y << 10 | uint(size.x - 1) << 20 | uint(size.y - 1) << 24 | uint(dir) << 28,
                record.z & 0xFFFFFFu);
  vec4 world = uModel * vec4(local, 1.0);
  vFaceWorld = vec4(o + corner, world.xz);
  gl_Position = uViewProj * world;
}
