/*
 * Registers the HSV2RGB operator: three float inputs and three float outputs, one per colour
 * channel, each with its own function that knows its channel. Every output evaluates all three
 * inputs and runs the whole conversion, then keeps only its own channel in the scalar register.
 */
#include "graph/scalar/HSV2RGBOp.h"

#include <cmath>

#include <imgui.h>

#include "graph/EvaluationContext.h"
#include "graph/OperatorRegistry.h"

namespace orvane {
namespace {
const OperatorRegistration<HSV2RGBOp> kRegistration{
    "HSV2RGB", "Turns a colour given as hue, saturation and value into its red, green and blue parts."};
// Indices of the inputs in the order the constructor adds them; EvaluateFloat reads the sources by
// these.
enum Input : size_t { kHue, kSaturation, kValue };
}  // namespace

HSV2RGBOp::HSV2RGBOp() : Operator(kCategoryScalar) {
  AddFloatInput("Hue", 1.0f);
  AddFloatInput("Saturation", 1.0f);
  AddFloatInput("value", 1.0f);
  const char* const channels[] = {"Red", "Green", "Blue"};
  for (int32_t channel = 0; channel < 3; ++channel) {
    auto function = std::make_unique<HSV2RGBFunction>();
    // 0 for Red, 1 for Green, 2 for Blue, matching the order of the outputs.
    function->outputIndex = channel;
    AddOutput(channels[channel], kPortFloat, std::move(function));
  }
}

void HSV2RGBOp::HSV2RGBFunction::Evaluate(float time, const PortList& sources, EvaluationContext& context) {
  float hue = EvaluateFloat(sources, kHue, time, context);
  const float saturation = EvaluateFloat(sources, kSaturation, time, context);
  const float value = EvaluateFloat(sources, kValue, time, context);
  // The conversion truncates the scaled hue to an integer; an infinite or NaN hue has none.
  if (!std::isfinite(hue)) hue = 0.0f;
  float rgb[3];
  ImGui::ColorConvertHSVtoRGB(hue, saturation, value, rgb[0], rgb[1], rgb[2]);
  // An index outside 0 to 2 falls back to red.
  context.scalar = rgb[outputIndex >= 0 && outputIndex < 3 ? outputIndex : 0];
}

}  // namespace orvane
