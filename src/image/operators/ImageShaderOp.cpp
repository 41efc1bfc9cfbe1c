/*
 * Registers an operator that loads a vertex and pixel shader pass from its Filepath text input. It
 * writes time, viewport resolution and three three-float parameter groups into the pass constants,
 * draws the pass into the current image, and then evaluates its image input.
 */
#include "image/operators/ImageShaderOp.h"

#include "graph/OperatorRegistry.h"
#include "image/FullScreenPass.h"
#include "image/PostEffectStep.h"
#include "player/Player.h"
#include "render/Adapter.h"
#include "render/ConstantBuffer.h"
#include "render/ShaderPass.h"
#include "resources/ResourceLoader.h"

namespace orvane {
namespace {
const OperatorRegistration<ImageShaderOp> kRegistration{
    "ImageShader", "Fills the image with a pixel shader from a file, given time, resolution and nine parameters."};
enum Input : size_t { kImageIn, kFilepath, kParam1X };
constexpr size_t kParamGroups = 3;
constexpr ShaderEntries kImageShaderEntries{.vertex = "VS", .pixel = "PS"};
}  // namespace

ImageShaderOp::ImageShaderOp() : Operator(kCategoryImage) {
  AddInertInput("ImageIn", kPortImage);
  AddTextInput("Filepath", "", kHintShaderPath);
  for (const char* group : {"Param1", "Param2", "Param3"}) {
    for (const char* axis : {".X", ".Y", ".Z"}) AddFloatInput(std::string(group) + axis, 1.0f);
  }
  AddOutput("ImageOut", kPortImage, std::make_unique<ShaderFunction>());
}

ImageShaderOp::ShaderFunction::~ShaderFunction() {
  if (pass) DestroyShaderPass(pass);
}

void ImageShaderOp::ShaderFunction::Evaluate(float time, const PortList& sources, EvaluationContext& context) {
  Player& player = PlayerOf(context);
  if (kFilepath < sources.size() && sources[kFilepath]) sources[kFilepath]->Evaluate(time, player);
  // The path is whatever the Filepath source's evaluation left in player.text.
  const std::string path = player.text;
  // One attempt per path: a file that fails to load is not read again every frame.
  if (dirty && !path.empty() && currentAdapter != nullptr) {
    LoadShaderPassFromFile(currentAdapter, path, kImageShaderEntries, pass);
    // dirty is cleared even when loading fails, so pass stays null and nothing is drawn until
    // dirty is set again.
    dirty = false;
  }
  float params[kParamGroups][3];
  for (size_t group = 0; group < kParamGroups; ++group) {
    for (size_t axis = 0; axis < 3; ++axis) {
      // Inputs follow Filepath group by group: Param2.Y is index kParam1X + 1*3 + 1 = 6.
      params[group][axis] = EvaluateFloat(sources, kParam1X + group * 3 + axis, time, player);
    }
  }
  // Parameters are evaluated before this check, so their sources still run when no pass is drawn.
  if (pass == nullptr || !pass->HasStage(kStageVertex) || !pass->HasStage(kStagePixel)) return;

  const TargetRect& v = player.rect;
  const float resolution[2] = {static_cast<float>(v.right - v.left), static_cast<float>(v.bottom - v.top)};
  WriteConstants(*pass, {{"gTime", &time},
                         {"gResolution", resolution},
                         {"gParam1", params[0]},
                         {"gParam2", params[1]},
                         {"gParam3", params[2]}});
  currentAdapter->BeginEvent("IMAGE SHADER");
  DrawIntoImage(*currentAdapter, *pass, player.image, v);
  currentAdapter->EndEvent();
  // Evaluated after the draw, so the input lands over the shader's fill.
  EvaluateImage(sources, kImageIn, time, player);
}

}  // namespace orvane
