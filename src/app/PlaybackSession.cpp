/*
 * Carries a playing run's extra work through the frame loop's hooks, building in the constructor
 * only what the command line asks for: a GPU profiler, live editing, reload, the overlay and its
 * inspector. The loop then calls the hooks in a fixed order. TakeEvent may claim an event before
 * the loop reads it, BeforeFrame polls reload and OSC and opens the profiler's frame, and Phase
 * times evaluation. DrawOverWindow closes the GPU frame and draws the overlay, and AfterFrame
 * records the frame's length and gathers finished GPU times. The stats filled by Phase and
 * AfterFrame are what the overlay shows.
 */
#include "app/PlaybackSession.h"

#include <SDL.h>

#include <algorithm>
#include <sstream>
#include <string_view>

#include "app/Inspect.h"
#include "dev/Inspector.h"
#include "dev/LiveEditing.h"
#include "dev/LiveReload.h"
#include "dev/OscServer.h"
#include "player/Player.h"
#include "render/Adapter.h"
#include "render/Diagnostics.h"
#include "render/GpuProfiler.h"
#include "render/Screen.h"

namespace orvane {

PlaybackSession::PlaybackSession(const CommandLine& line, Player& player, Screen& screen)
    : PlaybackSession(line, player, screen, nullptr) {}

PlaybackSession::PlaybackSession(const CommandLine& line, Player& player, Screen& screen, std::unique_ptr<OscServer> osc)
    : player_(player), screen_(screen), dev_(line.dev), profile_(line.profile), osc_(std::move(osc)) {
  // The --loop range seeds the marks that development keys later move through ApplyDevKey.
  if (line.loop) {
    marks_.start = line.loop->start;
    marks_.end = line.loop->end;
  }
  // The overlay shows GPU times too, so development mode always measures them.
  if ((profile_ || dev_) && !screen_.adapter->profiler) screen_.adapter->profiler = std::make_unique<GpuProfiler>();
  // Editing exists whenever OSC does, because BeforeFrame dereferences it for every OSC poll; the
  // inspector needs it too.
  if (dev_ || osc_) editing_ = std::make_unique<LiveEditing>(player_);
  if (!dev_) return;
  reload_ = std::make_unique<LiveReload>(player_);
  overlay_ = std::make_unique<Overlay>(screen_.window, screen_.adapter->context, OverlaySettingsFile());
  inspector_ = std::make_unique<Inspector>(player_, *editing_);
  overlay_->inspector = inspector_.get();
  SDL_ShowCursor(SDL_ENABLE);
  // Runs on this session's adapter, so the check compiles on the playing context instead of
  // opening its own.
  RunCheck();
}

PlaybackSession::~PlaybackSession() {
  // The overlay goes first, since it holds a pointer to the inspector.
  overlay_.reset();
  inspector_.reset();  // puts back what it changed in the graph
  if (profile_ || dev_) screen_.adapter->profiler.reset();
}

void PlaybackSession::RunCheck() {
  std::ostringstream findings;
  {
    const QuietDebugPrint quiet;
    orvane::RunCheck(findings, screen_.adapter);
  }
  // Each run replaces the earlier findings, one entry per line of the report, so an empty report
  // leaves the list empty.
  checkFindings_.clear();
  std::istringstream lines(findings.str());
  for (std::string line; std::getline(lines, line);) checkFindings_.push_back(line);
}

void PlaybackSession::CollectGpuTimes(bool wait) {
  GpuProfiler* profiler = screen_.adapter->profiler.get();
  if (!profiler) return;
  // With `wait` true this blocks until outstanding times arrive; the overlay's stats take every
  // timing, the profile only under --profile.
  for (const GpuFrameTiming& timing : profiler->Collect(wait)) {
    if (profile_) frameProfile_.AddGpuFrame(timing);
    stats_.SetPasses(timing);
  }
}

std::string PlaybackSession::FinishProfile() {
  CollectGpuTimes(true);
  return frameProfile_.Table();
}

bool PlaybackSession::TakeEvent(const SDL_Event& event) {
  // Returns true when the event is used up, so the loop skips it; outside development mode every
  // event goes on to the loop.
  if (!dev_) return false;
  // Keys typed into a field of the overlay are text, not the keys of development mode.
  if (overlay_ && overlay_->typing()) return overlay_->TakeEvent(event);
  const DevKey key = InterpretDevKey(event);
  if (key.action == DevAction::ToggleOverlay) {
    if (overlay_) overlay_->visible = !overlay_->visible;
    return true;
  }
  if (key.action != DevAction::None) {
    // A time key is used up even when there is no music for it to act on.
    if (player_.music) ApplyDevKey(key, *player_.music, marks_);
    return true;
  }
  return overlay_ && overlay_->TakeEvent(event);
}

void PlaybackSession::BeforeFrame() {
  if (reload_) {
    reload_->Poll();
    // A rebuilt graph may change what --check finds.
    if (reload_->rebuilds() != rebuildsSeen_) {
      rebuildsSeen_ = reload_->rebuilds();
      if (editing_) editing_->GraphRebuilt();
      RunCheck();
    }
  }
  // After a reload, so that messages meet the graph the frame will evaluate.
  if (osc_) osc_->Poll(*editing_, player_);
  if (GpuProfiler* profiler = screen_.adapter->profiler.get()) profiler->BeginFrame();
}

void PlaybackSession::Phase(const char* name) {
  if (profile_) frameProfile_.BeginPhase(name);
  const std::string_view phase = name;
  const Clock::time_point now = Clock::now();
  // Evaluation is timed from "cpu:evaluate" to whatever phase comes next: a mark at 10.0 ms
  // followed by "cpu:present" at 13.5 ms gives evaluateMs 3.5.
  if (phase == "cpu:evaluate") {
    evaluateStart_ = now;
    evaluating_ = true;
  } else if (evaluating_) {
    stats_.evaluateMs = std::chrono::duration<double, std::milli>(now - evaluateStart_).count();
    evaluating_ = false;
  }
}

void PlaybackSession::DrawOverWindow() {
  // Closes the GPU frame before the overlay draws.
  if (GpuProfiler* profiler = screen_.adapter->profiler.get()) profiler->EndFrame();
  if (overlay_) {
    // An empty list with static lifetime stands in when there is no reload.
    static const std::deque<std::string> kNone;
    overlay_->Draw(stats_, player_.music.get(), reload_ ? reload_->messages() : kNone, checkFindings_);
  }
}

void PlaybackSession::AfterFrame() {
  const Clock::time_point now = Clock::now();
  // The first frame only sets the start; after that each frame's time runs between AfterFrame
  // calls, such as 16.7 ms between two presents.
  if (frameStart_ != Clock::time_point{}) stats_.AddFrame(std::chrono::duration<double, std::milli>(now - frameStart_).count());
  frameStart_ = now;
  if (profile_) frameProfile_.EndCpuFrame();
  CollectGpuTimes(false);
}

}  // namespace orvane
