/*
 * Registers the SSAO operator, which evaluates its input image and five float inputs. It then runs
 * the SSAO pass through the shared post-effect step with the G-buffer's normal target and the
 * player's projection. Without a G-buffer, the normal target passed is null.
 */
#include "image/operators/SSAOOp.h"

#include "graph/OperatorRegistry.h"
#include "image/PostEffectStep.h"
#include "image/PostEffects.h"
#include "player/GBuffer.h"
#include "player/Player.h"

namespace orvane {
namespace {
const OperatorRegistration<SSAOOp> kRegistration{
    "SSAO", "Screen-space ambient occlusion: darkens creases and contacts seen in the G-buffer."};
enum Input : size_t { kImageIn, kRadius, kFadeStart, kFadeEnd, kPower, kSurfaceEpsilon };

// The target SSAO reads its view-space normals and depths from: the G-buffer's "Normal".
GpuResource* NormalTarget(const Player& player) { return player.gbuffer ? player.gbuffer->targets[1] : nullptr; }
}  // namespace

SSAOOp::SSAOOp() : Operator(kCategoryImage) {
  AddInertInput("ImageIn", kPortImage);
  AddFloatInput("Radius", 0.2f);
  AddFloatInput("FadeStart", 0.3f);
  AddFloatInput("FadeEnd", 8.0f);
  AddFloatInput("Power", 1.0f);
  AddFloatInput("SurfaceEpsilon", 0.08f);
  AddOutput("ImageOut", kPortImage, std::make_unique<SSAOFunction>());
}

void SSAOOp::SSAOFunction::Evaluate(float time, const PortList& sources, EvaluationContext& context) {
  Player& player = PlayerOf(context);
  GpuResource* source = EvaluateImage(sources, kImageIn, time, player);
  const float radius = EvaluateFloat(sources, kRadius, time, player);
  const float fadeStart = EvaluateFloat(sources, kFadeStart, time, player);
  const float fadeEnd = EvaluateFloat(sources, kFadeEnd, time, player);
  const float power = EvaluateFloat(sources, kPower, time, player);
  const float surfaceEpsilon = EvaluateFloat(sources, kSurfaceEpsilon, time, player);
  // The lambda captures the five values by reference. They are locals of Evaluate, so the step
  // must call it before Evaluate returns.
  ApplyPostEffect(player, source, [&](PostEffects& effects, GpuResource* from, GpuResource* to) {
    SsaoEffect& ssao = effects.ssao;
    ssao.radius = radius;
    ssao.fadeStart = fadeStart;
    ssao.fadeEnd = fadeEnd;
    ssao.power = power;
    ssao.surfaceEpsilon = surfaceEpsilon;
    // NormalTarget and player.projection are read inside the lambda, when the step runs;
    // targets[1] is the slot this code treats as normals.
    effects.Ssao(from, NormalTarget(player), to, player.projection, player.rect);
  });
}

}  // namespace orvane
