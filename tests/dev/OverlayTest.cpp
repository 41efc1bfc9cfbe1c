// The development overlay's panel on llvmpipe: how much of the picture it covers when it first
// shows, and that the size the user gives it is kept for the next run.

#include "dev/Overlay.h"

#include <SDL.h>
#include <imgui.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "render/GpuProfiler.h"
#include "render/RenderFixture.h"
#include "render/Screen.h"
#include "support/TempFolder.h"

namespace orvane {
namespace {

TEST(FirstPanelSize, ATwoFifthsByHalfCornerCappedOnLargeWindows) {
  struct Case {
    float width, height;
    std::array<float, 2> expected;
  };
  const Case cases[] = {
      {320, 180, {128, 90}},
      {1280, 720, {320, 360}},
      {3840, 2160, {320, 360}},
      {64, 64, {25.6f, 32}},
  };
  for (const Case& c : cases) {
    const std::array<float, 2> size = FirstPanelSize(c.width, c.height);
    EXPECT_FLOAT_EQ(size[0], c.expected[0]) << c.width << "x" << c.height;
    EXPECT_FLOAT_EQ(size[1], c.expected[1]) << c.width << "x" << c.height;
  }
}

TEST(OverlaySettingsFile, InTheUsersConfigurationFolder) {
  const std::string savedConfig = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
  const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  setenv("XDG_CONFIG_HOME", "/config", 1);
  EXPECT_EQ(OverlaySettingsFile(), "/config/orvane/overlay.ini");
  unsetenv("XDG_CONFIG_HOME");
  setenv("HOME", "/home/author", 1);
  EXPECT_EQ(OverlaySettingsFile(), "/home/author/.config/orvane/overlay.ini");
  unsetenv("HOME");
  EXPECT_EQ(OverlaySettingsFile(), "");
  if (!savedHome.empty()) setenv("HOME", savedHome.c_str(), 1);
  if (!savedConfig.empty()) setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
}

TEST(OverlayStats, PassesSummedPerLabelWithTheirCpuAndGpuTimes) {
  GpuFrameTiming timing;
  timing.measured = true;
  timing.totalMs = 10.0;
  timing.cpuTotalMs = 20.0;
  timing.labels = {{"DIR LIGHTS", 1.0}, {"G-BUFFER", 2.0}, {"DIR LIGHTS", 3.0}, {"other", 4.0}};
  timing.cpuMs = {0.5, 1.5, 2.5, 15.5};
  OverlayStats stats;
  stats.SetPasses(timing);
  ASSERT_EQ(stats.passes.size(), 3u);
  const PassLine expected[] = {{"DIR LIGHTS", 3.0, 4.0}, {"G-BUFFER", 1.5, 2.0}, {"other", 15.5, 4.0}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(stats.passes[i].label, expected[i].label);
    EXPECT_DOUBLE_EQ(stats.passes[i].cpuMs, expected[i].cpuMs) << expected[i].label;
    EXPECT_DOUBLE_EQ(stats.passes[i].gpuMs, expected[i].gpuMs) << expected[i].label;
  }
  EXPECT_DOUBLE_EQ(stats.gpuFrameMs, 10.0);
  EXPECT_DOUBLE_EQ(stats.cpuFrameMs, 20.0);
}

class OverlayTest : public test::RenderTest {
protected:
  // Presents one frame with the overlay drawn over it; the window's pixels as shown.
  std::vector<uint8_t> ShowFrame(Overlay& overlay) {
    std::vector<uint8_t> window;
    int32_t width = 0, height = 0;
    currentScreen->Present([&] {
      overlay.Draw(OverlayStats{}, nullptr, {}, {});
      window = currentScreen->ReadWindow(width, height, false);
    });
    return window;
  }

  // The fraction of the window's pixels that the overlay changed.
  double CoveredFraction(Overlay& overlay) {
    int32_t width = 0, height = 0;
    const std::vector<uint8_t> frame = currentScreen->ReadWindow(width, height);
    std::vector<uint8_t> shown;
    // A window of Dear ImGui shows from its second frame on.
    for (int i = 0; i < 3; ++i) shown = ShowFrame(overlay);
    EXPECT_EQ(shown.size(), frame.size());
    size_t changed = 0;
    for (size_t pixel = 0; pixel + 3 < std::min(shown.size(), frame.size()); pixel += 4) {
      if (shown[pixel] != frame[pixel] || shown[pixel + 1] != frame[pixel + 1] || shown[pixel + 2] != frame[pixel + 2]) {
        ++changed;
      }
    }
    return static_cast<double>(changed) / static_cast<double>(frame.size() / 4);
  }

  testing::TempFolder folder_;
};

TEST_F(OverlayTest, FirstShownItLeavesMostOfASmallPictureFree) {
  Overlay overlay(currentScreen->window, adapter()->context, folder_ / "overlay.ini");
  ASSERT_TRUE(overlay.usable());
  const double covered = CoveredFraction(overlay);
  EXPECT_GT(covered, 0.05);  // it is there
  EXPECT_LT(covered, 0.35);
  EXPECT_EQ(adapter()->TakeGlError(), 0u);
}

TEST_F(OverlayTest, TheSizeGivenIsKeptForTheNextRun) {
  const std::filesystem::path settings = folder_ / "config" / "orvane" / "overlay.ini";
  {
    Overlay overlay(currentScreen->window, adapter()->context, settings);
    ShowFrame(overlay);
    ImGui::SetWindowSize("orvane", ImVec2(48, 40));  // as a drag of the panel's corner leaves it
    ShowFrame(overlay);
    EXPECT_EQ(overlay.panelSize(), (std::array<float, 2>{48, 40}));
  }
  ASSERT_TRUE(std::filesystem::exists(settings));
  std::stringstream text;
  text << std::ifstream(settings).rdbuf();
  EXPECT_NE(text.str().find("Size=48,40"), std::string::npos) << text.str();

  {
    Overlay again(currentScreen->window, adapter()->context, settings);
    ShowFrame(again);
    EXPECT_EQ(again.panelSize(), (std::array<float, 2>{48, 40}));
  }
  // A size kept from a larger window shrinks to three quarters of this one (64x64) at most.
  std::ofstream(settings) << "[Window][orvane]\nPos=0,0\nSize=900,700\nCollapsed=0\n";
  Overlay larger(currentScreen->window, adapter()->context, settings);
  ShowFrame(larger);
  EXPECT_LE(larger.panelSize()[0], 48.0f);
  EXPECT_LE(larger.panelSize()[1], 48.0f);
}

// The CPU time of a pass is the time spent between its label's begin and end, issuing commands.
TEST_F(OverlayTest, APassesCpuTimeIsTheTimeSpentIssuingIt) {
  GpuProfiler profiler;
  profiler.BeginFrame();
  profiler.BeginGroup("SLOW ISSUE");
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  profiler.EndGroup();
  profiler.EndFrame();
  const std::vector<GpuFrameTiming> frames = profiler.Collect(true);
  ASSERT_EQ(frames.size(), 1u);
  OverlayStats stats;
  stats.SetPasses(frames[0]);
  ASSERT_EQ(stats.passes.size(), 2u);
  EXPECT_EQ(stats.passes[0].label, "SLOW ISSUE");
  EXPECT_GE(stats.passes[0].cpuMs, 20.0);
  EXPECT_EQ(stats.passes[1].label, "other");
  EXPECT_NEAR(stats.passes[0].cpuMs + stats.passes[1].cpuMs, stats.cpuFrameMs, 1e-6);
}

}  // namespace
}  // namespace orvane
