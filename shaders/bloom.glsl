#version 450 core
// Bloom, first and last step. "PSExtract" keeps the light above the threshold into the half-size
// glow target: each of its texels averages the glow of the 2x2 source pixels it covers, each pixel
// thresholded (and capped at full glow) on its own, so the glow of a light that moves by a pixel
// keeps its total, and a light smaller than a texel glows in proportion to its size. A pixel's
// glow has its light's hue: the threshold applies to its brightest channel, which maps the
// threshold to none and 1 to full glow, and the colour is scaled as a whole. "PSBloom" adds the
// blurred glow to the image, each with its own intensity and saturation. Non-finite constants
// count as 0 (saturations as 1), and non-finite light as none, so nothing NaN leaves these passes.

layout(std140, binding = 0) uniform BloomConstants {
  float gExtractThreshold;
  vec2 gExtractRegionScale;  // the viewport as a fraction of the source image
  vec2 gExtractRegionOffset;
  float gBloomIntensity;
  float gBloomSaturation;
  float gBaseIntensity;
  float gBaseSaturation;
  vec2 gBloomRegionScale;
  vec2 gBloomRegionOffset;
};

//@entry VS vs
//@include include/cornerTriangleVS.inc

//@entry PSExtract ps
layout(binding = 0) uniform sampler2D gSource;
layout(location = 0) in vec2 vCorner;
layout(location = 0) out vec4 outColor;
//@include include/finite.inc
//@include include/bloomGlow.inc

vec3 GlowOf(vec3 light, float threshold) {
  light = max(FiniteColor(light), 0.0);
  float brightest = max(max(light.r, light.g), light.b);
  float amount = clamp((brightest - threshold) / max(1.0 - threshold, 0.01), 0.0, 1.0);
  return brightest > 0.0 ? light * (amount / brightest) : vec3(0.0);
}

void main() {
  float threshold = Finite(gExtractThreshold, 0.0);
  // The source pixels at the centres of the four quarters of the source region this texel
  // covers: on a source twice the target's size, exactly its 2x2 pixels.
  ivec2 size = textureSize(gSource, 0);
  vec2 centre = (vCorner * gExtractRegionScale + gExtractRegionOffset) * vec2(size);
  vec2 texel = vec2(abs(dFdx(vCorner.x)), abs(dFdy(vCorner.y)));  // one texel of the glow target
  vec2 quarter = 0.25 * gExtractRegionScale * texel * vec2(size);
  vec3 glow = vec3(0.0);
  for (int i = 0; i < 4; ++i) {
    vec2 side = vec2(i & 1, i >> 1) * 2.0 - 1.0;
    ivec2 pixel = clamp(ivec2(floor(centre + side * quarter)), ivec2(0), size - 1);
    glow += GlowOf(texelFetch(gSource, pixel, 0).rgb, threshold);
  }
  outColor = EncodeGlow(glow * 0.25);
}

//@entry PSBloom ps
layout(binding = 0) uniform sampler2D gSource;
layout(binding = 1) uniform sampler2D gGlow;
layout(location = 0) in vec2 vCorner;
layout(location = 0) out vec4 outColor;
//@include include/finite.inc
//@include include/bloomGlow.inc

vec3 Saturate(vec3 c, float saturation) {
  float grey = dot(c, vec3(0.3, 0.59, 0.11));
  return mix(vec3(grey), c, saturation);
}

void main() {
  vec4 base = textureLod(gSource, vCorner * gBloomRegionScale + gBloomRegionOffset, 0.0);
  vec3 glow = DecodeGlow(textureLod(gGlow, vCorner, 0.0).rgb);
  vec3 image = Saturate(FiniteColor(base.rgb), Finite(gBaseSaturation, 1.0)) * Finite(gBaseIntensity, 0.0);
  vec3 added = Saturate(glow, Finite(gBloomSaturation, 1.0)) * Finite(gBloomIntensity, 0.0);
  outColor = vec4(FiniteColor(image + max(added, 0.0)), Finite(base.a, 0.0));
}
