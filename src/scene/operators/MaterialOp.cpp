/*
 * Sets every surface field of the player from this operator's inputs, then draws its scene input
 * with them. A MaterialScope made first puts the previous material back when Evaluate returns, so
 * a material only reaches the scene below it. Colour and scalar inputs are passed through Finite,
 * so only non-finite values change (to 0). Textures are taken from the image inputs as they are.
 */
#include "scene/operators/MaterialOp.h"

#include <cmath>

#include "graph/OperatorRegistry.h"
#include "player/Player.h"
#include "scene/SceneInputs.h"
#include "scene/SceneStateScope.h"

namespace orvane {
namespace {
const OperatorRegistration<MaterialOp> kRegistration{
    "Material", "The surface of its scene's meshes: colour, specular, metalness, roughness, glow, textures."};
// Indices follow the constructor's input order, with each colour spanning three inputs: Color is
// 4..6, Specular 7..9, Metalness 10, Roughness 11, Emissive 12..14 and EmissiveTex 15.
enum Input : size_t {
  kSceneIn,
  kAlbedoTex,
  kMetalnessTex,
  kRoughnessTex,
  kColorR,
  kSpecularR = kColorR + 3,
  kMetalness = kSpecularR + 3,
  kRoughness,
  kEmissiveR,
  kEmissiveTex = kEmissiveR + 3,
};

// Values pass unclamped; only a non-finite one reads as 0, since a NaN in the G-buffer would
// spread through every light and post-effect pass after it.
float Finite(float value) { return std::isfinite(value) ? value : 0.0f; }

// Only the three colour channels go through Finite; alpha is stored as the caller gives it.
void SetColor(float (&color)[4], const Vector4& rgb, float alpha) {
  color[0] = Finite(rgb.x);
  color[1] = Finite(rgb.y);
  color[2] = Finite(rgb.z);
  color[3] = alpha;
}
}  // namespace

MaterialOp::MaterialOp() : Operator(kCategoryScene) {
  AddInertInput("sceneIn", kPortScene);
  AddInertInput("AlbedoTex", kPortImage);
  AddInertInput("MetalnessTex", kPortImage);
  AddInertInput("RoughnessTex", kPortImage);
  AddFloatInput("Color.R", 0.2f);
  AddFloatInput("Color.G", 0.2f);
  AddFloatInput("Color.B", 0.2f);
  AddFloatInput("Specular.R", 0.01f);
  AddFloatInput("Specular.G", 0.01f);
  AddFloatInput("Specular.B", 0.01f);
  AddFloatInput("Metalness", 0.5f);
  AddFloatInput("Roughness", 0.6f);
  AddFloatInput("Emissive.R", 0.0f);
  AddFloatInput("Emissive.G", 0.0f);
  AddFloatInput("Emissive.B", 0.0f);
  AddInertInput("EmissiveTex", kPortImage);
  AddOutput("SceneOut", kPortScene, std::make_unique<MaterialFunction>());
}

void MaterialOp::MaterialFunction::Evaluate(float time, const PortList& sources, EvaluationContext& context) {
  Player& player = PlayerOf(context);
  // Must be created before any field is written and must live past EvaluateScene, so the scene
  // sees this material and the caller gets its own back.
  const MaterialScope restoreMaterial(player);
  SetColor(player.baseColor, EvaluateFloat3(sources, kColorR, time, player), 0.0f);
  SetColor(player.specularColor, EvaluateFloat3(sources, kSpecularR, time, player), 0.0f);
  player.metalness = Finite(EvaluateFloat(sources, kMetalness, time, player));
  player.roughness = Finite(EvaluateFloat(sources, kRoughness, time, player));
  player.albedoTex = EvaluateTexture(sources, kAlbedoTex, time, player);
  player.metalnessTex = EvaluateTexture(sources, kMetalnessTex, time, player);
  player.roughnessTex = EvaluateTexture(sources, kRoughnessTex, time, player);
  // Alpha 1 marks an emissive colour set by a material; the frame-start default has 0.
  SetColor(player.emissiveColor, EvaluateFloat3(sources, kEmissiveR, time, player), 1.0f);
  player.emissiveTex = EvaluateTexture(sources, kEmissiveTex, time, player);
  // Evaluated last, after every field is set, so the scene's meshes are drawn with this material.
  EvaluateScene(sources, kSceneIn, time, player);
}

}  // namespace orvane
