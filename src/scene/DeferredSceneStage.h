#pragma once
// The scene stage the program plays with: a SceneRenderer drawing into the G-buffer, the frame's
// light lists emptied at each scene's start, and the frame's clear and copy done with the
// renderer's copy passes.

#include <memory>

#include "player/SceneStage.h"

namespace orvane {

class Adapter;
class DrawContext;

class DeferredSceneStage final : public SceneStage {
public:
  DeferredSceneStage(Adapter* adapter, DrawContext* drawContext);
  ~DeferredSceneStage() override;
  DeferredSceneStage(const DeferredSceneStage&) = delete;
  DeferredSceneStage& operator=(const DeferredSceneStage&) = delete;

  SceneRenderer* MakeRenderer() override;
  ShaderPass* GBufferPass() const override;
  void BeginScene(const TargetSet& targets) override;
  void Clear(GpuResource* destination) override;
  void Copy(GpuResource* destination, GpuResource* source, const TargetRect& rect) override;
  void UploadUnitQuad(Geometry& quad) override;

private:
  Adapter* adapter_;
  DrawContext* drawContext_;
  std::unique_ptr<SceneRenderer> renderer_;
};

}  // namespace orvane
