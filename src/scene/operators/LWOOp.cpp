#include "scene/operators/LWOOp.h"

#include "graph/OperatorRegistry.h"
#include "player/Player.h"
#include "render/Adapter.h"
#include "render/GpuResource.h"
#include "resources/ResourceLoader.h"
#include "resources/lwobject/LwGeometry.h"
#include "resources/lwobject/LwObject.h"
#include "scene/SceneRenderer.h"

namespace orvane {
namespace {
const OperatorRegistration<LWOOp> kRegistration{"LWO", "Draws the first layer of a LightWave object file."};
enum Input : size_t { kFilepath };
}  // namespace

LWOOp::LWOOp() : Operator(kCategoryMesh) {
  AddTextInput("Filepath", "", kHintMeshPath);
  AddOutput("SceneOut", kPortScene, std::make_unique<LWOFunction>());
}

LWOOp::LWOFunction::~LWOFunction() { ReleaseGeometry(geometry); }

// Built once, from the first path given: a file that does not load (or has no triangles) draws
// nothing, and a later change of the path is not followed.
void LWOOp::LWOFunction::Build(const std::string& path) {
  dirty = false;
  const LwObject* object = LoadMesh(path);
  if (object == nullptr || object->layers.empty()) return;
  ReleaseGeometry(geometry);
  geometry = Geometry{};
  geometry.adapter = currentAdapter;
  const std::uint32_t flags = BuildLwGeometry(geometry, object->layers.front());
  if (flags == 0) {
    ReleaseGeometry(geometry);
    geometry = Geometry{};
    return;
  }
  SetupGeometry(currentAdapter->defaultLayouts[0], geometry, flags);
  FinishGeometry(geometry);
}

void LWOOp::LWOFunction::Evaluate(float time, const PortList& sources, EvaluationContext& context) {
  Player& player = PlayerOf(context);
  sources[kFilepath]->Evaluate(time, player);
  // Without a device nothing can be made; the path is tried again once there is one.
  if (!player.renderer || currentAdapter == nullptr) return;
  if (dirty && !player.text.empty()) Build(player.text);
  if (geometry.vertices[0] != nullptr) player.renderer->DrawMesh(geometry, player);
}

}  // namespace orvane
