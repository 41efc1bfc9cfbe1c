/*
 * Registers the Time operator, whose one float output copies the evaluation time into the scalar
 * register; it has no inputs.
 */
#include "graph/scalar/TimeOp.h"

#include "graph/EvaluationContext.h"
#include "graph/OperatorRegistry.h"

namespace orvane {
namespace {
const OperatorRegistration<TimeOp> kRegistration{"Time", "The demo time in seconds: the music's playing position."};
}

TimeOp::TimeOp() : Operator(kCategoryScalar) {
  AddOutput("FloatOut", kPortFloat, std::make_unique<TimeFunction>());
}

void TimeOp::TimeFunction::Evaluate(float time, const PortList&, EvaluationContext& context) { context.scalar = time; }

}  // namespace orvane
