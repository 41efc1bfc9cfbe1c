/*
 * Registers the Cylinder operator. Its function holds a cylinder of radius 1 and height 1 and
 * draws it with the player's current state.
 */
#include "scene/operators/CylinderOp.h"

#include "graph/OperatorRegistry.h"
#include "player/Player.h"
#include "scene/MeshBuilder.h"

namespace orvane {
namespace {
const OperatorRegistration<CylinderOp> kRegistration{
    "Cylinder", "A cylinder mesh of radius 1 and height 1 along the Y axis."};

void BuildCylinder(MeshBuilder& builder) { builder.AddCylinder({}, 1.0f, 1.0f); }
}  // namespace

CylinderOp::CylinderOp() : Operator(kCategoryMesh) { AddOutput("OutScene", kPortScene, std::make_unique<CylinderFunction>()); }

// Built when the function is created. Without a current adapter at that time, the build waits for
// the first draw.
CylinderOp::CylinderFunction::CylinderFunction() : mesh_(BuildCylinder, BuiltInMesh::When::kAtCreation) {}

void CylinderOp::CylinderFunction::Evaluate(float, const PortList&, EvaluationContext& context) { mesh_.Draw(PlayerOf(context)); }

}  // namespace orvane
