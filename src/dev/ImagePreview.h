#pragma once
// The picture an operator made this frame, for the inspector: the first image output of the
// watched operator gets a function of its own in front of its function, which lets the operator
// draw as ever and then copies the image it left in the player's image register into a preview
// target (swap targets are reused later in the frame, so the picture is copied at once). The
// operator never knows. Watching another operator, or stopping, puts the output's function back;
// a graph destroyed by a rebuild takes the front function with it, and the preview notices.

#include <cstdint>
#include <memory>

namespace orvane {

class CapturingFunction;
class Player;
struct GpuResource;

class ImagePreview {
public:
  explicit ImagePreview(Player& player);
  ~ImagePreview();
  ImagePreview(const ImagePreview&) = delete;
  ImagePreview& operator=(const ImagePreview&) = delete;

  // Watches the first image output of operator `op` from its next evaluation on; an operator
  // without one (or a negative number) watches nothing.
  void Watch(int32_t op);
  void Stop();
  // Once per frame, after the frame was drawn: puts the front function on the watched output again
  // when a rebuilt graph dropped it, and starts the next frame's capture. True when the watched
  // output made an image since the last call (the picture is then that image).
  bool NextFrame();
  // Nobody looks (the overlay is hidden): no copies until the next NextFrame.
  void Pause() { paused_ = true; }

  // The watched operator's number (-1: none) and whether it has an image output to watch.
  int32_t watched() const { return op_; }
  bool watching() const { return front_ != nullptr; }
  // The copy of the last image captured (null before the first), top row first as every target.
  GpuResource* picture() const { return picture_; }

private:
  friend class CapturingFunction;
  void Capture(GpuResource* image);
  void Forget(const CapturingFunction* front);
  void Install();

  Player& player_;
  int32_t op_ = -1;
  int32_t output_ = 0;
  CapturingFunction* front_ = nullptr;  // in the watched output's port, owned by the graph
  GpuResource* picture_ = nullptr;      // owned
  bool captured_ = false;
  bool paused_ = false;
};

}  // namespace orvane
