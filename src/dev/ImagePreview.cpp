#include "dev/ImagePreview.h"

#include <utility>

#include "graph/Function.h"
#include "player/Player.h"
#include "player/SceneStage.h"
#include "render/GpuResource.h"
#include "render/TargetSet.h"

namespace orvane {

// Stands in front of an output's own function: evaluates it, then hands the image it left to the
// preview.
class CapturingFunction final : public Function {
public:
  CapturingFunction(std::unique_ptr<Function> own, ImagePreview& preview) : own_(std::move(own)), preview_(&preview) {
    dirty = false;  // only a request made while it stands in front is passed on
    outputIndex = own_->outputIndex;
  }
  ~CapturingFunction() override {
    if (preview_) preview_->Forget(this);
  }
  CapturingFunction(const CapturingFunction&) = delete;
  CapturingFunction& operator=(const CapturingFunction&) = delete;

  void Evaluate(float time, const PortList& sources, EvaluationContext& context) override {
    if (dirty) {
      own_->dirty = true;
      dirty = false;
    }
    own_->Evaluate(time, sources, context);
    if (preview_) preview_->Capture(PlayerOf(context).image);
  }
  void Assign(EvaluationContext& context, float time) override { own_->Assign(context, time); }
  IValue* GetValue() override { return own_->GetValue(); }
  void Serialize(std::string_view name, const DataAccessor& node) override { own_->Serialize(name, node); }

  // No longer reports to the preview.
  void Detach() { preview_ = nullptr; }
  // The output's own function, with any rebuild asked for meanwhile; this one no longer reports.
  std::unique_ptr<Function> TakeOwn() {
    Detach();
    if (dirty) own_->dirty = true;
    return std::move(own_);
  }

private:
  std::unique_ptr<Function> own_;
  ImagePreview* preview_;
};

namespace {

Port* ImageOutput(Player& player, int32_t op, int32_t* index) {
  if (op < 0 || static_cast<size_t>(op) >= player.operators.size() || !player.operators[static_cast<size_t>(op)]) {
    return nullptr;
  }
  std::deque<Port>& outputs = player.operators[static_cast<size_t>(op)]->outputs;
  for (size_t i = 0; i < outputs.size(); ++i) {
    if (outputs[i].type == kPortImage && outputs[i].function) {
      *index = static_cast<int32_t>(i);
      return &outputs[i];
    }
  }
  return nullptr;
}

// The preview target for an image of that size: the one there, or a new one.
GpuResource* FitPicture(Player& player, GpuResource* picture, const GpuResource& image) {
  if (picture && picture->Width() == image.Width() && picture->Height() == image.Height()) return picture;
  if (picture) DestroyResource(picture);
  ResourceDesc desc;
  desc.flags = kResourceTexture | kResourceRenderTarget | kResourceShaderView;
  desc.format = kFormatRGBA16F;
  desc.width = image.Width();
  desc.height = image.Height();
  return CreateResource(player.adapter, desc, nullptr);
}

}  // namespace

ImagePreview::ImagePreview(Player& player) : player_(player) {}

ImagePreview::~ImagePreview() {
  Stop();
  if (picture_) DestroyResource(picture_);
}

void ImagePreview::Watch(int32_t op) {
  Stop();
  op_ = op;
  Install();
}

void ImagePreview::Stop() {
  // A front function still alive stands in the port it was put into (a rebuild that destroys it
  // says so through Forget).
  if (CapturingFunction* front = std::exchange(front_, nullptr)) {
    Port& port = player_.operators[static_cast<size_t>(op_)]->outputs[static_cast<size_t>(output_)];
    if (port.function.get() == front) {
      port.function = front->TakeOwn();
    } else {
      front->Detach();
    }
  }
  op_ = -1;
  captured_ = false;
}

void ImagePreview::Install() {
  Port* port = ImageOutput(player_, op_, &output_);
  if (!port) return;
  auto front = std::make_unique<CapturingFunction>(std::move(port->function), *this);
  front_ = front.get();
  port->function = std::move(front);
}

bool ImagePreview::NextFrame() {
  paused_ = false;
  if (op_ >= 0 && !front_) Install();
  return std::exchange(captured_, false);
}

void ImagePreview::Capture(GpuResource* image) {
  // The back buffer, or anything else no shader can read, cannot be copied.
  if (paused_ || !image || GetShaderView(image) == 0 || !player_.stage || !player_.adapter) return;
  picture_ = FitPicture(player_, picture_, *image);
  if (!picture_) return;
  player_.stage->Copy(picture_, image, {0, 0, static_cast<int32_t>(picture_->Width()),
                                        static_cast<int32_t>(picture_->Height())});
  captured_ = true;
}

void ImagePreview::Forget(const CapturingFunction* front) {
  if (front_ == front) front_ = nullptr;
}

}  // namespace orvane
