/*
 * Evaluates inputs for the current player: three consecutive floats as a vector, a scene input in
 * place, and a texture input taken from the image it leaves in the player.
 */
#include "scene/SceneInputs.h"

#include "graph/Port.h"
#include "player/Player.h"

namespace orvane {

Vector4 EvaluateFloat3(const PortList& sources, size_t first, float time, Player& player) {
  Vector4 v;
  v.x = EvaluateFloat(sources, first, time, player);
  v.y = EvaluateFloat(sources, first + 1, time, player);
  v.z = EvaluateFloat(sources, first + 2, time, player);
  return v;
}

void EvaluateScene(const PortList& sources, size_t index, float time, Player& player) {
  if (index < sources.size()) sources[index]->Evaluate(time, player);
}

GpuResource* EvaluateTexture(const PortList& sources, size_t index, float time, Player& player) {
  if (index >= sources.size() || sources[index]->sources.empty()) return nullptr;
  GpuResource* const current = player.image;
  sources[index]->Evaluate(time, player);
  GpuResource* const texture = player.image;
  // Puts the caller's image back, so only the return value carries the texture.
  player.image = current;
  return texture;
}

}  // namespace orvane
