#version 450 core
// Ambient occlusion from the G-buffer's normal target (xyz view-space unit normal, w view-space
// depth; 0 where nothing was drawn). Each pixel tests 14 points around it within "gOcclusionRadius",
// on the side its normal faces, turned by a 4x4 noise texel so that neighbouring pixels test
// different directions (the blur that follows averages the 4x4 pattern away). A point counts as
// occluded when the surface seen through it lies more than "gSurfaceEpsilon" in front of it (the
// point is inside or behind geometry) and rises above the plane of the pixel's own surface, as
// long as that surface is near the pixel in depth: open ground stays open at every distance and
// angle, however its depth is stored. The result, in red, is how much of the pixel's surroundings
// are open, 1 where nothing occludes; green and blue hold the pixel's depth for the blur
// (include/ssaoDepth.inc).

layout(std140, binding = 0) uniform SsaoConstants {
  vec4 gFrustumCorner;  // the far plane's upper-right corner in view space
  vec4 gOffsets[14];    // sample offsets, lengths 0.24 to 1 of the radius
  mat4 gProj;           // view space to clip space
  vec2 gScreenSize;     // the viewport in pixels
  float gOcclusionFadeEnd;
  float gOcclusionFadeStart;
  float gOcclusionRadius;
  float gSurfaceEpsilon;
  float gOcclusionPower;
  vec2 gRegionScale;  // the viewport as a fraction of the normal target
  vec2 gRegionOffset;
};

//@entry VS vs
//@include include/regionTriangleVS.inc

//@entry PS ps
layout(binding = 0) uniform sampler2D gNormals;
layout(binding = 1) uniform sampler2D gNoise;
layout(location = 0) in vec2 vUv;
layout(location = 0) out vec4 outColor;

//@include include/finite.inc
//@include include/ssaoDepth.inc

// The view ray through the point with normalised device coordinates `ndc`: the point at depth z
// is origin + z * direction (the origin is the eye for a perspective projection).
void RayThrough(vec2 ndc, out vec3 origin, out vec3 direction) {
  if (abs(gProj[0][0]) < 1e-12 || abs(gProj[1][1]) < 1e-12) {
    origin = vec3(0.0);
    direction = vec3(ndc * gFrustumCorner.xy / max(gFrustumCorner.z, 1e-6), 1.0);
    return;
  }
  origin = vec3((ndc.x * gProj[3][3] - gProj[0][3]) / gProj[0][0], (ndc.y * gProj[3][3] - gProj[1][3]) / gProj[1][1], 0.0);
  direction = vec3((ndc.x * gProj[3][2] - gProj[0][2]) / gProj[0][0], (ndc.y * gProj[3][2] - gProj[1][2]) / gProj[1][1], 1.0);
}

// The plane through p with normal n as the screen sees it: the ray through `ndc` meets it at
// depth dot(h, plane[0]) / dot(h, plane[1]) with h = (ndc, 1). Both are affine in ndc, as the rays
// are, so three rays give them.
mat2x3 ScreenPlane(vec3 p, vec3 n) {
  vec3 origin, direction;
  vec2 toPlane[3];
  for (int i = 0; i < 3; ++i) {
    RayThrough(vec2(i == 1 ? 1.0 : 0.0, i == 2 ? 1.0 : 0.0), origin, direction);
    toPlane[i] = vec2(dot(n, p - origin), dot(n, direction));
  }
  vec2 x = toPlane[1] - toPlane[0];
  vec2 y = toPlane[2] - toPlane[0];
  return mat2x3(vec3(x.x, y.x, toPlane[0].x), vec3(x.y, y.y, toPlane[0].y));
}

// The map from a texel's coordinates t (its centre at t + 0.5) on the screen-sized normal target to
// normalised device coordinates over the viewport: ndc = t * scale + offset.
void TexelToNdc(vec2 texelSize, out vec2 scale, out vec2 offset) {
  scale = vec2(2.0, -2.0) * texelSize / gRegionScale;
  offset = vec2(-1.0, 1.0) + vec2(-2.0, 2.0) * gRegionOffset / gRegionScale;
}

// How much an occluder `distZ` away from the pixel in depth occludes it: fully up to the fade
// start, less and less up to the fade end, nothing beyond (`fadeScale` is 1 / (end - start)).
float OcclusionOfDistance(float distZ, float fadeStart, float fadeEnd, float fadeScale) {
  return distZ <= fadeStart ? 1.0 : clamp((fadeEnd - distZ) * fadeScale, 0.0, 1.0);
}

