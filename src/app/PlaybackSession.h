#pragma once
// What a playing run adds to the frame loop: in development mode the keys that move through
// time, the overlay and live reload; with --osc the messages that override inputs, seek, pause and
// save; with --profile the GPU and CPU times of every frame.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/MainLoop.h"
#include "dev/DevKeys.h"
#include "dev/FrameProfile.h"
#include "dev/Overlay.h"

namespace orvane {

class Inspector;
class LiveEditing;
class LiveReload;
class OscServer;
class Player;
class Screen;

class PlaybackSession final : public LoopHooks {
public:
  PlaybackSession(const CommandLine& line, Player& player, Screen& screen);
  // `osc`: the server --osc opened; its messages are carried out before each frame.
  PlaybackSession(const CommandLine& line, Player& player, Screen& screen, std::unique_ptr<OscServer> osc);
  ~PlaybackSession() override;
  PlaybackSession(const PlaybackSession&) = delete;
  PlaybackSession& operator=(const PlaybackSession&) = delete;

  // Whether the loop needs this session at all (plain playback does not).
  bool active() const { return dev_ || profile_ || osc_; }
  // Waits for the GPU times still outstanding; the table of everything measured.
  std::string FinishProfile();

  bool TakeEvent(const SDL_Event& event) override;
  void BeforeFrame() override;
  void Phase(const char* name) override;
  void DrawOverWindow() override;
  void AfterFrame() override;

  Overlay* overlay() { return overlay_.get(); }
  // What the last check of the demo found, a line each (development mode).
  const std::vector<std::string>& checkFindings() const { return checkFindings_; }
  LiveReload* reload() { return reload_.get(); }
  // Live overrides of the playing demo (development mode, OSC).
  LiveEditing* editing() { return editing_.get(); }
  // The overlay's inspector (development mode).
  Inspector* inspector() { return inspector_.get(); }

private:
  using Clock = std::chrono::steady_clock;
  void CollectGpuTimes(bool wait);
  void RunCheck();

  Player& player_;
  Screen& screen_;
  bool dev_ = false;
  bool profile_ = false;
  LoopMarks marks_;
  FrameProfile frameProfile_;
  OverlayStats stats_;
  std::unique_ptr<Overlay> overlay_;
  std::unique_ptr<LiveReload> reload_;
  std::unique_ptr<LiveEditing> editing_;
  std::unique_ptr<OscServer> osc_;
  std::unique_ptr<Inspector> inspector_;
  size_t rebuildsSeen_ = 0;
  std::vector<std::string> checkFindings_;
  Clock::time_point frameStart_{};
  Clock::time_point evaluateStart_{};
  bool evaluating_ = false;
};

}  // namespace orvane
