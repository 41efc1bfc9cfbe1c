/*
 * Draws a shader pass loaded from a file as a full-screen triangle into the player's current
 * targets, using the G-buffer pass's render state when there is one. Each frame the pass first
 * gets the player's draw constants, then its own constants: time, resolution, two four-component
 * parameters, camera position and direction and field of view. Nothing is drawn until a pass has
 * loaded with both a vertex and a pixel stage.
 */
#include "scene/operators/RayMarchingOp.h"

#include "graph/OperatorRegistry.h"
#include "player/Player.h"
#include "render/Adapter.h"
#include "render/ConstantBuffer.h"
#include "render/DrawContext.h"
#include "render/RenderState.h"
#include "render/ShaderPass.h"
#include "resources/ResourceLoader.h"
#include "scene/SceneInputs.h"
#include "scene/SceneRenderer.h"

namespace orvane {
namespace {
const OperatorRegistration<RayMarchingOp> kRegistration{
    "RayMarching", "Draws a ray-marching shader into the G-buffer, with depth, like a mesh."};
// Filepath is input 0, Param1 spans inputs 1..4 and Param2 inputs 5..8.
enum Input : size_t { kFilepath, kParam1X, kParam2X = kParam1X + 4 };

constexpr ShaderEntries kMarchEntries{.vertex = "VS", .pixel = "PS"};

// Reads four consecutive float inputs starting at first, the fourth into w.
Vector4 EvaluateFloat4(const PortList& sources, size_t first, float time, Player& player) {
  Vector4 v = EvaluateFloat3(sources, first, time, player);
  v.w = EvaluateFloat(sources, first + 3, time, player);
  return v;
}

// Copies all four columns of one matrix row; for the camera, row 3 gives the position and row 2
// the forward direction.
Vector4 Row(const Matrix& m, int row) { return {m.m[row][0], m.m[row][1], m.m[row][2], m.m[row][3]}; }

// Scalars and pairs are handed over in 16-byte slots: a shader that declares a wider type than
// expected reads zeros rather than memory beyond the value.
Vector4 Scalar(float value) { return {value, 0.0f, 0.0f, 0.0f}; }
}  // namespace

RayMarchingOp::RayMarchingOp() : Operator(kCategoryScene) {
  AddTextInput("Filepath", "", kHintShaderPath);
  // Names are in input order, so this loop creates inputs 1..8, each defaulting to 1.
  for (const char* name : {"Param1.X", "Param1.Y", "Param1.Z", "Param1.W", "Param2.X", "Param2.Y", "Param2.Z",
                           "Param2.W"}) {
    AddFloatInput(name, 1.0f);
  }
  AddOutput("SceneOut", kPortScene, std::make_unique<RayMarchFunction>());
}

RayMarchingOp::RayMarchFunction::~RayMarchFunction() {
  if (pass) DestroyShaderPass(pass);
}

// Loaded once: a path that fails is not tried again, and a later change of the path is not
// followed. An empty path is retried every frame.
void RayMarchingOp::RayMarchFunction::Load(const std::string& path, Player& player) {
  // Only reached when the player has a renderer.
  Adapter* adapter = player.renderer->adapter;
  // On a failed load no state is set, but dirty is still cleared below, so the path is not tried
  // again.
  if (LoadShaderPassFromFile(adapter, path, kMarchEntries, pass)) {
    SetState(pass, player.renderer->gbufferPass ? player.renderer->gbufferPass->state : nullptr);
  }
  dirty = false;
}

void RayMarchingOp::RayMarchFunction::SetMarchConstants(float time, const PortList& sources, Player& player) {
  // Without a second constant buffer the parameters are neither evaluated nor set.
  ConstantBuffer* constants = pass->constantBuffers[1];
  if (constants == nullptr) return;
  const Vector4 param1 = EvaluateFloat4(sources, kParam1X, time, player);
  const Vector4 param2 = EvaluateFloat4(sources, kParam2X, time, player);
  // Width and height of the player's rectangle; a rectangle from (0, 0) to (1280, 720) gives
  // (1280, 720).
  const Vector4 resolution{static_cast<float>(player.rect.right - player.rect.left),
                           static_cast<float>(player.rect.bottom - player.rect.top), 0.0f, 0.0f};
  const Vector4 timeSlot = Scalar(time);
  const Vector4 fov = Scalar(player.fov);
  const Vector4 eye = Row(player.camera, 3);
  const Vector4 forward = Row(player.camera, 2);
  constants->BeginUpdate();
  constants->SetConstant("gTime", &timeSlot);
  constants->SetConstant("gResolution", &resolution);
  constants->SetConstant("gParam1", &param1);
  constants->SetConstant("gParam2", &param2);
  constants->SetConstant("gCamPos", &eye);
  constants->SetConstant("gCamDir", &forward);
  constants->SetConstant("gFOV", &fov);
  constants->EndUpdate();
}

void RayMarchingOp::RayMarchFunction::Evaluate(float time, const PortList& sources, EvaluationContext& context) {
  Player& player = PlayerOf(context);
  // The path input is evaluated even without a renderer, before the early return.
  sources[kFilepath]->Evaluate(time, player);
  const std::string path = player.text;
  if (!player.renderer) return;
  if (dirty && !path.empty()) Load(path, player);
  // A pass missing either stage is skipped each frame rather than drawn.
  if (pass == nullptr || !pass->HasStage(kStageVertex) || !pass->HasStage(kStagePixel)) return;

  // Draw constants are set before the march constants.
  player.renderer->SetDrawConstants(*pass, player);
  SetMarchConstants(time, sources, player);
  Adapter& adapter = *player.renderer->adapter;
  adapter.BeginEvent("RAY MARCHING");
  DrawContext& draw = *player.renderer->drawContext;
  // Targets are bound only around this draw and unbound after it, with the pass's resources.
  draw.SetTargets(player.targets);
  draw.DrawFullScreen(*pass, 3);
  draw.UnbindResources(*pass);
  draw.UnbindTargets();
  adapter.EndEvent();
}

}  // namespace orvane
