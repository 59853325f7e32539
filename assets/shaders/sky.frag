#version 300 es
// Sky gradient: horizon colour at eye level, top colour from about 20 degrees
// up; below eye level the horizon colour holds for a wide band (the fogged
// edge of the world fades into it) before turning to the bottom colour
// towards straight down.
precision highp float;

in vec3 vDir;

uniform vec4 _SkyColorTop;
uniform vec4 _SkyColorHorizon;
uniform vec4 _SkyColorBottom;

out vec4 fragColor;

void main() {
  float h = normalize(vDir).y;
  vec3 color = h >= 0.0 ? mix(_SkyColorHorizon.rgb, _SkyColorTop.rgb, smoothstep(0.0, 0.35, h))
                        : mix(_SkyColorHorizon.rgb, _SkyColorBottom.rgb, smoothstep(0.5, 1.0, -h));
  fragColor = vec4(color, 1.0);
}
