/*
 * Draws the particle simulation as point sprites. The constructor loads the pointsprites shader
 * and sets up a point-list geometry over a vertex stream sized to the simulation's capacity.
 * Upload copies each live particle into the stream and records how many there are. Draw sets the
 * sprite-size constant, draws that many points from the stream's first vertex and ends the
 * stream's draw. A Draw with no fresh Upload reuses the last recorded count.
 */
#include "scene/ParticleRenderer.h"

#include "player/Player.h"
#include "render/Adapter.h"
#include "render/ConstantBuffer.h"
#include "render/Diagnostics.h"
#include "render/RenderState.h"
#include "render/ShaderPass.h"
#include "render/VertexElement.h"
#include "render/VertexLayout.h"
#include "render/VertexStream.h"
#include "resources/ResourceLoader.h"
#include "scene/ParticleSimulation.h"
#include "scene/SceneRenderer.h"

namespace orvane {
namespace {

// POSITION float3, COLOR0 float4, TEXCOORD0 float2.
constexpr VertexElement kParticleElements[] = {
    MakeElement(kSemanticPosition), MakeElement(kSemanticColor0, 0, kElementFloat4), MakeElement(kSemanticTexcoord0), 0};
// Pins the colour element's packed encoding, so any change to MakeElement's packing fails at
// compile time.
static_assert(kParticleElements[1] == 0x40008);

constexpr ShaderEntries kSpriteEntries{.vertex = "mainVS", .geometry = "mainGS", .pixel = "mainPS"};

}  // namespace

ParticleRenderer::ParticleRenderer(Adapter* adapter, RenderState* state) {
  DebugPrint("LoadShader %s\n", "pointsprites");
  pass = CreateShaderPass(adapter);
  LoadShaderPass("pointsprites", kSpriteEntries, pass, false);
  SetState(pass, state);
  layout_ = CreateVertexLayout(adapter, kParticleElements);
  // Sized to the simulation's capacity, which bounds how many vertices Upload can write.
  stream_ = std::make_unique<VertexStream>(adapter, static_cast<uint32_t>(sizeof(ParticleVertex)),
                                           static_cast<uint32_t>(ParticleSimulation::kCapacity));
  geometry_.adapter = adapter;
  geometry_.vertices[0] = stream_->resource();
  // Geometry is set up only when both the layout and the stream's buffer exist, and Draw checks
  // for this setup before drawing.
  if (layout_ && geometry_.vertices[0]) {
    SetupGeometry(layout_, geometry_, kPrimitivePoints);
    FinishGeometry(geometry_);
  }
}

ParticleRenderer::~ParticleRenderer() {
  geometry_.vertices[0] = nullptr;  // the stream's
  ReleaseGeometry(geometry_);
  stream_.reset();
  if (layout_) DestroyVertexLayout(layout_);
  if (pass) DestroyShaderPass(pass);
}

void ParticleRenderer::Upload(const ParticleSimulation& simulation) {
  // Zeroed first, so a failed BeginWrite leaves nothing to draw.
  uploaded_ = 0;
  auto* vertices = static_cast<ParticleVertex*>(stream_->BeginWrite());
  if (vertices == nullptr) return;
  const int32_t count = simulation.count();
  for (int32_t i = 0; i < count; ++i) {
    const Particle& p = simulation[i];
    // The size goes in the first texture coordinate and the second stays 0.
    vertices[i] = ParticleVertex{{p.position.x, p.position.y, p.position.z},
                                 {p.color.x, p.color.y, p.color.z, p.color.w},
                                 {p.size, 0.0f}};
  }
  uploaded_ = static_cast<uint32_t>(count);
}

void ParticleRenderer::Draw(Player& player, float spriteWidth, float spriteHeight) {
  if (geometry_.vertexBuffers[0] == 0 || layout_ == nullptr) return;
  ShaderPass* const previous = player.pass;
  player.pass = pass;
  // Constant buffer slot 1 holds the sprite size, with width and height in the first two of its
  // four floats.
  if (ConstantBuffer* constants = pass->constantBuffers[1]) {
    const float size[4] = {spriteWidth, spriteHeight, 0.0f, 0.0f};
    constants->BeginUpdate();
    constants->SetConstant("gSize", size);
    constants->EndUpdate();
  }
  // Taken from the stream before every draw, so the points are read from wherever the stream
  // places them.
  geometry_.baseVertex = stream_->firstVertex();
  if (uploaded_ > 0) {
    player.renderer->adapter->BeginEvent("PARTICLES");
    player.renderer->DrawMeshRange(geometry_, player, uploaded_);
    player.renderer->adapter->EndEvent();
  }
  // EndDraw runs even when no point was drawn, and the caller's pass is put back afterwards.
  stream_->EndDraw();
  player.pass = previous;
}

}  // namespace orvane
