/*
 * Keeps frame statistics and draws the development panel with Dear ImGui. The constructor creates
 * an ImGui context if none exists, loads any saved panel settings and starts the SDL2 and OpenGL3
 * backends. If either backend fails, glReady_ stays false and every method that draws or takes
 * events returns early. TakeEvent runs between frames and holds back the release of a key pressed
 * since the last frame. Draw builds, renders and, when asked, saves one ImGui frame, then replays
 * the held releases. The destructor saves once more if a frame was drawn, then shuts things down
 * in reverse order.
 */
#include "dev/Overlay.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <utility>

#include "audio/MusicChannel.h"
#include "dev/Inspector.h"

namespace orvane {

// `next` is where the next time is written and `filled` grows to kHistory. After 125 frames, for
// example, filled is 120 and next is 5, so the oldest entry sits at index 5.
void OverlayStats::AddFrame(double milliseconds) {
  frameMs[next] = static_cast<float>(milliseconds);
  next = (next + 1) % kHistory;
  filled = std::min(filled + 1, kHistory);
}

// Labels may repeat, and their times are summed into one line per label in first-seen order. With
// labels a, b, a and GPU times 1, 2, 3, the lines are a at 4 and b at 2. If cpuMs is shorter than
// labels, the missing entries add no CPU time.
void OverlayStats::SetPasses(const GpuFrameTiming& timing) {
  gpuMeasured = timing.measured;
  gpuFrameMs = timing.totalMs;
  cpuFrameMs = timing.cpuTotalMs;
  passes.clear();
  for (size_t i = 0; i < timing.labels.size(); ++i) {
    const std::string& label = timing.labels[i].first;
    auto same = std::find_if(passes.begin(), passes.end(), [&](const PassLine& line) { return line.label == label; });
    if (same == passes.end()) same = passes.insert(passes.end(), PassLine{label, 0.0, 0.0});
    same->gpuMs += timing.labels[i].second;
    if (i < timing.cpuMs.size()) same->cpuMs += timing.cpuMs[i];
  }
}

// The sum does not depend on order, so the ring is added up from index 0 over its filled entries.
double OverlayStats::MeanFrameMs() const {
  if (filled == 0) return 0.0;
  double sum = 0.0;
  for (size_t i = 0; i < filled; ++i) sum += static_cast<double>(frameMs[i]);
  return sum / static_cast<double>(filled);
}

// A variable that is set but empty counts as unset.
std::filesystem::path OverlaySettingsFile() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && *config) return std::filesystem::path(config) / "orvane" / "overlay.ini";
  const char* home = std::getenv("HOME");
  if (home && *home) return std::filesystem::path(home) / ".config" / "orvane" / "overlay.ini";
  return {};
}

// The largest share of the window's width and of its height that the panel may take.
constexpr float kMostOfWindow = 0.75f;

// A 1920x1080 window gives min(768, 320) and min(540, 360), so 320x360. A 640x360 window gives
// 256x180.
std::array<float, 2> FirstPanelSize(float windowWidth, float windowHeight) {
  return {std::min(windowWidth * 0.4f, 320.0f), std::min(windowHeight * 0.5f, 360.0f)};
}

Overlay::Overlay(SDL_Window* window, void* glContext, std::filesystem::path settingsFile)
    : window_(window), settingsFile_(std::move(settingsFile)) {
  // The program makes the context at start-up; tests and tools that have none get their own.
  if (ImGui::GetCurrentContext() == nullptr) {
    ImGui::CreateContext();
    ownsContext_ = true;
  }
  ImGuiIO& io = ImGui::GetIO();
  // Settings are read and written here, at settingsFile_, never into the demo's folder.
  io.IniFilename = nullptr;
  // With no file names, Dear ImGui neither loads nor saves settings or logs on its own. Only
  // LoadIniSettingsFromDisk and SaveSettings touch settingsFile_.
  io.LogFilename = nullptr;
  std::error_code error;
  // The error_code form does not throw. A missing path or one that is not a regular file leaves
  // ImGui's defaults in place.
  if (!settingsFile_.empty() && std::filesystem::is_regular_file(settingsFile_, error)) {
    ImGui::LoadIniSettingsFromDisk(settingsFile_.string().c_str());
  }
  ImGui::StyleColorsDark();
  sdlReady_ = ImGui_ImplSDL2_InitForOpenGL(window_, glContext);
  // The OpenGL backend is started only after the SDL one succeeds, so the destructor's flags match
  // what was actually initialised.
  glReady_ = sdlReady_ && ImGui_ImplOpenGL3_Init("#version 450 core");
  if (!glReady_) {
    std::fprintf(stderr, "orvane: the overlay cannot draw with this OpenGL context\n");
    visible = false;
  }
}

