#pragma once
// The overlay of development mode (Dear ImGui through its SDL2 and OpenGL 3 backends): frames per
// second and a frame-time graph, CPU time of the graph's evaluation, CPU and GPU time of the
// frame and of each pass (each labelled group, and "other" for the rest), the time with a bar
// that seeks, the loop range, and the latest reload messages and --check findings; in development
// mode the inspector beside it, as a window of its own. It is drawn into the window after the frame
// has been blitted there, so it never reaches the back buffer, rendered frames or screenshots.
//
// The panel can be moved, resized and collapsed with the mouse; where it is and how large is kept
// in a small settings file (Dear ImGui's ini format) and restored by the next run. Its first size
// follows the window, so that it leaves most of a small window's picture free, and it never takes
// more than three quarters of the window's width or height.

#include <array>
#include <deque>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "render/GpuProfiler.h"

union SDL_Event;
struct SDL_Window;

namespace orvane {

class Inspector;
class MusicChannel;

// One line of the pass table: a label's CPU time (issuing its commands) and GPU time in one frame.
struct PassLine {
  std::string label;
  double cpuMs = 0.0;
  double gpuMs = 0.0;
};

// What the overlay shows of the frames so far.
struct OverlayStats {
  static constexpr size_t kHistory = 120;
  std::array<float, kHistory> frameMs{};  // ring of the latest frame times
  size_t next = 0;
  size_t filled = 0;
  double evaluateMs = 0.0;  // CPU time of the latest frame's evaluation
  double cpuFrameMs = 0.0;  // CPU time of the latest measured frame, evaluation and blit
  double gpuFrameMs = 0.0;  // GPU time of the latest measured frame
  bool gpuMeasured = false;
  std::vector<PassLine> passes;  // of the latest measured frame, summed per label, "other" last

  void AddFrame(double milliseconds);
  double MeanFrameMs() const;
  // Takes the passes of a measured frame.
  void SetPasses(const GpuFrameTiming& timing);
};

// Where the panel's place and size are kept: $XDG_CONFIG_HOME/orvane/overlay.ini, else
// $HOME/.config/orvane/overlay.ini; empty (nothing kept) when neither variable is set.
std::filesystem::path OverlaySettingsFile();

// The panel's size before the user sets one, for a window of that size: at most two fifths of
// its width and half its height, and no larger than it needs to be on a large window.
std::array<float, 2> FirstPanelSize(float windowWidth, float windowHeight);

class Overlay {
public:
  // Needs the window's GL context current. The panel's place and size are read from
  // `settingsFile` when it exists, and written there when they change and when the overlay
  // ends (an empty path keeps nothing).
  Overlay(SDL_Window* window, void* glContext, std::filesystem::path settingsFile = {});
  ~Overlay();
  Overlay(const Overlay&) = delete;
  Overlay& operator=(const Overlay&) = delete;

  // True when the overlay took the event: a mouse event over it, a key while typing into one of its
  // fields, or a key of the inspector (Ctrl+Z, Ctrl+Shift+Z, Ctrl+S).
  bool TakeEvent(const SDL_Event& event);
  // Whether a field of the overlay takes the keys typed (as of the last frame drawn): keys then
  // belong to it rather than to development mode.
  bool typing() const;
  // Draws into the window's framebuffer (bound by the caller's blit).
  void Draw(const OverlayStats& stats, MusicChannel* music, const std::deque<std::string>& reloadMessages,
            const std::vector<std::string>& checkFindings);

  bool visible = true;
  // Drawn as a window of the overlay when set (development mode); not owned.
  Inspector* inspector = nullptr;

  // False when the backends could not start: the overlay then never draws.
  bool usable() const { return glReady_; }
  // The panel's size as last drawn, in window pixels (0, 0 before the first draw).
  std::array<float, 2> panelSize() const { return panelSize_; }

private:
  void SaveSettings();
  void ReleaseHeldKeys();

  SDL_Window* window_;
  std::filesystem::path settingsFile_;
  std::optional<std::array<float, 2>> pointer_;  // where the latest mouse event was
  // Keys (scancodes) pressed since the last frame, and those of them released meanwhile: Dear
  // ImGui sees a key's state once a frame, so a tap shorter than a frame is released only once the
  // frame has seen it down.
  std::set<int> pressed_;
  std::set<int> heldReleases_;
  std::array<float, 2> panelSize_{};
  bool drawn_ = false;
  bool ownsContext_ = false;
  bool sdlReady_ = false;
  bool glReady_ = false;
};

}  // namespace orvane
