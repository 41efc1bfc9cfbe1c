/*
 * Makes an input follow a keyframe curve. ConvertToAnimated swaps a port's ValueFunction for a
 * CurveFunction that takes over the same value, and Serialize reads the curve from the "track"
 * child. Evaluate puts the curve's value at the given time into the float register and takes it as
 * the held value.
 */
#include "graph/CurveFunction.h"

#include "document/DataAccessor.h"
#include "graph/EvaluationContext.h"
#include "graph/Port.h"

namespace orvane {

void CurveFunction::Evaluate(float time, const PortList&, EvaluationContext& context) {
  if (!value_) return;
  // With no keys, the held value is written out unchanged, as a plain input would write it.
  if (curve.keys.empty()) {
    value_->WriteTo(context);
    return;
  }
  context.scalar = curve.Evaluate(time);
  value_->ReadFrom(context);
}

void CurveFunction::Assign(EvaluationContext& context, float time) {
  // The register becomes the held value, and a key is set at this time.
  if (value_) value_->ReadFrom(context);
  curve.SetKey(time, context.scalar);
}

void CurveFunction::Serialize(std::string_view name, const DataAccessor& node) {
  ValueFunction::Serialize(name, node);
  curve.Read(node.Child("track"));
}

bool ConvertToAnimated(Port& port) {
  if (!port.sources.empty() || port.curve != nullptr || !port.function) return false;
  if (port.function->GetValue() == nullptr) return false;
  auto* holder = dynamic_cast<ValueFunction*>(port.function.get());
  if (holder == nullptr) return false;
  auto animated = std::make_unique<CurveFunction>(holder->TakeValue());
  port.curve = animated.get();
  port.function = std::move(animated);
  return true;
}

}  // namespace orvane
