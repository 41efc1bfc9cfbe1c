/*
 * Registers the Sphere operator. Its function builds one radius-1 sphere mesh at the origin with
 * 32 subdivisions when the function is created, then draws it on every evaluation, ignoring time
 * and sources.
 */
#include "scene/operators/SphereOp.h"

#include "graph/OperatorRegistry.h"
#include "player/Player.h"
#include "scene/MeshBuilder.h"

namespace orvane {
namespace {
const OperatorRegistration<SphereOp> kRegistration{"Sphere", "A sphere mesh of radius 1."};

// The empty braces give the centre at the origin.
void BuildSphere(MeshBuilder& builder) { builder.AddSphere({}, 1.0f, 32); }
}  // namespace

SphereOp::SphereOp() : Operator(kCategoryMesh) { AddOutput("OutScene", kPortScene, std::make_unique<SphereFunction>()); }

SphereOp::SphereFunction::SphereFunction() : mesh_(BuildSphere, BuiltInMesh::When::kAtCreation) {}

void SphereOp::SphereFunction::Evaluate(float, const PortList&, EvaluationContext& context) { mesh_.Draw(PlayerOf(context)); }

}  // namespace orvane
