/*
 * Draws a three-sided prism mesh with the player's current scene state. The mesh is built once,
 * when the function is made, and each evaluation only draws it; no inputs are read.
 */
#include "scene/operators/PrismOp.h"

#include "graph/OperatorRegistry.h"
#include "player/Player.h"
#include "scene/MeshBuilder.h"

namespace orvane {
namespace {
const OperatorRegistration<PrismOp> kRegistration{
    "Prism", "A three-sided prism mesh of radius 1 and height 1 along the Y axis."};

void BuildPrism(MeshBuilder& builder) { builder.AddPrism({}, 1.0f, 1.0f); }
}  // namespace

PrismOp::PrismOp() : Operator(kCategoryMesh) { AddOutput("OutScene", kPortScene, std::make_unique<PrismFunction>()); }

// kAtCreation builds the mesh here, in the constructor, not on first draw.
PrismOp::PrismFunction::PrismFunction() : mesh_(BuildPrism, BuiltInMesh::When::kAtCreation) {}

void PrismOp::PrismFunction::Evaluate(float, const PortList&, EvaluationContext& context) { mesh_.Draw(PlayerOf(context)); }

}  // namespace orvane
