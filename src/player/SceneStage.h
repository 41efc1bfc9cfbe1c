#pragma once
// What the player asks of the scene layer, which sits above it: the renderer every mesh and image
// copy of the running graph goes through, the start of a scene, and the frame's own clear and
// copy. The player owns a stage and never sees how it works; scene/DeferredSceneStage is the one
// the program uses, handed to Player::Setup by whoever builds the player.

namespace orvane {

class SceneRenderer;
class ShaderPass;
struct Geometry;
struct GpuResource;
struct TargetRect;
struct TargetSet;

class SceneStage {
public:
  virtual ~SceneStage() = default;

  // The renderer of a new graph, made anew (the loader may hold new passes since the last one);
  // the previous renderer is destroyed. The stage owns it.
  virtual SceneRenderer* MakeRenderer() = 0;
  // The pass meshes are drawn into the G-buffer with; none before the first renderer.
  virtual ShaderPass* GBufferPass() const = 0;
  // A scene starts: `targets` are bound and cleared (colour, depth and stencil), and the lights
  // the last scene gathered are forgotten.
  virtual void BeginScene(const TargetSet& targets) = 0;
  // Clears the whole of `destination` to transparent black.
  virtual void Clear(GpuResource* destination) = 0;
  // Draws `source` over `destination` within `rect`, replacing what was there.
  virtual void Copy(GpuResource* destination, GpuResource* source, const TargetRect& rect) = 0;
  // Fills `quad` with the unit quad sprites are drawn with.
  virtual void UploadUnitQuad(Geometry& quad) = 0;
};

}  // namespace orvane
