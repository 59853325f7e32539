#version 300 es
// Atlas texel times the block tint and a brightness from the light level,
// faded into the horizon colour with distance so the world has no hard edge.
//
// Two inputs give the same picture: one quad per block face (uv into the
// atlas, the light interpolated across the face's two triangles), or with
// TILE_ARRAY merged quads over many faces, where the texel comes from the
// tile's own layer at the fragment's place within its block and the light is
// rebuilt from the block face's four corner levels (its texel of _FaceLight)
// exactly as the two triangles a-b-c and c-d-a of an unmerged face would
// interpolate it.
precision highp float;
precision highp int;

#ifdef TILE_ARRAY
// The quad's constants packed in one flat input (as chunk.vert writes it).
in vec4 vFaceWorld;  // the face's s, t; world x, z
flat in uvec3 vQuad;
uniform highp sampler2DArray _BlockTiles;
// A face's corner levels bl, tl, tr, br in r, g, b, a; 2048 faces a row.
uniform highp sampler2D _FaceLight;
const int kFaceLightWidth = 2048;
#else
in vec2 vUv;
// One texel per atlas tile (row 0 at the top, as tiles count): red where the
// tile belongs to a block that gives light.
uniform sampler2D _EmissiveTiles;
in vec4 vColor;
in vec3 vWorld;
flat in int vDir;
#endif

uniform sampler2D _BlockTextures;
uniform float _MinLightLevel;
uniform vec4 _SkyColorHorizon;
uniform float _FogStart;
uniform float _FogEnd;
uniform vec3 uCameraPos;

out vec4 fragColor;

void main() {
#ifdef TILE_ARRAY
  vec2 onFace = vFaceWorld.xy;
  // Each layer is one tile and repeats once a block, so the unbroken face
  // coordinate reads it: it does not jump at the block edges inside a merged
  // quad, and the GPU picks the mip level from it as for the atlas's faces
  // (the two see the same texels per pixel).
  vec4 texel = texture(_BlockTiles, vec3(onFace, float(vQuad.x >> 24)));
#ifdef CUTOUT
  // See-through pixels (leaves) go before anything else is read for them.
  if (texel.a < 0.5) discard;
#endif
  // The fragment's block, kept inside the quad: a fragment on its very edge
  // must not read the light of a face beyond it.
  ivec2 quadCell = ivec2(vQuad.y & 1023u, (vQuad.y >> 10) & 1023u) - 512;
  ivec2 quadSize = ivec2((vQuad.y >> 20) & 15u, (vQuad.y >> 24) & 15u) + 1;
  ivec2 cell = clamp(ivec2(floor(onFace)), quadCell, quadCell + quadSize - 1);
  vec2 st = clamp(onFace - vec2(cell), 0.0, 1.0);
  ivec2 inQuad = cell - quadCell;
  int face = int(vQuad.x & 0x7FFFFFu) + inQuad.y * quadSize.x + inQuad.x;
  vec4 corners = floor(texelFetch(_FaceLight, ivec2(face % kFaceLightWidth, face / kFaceLightWidth), 0) * 255.0 + 0.5);
  float la = corners.r, lb = corners.g, lc = corners.b, ld = corners.a;
  float light = st.y >= st.x ? la + st.x * (lc - lb) + st.y * (lb - la) : la + st.x * (ld - la) + st.y * (lc - ld);
  bool emissive = (vQuad.x & 0x800000u) != 0u;
  vec3 tint = vec3(uvec3(vQuad.z, vQuad.z >> 8, vQuad.z >> 16) & 255u) / 255.0;
  int dir = int(vQuad.y >> 28);
  vec2 worldXZ = vFaceWorld.zw;
#else
  vec4 texel = texture(_BlockTextures, vUv);
#ifdef CUTOUT
  // See-through atlas pixels (leaves) show what lies behind them. Only tiles
  // that have such pixels come here: discard turns early depth tests off.
  if (texel.a < 0.5) discard;
#endif
  float light = clamp(vColor.a * 255.0, 0.0, 15.0);
  ivec2 cell = clamp(ivec2(floor(vec2(vUv.x * 8.0, (1.0 - vUv.y) * 8.0))), ivec2(0), ivec2(7));
  bool emissive = texelFetch(_EmissiveTiles, ivec2(cell.x, 7 - cell.y), 0).r > 0.5;
  vec3 tint = vColor.rgb;
  int dir = vDir;
  vec2 worldXZ = vWorld.xz;
#endif
  // The curve flattens towards the dark: levels 13-15 (sunlit faces and their
  // shaded corners) keep the brightness they always had, while the low levels
  // of tunnels and caves, where corners average in solid walls, stay apart
  // from the dark floor, so the glow of a light and its fall-off show.
  // Snapped to 1/64 of a level: the two drawing forms interpolate the same
  // light with different rounding, and the snap makes them agree.
  light = floor(light * 64.0 + 0.5) / 64.0;
  float level = light / 15.0;
  float brightness = mix(_MinLightLevel, 1.0, pow(level, 0.6 + 0.8 * level));
  // A little shade per face direction so that edges read without shadows.
  const float shade[6] = float[6](0.8, 0.8, 1.0, 0.55, 0.9, 0.9);
  vec3 color = texel.rgb * tint * brightness * shade[dir];
  // A block that gives light shows its own tile at full strength and a little
  // more, whatever light reaches its faces.
  if (emissive) color = min(texel.rgb * tint * 1.15, vec3(1.0));
  float dist = length(worldXZ - uCameraPos.xz);
  float fog = smoothstep(_FogStart, max(_FogEnd, _FogStart + 0.001), dist);
  fragColor = vec4(mix(color, _SkyColorHorizon.rgb, fog), 1.0);
}
