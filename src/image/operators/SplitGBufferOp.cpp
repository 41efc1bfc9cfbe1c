/*
 * Registers an operator with one output per G-buffer target name. Each output's function keeps its
 * index in outputIndex and evaluates the input so the scene draws the G-buffer. It then sets
 * player.image to its target.
 */
#include "image/operators/SplitGBufferOp.h"

#include "graph/OperatorRegistry.h"
#include "image/PostEffectStep.h"
#include "player/GBuffer.h"
#include "player/Player.h"

namespace orvane {
namespace {
const OperatorRegistration<SplitGBufferOp> kRegistration{
    "SplitGBuffer", "The G-buffer's albedo, normal, material and emissive targets as images."};
enum Input : size_t { kInImage };
}  // namespace

SplitGBufferOp::SplitGBufferOp() : Operator(kCategoryImage) {
  AddInertInput("InImage", kPortImage);
  for (size_t target = 0; target < GBuffer::kTargetNames.size(); ++target) {
    AddOutput(std::string(GBuffer::kTargetNames[target]), kPortImage,
              std::make_unique<SplitFunction>(static_cast<int32_t>(target)));
  }
}

void SplitGBufferOp::SplitFunction::Evaluate(float time, const PortList& sources, EvaluationContext& context) {
  Player& player = PlayerOf(context);
  EvaluateImage(sources, kInImage, time, player);
  const auto target = static_cast<size_t>(outputIndex);
  // The result is null when there is no G-buffer or the index is past its targets.
  player.image = player.gbuffer && target < player.gbuffer->targets.size() ? player.gbuffer->targets[target] : nullptr;
}

}  // namespace orvane
