/*
 * Registers an operator that gates evaluation of its input image on a time window: Start and End
 * are read on every evaluation, and the image input runs only when time lies within them.
 */
#include "image/operators/ImageEvalOp.h"

#include "graph/OperatorRegistry.h"
#include "image/PostEffectStep.h"
#include "player/Player.h"

namespace orvane {
namespace {
const OperatorRegistration<ImageEvalOp> kRegistration{
    "ImageEval", "Evaluates its image only inside a window of time; outside it the image stays as it was."};
enum Input : size_t { kImageIn, kStart, kEnd };
}  // namespace

ImageEvalOp::ImageEvalOp() : Operator(kCategoryImage) {
  AddInertInput("ImageIn", kPortImage);
  AddFloatInput("Start", 0.0f);
  AddFloatInput("End", 1000.0f);
  AddOutput("SceneOut", kPortImage, std::make_unique<ImageEvalFunction>());
}

void ImageEvalOp::ImageEvalFunction::Evaluate(float time, const PortList& sources, EvaluationContext& context) {
  Player& player = PlayerOf(context);
  const float start = EvaluateFloat(sources, kStart, time, player);
  const float end = EvaluateFloat(sources, kEnd, time, player);
  // With Start 2 and End 5, time 5.0 still evaluates and 5.01 does not. A NaN bound makes the test
  // false, so nothing is evaluated.
  if (start <= time && time <= end) EvaluateImage(sources, kImageIn, time, player);
}

}  // namespace orvane
