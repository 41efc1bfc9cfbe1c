/*
 * Picks a video or PNG sink by the file extension, which is compared exactly, so ".MP4" makes a
 * PNG folder. Every sink that opens is wrapped in a QueuedFrameSink so that its writes run on a
 * thread of their own.
 */
#include "capture/FrameSink.h"

#include "capture/PngFrameSink.h"
#include "capture/QueuedFrameSink.h"
#include "capture/VideoFrameSink.h"

namespace orvane {

bool IsVideoPath(const std::filesystem::path& out) {
  const auto extension = out.extension();
  return extension == ".mp4" || extension == ".mkv" || extension == ".webm";
}

std::unique_ptr<FrameSink> OpenFrameSink(const std::filesystem::path& out, const FrameFormat& format,
                                         const SoundTrack& sound, std::string& error) {
  std::unique_ptr<FrameSink> sink;
  if (IsVideoPath(out))
    sink = VideoFrameSink::Open(out, format, sound, error);
  else
    sink = PngFrameSink::Open(out, format, error);
  // The inner Open has already filled in `error`.
  if (!sink) return nullptr;
  return std::make_unique<QueuedFrameSink>(std::move(sink), format);
}

}  // namespace orvane
