/*
 * Registers the Eval operator, which evaluates its scene input at the unchanged time only while
 * that time lies between the Start and End inputs.
 */
#include "scene/operators/SceneEvalOp.h"

#include "graph/OperatorRegistry.h"
#include "player/Player.h"
#include "scene/SceneInputs.h"

namespace orvane {
namespace {
const OperatorRegistration<SceneEvalOp> kRegistration{"Eval", "Draws its scene only between a start and an end time."};
enum Input : size_t { kSceneIn, kStart, kEnd };
}  // namespace

SceneEvalOp::SceneEvalOp() : Operator(kCategoryScene) {
  // The port name stays spelled as shown; Evaluate reads the input by the index kSceneIn, not by
  // name.
  AddInertInput("SCeneIn", kPortScene);
  AddFloatInput("Start", 0.0f);
  AddFloatInput("End", 1000.0f);
  AddOutput("SceneOut", kPortScene, std::make_unique<SceneEvalFunction>());
}

void SceneEvalOp::SceneEvalFunction::Evaluate(float time, const PortList& sources, EvaluationContext& context) {
  Player& player = PlayerOf(context);
  const float start = EvaluateFloat(sources, kStart, time, player);
  const float end = EvaluateFloat(sources, kEnd, time, player);
  // Both ends are inclusive. With Start above End no time passes, and a NaN bound also hides the
  // scene because every comparison with it is false.
  if (start <= time && time <= end) EvaluateScene(sources, kSceneIn, time, player);
}

}  // namespace orvane
