/*
 * Registers the DirLight operator. Each evaluation reads a direction and a colour, appends a
 * record to the frame's directional light list, then draws its input scene. The scene stage
 * empties the light lists at the start of each scene, so a light counts only in the frame that
 * evaluates it.
 */
#include "scene/operators/DirLightOp.h"

#include "graph/OperatorRegistry.h"
#include "player/Player.h"
#include "scene/LightLists.h"

namespace orvane {
namespace {
const OperatorRegistration<DirLightOp> kRegistration{
    "DirLight",
    "Adds a directional light for the light pass above it, then draws its scene. Direction is the way the light "
    "travels, in world space, with Y and Z swapped: world (Direction.X, Direction.Z, Direction.Y). World +Y is up, "
    "so light falling on a floor has Direction.Z below 0; the default (1, 1, 1) travels upwards and leaves a floor "
    "black. Transforms above it do not turn it."};
// The inputs follow declaration order; Y and Z are swapped only when they are read.
enum Input : size_t { kInScene, kDirectionX, kDirectionY, kDirectionZ, kColorR, kColorG, kColorB };
}  // namespace

DirLightOp::DirLightOp() : Operator(kCategoryScene) {
  AddInertInput("InScene", kPortScene);
  AddFloatInput("Direction.X", 1.0f);
  AddFloatInput("Direction.Y", 1.0f);
  AddFloatInput("Direction.Z", 1.0f);
  AddFloatInput("Color.R", 1.0f);
  AddFloatInput("Color.G", 1.0f);
  AddFloatInput("Color.B", 1.0f);
  AddOutput("OutScene", kPortScene, std::make_unique<DirLightFunction>());
}

void DirLightOp::DirLightFunction::Evaluate(float time, const PortList& sources, EvaluationContext& context) {
  Player& player = PlayerOf(context);
  DirLightRecord light;
  // The second component comes from "Direction.Z" and the third from "Direction.Y": documents
  // are written with this swizzle.
  light.direction.x = EvaluateFloat(sources, kDirectionX, time, player);
  light.direction.y = EvaluateFloat(sources, kDirectionZ, time, player);
  light.direction.z = EvaluateFloat(sources, kDirectionY, time, player);
  light.color.x = EvaluateFloat(sources, kColorR, time, player);
  light.color.y = EvaluateFloat(sources, kColorG, time, player);
  light.color.z = EvaluateFloat(sources, kColorB, time, player);
  // Appended with no transform applied, so the direction stays in world space.
  dirLightList.push_back(light);
  // Runs after the push, so lights nested above one another enter the list in evaluation order.
  sources[kInScene]->Evaluate(time, player);
}

}  // namespace orvane
