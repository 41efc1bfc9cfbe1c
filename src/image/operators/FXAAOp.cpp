/*
 * Registers the FXAA operator: evaluating its output evaluates the input image, then runs the FXAA
 * pass on it through the shared post-effect step over the player's viewport rectangle.
 */
#include "image/operators/FXAAOp.h"

#include "graph/OperatorRegistry.h"
#include "image/PostEffectStep.h"
#include "image/PostEffects.h"
#include "player/Player.h"

namespace orvane {
namespace {
const OperatorRegistration<FXAAOp> kRegistration{
    "FXAA", "Smooths the jagged edges of its image (fast approximate anti-aliasing)."};
enum Input : size_t { kImageIn };
}  // namespace

FXAAOp::FXAAOp() : Operator(kCategoryImage) {
  AddInertInput("ImageIn", kPortImage);
  AddOutput("ImageOut", kPortImage, std::make_unique<FXAAFunction>());
}

void FXAAOp::FXAAFunction::Evaluate(float time, const PortList& sources, EvaluationContext& context) {
  Player& player = PlayerOf(context);
  GpuResource* source = EvaluateImage(sources, kImageIn, time, player);
  // ApplyPostEffect supplies the source and destination resources; the lambda only issues the pass
  // between them.
  ApplyPostEffect(player, source, [&](PostEffects& effects, GpuResource* from, GpuResource* to) {
    effects.Fxaa(from, to, player.rect);
  });
}

}  // namespace orvane
