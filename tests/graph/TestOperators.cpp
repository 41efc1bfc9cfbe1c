/*
 * Defines and registers three test operators: TestCounter counts its evaluations, TestEcho passes
 * its float input on, and TestGroup evaluates every port connected to its Members input. Each
 * constructor declares its inputs, then one output driven by a Function subclass.
 */
#include "graph/TestOperators.h"

#include "graph/EvaluationContext.h"
#include "graph/OperatorRegistry.h"

namespace orvane::testing {
namespace {

class CountFunction final : public Function {
public:
  // Input 0 is evaluated first, then context.scalar is overwritten with the new count, so the
  // output reads 1, then 2, and so on.
  void Evaluate(float time, const PortList& sources, EvaluationContext& context) override {
    EvaluateFloat(sources, 0, time, context);
    context.scalar = static_cast<float>(++count);
  }
  int count = 0;
};

class EchoFunction final : public Function {
public:
  void Evaluate(float time, const PortList& sources, EvaluationContext& context) override {
    EvaluateFloat(sources, 0, time, context);
  }
};

class GroupFunction final : public Function {
public:
  void Evaluate(float time, const PortList& sources, EvaluationContext& context) override {
    // sources.front() is the Members input, and its own sources are the connected member ports.
    const PortList members = sources.front()->sources;
    for (Port* member : members) member->Evaluate(time, context);
  }
};

const OperatorRegistration<CounterOp> kCounter{"TestCounter"};
const OperatorRegistration<GroupTestOp> kGroup{"TestGroup"};
const OperatorRegistration<EchoOp> kEcho{"TestEcho"};

}  // namespace

CounterOp::CounterOp() : Operator(kCategoryScalar) {
  AddFloatInput("In", 0.0f);
  AddOutput("Count", kPortFloat, std::make_unique<CountFunction>());
}

// The cast holds because the constructor installs a CountFunction as the only output.
int CounterOp::evaluations() const { return static_cast<const CountFunction&>(*outputs.front().function).count; }

EchoOp::EchoOp() : Operator(kCategoryScalar) {
  AddFloatInput("Echo", 3.0f);
  AddOutput("Echo", kPortFloat, std::make_unique<EchoFunction>());
}

GroupTestOp::GroupTestOp() : Operator(kCategoryScene) {
  AddInertInput("Members", kPortScene, kHintSeveralSources);
  AddOutput("Group", kPortScene, std::make_unique<GroupFunction>());
}

}  // namespace orvane::testing
