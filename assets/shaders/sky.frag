#version 300 es
// Sky gradient: bottom colour below, horizon colour at eye level, top colour
// from about 20 degrees up, so a camera looking at the horizon sees all three.
precision highp float;

in vec3 vDir;

uniform vec4 _SkyColorTop;
uniform vec4 _SkyColorHorizon;
uniform vec4 _SkyColorBottom;

out vec4 fragColor;

void main() {
  float h = normalize(vDir).y;
  vec3 color = h >= 0.0 ? mix(_SkyColorHorizon.rgb, _SkyColorTop.rgb, smoothstep(0.0, 0.35, h))
                        : mix(_SkyColorHorizon.rgb, _SkyColorBottom.rgb, smoothstep(0.0, 0.2, -h));
  fragColor = vec4(color, 1.0);
}
