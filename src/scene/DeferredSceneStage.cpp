/*
 * Implements the scene stage over one owned SceneRenderer: MakeRenderer creates it, and the
 * G-buffer pass lookup, scene start, clear and copy forward to it. Clear and Copy use the renderer
 * without a null check, so MakeRenderer must run before them.
 */
#include "scene/DeferredSceneStage.h"

#include "render/DrawContext.h"
#include "render/RenderStateDesc.h"
#include "render/TargetSet.h"
#include "scene/LightLists.h"
#include "scene/MeshBuilder.h"
#include "scene/SceneRenderer.h"

namespace orvane {

DeferredSceneStage::DeferredSceneStage(Adapter* adapter, DrawContext* drawContext)
    : adapter_(adapter), drawContext_(drawContext) {}

DeferredSceneStage::~DeferredSceneStage() = default;

SceneRenderer* DeferredSceneStage::MakeRenderer() {
  // A second call replaces the first renderer and destroys it, so pointers returned earlier stop
  // being valid.
  renderer_ = std::make_unique<SceneRenderer>(adapter_, drawContext_);
  return renderer_.get();
}

ShaderPass* DeferredSceneStage::GBufferPass() const { return renderer_ ? renderer_->gbufferPass : nullptr; }

void DeferredSceneStage::BeginScene(const TargetSet& targets) {
  if (renderer_ && renderer_->drawContext) {
    // Setting the targets with both clear flags clears colour, depth and stencil. Nothing is drawn
    // here, so the targets are unbound straight away.
    TargetSet clear = targets;
    clear.clearFlags = kClearColor | kClearDepthStencil;
    renderer_->drawContext->SetTargets(clear);
    renderer_->drawContext->UnbindTargets();
  }
  // Runs even without a renderer, so each scene starts with empty light lists.
  ClearLightLists();
}

void DeferredSceneStage::Clear(GpuResource* destination) { renderer_->Clear(destination); }

void DeferredSceneStage::Copy(GpuResource* destination, GpuResource* source, const TargetRect& rect) {
  renderer_->Copy(destination, source, rect, nullptr, DefaultRenderStateDesc(), true);
}

void DeferredSceneStage::UploadUnitQuad(Geometry& quad) {
  MeshBuilder builder;
  builder.AddQuadFace({0, 0, 0}, {1, 0, 0}, {0, -1, 0});
  builder.Upload(adapter_, quad);
}

}  // namespace orvane
