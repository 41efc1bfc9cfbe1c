/*
 * Implements the post-effects object: the constructor loads the FXAA, tone-mapping and grain
 * passes and sets up SSAO and bloom, the destructor frees them, and each effect binds its source,
 * writes its constants and draws a full-screen pass into the destination's viewport. One instance
 * lives in postEffects, replaced by CreatePostEffects and freed by DestroyPostEffects. Without an
 * adapter only the SSAO samples and camera values are set up, and the SSAO and bloom draws return
 * at once.
 */
#include "image/PostEffects.h"

#include <cmath>

#include "image/FullScreenPass.h"
#include "render/Adapter.h"
#include "render/DrawContext.h"
#include "render/FormatCode.h"
#include "render/GpuResource.h"
#include "render/RenderState.h"
#include "render/ResourceDesc.h"
#include "resources/ResourceLoader.h"
#include "render/RenderStateDesc.h"
#include "render/Sampler.h"
#include "render/ShaderPass.h"

namespace orvane {

// The instance CreatePostEffects makes; null before then and after DestroyPostEffects.
PostEffects* postEffects = nullptr;

namespace {

// Border on U and V, so that displaced lines show black beyond the image; wrap on W.
SamplerDesc GrainSamplerDesc() {
  SamplerDesc desc = StandardSamplerDesc();
  // Linear filtering, border addressing on U and V, wrap on W.
  desc.mode = SamplerMode(kFilterMinMagLinear, kAddressBorder, kAddressBorder, kAddressWrap);
  return desc;
}

// Takes the member by reference so it is left null and a later call frees nothing twice.
void DestroyPass(ShaderPass*& pass) {
  if (pass) DestroyShaderPass(pass);
  pass = nullptr;
}

// The edge pass writes every pixel of the viewport as it is, and its depth: 0 on an edge, 1
// elsewhere.
RenderStateDesc FxaaEdgeStateDesc() {
  RenderStateDesc desc = DefaultRenderStateDesc();
  // Always passing, so every pixel writes its depth whatever the mask held from an earlier frame.
  desc.depthComparison = kCompareAlways;
  return desc;
}

// The full search draws at depth 0 and passes only where the edge pass left 0; the mask is kept.
RenderStateDesc FxaaSearchStateDesc() {
  RenderStateDesc desc = DefaultRenderStateDesc();
  // Depth writes off so the search leaves the edge mask as the edge pass wrote it.
  desc.flags &= ~kStateDepthWrite;
  // The search's depth 0 passes where the mask holds 0 (an edge, 0 >= 0) and fails where it holds
  // 1.
  desc.depthComparison = kCompareGreaterEqual;
  return desc;
}

// Whether the viewport's pixels fall on the source region's texels one for one, at whole texels.
bool CoversTexelForTexel(const GpuResource& source, const RegionConstants& region, const TargetRect& viewport) {
  // Within 1e-3 of an integer counts as whole.
  const auto whole = [](float x) { return std::abs(x - std::round(x)) < 1e-3f; };
  const float width = static_cast<float>(source.Width()), height = static_cast<float>(source.Height());
  // For example a 1920 by 1080 source with scale 0.5 gives a region 960 wide; a viewport 960 wide
  // with offset 0.25 (480 texels) passes.
  const float regionWidth = region.scale[0] * width, regionHeight = region.scale[1] * height;
  return std::abs(regionWidth - static_cast<float>(viewport.right - viewport.left)) < 1e-3f &&
         std::abs(regionHeight - static_cast<float>(viewport.bottom - viewport.top)) < 1e-3f &&
         whole(region.offset[0] * width) && whole(region.offset[1] * height);
}

ShaderPass* LoadFxaaEdgePass(Adapter* adapter, const char* entry) {
  ShaderPass* pass = CreateShaderPass(adapter);
  LoadShaderPass("fxaa", {.vertex = "mainVS", .pixel = entry}, pass, false);
  // Both edge passes get the edge state, so each writes the whole mask.
  SetState(pass, GetRenderState(adapter, FxaaEdgeStateDesc()));
  return pass;
}

}  // namespace

PostEffects::PostEffects(Adapter* adapter_, Screen* screen_, const Camera* camera_)
    : adapter(adapter_), screen(screen_), camera(camera_) {
  // Only SSAO needs setting up without an adapter; every pass stays unloaded.
  if (adapter == nullptr) {
    InitSsao(ssao, nullptr, screen, camera);  // the samples and camera values alone
    return;
  }
  const RenderStateDesc defaultState = DefaultRenderStateDesc();
  const RenderStateDesc fxaaSearchState = FxaaSearchStateDesc();
  // The search pass carries the state that tests against the edge mask.
  fxaa.pass = LoadFullScreenPass(adapter, "fxaa", {.vertex = "mainVS", .pixel = "mainPS"}, &fxaaSearchState);
  fxaa.edgePass = LoadFxaaEdgePass(adapter, "edgePS");
  fxaa.edgeExactPass = LoadFxaaEdgePass(adapter, "edgeExactPS");
  toneMapping.pass =
      LoadFullScreenPass(adapter, "toneMapping", {.vertex = "mainVS", .pixel = "mainPS"}, &defaultState);
  InitSsao(ssao, adapter, screen, camera);
  InitBloom(bloom, adapter, screen);
  grain.pass = LoadFullScreenPass(adapter, "grain", {.vertex = "VS", .pixel = "PS"}, nullptr);
}

PostEffects::~PostEffects() {
  // Frees everything the constructor loaded, plus the edge mask FXAA created on demand.
  DestroyPass(grain.pass);
  DestroyBloom(bloom);
  DestroySsao(ssao);
  DestroyPass(toneMapping.pass);
  DestroyPass(fxaa.edgePass);
  DestroyPass(fxaa.edgeExactPass);
  DestroyPass(fxaa.pass);
  if (fxaa.edgeMask) DestroyResource(fxaa.edgeMask);
  fxaa.edgeMask = nullptr;
}

void PostEffects::ToneMap(GpuResource* source, GpuResource* destination, const TargetRect& viewport) {
  if (toneMapping.pass == nullptr) return;
  ShaderPass& pass = *toneMapping.pass;
  SetTexture(&pass, 0, source, GetSampler(adapter, StandardSamplerDesc()));
  // Maps the viewport into the source so the pass samples the region that matches its target
  // pixels.
  const RegionConstants region = RegionOf(viewport, screen);
  WriteConstants(pass, {{"gExposure", &toneMapping.exposure},
                        {"gRegionScale", region.scale},
                        {"gRegionOffset", region.offset}});
  DrawFullScreenPass(*adapter, pass, destination, viewport, "TONE MAPPING");
}

void PostEffects::Fxaa(GpuResource* source, GpuResource* destination, const TargetRect& viewport) {
  if (fxaa.pass == nullptr) return;
  ShaderPass& pass = *fxaa.pass;
  SetTexture(&pass, 0, source, GetSampler(adapter, StandardSamplerDesc()));
  const RegionConstants region = RegionOf(viewport, screen);
  WriteConstants(pass, {{"gRegionScale", region.scale}, {"gRegionOffset", region.offset}});
  // The exact edge pass is chosen only when pixels fall on texels one for one; a null source takes
  // the other.
  ShaderPass* edgePass = source && CoversTexelForTexel(*source, region, viewport) ? fxaa.edgeExactPass : fxaa.edgePass;
  GpuResource* mask = nullptr;
  // The mask is fitted to the destination only when there is a destination and the edge pass has a
  // pixel stage.
  if (destination && edgePass && edgePass->HasStage(kStagePixel))
    mask = FitDepthMask(adapter, fxaa.edgeMask, *destination);
  // Without a mask or draw context the search runs on every pixel, with no edge pass first.
  if (mask == nullptr || !adapter->drawContext) {
    DrawFullScreenPass(*adapter, pass, destination, viewport, "FXAA");  // the search everywhere
    return;
  }
  SetTexture(edgePass, 0, source, GetSampler(adapter, StandardSamplerDesc()));
  WriteConstants(*edgePass, {{"gRegionScale", region.scale}, {"gRegionOffset", region.offset}});
  adapter->BeginEvent("FXAA");
  DrawContext& draw = *adapter->drawContext;
  TargetSet targets = FullScreenTargets(destination, viewport);
  // The mask as depth target: the edge pass fills it, the search tests against it.
  targets.depth = mask;
  // The edge pass writes every colour and depth value of the viewport: only a viewport smaller
  // than the destination leaves pixels to clear.
  const bool wholeDestination = viewport.left <= 0 && viewport.top <= 0 &&
                                viewport.right >= static_cast<int32_t>(destination->Width()) &&
                                viewport.bottom >= static_cast<int32_t>(destination->Height());
  // Clearing colour keeps the pixels outside a smaller viewport from holding old contents.
  targets.clearFlags = wholeDestination ? 0u : kClearColor;
  draw.SetTargets(targets);
  adapter->BeginEvent("FXAA EDGES");
  draw.DrawFullScreen(*edgePass, 3);
  adapter->EndEvent();
  // With the same targets bound, the search now runs only where the edge pass left depth 0.
  draw.DrawFullScreen(pass, 3);
  draw.UnbindResources(pass);
  draw.UnbindTargets();
  adapter->EndEvent();
}

void PostEffects::SetPixelScale(float scale) {
  // Bloom and grain share one pixel scale.
  bloom.pixelScale = scale;
  grain.pixelScale = scale;
}

void PostEffects::Grain(GpuResource* source, GpuResource* destination, const TargetRect& viewport,
                        float time, float glitch) {
  if (grain.pass == nullptr) return;
  ShaderPass& pass = *grain.pass;
  const RegionConstants region = RegionOf(viewport, screen);
  // The viewport's size in pixels, for the grain shader.
  const float screenSize[2] = {static_cast<float>(viewport.right - viewport.left),
                               static_cast<float>(viewport.bottom - viewport.top)};
  WriteConstants(pass, {{"gStrength", &grain.strength},
                        {"gFadeIn", &grain.fadeIn},
                        {"gTime", &time},
                        {"gRegionScale", region.scale},
                        {"gRegionOffset", region.offset},
                        {"gScreenSize", screenSize},
                        {"gGlitch", &glitch},
                        {"gPixelScale", &grain.pixelScale}});
  // The grain sampler, so displaced lines sample black beyond the image.
  SetTexture(&pass, 0, source, GetSampler(adapter, GrainSamplerDesc()));
  DrawFullScreenPass(*adapter, pass, destination, viewport, "GRAIN");
}

void PostEffects::Ssao(GpuResource* source, GpuResource* normals, GpuResource* destination,
                       const Matrix& projection, const TargetRect& viewport) {
  // SSAO and bloom check the adapter themselves; they have no pass of their own here.
  if (adapter == nullptr) return;
  DrawSsao(ssao, *adapter, screen, {source, normals, destination, projection, viewport});
}

void PostEffects::Bloom(GpuResource* source, GpuResource* destination, const TargetRect& viewport) {
  if (adapter == nullptr) return;
  DrawBloom(bloom, *adapter, screen, source, destination, viewport);
}

PostEffects* CreatePostEffects(Adapter* adapter, Screen* screen, const Camera* camera) {
  // The old instance is deleted first, so a pointer from an earlier call no longer points to a
  // live object.
  DestroyPostEffects();
  postEffects = new PostEffects(adapter, screen, camera);
  return postEffects;
}

void DestroyPostEffects() {
  delete postEffects;
  postEffects = nullptr;
}

}  // namespace orvane
