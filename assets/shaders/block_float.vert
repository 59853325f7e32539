#version 300 es
// The block material for meshes that do not fit the packed layout (positions
// or tile corners off the grid): full floats, same outputs as block.vert.
precision highp float;

layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec3 aNormal;

uniform mat4 uModel;
uniform mat4 uViewProj;

out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
flat out int vDir;

void main() {
  vUv = vec2(aUv.x / 8.0, 1.0 - aUv.y / 8.0);
  vColor = aColor;
  vec3 n = aNormal;
  vec3 a = abs(n);
  // Same direction numbering as the packed layout: +x -x +y -y +z -z.
  if (a.x >= a.y && a.x >= a.z) vDir = n.x >= 0.0 ? 0 : 1;
  else if (a.y >= a.z) vDir = n.y >= 0.0 ? 2 : 3;
  else vDir = n.z >= 0.0 ? 4 : 5;
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  gl_Position = uViewProj * world;
}
