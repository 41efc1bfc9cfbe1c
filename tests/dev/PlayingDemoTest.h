#pragma once
// Test fixture: a player playing a demo folder of the test's own on llvmpipe (the working directory
// while the test runs), its music silent, and what a test reads back of it.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "player/Player.h"
#include "render/RenderFixture.h"
#include "render/Screen.h"
#include "resources/ResourceLoader.h"
#include "support/PlayerSetup.h"
#include "support/TempFolder.h"

namespace orvane::test {

class PlayingDemoTest : public RenderTest {
protected:
  void SetUp() override {
    RenderTest::SetUp();
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_.path());
    ReleaseLoaderCaches();  // nothing built in may come from an earlier test's cache
  }
  void TearDown() override {
    player_.Release();
    std::filesystem::current_path(previous_);
    ReleaseLoaderCaches();
  }

  // Writes the demo's document and sets the player up on it.
  void Play(const std::string& document) {
    folder_.Write("demo.opr", document);
    PlayerOptions options;
    options.output = MusicChannel::Output::Silent;
    testing::SetupPlayer(player_, adapter(), currentScreen, draw(), options);
  }

  // The colour of a frame's top-left pixel, RGB 8-bit.
  std::array<int, 3> FrameColor() {
    player_.RenderFrame(0.0f);
    const std::vector<uint8_t> pixels = ReadTexture(*currentScreen->backBuffer);
    return {pixels[0], pixels[1], pixels[2]};
  }

  // What `action` printed on stderr.
  static std::string Prints(const std::function<void()>& action) {
    ::testing::internal::CaptureStderr();
    action();
    return ::testing::internal::GetCapturedStderr();
  }

  testing::TempFolder folder_;
  std::filesystem::path previous_;
  Player player_;
};

}  // namespace orvane::test
