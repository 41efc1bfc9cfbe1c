/*
 * Registers the Replicate operator and draws its scene input Count times. Each copy has a base
 * point on a ring of the given radius, or at a seeded random point within plus or minus radius on
 * each axis. Its frame faces along that point or along +Z. One std::mt19937 seeded from Seed feeds
 * position, size and rotation jitter in a fixed draw order, so equal inputs give an equal layout.
 * Each copy's matrix is ReplicaLocal multiplied onto the saved parent. Copies without a frame or
 * with a non-finite matrix are skipped, and the world matrix is restored on return.
 */
#include "scene/operators/ReplicateOp.h"

#include <cmath>
#include <random>

#include "graph/OperatorRegistry.h"
#include "player/DrawBudget.h"
#include "player/Player.h"
#include "scene/InputNumbers.h"
#include "scene/ReplicaFrame.h"
#include "scene/SceneInputs.h"
#include "scene/ScenePlacement.h"
#include "scene/SceneStateScope.h"

namespace orvane {
namespace {
const OperatorRegistration<ReplicateOp> kRegistration{
    "Replicate", "Scatters seeded copies of its scene on a ring or in a cube, facing out or all alike."};
// Indices follow the constructor's input order; each X index starts three consecutive ports read
// by EvaluateFloat3.
enum Input : size_t {
  kInScene,
  kCount,
  kRadius,
  kMode,
  kSeed,
  kOffsetRandomX,
  kSizeRandom = kOffsetRandomX + 3,
  kOrientation,
  kOffsetX,
  kWrap = kOffsetX + 3,
  kRotateRandomX,
};
// The values ChoiceOf yields for the Mode and Orientation inputs; a Mode other than these two
// gives a zero base point.
enum Mode : int32_t { kRing = 0, kPoint = 1 };
enum Orientation : int32_t { kSurface = 0, kFixed = 1 };

// Values computed once per evaluation and shared by every copy.
struct Layout {
  int32_t count;
  float radius;
  int32_t mode;
  int32_t orientation;
  float step;  // radians between ring neighbours
};

// The copy's base point; "Point" draws three numbers, x from the third and z from the first.
Vector4 BasePoint(const Layout& layout, int32_t copy, std::mt19937& random) {
  const float r = layout.radius;
  if (layout.mode == kRing) {
    // Count 4 gives a step of pi/2, so copies 0 to 3 sit at angles 0, pi/2, pi and 3pi/2 in the XZ
    // plane; ring mode draws no random numbers.
    const float angle = static_cast<float>(copy) * layout.step;
    return {r * std::cos(angle), 0.0f, r * std::sin(angle), 0.0f};
  }
  if (layout.mode == kPoint) {
    const float u1 = ReplicaUniform(random);
    const float u2 = ReplicaUniform(random);
    const float u3 = ReplicaUniform(random);
    // Each draw u maps linearly to r * (2u - 1), so u = 0 gives -r, u = 0.5 the centre and u = 1
    // gives r.
    return {r * (2.0f * u3 - 1.0f), r * (2.0f * u2 - 1.0f), r * (2.0f * u1 - 1.0f), 0.0f};
  }
  // Any other mode draws no numbers and returns the origin.
  return {};
}

}  // namespace

ReplicateOp::ReplicateOp() : Operator(kCategoryScene) {
  AddInertInput("InScene", kPortScene);
  AddFloatInput("Count", 1.0f);
  AddFloatInput("Radius", 1.0f);
  AddFloatInput("Mode", 0.0f, kHintChoice);
  AddOptions({"Ring", "Point"});
  AddFloatInput("Seed", 0.0f);
  AddFloatInput("OffsetRandom.X", 0.0f);
  AddFloatInput("OffsetRandom.Y", 0.0f);
  AddFloatInput("OffsetRandom.Z", 0.0f);
  AddFloatInput("SizeRandom", 0.0f);
  AddFloatInput("Orientation", 0.0f, kHintChoice);
  AddOptions({"Surface", "Fixed"});
  AddFloatInput("Offset.X", 0.0f);
  AddFloatInput("Offset.Y", 0.0f);
  AddFloatInput("Offset.Z", 0.0f);
  AddFloatInput("Wrap", 0.0f);
  AddFloatInput("RotateRandom.X", 0.0f);
  AddFloatInput("RotateRandom.Y", 0.0f);
  AddFloatInput("RotateRandom.Z", 0.0f);
  AddOutput("OutScene", kPortScene, std::make_unique<ReplicateFunction>());
}

// The inputs are read in the order the layout needs them, and the numbers are drawn per copy in
// a fixed order ("Point" u1 u2 u3; ua ub uc; ud only when SizeRandom >= 0; ue uf ug), so that a
// seed names one layout.
void ReplicateOp::ReplicateFunction::Evaluate(float time, const PortList& sources, EvaluationContext& context) {
  Player& player = PlayerOf(context);
  Layout layout{};
  layout.count = TruncatedCount(EvaluateFloat(sources, kCount, time, player), kMaxSceneCopies);
  // Returning here, before the seed is read or the world scope is made, leaves player state
  // untouched; it also keeps the step division below from dividing by zero.
  if (layout.count < 1) return;
  layout.radius = EvaluateFloat(sources, kRadius, time, player);
  layout.mode = ChoiceOf(EvaluateFloat(sources, kMode, time, player));
  const int32_t seed = TruncatedInt(EvaluateFloat(sources, kSeed, time, player));
  layout.orientation = ChoiceOf(EvaluateFloat(sources, kOrientation, time, player));
  // The angle 2 * pi split over the count, e.g. a count of 3 gives about 2.094 radians.
  layout.step = 6.2831855f / static_cast<float>(layout.count);
  const WorldScope restoreWorld(player);
  const Matrix parent = player.world;
  // The seed is truncated and then reinterpreted as unsigned, so -1 seeds with 4294967295. A fresh
  // generator per evaluation makes every frame draw the same numbers.
  std::mt19937 random(static_cast<std::mt19937::result_type>(static_cast<uint32_t>(seed)));

  for (int32_t copy = 0; copy < layout.count && TakeSceneCopy(player); ++copy) {
    const Vector4 base = BasePoint(layout, copy, random);
    // Fixed gives every copy the same +Z facing; Surface faces along the base point, away from the
    // centre.
    const Vector4 facing = layout.orientation == kFixed ? Vector4{0.0f, 0.0f, 1.0f, 0.0f} : base;
    const std::optional<Matrix> axes = ReplicaAxes(facing);

    // The jitter inputs are evaluated again for every copy, between the draws. Moving a read or a
    // draw changes which numbers each seed yields.
    const Vector4 jitter = EvaluateFloat3(sources, kOffsetRandomX, time, player);
    const float ua = ReplicaUniform(random);
    const float ub = ReplicaUniform(random);
    const float uc = ReplicaUniform(random);
    const float sizeRandom = EvaluateFloat(sources, kSizeRandom, time, player);
    // A negative SizeRandom skips ud altogether, which shifts every later draw, so flipping its
    // sign changes the rest of the layout. With 0, ud is still drawn but the size stays 1.
    const float size = 1.0f + (sizeRandom >= 0.0f ? ReplicaUniform(random) * sizeRandom : 0.0f);
    const Vector4 offset = EvaluateFloat3(sources, kOffsetX, time, player);
    // Draws are used crosswise: uc jitters x and ua jitters z. Each is centred by subtracting 0.5,
    // e.g. jitter.x = 2 and uc = 0.75 move x by 0.5.
    Vector4 position{base.x + (uc - 0.5f) * jitter.x + offset.x, base.y + (ub - 0.5f) * jitter.y + offset.y,
                     base.z + (ua - 0.5f) * jitter.z + offset.z, 1.0f};
    const float wrap = EvaluateFloat(sources, kWrap, time, player);
    // Only x wraps, and only when Wrap is above 0.5; std::fmod keeps the sign of x, e.g. x = -3.5
    // with Wrap 2 gives -1.5.
    if (wrap > 0.5f) position.x = std::fmod(position.x, wrap);
    const Vector4 turn = EvaluateFloat3(sources, kRotateRandomX, time, player);
    // These draws happen even for copies skipped below, so a skipped copy still uses up its
    // numbers and later copies keep theirs.
    const float ue = ReplicaUniform(random);
    const float uf = ReplicaUniform(random);
    const float ug = ReplicaUniform(random);

    // A copy without a facing (at the centre, facing outwards) has no frame: it is left out.
    if (!axes) continue;
    // Crosswise again: ug scales the X turn and ue scales the Z turn.
    const Vector4 degrees{turn.x * ug, turn.y * uf, turn.z * ue, 0.0f};
    // The local placement is multiplied before the parent, so it is applied in the parent's space.
    const Matrix world = Multiply(ReplicaLocal(*axes, size, position, degrees), parent);
    if (!IsFinite(world)) continue;
    player.world = world;
    EvaluateScene(sources, kInScene, time, player);
  }
}

}  // namespace orvane
