/*
 * Registers the Transform operator. It evaluates its scene input once under a world matrix that
 * PlaceUnder builds from the current matrix and the position, rotation and scale inputs, and
 * restores the previous matrix when it returns.
 */
#include "scene/operators/TransformOp.h"

#include "graph/OperatorRegistry.h"
#include "player/Player.h"
#include "scene/SceneInputs.h"
#include "scene/ScenePlacement.h"
#include "scene/SceneStateScope.h"

namespace orvane {
namespace {
const OperatorRegistration<TransformOp> kRegistration{
    "Transform", "Places its scene: scaled, rotated about X, Y, Z (degrees), then moved."};
// kRotationX and kScaleX each skip three ports, matching the X, Y and Z inputs added in the
// constructor.
enum Input : size_t { kInScene, kPositionX, kRotationX = kPositionX + 3, kScaleX = kRotationX + 3 };
}  // namespace

TransformOp::TransformOp() : Operator(kCategoryScene) {
  AddInertInput("InScene", kPortScene);
  AddFloatInput("Position.X", 0.0f);
  AddFloatInput("Position.Y", 0.0f);
  AddFloatInput("Position.Z", 0.0f);
  AddFloatInput("Rotation.X", 0.0f);
  AddFloatInput("Rotation.Y", 0.0f);
  AddFloatInput("Rotation.Z", 0.0f);
  AddFloatInput("Scale.X", 1.0f);
  AddFloatInput("Scale.Y", 1.0f);
  AddFloatInput("Scale.Z", 1.0f);
  AddOutput("OutScene", kPortScene, std::make_unique<TransformFunction>());
}

void TransformOp::TransformFunction::Evaluate(float time, const PortList& sources, EvaluationContext& context) {
  Player& player = PlayerOf(context);
  const Vector4 position = EvaluateFloat3(sources, kPositionX, time, player);
  const Vector4 rotation = EvaluateFloat3(sources, kRotationX, time, player);
  const Vector4 scale = EvaluateFloat3(sources, kScaleX, time, player);
  // The inputs are read before world changes, so their own evaluation sees the outer matrix; the
  // scope restores world after the scene is drawn.
  const WorldScope restoreWorld(player);
  // The placement composes with whatever matrix is current, so nested Transforms stack.
  player.world = PlaceUnder(player.world, position, rotation, scale);
  EvaluateScene(sources, kInScene, time, player);
}

}  // namespace orvane
