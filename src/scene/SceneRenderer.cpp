/*
 * Draws meshes into the G-buffer and copies between render targets. The constructor loads the
 * gbuffer pass, two copy passes sharing one shader, three samplers, and a 2x2 white texture that
 * stands in for any missing material texture. Each draw, copy and clear sets its own targets on
 * the draw context and unbinds them at the end. Copies also unbind the pass resources, so no call
 * leaves bindings behind for the next one.
 */
#include "scene/SceneRenderer.h"

#include <array>
#include <cstring>

#include "player/Player.h"
#include "render/Adapter.h"
#include "render/ConstantBuffer.h"
#include "render/Diagnostics.h"
#include "render/DrawCall.h"
#include "render/DrawContext.h"
#include "render/FormatCode.h"
#include "render/GpuResource.h"
#include "render/Matrix.h"
#include "render/RenderState.h"
#include "render/Sampler.h"
#include "render/SamplerDesc.h"
#include "render/ShaderPass.h"
#include "render/TargetSet.h"
#include "resources/ResourceLoader.h"
#include "scene/ViewportRegion.h"

namespace orvane {
namespace {

// Every covered pixel gets stencil 1, so that the light pass copies only where geometry is.
RenderStateDesc GBufferStateDesc() {
  RenderStateDesc desc;
  // With LessEqual, a surface drawn again at the same depth still passes.
  desc.flags = kStateDepthTest | kStateDepthWrite | kStateStencil | kStateCullBack;
  desc.depthComparison = kCompareLessEqual;
  desc.stencilReadMask = 0xFF;
  desc.stencilWriteMask = 0xFF;
  desc.stencilReference = 1;
  // The stencil test always passes and Replace writes the reference value, while the Keep ops
  // leave the stencil unchanged in the other cases. Both faces act the same way.
  desc.front = {kStencilKeep, kStencilKeep, kStencilReplace, kCompareAlways};
  desc.back = desc.front;
  return desc;
}

// The pixel entry is always PS and only the vertex entry varies, which is how copy and copyRegion
// share the "copy" shader.
ShaderPass* LoadPass(Adapter* adapter, const char* name, const char* vertexEntry = "VS") {
  DebugPrint("LoadShader %s\n", name);
  ShaderPass* pass = CreateShaderPass(adapter);
  LoadShaderPass(name, ShaderEntries{.vertex = vertexEntry, .pixel = "PS"}, pass, false);
  return pass;
}

TargetSet SingleTarget(GpuResource* destination, const TargetRect& rect, GpuResource* depth, bool clear) {
  TargetSet targets;
  targets.depth = depth;
  targets.color[0] = destination;
  // Colour and depth-stencil are cleared together or not at all.
  targets.clearFlags = clear ? (kClearColor | kClearDepthStencil) : 0;
  targets.rect = rect;
  return targets;
}

}  // namespace

Matrix ViewFromCamera(const Matrix& camera) { return RigidInverse(camera); }

SceneRenderer::SceneRenderer(Adapter* adapter_, DrawContext* drawContext_)
    : adapter(adapter_), drawContext(drawContext_) {
  gbufferPass = LoadPass(adapter, "gbuffer");
  SetState(gbufferPass, GetRenderState(adapter, GBufferStateDesc()));
  copyPass = LoadPass(adapter, "copy");
  copyRegionPass = LoadPass(adapter, "copy", "RegionVS");
  // Looked up once: every mesh draw and every copy binds one of these.
  linearSampler_ = GetSampler(adapter, MakeSamplerDesc(kFilterMinMagLinear, kAddressWrap));
  pointSampler_ = GetSampler(adapter, MakeSamplerDesc(kFilterPoint, kAddressWrap));
  // Uses the same filtering and addressing as the linear sampler, plus kSamplerRawColor, for the
  // data slots.
  SamplerDesc data = MakeSamplerDesc(kFilterMinMagLinear, kAddressWrap);
  data.mode |= kSamplerRawColor;
  dataSampler_ = GetSampler(adapter, data);

  ResourceDesc desc;
  desc.flags = kResourceTexture | kResourceShaderView | kUsageDefault;
  desc.format = kFormatRGBA8;
  // The texture is 2x2 texels of 4 bytes each, 16 bytes in total. Filled with 0xFF, every texel is
  // white with full alpha.
  desc.width = 2;
  desc.height = 2;
  std::array<uint8_t, 16> texels;
  texels.fill(0xFF);
  white = CreateResource(adapter, desc, texels.data());
}

SceneRenderer::~SceneRenderer() {
  if (white) DestroyResource(white);
  if (copyRegionPass) DestroyShaderPass(copyRegionPass);
  if (copyPass) DestroyShaderPass(copyPass);
  if (gbufferPass) DestroyShaderPass(gbufferPass);
}

void SceneRenderer::SetDrawConstants(ShaderPass& pass, const Player& player) {
  // Colour slots (albedo, emissive) become linear light exactly once: an sRGB texture through its
  // sampler, plain 8-bit colour (what colour files are) in the shader, as "gEncodedColorTextures"
  // says; roughness and metalness are data and are read as stored.
  std::array<GpuResource*, 4> textures{player.albedoTex, player.roughnessTex, player.metalnessTex,
                                       player.emissiveTex};
  // Slots 0 and 3 (albedo, emissive) use the linear sampler; slots 1 and 2 (roughness, metalness)
  // use the data sampler.
  const std::array<Sampler*, 4> samplers{linearSampler_, dataSampler_, dataSampler_, linearSampler_};
  for (uint32_t slot = 0; slot < textures.size(); ++slot) {
    // Missing textures are replaced by white, so every slot is bound and textures[0] and
    // textures[3] are never null below.
    if (textures[slot] == nullptr) textures[slot] = white;
    SetTexture(&pass, slot, textures[slot], samplers[slot]);
  }
  // Read after the substitution, so a missing slot reports the white texture's format.
  const float encodedColorTextures[2] = {FormatIsPlainUnormColor(textures[0]->desc.format) ? 1.0f : 0.0f,
                                         FormatIsPlainUnormColor(textures[3]->desc.format) ? 1.0f : 0.0f};
  ConstantBuffer* constants = pass.constantBuffers[0];
  // Without a constant buffer the textures stay bound, but no matrices or material values are set.
  if (constants == nullptr) return;

  const Matrix view = ViewFromCamera(player.camera);
  // The products run world, view, projection from left to right, and every matrix is transposed
  // before upload.
  const Matrix worldView = Multiply(player.world, view);
  const Matrix worldViewProj = Multiply(worldView, player.projection);
  const Matrix transposed[4] = {Transpose(worldViewProj), Transpose(worldView), Transpose(player.projection),
                                Transpose(NormalTransform(worldView))};
  constants->BeginUpdate();
  constants->SetConstant("gWorldViewProj", &transposed[0]);
  constants->SetConstant("gWorldView", &transposed[1]);
  constants->SetConstant("gProj", &transposed[2]);
  constants->SetConstant("gNormalMatrix", &transposed[3]);
  constants->SetConstant("gBaseColor", player.baseColor);
  constants->SetConstant("gSpecularMapColor", player.specularColor);
  constants->SetConstant("gRoughness", &player.roughness);
  constants->SetConstant("gMetalness", &player.metalness);
  constants->SetConstant("gEmissiveColor", player.emissiveColor);
  constants->SetConstant("gEncodedColorTextures", encodedColorTextures);
  constants->EndUpdate();
}

void SceneRenderer::Draw(Geometry& geometry, Player& player, const DrawRange* range) {
  // Nothing is drawn unless the player has a pass set.
  if (player.pass == nullptr) return;
  drawContext->SetTargets(player.targets);
  SetDrawConstants(*player.pass, player);
  DrawCall call;
  call.pass = player.pass;
  call.geometry = &geometry;
  call.range = range;
  drawContext->Draw(call);
  // Targets are unbound after every draw, so the next call always sets its own.
  drawContext->UnbindTargets();
}

void SceneRenderer::DrawMesh(Geometry& geometry, Player& player) { Draw(geometry, player, nullptr); }

void SceneRenderer::DrawMeshRange(Geometry& geometry, Player& player, uint32_t count) {
  // The range starts at element 0 and covers count elements.
  const DrawRange range{0, count};
  Draw(geometry, player, &range);
}

void SceneRenderer::Copy(GpuResource* destination, GpuResource* source, const TargetRect& rect, GpuResource* depth,
                         const RenderStateDesc& desc, bool clear) {
  // The copy pass's state is rebuilt from desc on every copy, so each call's desc applies.
  SetState(copyPass, GetRenderState(adapter, desc));
  // Point sampling reads the source texels without filtering.
  SetTexture(copyPass, 0, source, pointSampler_);
  drawContext->SetTargets(SingleTarget(destination, rect, depth, clear));
  drawContext->DrawFullScreen(*copyPass, 3);
  drawContext->UnbindResources(*copyPass);
  drawContext->UnbindTargets();
}

void SceneRenderer::CopyRegion(GpuResource* destination, GpuResource* source, const TargetRect& rect,
                               const RegionConstants& region, GpuResource* depth, const RenderStateDesc& desc) {
  // Scale and offset reach the shader only when the region pass has a constant buffer.
  if (ConstantBuffer* constants = copyRegionPass->constantBuffers[0]) {
    constants->BeginUpdate();
    constants->SetConstant("gRegionScale", region.scale);
    constants->SetConstant("gRegionOffset", region.offset);
    constants->EndUpdate();
  }
  SetState(copyRegionPass, GetRenderState(adapter, desc));
  SetTexture(copyRegionPass, 0, source, pointSampler_);
  // Never clears, so the region lands on top of the target's existing contents.
  drawContext->SetTargets(SingleTarget(destination, rect, depth, false));
  drawContext->DrawFullScreen(*copyRegionPass, 3);
  drawContext->UnbindResources(*copyRegionPass);
  drawContext->UnbindTargets();
}

void SceneRenderer::Clear(GpuResource* destination) {
  TargetSet targets;
  targets.color[0] = destination;
  targets.clearFlags = kClearColor;
  // The rect covers the whole resource. Only colour is cleared, because no depth target is
  // attached.
  targets.rect = {0, 0, static_cast<int32_t>(destination->Width()), static_cast<int32_t>(destination->Height())};
  drawContext->SetTargets(targets);
  drawContext->UnbindTargets();
}

void SceneRenderer::DrawFullScreen(GpuResource* destination, ShaderPass& pass, const TargetRect& rect) {
  // No depth and no clear. The pass's resources, bound by the caller, are unbound after the draw.
  drawContext->SetTargets(SingleTarget(destination, rect, nullptr, false));
  drawContext->DrawFullScreen(pass, 3);
  drawContext->UnbindResources(pass);
  drawContext->UnbindTargets();
}

}  // namespace orvane