// The OpenGL and SDL backends are shut down in the reverse order of their start. The context is
// destroyed only if this overlay created it.
Overlay::~Overlay() {
  if (drawn_) SaveSettings();
  if (glReady_) ImGui_ImplOpenGL3_Shutdown();
  if (sdlReady_) ImGui_ImplSDL2_Shutdown();
  if (ownsContext_) ImGui::DestroyContext();
}

// For each key-up that TakeEvent held back, a synthetic key-up is sent to ImGui. Clearing pressed_
// means the next frame starts with no keys remembered.
void Overlay::ReleaseHeldKeys() {
  for (const int scancode : heldReleases_) {
    SDL_Event release{};
    release.type = SDL_KEYUP;
    release.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
    ImGui_ImplSDL2_ProcessEvent(&release);
  }
  heldReleases_.clear();
  pressed_.clear();
}

void Overlay::SaveSettings() {
  // The request is cleared even when no file is kept, so ImGui does not ask again every frame.
  ImGui::GetIO().WantSaveIniSettings = false;
  if (settingsFile_.empty()) return;
  std::error_code error;
  // The folder is created first. A failure there is swallowed, and the save is still attempted.
  std::filesystem::create_directories(settingsFile_.parent_path(), error);
  ImGui::SaveIniSettingsToDisk(settingsFile_.string().c_str());
}

bool Overlay::typing() const { return visible && glReady_ && ImGui::GetIO().WantTextInput; }

bool Overlay::TakeEvent(const SDL_Event& event) {
  if (!visible || !glReady_) return false;
  // This is read before the event reaches ImGui, so it reflects the last frame drawn.
  const bool wasTyping = typing();
  // Inspector shortcuts are offered only while no overlay field is taking text.
  if (!wasTyping && inspector && inspector->TakeKey(event)) return true;
  if (event.type == SDL_KEYDOWN) pressed_.insert(event.key.keysym.scancode);
  // The release of a key pressed since the last frame is held back from ImGui until after the next
  // render, so a tap still shows as down for one frame.
  if (event.type == SDL_KEYUP && pressed_.contains(event.key.keysym.scancode)) {
    heldReleases_.insert(event.key.keysym.scancode);
    return wasTyping;
  }
  ImGui_ImplSDL2_ProcessEvent(&event);
  // The pointer's position is kept for Draw, for when SDL cannot report it.
  if (event.type == SDL_MOUSEMOTION) pointer_ = {static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)};
  if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) {
    pointer_ = {static_cast<float>(event.button.x), static_cast<float>(event.button.y)};
  }
  // Keys count as taken only while typing. Mouse events count as taken when ImGui wants the mouse,
  // for example when the pointer is over the panel.
  const bool keys = event.type == SDL_KEYDOWN || event.type == SDL_KEYUP || event.type == SDL_TEXTINPUT;
  if (keys) return wasTyping;
  const bool mouse = event.type == SDL_MOUSEMOTION || event.type == SDL_MOUSEBUTTONDOWN ||
                     event.type == SDL_MOUSEBUTTONUP || event.type == SDL_MOUSEWHEEL;
  return mouse && ImGui::GetIO().WantCaptureMouse;
}

