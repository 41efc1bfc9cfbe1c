/*
 * Registers the Blend operator: two image inputs, and two choice inputs for the colour mode
 * (Normal, Add, Mul, Diff) and the alpha mode (Normal, MaskA, MaskB, Opaque). Its function
 * evaluates both images, turns the choices into mode indices and draws the blend pass into the
 * image that was current before the inputs ran.
 */
#include "image/operators/BlendOp.h"

#include "graph/OperatorRegistry.h"
#include "image/ChoiceIndex.h"
#include "image/FullScreenPass.h"
#include "image/PostEffectStep.h"
#include "player/Player.h"
#include "render/Adapter.h"
#include "render/Sampler.h"
#include "render/ShaderPass.h"

namespace orvane {
namespace {
const OperatorRegistration<BlendOp> kRegistration{
    "Blend", "Mixes two images: Normal, Add, Mul or Diff colours with a choice of alpha."};
enum Input : size_t { kImageA, kImageB, kColor, kAlpha };
}  // namespace

BlendOp::BlendOp() : Operator(kCategoryImage) {
  AddInertInput("ImageA", kPortImage);
  AddInertInput("ImageB", kPortImage);
  AddFloatInput("Color", 0.0f, kHintChoice);
  AddOptions({"Normal", "Add", "Mul", "Diff"});
  AddFloatInput("Alpha", 0.0f, kHintChoice);
  AddOptions({"Normal", "MaskA", "MaskB", "Opaque"});
  AddOutput("ImageOut", kPortImage, std::make_unique<BlendFunction>());
}

void BlendOp::BlendFunction::Evaluate(float time, const PortList& sources, EvaluationContext& context) {
  Player& player = PlayerOf(context);
  // The image current on entry is the blend's target; evaluating the inputs replaces player.image,
  // so it is saved here and put back before drawing.
  GpuResource* destination = player.image;
  // Only connected inputs are evaluated, so an unconnected one never hands back the destination
  // itself.
  GpuResource* a = EvaluateConnectedImage(sources, kImageA, time, player);
  GpuResource* b = EvaluateConnectedImage(sources, kImageB, time, player);
  // Both images are needed; with either missing nothing is drawn.
  if (a == nullptr || b == nullptr) return;
  // ChoiceIndex turns each choice input's float into the mode index the shader receives.
  const int32_t colorMode = ChoiceIndex(EvaluateFloat(sources, kColor, time, player));
  const int32_t alphaMode = ChoiceIndex(EvaluateFloat(sources, kAlpha, time, player));
  player.image = destination;
  ShaderPass* pass = pass_.Get();
  if (pass == nullptr) return;
  // Point sampling for both images.
  Sampler* point = GetSampler(currentAdapter, PointSamplerDesc());
  SetTexture(pass, 0, a, point);
  SetTexture(pass, 1, b, point);
  WriteConstants(*pass, {{"gColorMode", &colorMode}, {"gAlphaMode", &alphaMode}});
  // Drawing is skipped above when the pass has no vertex or pixel stage.
  DrawIntoImage(*currentAdapter, *pass, destination);
}

}  // namespace orvane
