/*
 * Registers the Cube operator, which draws a unit box built at its first draw. Its size inputs are
 * evaluated, but the result is thrown away.
 */
#include "scene/operators/CubeOp.h"

#include "graph/OperatorRegistry.h"
#include "player/Player.h"
#include "scene/MeshBuilder.h"
#include "scene/SceneInputs.h"

namespace orvane {
namespace {
const OperatorRegistration<CubeOp> kRegistration{
    "Cube",
    "The unit box (1 x 1 x 1, centred on the origin). Its Size inputs are evaluated but do not size it: scale it "
    "with a Transform."};
enum Input : size_t { kSizeX };

// Centred on the origin with size 1 on each axis, as the registration text describes.
void BuildCube(MeshBuilder& builder) { builder.AddBox({}, {1.0f, 1.0f, 1.0f}); }
}  // namespace

CubeOp::CubeOp() : Operator(kCategoryMesh) {
  AddFloatInput("Size.X", 1.0f);
  AddFloatInput("Size.Y", 1.0f);
  AddFloatInput("Size.Z", 1.0f);
  AddOutput("OutScene", kPortScene, std::make_unique<CubeFunction>());
}

CubeOp::CubeFunction::CubeFunction() : mesh_(BuildCube, BuiltInMesh::When::kAtFirstDraw) {}

void CubeOp::CubeFunction::Evaluate(float time, const PortList& sources, EvaluationContext& context) {
  Player& player = PlayerOf(context);
  // The result is unused; the call is there so the size inputs' sources still run each frame.
  EvaluateFloat3(sources, kSizeX, time, player);
  mesh_.Draw(player);
}

}  // namespace orvane
