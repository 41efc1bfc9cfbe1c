// The scene state of the player: its per-frame reset and the default material.

#include "player/Player.h"

namespace orvane {

void Player::BeginScene() {
  // With no stage, as after Release, the pass is null.
  pass = stage ? stage->GBufferPass() : nullptr;

  // A fresh TargetSet drops whatever an earlier scene bound; without a G-buffer only depth is set.
  targets = TargetSet{};
  targets.depth = depth;
  if (gbuffer) {
    for (size_t i = 0; i < gbuffer->targets.size(); ++i) targets.color[i] = gbuffer->targets[i];
  }
  // rect and depth must already hold this frame's values, as RenderFrame and ResetRegisters set
  // them before calling here.
  targets.rect = rect;
  world = Identity();

  // The stage binds and clears these targets, so they must be complete by now.
  if (stage) stage->BeginScene(targets);

  zNear = 0.1f;
  zFar = 1000.0f;
  fov = 45.0f;
  ResetMaterial();
}

void Player::ResetMaterial() {
  const auto set = [](float (&color)[4], float r, float g, float b, float a) {
    color[0] = r;
    color[1] = g;
    color[2] = b;
    color[3] = a;
  };
  set(baseColor, 0.2f, 0.2f, 0.2f, 0.0f);
  set(specularColor, 0.01f, 0.01f, 0.01f, 0.0f);
  set(emissiveColor, 0.0f, 0.0f, 0.0f, 0.0f);
  roughness = 0.6f;
  metalness = 0.5f;
  roughnessTex = albedoTex = metalnessTex = emissiveTex = nullptr;
}

}  // namespace orvane
