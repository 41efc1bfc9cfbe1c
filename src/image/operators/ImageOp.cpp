/*
 * Registers the Image operator, which owns a half-float render target and renders its scene input
 * into it. Each evaluation reads Size.X and Size.Y and remakes the target only when they change.
 * When Clear is above 0.5 it clears the target to the clear colour. It then points player.image at
 * the target and narrows player.rect to the size while the scene evaluates. Afterwards it restores
 * the rectangle.
 */
#include "image/operators/ImageOp.h"

#include <cmath>
#include <limits>

#include "graph/OperatorRegistry.h"
#include "image/FullScreenPass.h"
#include "player/Player.h"
#include "render/Adapter.h"
#include "render/DrawContext.h"
#include "render/GpuResource.h"
#include "render/Screen.h"

namespace orvane {
namespace {
const OperatorRegistration<ImageOp> kRegistration{
    "Image", "Renders its scene into an image of its own, cleared first when Clear is on."};
enum Input : size_t { kImageIn, kClearR, kClearG, kClearB, kClearA, kClear, kSizeX, kSizeY };

// Truncates toward zero; non-finite and out-of-range sizes saturate (NaN is 0) instead of being
// undefined.
int32_t TruncateSize(float size) {
  if (std::isnan(size)) return 0;
  constexpr auto kMax = static_cast<float>(std::numeric_limits<int32_t>::max());
  // kMax rounds to 2^31 as a float, so every value that reaches the cast lies strictly inside the
  // int32 range.
  if (size >= kMax) return std::numeric_limits<int32_t>::max();
  if (size <= -kMax) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(size);
}

// Exactly the same size; a NaN size stays the same too, so it is not remade every frame.
bool SameSize(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

GpuResource* CreateImageTarget(Adapter* adapter, const Screen* screen, float width, float height) {
  ResourceDesc desc;
  desc.flags = kResourceTexture | kResourceRenderTarget | kResourceShaderView;
  desc.format = kFormatRGBA16F;
  // Either size being zero selects the screen size: Size.X 0 with Size.Y 300 still yields a
  // screen-sized target. Without a screen, no target is made.
  if (width == 0.0f || height == 0.0f) {
    if (screen == nullptr) return nullptr;
    desc.width = static_cast<uint32_t>(screen->width);
    desc.height = static_cast<uint32_t>(screen->height);
    desc.options = kOptionFollowWindow;
  } else {
    desc.width = static_cast<uint32_t>(TruncateSize(width));
    desc.height = static_cast<uint32_t>(TruncateSize(height));
  }
  return CreateResource(adapter, desc, nullptr);
}

}  // namespace

ImageOp::ImageOp() : Operator(kCategoryImage) {
  AddInertInput("ImageIn", kPortScene);
  AddFloatInput("Clear.R", 0.0f);
  AddFloatInput("Clear.G", 0.0f);
  AddFloatInput("Clear.B", 0.0f);
  AddFloatInput("Clear.A", 0.0f);
  AddFloatInput("Clear", 1.0f, kHintToggle);
  AddFloatInput("Size.X", 0.0f);
  AddFloatInput("Size.Y", 0.0f);
  AddOutput("ImageOut", kPortImage, std::make_unique<ImageFunction>());
}

ImageOp::ImageFunction::~ImageFunction() {
  if (target) DestroyResource(target);
}

void ImageOp::ImageFunction::FitTarget(float width, float height) {
  // A size that gave no target is not tried again every frame.
  if (fitted_ && SameSize(width, lastWidth) && SameSize(height, lastHeight)) return;
  // A screen's adapter is preferred over the current adapter. With neither, the function returns
  // before fitted_ is set, so the next frame tries again.
  Adapter* adapter = currentScreen ? currentScreen->adapter : currentAdapter;
  if (adapter == nullptr) return;
  // The new target is made before the old one is destroyed. A failed creation still replaces the
  // old target with null and marks the size as fitted.
  GpuResource* fresh = CreateImageTarget(adapter, currentScreen, width, height);
  if (target) DestroyResource(target);
  target = fresh;
  lastWidth = width;
  lastHeight = height;
  fitted_ = true;
}

void ImageOp::ImageFunction::Evaluate(float time, const PortList& sources, EvaluationContext& context) {
  Player& player = PlayerOf(context);
  const float width = EvaluateFloat(sources, kSizeX, time, player);
  const float height = EvaluateFloat(sources, kSizeY, time, player);
  FitTarget(width, height);

  float clearColor[4];
  for (size_t channel = 0; channel < 4; ++channel) {
    clearColor[channel] = EvaluateFloat(sources, kClearR + channel, time, player);
  }
  const bool clear = EvaluateFloat(sources, kClear, time, player) > 0.5f;

  const TargetRect savedViewport = player.rect;
  // The caller's rectangle is kept only when both sizes truncate to zero; otherwise the viewport
  // becomes the requested size from the origin.
  if (TruncateSize(width) != 0 || TruncateSize(height) != 0) {
    player.rect = {0, 0, TruncateSize(width), TruncateSize(height)};
  }
  // The target is bound with the clear colour and unbound at once; no draw is issued here.
  if (clear && target && currentAdapter && currentAdapter->drawContext) {
    TargetSet targets = FullScreenTargets(target, player.rect);
    for (size_t channel = 0; channel < 4; ++channel) targets.clearColor[channel] = clearColor[channel];
    currentAdapter->drawContext->SetTargets(targets);
    currentAdapter->drawContext->UnbindTargets();
  }

  // player.image stays on the target after return; only the viewport rectangle is restored.
  player.image = target;
  if (kImageIn < sources.size() && sources[kImageIn]) sources[kImageIn]->Evaluate(time, player);
  player.rect = savedViewport;
}

}  // namespace orvane
