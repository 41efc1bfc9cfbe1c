/*
 * Gives the defaults for functions that hold no value, and the behaviour of an input. A
 * ValueFunction first takes its first source's result as its held value and then writes that value
 * to the context registers.
 */
#include "graph/Function.h"

#include "graph/EvaluationContext.h"
#include "graph/Port.h"

namespace orvane {

void Function::Assign(EvaluationContext&, float) {}
IValue* Function::GetValue() { return nullptr; }
void Function::Serialize(std::string_view, const DataAccessor&) {}

void ValueFunction::Evaluate(float time, const PortList& sources, EvaluationContext& context) {
  if (!value_) return;
  if (!sources.empty()) {
    // Only the first source is followed, and any further sources are not evaluated here.
    sources.front()->Evaluate(time, context);
    value_->ReadFrom(context);
  }
  value_->WriteTo(context);
}

void ValueFunction::Assign(EvaluationContext& context, float) {
  if (value_) value_->ReadFrom(context);
}

void ValueFunction::Serialize(std::string_view name, const DataAccessor& node) {
  if (value_) value_->Serialize(name, node);
}

float EvaluateFloat(const PortList& sources, size_t index, float time, EvaluationContext& context) {
  if (index < sources.size()) sources[index]->Evaluate(time, context);
  return context.scalar;
}

}  // namespace orvane