namespace {

// For 125.5 seconds, whole is 125 and 125 / 60 is 2, so 5.5 seconds remain. That prints as
// "2:05.500".
std::string Clock(double seconds) {
  char text[32];
  const int whole = static_cast<int>(seconds);
  std::snprintf(text, sizeof text, "%d:%06.3f", whole / 60, seconds - whole / 60 * 60);
  return text;
}

void DrawTimings(const OverlayStats& stats) {
  const double mean = stats.MeanFrameMs();
  ImGui::Text("%.1f fps  %.2f ms/frame", mean > 0.0 ? 1000.0 / mean : 0.0, mean);
  // The ring from its oldest entry, so that the graph scrolls.
  const int offset = stats.filled == OverlayStats::kHistory ? static_cast<int>(stats.next) : 0;
  // The graph's top is at least 33.3 ms, or twice the mean: a 20 ms mean gives a 40 ms scale.
  ImGui::PlotLines("##frames", stats.frameMs.data(), static_cast<int>(stats.filled), offset, "frame ms", 0.0f,
                   static_cast<float>(std::max(33.3, mean * 2.0)), ImVec2(0, 32));
  ImGui::Text("CPU evaluate %.2f ms", stats.evaluateMs);
  // Per pass: CPU time issuing its commands, GPU time running them.
  ImGui::TextUnformatted("pass              CPU ms  GPU ms");
  // Without GPU timing the GPU column shows n/a, while CPU times are still shown.
  const auto line = [&](const char* label, double cpu, double gpu) {
    if (stats.gpuMeasured) {
      ImGui::Text("%-16s %7.2f %7.2f", label, cpu, gpu);
    } else {
      ImGui::Text("%-16s %7.2f     n/a", label, cpu);
    }
  };
  line("frame", stats.cpuFrameMs, stats.gpuFrameMs);
  for (const PassLine& pass : stats.passes) line(("  " + pass.label).c_str(), pass.cpuMs, pass.gpuMs);
}

void DrawTimeline(MusicChannel& music) {
  const double length = music.DurationSeconds();
  float position = static_cast<float>(music.PositionSeconds());
  ImGui::Text("%s / %s%s", Clock(static_cast<double>(position)).c_str(), Clock(length).c_str(), music.paused() ? "  (paused)" : "");
  ImGui::SetNextItemWidth(-1.0f);
  // Clicking or dragging the bar seeks.
  if (ImGui::SliderFloat("##time", &position, 0.0f, static_cast<float>(length), "%.2f s")) music.Seek(static_cast<double>(position));
  if (music.loop()) {
    ImGui::Text("loop %s - %s", Clock(music.loop()->start).c_str(), Clock(music.loop()->end).c_str());
  } else {
    ImGui::TextUnformatted("no loop");
  }
}

// Taking `auto` lets this accept both the deque of reload messages and the vector of findings. An
// empty list draws nothing, not even its separator.
void DrawLines(const char* title, const auto& lines) {
  if (lines.empty()) return;
  ImGui::Separator();
  ImGui::TextUnformatted(title);
  for (const std::string& line : lines) ImGui::TextWrapped("%s", line.c_str());
}

}  // namespace

void Overlay::Draw(const OverlayStats& stats, MusicChannel* music, const std::deque<std::string>& reloadMessages,
                   const std::vector<std::string>& checkFindings) {
  if (!glReady_) return;
  if (!visible) {
    // While hidden, held releases are still replayed so no key stays down in ImGui, and the
    // inspector is told it is hidden.
    ReleaseHeldKeys();
    if (inspector) inspector->Hidden();
    return;
  }
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  // The backend asks SDL where the pointer is, and SDL knows only over a window it gave the focus:
  // over one without (an offscreen window, events handed on by another program) the latest mouse
  // event tells.
  if (!ImGui::IsMousePosValid() && pointer_) ImGui::GetIO().MousePos = ImVec2((*pointer_)[0], (*pointer_)[1]);
  ImGui::NewFrame();
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  const std::array<float, 2> first = FirstPanelSize(display.x, display.y);
  // ImGuiCond_FirstUseEver applies this place and size only when no saved settings name the panel.
  // The margin is 8 pixels, or 2% on a tiny window.
  ImGui::SetNextWindowPos(ImVec2(std::min(8.0f, display.x * 0.02f), std::min(8.0f, display.y * 0.02f)),
                          ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(first[0], first[1]), ImGuiCond_FirstUseEver);
  // A size kept from a larger window shrinks to fit this one, leaving part of the picture free.
  ImGui::SetNextWindowSizeConstraints(ImVec2(0, 0), ImVec2(display.x * kMostOfWindow, display.y * kMostOfWindow));
  ImGui::SetNextWindowBgAlpha(0.75f);
  ImGui::Begin("orvane", nullptr, ImGuiWindowFlags_NoFocusOnAppearing);
  const ImVec2 size = ImGui::GetWindowSize();
  panelSize_ = {size.x, size.y};
  // drawn_ tells the destructor there are settings worth saving.
  drawn_ = true;
  // The time first: the part most often used, and the one a small window must not cut off.
  if (music) {
    DrawTimeline(*music);
    ImGui::Separator();
  }
  DrawTimings(stats);
  DrawLines("reloads", reloadMessages);
  DrawLines("check", checkFindings);
  ImGui::End();
  // The inspector draws its own window inside the same ImGui frame, after the panel has ended and
  // before Render.
  if (inspector) inspector->Draw(music ? static_cast<float>(music->PositionSeconds()) : 0.0f);
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  // Releases are replayed after rendering, so the frame just drawn saw those keys down.
  ReleaseHeldKeys();
  // Dear ImGui asks for a save a few seconds after the panel was moved or resized.
  if (ImGui::GetIO().WantSaveIniSettings) SaveSettings();
}

}  // namespace orvane
