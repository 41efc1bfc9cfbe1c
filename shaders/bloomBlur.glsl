#version 450 core
// Bloom's blur over the half-size glow target, vertically then horizontally: a Gaussian whose
// reach is "gBloomRadius" pixels of the full-size image (the weight is about 4% there). It reads
// every texel within reach and decodes each (include/bloomGlow.inc), so a thin bright line
// neither falls between taps nor ripples, and its glow stays smooth and steady as it moves.

layout(std140, binding = 0) uniform BloomBlurConstants {
  float gBloomRadius;
};

//@entry VS vs
//@include include/cornerTriangleVS.inc

//@entry PSVertical ps
//@include include/bloomBlur.inc
void main() { outColor = BlurAlong(ivec2(0, 1)); }

//@entry PSHorizontal ps
//@include include/bloomBlur.inc
void main() { outColor = BlurAlong(ivec2(1, 0)); }
