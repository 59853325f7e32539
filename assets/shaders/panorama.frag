#version 300 es
// One cube face's share of the equirectangular picture: each output pixel is
// a direction (longitude across, latitude up); the pixels whose direction lies
// inside this face's 90-degree view copy the face's texel there.
precision highp float;

uniform sampler2D uFace;
uniform mat3 uWorldToFace;  // inverse of the face camera's rotation
uniform vec2 uOutSize;

out vec4 fragColor;

void main() {
  const float PI = 3.14159265358979;
  vec2 uv = gl_FragCoord.xy / uOutSize;
  float lon = (uv.x - 0.5) * 2.0 * PI;
  float lat = (uv.y - 0.5) * PI;
  vec3 dir = vec3(cos(lat) * sin(lon), sin(lat), cos(lat) * cos(lon));
  vec3 p = uWorldToFace * dir;
  if (p.z <= 0.0 || abs(p.x) > p.z || abs(p.y) > p.z) discard;
  vec2 st = p.xy / p.z * 0.5 + 0.5;
  fragColor = texture(uFace, st);
}
