/*
 * Registers the Repeat operator and draws its scene input Count times. Each copy is placed k steps
 * of the position, rotation and scale inputs away from the world matrix found on entry, and is
 * evaluated k time offsets earlier. The count goes through TruncatedCount with kMaxSceneCopies.
 * Each copy must also be granted by TakeSceneCopy, and the loop stops at the first refusal. The
 * world matrix is restored when Evaluate returns.
 */
#include "scene/operators/RepeatOp.h"

#include "graph/OperatorRegistry.h"
#include "player/DrawBudget.h"
#include "player/Player.h"
#include "scene/InputNumbers.h"
#include "scene/SceneInputs.h"
#include "scene/ScenePlacement.h"
#include "scene/SceneStateScope.h"

namespace orvane {
namespace {
const OperatorRegistration<RepeatOp> kRegistration{
    "Repeat", "Draws its scene as a chain of copies, each one step further and one time offset earlier."};
// Indices follow the order of the Add calls in the constructor; each X index starts three
// consecutive ports (X, Y, Z) read together by EvaluateFloat3.
enum Input : size_t {
  kInScene,
  kTimeOffset,
  kCount,
  kPositionX,
  kRotationX = kPositionX + 3,
  kScaleX = kRotationX + 3,
};

// Scales the step by the copy number and zeroes w, e.g. k = 3 and v = (1, 0, 2) give (3, 0, 6).
Vector4 Times(float k, const Vector4& v) { return {k * v.x, k * v.y, k * v.z, 0.0f}; }

// Scale grows linearly with the step: 1 + k * (S - 1), not S to the power k.
Vector4 ScaleOfCopy(float k, const Vector4& s) {
  // With S.x = 1.5, copy 2 gets 1 + 2 * 0.5 = 2 and copy 4 gets 3; S = 1 leaves every copy at 1,
  // and S below 1 reaches zero or a negative scale for large enough k.
  return {1.0f + k * (s.x - 1.0f), 1.0f + k * (s.y - 1.0f), 1.0f + k * (s.z - 1.0f), 0.0f};
}
}  // namespace

RepeatOp::RepeatOp() : Operator(kCategoryScene) {
  AddInertInput("InScene", kPortScene);
  AddFloatInput("TimeOffset", 0.0f);
  AddFloatInput("Count", 1.0f);
  AddFloatInput("Position.X", 0.0f);
  AddFloatInput("Position.Y", 0.0f);
  AddFloatInput("Position.Z", 0.0f);
  AddFloatInput("Rotation.X", 0.0f);
  AddFloatInput("Rotation.Y", 0.0f);
  AddFloatInput("Rotation.Z", 0.0f);
  AddFloatInput("Scale.X", 1.0f);
  AddFloatInput("Scale.Y", 1.0f);
  AddFloatInput("Scale.Z", 1.0f);
  AddOutput("OutScene", kPortScene, std::make_unique<RepeatFunction>());
}

void RepeatOp::RepeatFunction::Evaluate(float time, const PortList& sources, EvaluationContext& context) {
  Player& player = PlayerOf(context);
  const float timeOffset = EvaluateFloat(sources, kTimeOffset, time, player);
  const int32_t count = TruncatedCount(EvaluateFloat(sources, kCount, time, player), kMaxSceneCopies);
  const Vector4 position = EvaluateFloat3(sources, kPositionX, time, player);
  const Vector4 rotation = EvaluateFloat3(sources, kRotationX, time, player);
  const Vector4 scale = EvaluateFloat3(sources, kScaleX, time, player);
  // The scope puts player.world back when Evaluate returns, so operators drawn after this one see
  // the matrix unchanged.
  const WorldScope restoreWorld(player);
  // Every copy is placed under this one saved parent, not under the previous copy, so the
  // increments are multiplied by k rather than compounded.
  const Matrix parent = player.world;
  // Copies start at 1, so even the first copy is one full step away; a count of 0 or less draws
  // nothing.
  for (int32_t copy = 1; copy <= count && TakeSceneCopy(player); ++copy) {
    const auto k = static_cast<float>(copy);
    player.world = PlaceUnder(parent, Times(k, position), Times(k, rotation), ScaleOfCopy(k, scale));
    // Copy k reads the scene at time - k * offset, e.g. time 10, offset 0.5 and copy 3 give 8.5.
    EvaluateScene(sources, kInScene, time - k * timeOffset, player);
  }
}

}  // namespace orvane
