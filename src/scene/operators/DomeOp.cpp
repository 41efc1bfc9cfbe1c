/*
 * Registers the Dome operator. Its function builds the upper half of a radius-1 sphere when it is
 * created and draws it with the player's current state on each evaluation.
 */
#include "scene/operators/DomeOp.h"

#include "graph/OperatorRegistry.h"
#include "player/Player.h"
#include "scene/MeshBuilder.h"

namespace orvane {
namespace {
const OperatorRegistration<DomeOp> kRegistration{"Dome", "Half a sphere of radius 1: the part with z >= 0."};

void BuildDome(MeshBuilder& builder) { builder.AddDome({}, 1.0f); }
}  // namespace

DomeOp::DomeOp() : Operator(kCategoryMesh) { AddOutput("OutScene", kPortScene, std::make_unique<DomeFunction>()); }

DomeOp::DomeFunction::DomeFunction() : mesh_(BuildDome, BuiltInMesh::When::kAtCreation) {}

void DomeOp::DomeFunction::Evaluate(float, const PortList&, EvaluationContext& context) { mesh_.Draw(PlayerOf(context)); }

}  // namespace orvane
