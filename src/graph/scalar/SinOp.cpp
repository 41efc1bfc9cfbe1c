/*
 * Registers the Sin operator: five float inputs whose defaults make it plain sin(Value), and one
 * output whose function evaluates each input in turn and leaves the wave in the scalar register.
 */
#include "graph/scalar/SinOp.h"

#include <cmath>

#include "graph/EvaluationContext.h"
#include "graph/OperatorRegistry.h"

namespace orvane {
namespace {
const OperatorRegistration<SinOp> kRegistration{
    "Sin", "A sine wave: sin(Frequency * Value + Phase) * Amplitude + Offset, in radians."};
// Indices follow the order the constructor adds the inputs.
enum Input : size_t { kValue, kAmplitude, kFrequency, kPhase, kOffset };
}  // namespace

SinOp::SinOp() : Operator(kCategoryScalar) {
  AddFloatInput("Value", 0.0f);
  AddFloatInput("Amplitude", 1.0f);
  AddFloatInput("Frequency", 1.0f);
  AddFloatInput("Phase", 0.0f);
  AddFloatInput("Offset", 0.0f);
  AddOutput("FloatOut", kPortFloat, std::make_unique<SinFunction>());
}

void SinOp::SinFunction::Evaluate(float time, const PortList& sources, EvaluationContext& context) {
  const float value = EvaluateFloat(sources, kValue, time, context);
  const float amplitude = EvaluateFloat(sources, kAmplitude, time, context);
  const float frequency = EvaluateFloat(sources, kFrequency, time, context);
  const float phase = EvaluateFloat(sources, kPhase, time, context);
  const float offset = EvaluateFloat(sources, kOffset, time, context);
  // For example Value 0.5, Frequency 2, Phase 0, Amplitude 3, Offset 1 gives sin(1) * 3 + 1, about
  // 3.52.
  context.scalar = std::sin(frequency * value + phase) * amplitude + offset;
}

}  // namespace orvane