void main() {
  outColor = vec4(1.0, 0.0, 0.0, 1.0);
  vec2 corner = (vUv - gRegionOffset) / gRegionScale;
  ivec2 size = textureSize(gNormals, 0);
  vec2 texelSize = 1.0 / vec2(size);
  vec4 normalDepth = texelFetch(gNormals, clamp(ivec2(floor(vUv * vec2(size))), ivec2(0), size - 1), 0);
  float depth = normalDepth.w;
  float normalLength = length(normalDepth.xyz);
  if (!(depth > 0.0) || isinf(depth) || !(normalLength > 1e-4) || isinf(normalLength)) return;
  vec3 normal = normalDepth.xyz / normalLength;
  outColor = vec4(1.0, EncodeDepth(depth), 1.0);
  vec3 origin, direction;
  RayThrough(vec2(corner.x * 2.0 - 1.0, 1.0 - corner.y * 2.0), origin, direction);
  vec3 p = origin + depth * direction;

  float radius = abs(Finite(gOcclusionRadius, 0.0));
  float epsilon = Finite(gSurfaceEpsilon, 0.0);
  float fadeStart = Finite(gOcclusionFadeStart, 0.0);
  float fadeEnd = Finite(gOcclusionFadeEnd, 0.0);
  float power = clamp(Finite(gOcclusionPower, 1.0), 0.0, 64.0);
  // Depths are stored as half floats: two of them may differ by about 1/1000 of their value
  // where they lie on one plane.
  const float planeTolerance = 2.0e-3;
  if (!(radius > 0.0) || radius > 1e6) return;
  float fadeScale = 1.0 / max(fadeEnd - fadeStart, 1e-6);
  // The pixel's plane over texel coordinates: with h = (t + 0.5, 1) it lies at depth
  // dot(h, plane[0]) / dot(h, plane[1]) through texel t.
  vec2 ndcScale, ndcOffset;
  TexelToNdc(texelSize, ndcScale, ndcOffset);
  mat2x3 plane = ScreenPlane(p, normal);
  for (int k = 0; k < 2; ++k) {
    plane[k] = vec3(plane[k].xy * ndcScale, dot(plane[k], vec3(ndcOffset, 1.0)));
  }
  // And back: a point's normalised device coordinates to texel coordinates.
  vec2 texelScale = 1.0 / ndcScale;
  vec2 texelOffset = -ndcOffset / ndcScale;

  vec3 turn = texelFetch(gNoise, ivec2(gl_FragCoord.xy) & 3, 0).xyz * 2.0 - 1.0;
  turn = length(turn) > 1e-3 ? normalize(turn) : vec3(0.0, 0.0, 1.0);

  float occlusion = 0.0;
  for (int i = 0; i < 14; ++i) {
    vec3 offset = reflect(gOffsets[i].xyz, turn);
    offset *= dot(offset, normal) < 0.0 ? -1.0 : 1.0;  // the side the surface faces
    vec3 q = p + radius * offset;
    vec4 clip = vec4(q, 1.0) * gProj;
    if (!(clip.w > 1e-6)) continue;  // behind the eye
    vec2 ndc = clip.xy / clip.w;
    if (any(greaterThan(abs(ndc), vec2(1.0)))) continue;  // off the viewport
    ivec2 texel = clamp(ivec2(floor(ndc * texelScale + texelOffset)), ivec2(0), size - 1);
    float surfaceZ = texelFetch(gNormals, texel, 0).w;
    if (!(surfaceZ > 0.0) || isinf(surfaceZ)) continue;
    // The tested point lies behind the surface seen through it: that surface may occlude.
    if (q.z - surfaceZ <= epsilon) continue;
    // It does only if it rises above the pixel's own plane: the pixel's plane seen there (at that
    // texel's centre, where its depth was stored) is open ground, however steeply the depth runs
    // across pixels and however coarsely the target stores it. Where the ray through the texel
    // runs along the plane or meets it behind the eye, everything seen lies above the plane.
    vec3 h = vec3(vec2(texel) + 0.5, 1.0);
    float toPlane = dot(h, plane[0]);
    float along = dot(h, plane[1]);
    bool meetsPlane = toPlane * along > 0.0;
    if (meetsPlane && surfaceZ * (1.0 + planeTolerance) * abs(along) >= abs(toPlane)) continue;
    // Only surfaces within reach of the radius occlude (fully up to one radius away in depth,
    // none beyond two): the floor behind an object's silhouette stays open, so no dark halo
    // surrounds objects in front of distant surfaces.
    float distZ = abs(p.z - surfaceZ);
    float reach = 1.0 - smoothstep(radius, 2.0 * radius, distZ);
    occlusion += reach * OcclusionOfDistance(distZ, fadeStart, fadeEnd, fadeScale);
  }
  float open = clamp(1.0 - occlusion / 14.0, 0.0, 1.0);
  // pow(0, 0) is undefined: any power of a fully open pixel, and the power 0 of any, is 1.
  float lit = (open >= 1.0 || power <= 0.0) ? 1.0 : (open > 0.0 ? pow(open, power) : 0.0);
  outColor = vec4(lit, EncodeDepth(depth), 1.0);
}
