/*
 * Draws a flat square mesh with the player's current scene state. The mesh is built once, when the
 * function is made; each evaluation only draws it and reads no inputs.
 */
#include "scene/operators/QuadOp.h"

#include "graph/OperatorRegistry.h"
#include "player/Player.h"
#include "scene/MeshBuilder.h"

namespace orvane {
namespace {
const OperatorRegistration<QuadOp> kRegistration{"Quad", "A flat 1 x 1 square mesh in the XZ plane, facing up."};

void BuildQuad(MeshBuilder& builder) { builder.AddQuad({}, 1.0f, 1.0f); }
}  // namespace

QuadOp::QuadOp() : Operator(kCategoryMesh) { AddOutput("OutScene", kPortScene, std::make_unique<QuadFunction>()); }

// kAtCreation builds the mesh here, in the constructor, not on first draw.
QuadOp::QuadFunction::QuadFunction() : mesh_(BuildQuad, BuiltInMesh::When::kAtCreation) {}

void QuadOp::QuadFunction::Evaluate(float, const PortList&, EvaluationContext& context) { mesh_.Draw(PlayerOf(context)); }

}  // namespace orvane
