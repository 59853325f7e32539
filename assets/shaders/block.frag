#version 300 es
// Atlas texel times the block tint and a brightness from the light level,
// faded into the horizon colour with distance so the world has no hard edge.
precision highp float;
precision highp int;

in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
flat in int vDir;

uniform sampler2D _BlockTextures;
uniform float _MinLightLevel;
uniform vec4 _SkyColorHorizon;
uniform float _FogStart;
uniform float _FogEnd;
uniform vec3 uCameraPos;

out vec4 fragColor;

void main() {
  vec4 texel = texture(_BlockTextures, vUv);
#ifdef CUTOUT
  // See-through atlas pixels (leaves) show what lies behind them. Only tiles
  // that have such pixels come here: discard turns early depth tests off.
  if (texel.a < 0.5) discard;
#endif
  float light = clamp(vColor.a * 255.0, 0.0, 15.0);
  // Brightness rises a little faster than linearly with the light level, so
  // shaded corners stay readable while caves fall to the configured floor.
  float brightness = mix(_MinLightLevel, 1.0, pow(light / 15.0, 1.4));
  // A little shade per face direction so that edges read without shadows.
  const float shade[6] = float[6](0.8, 0.8, 1.0, 0.55, 0.9, 0.9);
  vec3 color = texel.rgb * vColor.rgb * brightness * shade[vDir];
  float dist = length(vWorld.xz - uCameraPos.xz);
  float fog = smoothstep(_FogStart, max(_FogEnd, _FogStart + 0.001), dist);
  fragColor = vec4(mix(color, _SkyColorHorizon.rgb, fog), 1.0);
}
