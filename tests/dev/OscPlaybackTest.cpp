// OSC over a playing demo on llvmpipe, without development mode: packets from a real UDP socket
// reach the real frame loop, and an override shows in the very next frame's pixels.

#include <SDL.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/MainLoop.h"
#include "app/PlaybackSession.h"
#include "dev/LiveEditing.h"
#include "dev/OscServer.h"
#include "player/Player.h"
#include "render/GpuResource.h"
#include "render/RenderFixture.h"
#include "render/Screen.h"
#include "support/MusicFile.h"
#include "support/OscClient.h"
#include "support/PlayerSetup.h"
#include "support/TempFolder.h"

namespace orvane {
namespace {

using testing::MessageBytes;
using testing::OscBytes;
using testing::OscController;

// The test clock moves on by this many seconds after each frame, so 64 frames make one second of
// playback.
constexpr double kFrame = 1.0 / 64.0;

// Sends the packets the script names before frame i, reads the middle pixel of each frame, and
// after the last frame presses Escape.
class OscScriptHooks final : public LoopHooks {
public:
  // The script maps a frame index to the packets sent just before that frame. `now` refers to the
  // fixture's clock, so moving it here also moves the player's clock.
  OscScriptHooks(PlaybackSession& session, OscController& controller, std::map<int, std::vector<OscBytes>> script,
                 int frames, double& now)
      : session_(session), controller_(controller), script_(std::move(script)), frames_(frames), now_(now) {}
  bool TakeEvent(const SDL_Event& event) override { return session_.TakeEvent(event); }
  // Packets go onto the socket before the session's own BeforeFrame runs. That is how a packet
  // scripted for frame 2 can already change frame 2's pixels. Frames with no script entry get an
  // empty list from operator[].
  void BeforeFrame() override {
    for (const OscBytes& packet : script_[frame_]) controller_.Send(packet);
    session_.BeforeFrame();
  }
  void Phase(const char* name) override { session_.Phase(name); }
  void DrawOverWindow() override { session_.DrawOverWindow(); }
  void AfterFrame() override {
    session_.AfterFrame();
    // The back buffer is read after the session's AfterFrame. The index assumes 4 bytes per pixel
    // with red first. For a 4x2 buffer it is (1 * 4 + 2) * 4 = 24, the red byte of row 1, column
    // 2.
    const std::vector<uint8_t> pixels = ReadTexture(*currentScreen->backBuffer);
    const size_t middle = (static_cast<size_t>(currentScreen->height / 2) * static_cast<size_t>(currentScreen->width) +
                           static_cast<size_t>(currentScreen->width / 2)) * 4;
    reds.push_back(pixels[middle]);
    now_ += kFrame;
    // Once the last scripted frame is done, an Escape key press is queued to end the run.
    if (++frame_ >= frames_) {
      SDL_Event escape{};
      escape.type = SDL_KEYDOWN;
      escape.key.keysym.sym = SDLK_ESCAPE;
      SDL_PushEvent(&escape);
    }
  }
  // One red value per frame, in frame order, compared by the test against the expected list.
  std::vector<int> reds;

private:
  PlaybackSession& session_;
  OscController& controller_;
  std::map<int, std::vector<OscBytes>> script_;
  int frames_;
  // The index of the frame about to be drawn; it keys script_ and counts toward frames_.
  int frame_ = 0;
  double& now_;
};

class OscPlaybackTest : public test::RenderTest {
protected:
  // The working directory becomes the temporary folder, so the relative names "demo.opr" and
  // "music.wav" are written and read there. Flushing SDL events stops anything queued before this
  // test, such as an earlier Escape, from reaching this loop.
  void SetUp() override {
    RenderTest::SetUp();
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_.path());
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // An image cleared to black, shown as it is; ten seconds of music.
    folder_.Write("demo.opr",
                  "operator { type: FinalOutput; connection { source: 1; sourceProp: ImageOut; target: 0; targetProp: In; } }\n"
                  "operator[] { type: Image; input[1] { \"Clear.R\": 0; } input[2] { \"Clear.G\": 0; }"
                  " input[3] { \"Clear.B\": 0; } }\n"
                  "MusicPath: \"music.wav\";\n");
    testing::WriteMusic("music.wav", 10, 100);
  }
  // Puts back the working directory that SetUp changed.
  void TearDown() override { std::filesystem::current_path(previous_); }

  testing::TempFolder folder_;
  std::filesystem::path previous_;
  // The fake clock that PlayerOptions::clock reads and that the hooks advance by kFrame each
  // frame.
  double now_ = 100.0;
};

TEST_F(OscPlaybackTest, AnOverrideReachesTheNextFrameWithoutDevelopmentMode) {
  PlayerOptions options;
  options.output = MusicChannel::Output::Silent;
  options.clock = [this] { return now_; };
  Player player;
  testing::SetupPlayer(player, adapter(), currentScreen, draw(), options);

  std::string error;
  // Port 0 lets the system choose a free port; server->port() reports which one was chosen.
  std::unique_ptr<OscServer> server = OscServer::Open("127.0.0.1", 0, error);
  ASSERT_NE(server, nullptr) << error;
  OscController controller(server->port());
  CommandLine line;
  line.osc = OscListenAddress{"127.0.0.1", server->port()};
  {
    // The session takes over the server. The scope ends it before the reply is read, and the reply
    // waits in the controller's socket until then.
    PlaybackSession session(line, player, *currentScreen, std::move(server));
    ASSERT_TRUE(session.active());
    ASSERT_NE(session.editing(), nullptr);
    EXPECT_EQ(session.reload(), nullptr);  // no live reload without --dev
    // Frame 2 sets red to 1; frame 3 sends a string, which is rejected; frame 4 releases the
    // override; frame 5 asks for the value.
    OscScriptHooks hooks(session, controller,
                         {{2, {MessageBytes("/orvane/input/1/Clear.R", ",f").Float(1.0f)}},
                          {3, {MessageBytes("/orvane/input/1/Clear.R", ",s").String("red")}},
                          {4, {MessageBytes("/orvane/release/1/Clear.R", ",")}},
                          {5, {MessageBytes("/orvane/get/1/Clear.R", ",")}}},
                         7, now_);
    RunMainLoop(player, *currentScreen, &hooks);
    // Trace: frames 0–1 show the cleared black. Frames 2–3 show the 1.0 override as 255, since the
    // rejected string leaves it in place. From frame 4 on, after the release, they are black
    // again.
    const std::vector<int> expected = {0, 0, 255, 255, 0, 0, 0};
    EXPECT_EQ(hooks.reds, expected);
  }
  // This is the answer to frame 5's get. It reports 0 because the override was released at frame 4
  // and the document clears red to 0.
  const auto reply = controller.Receive();
  ASSERT_TRUE(reply);
  EXPECT_EQ(*reply, MessageBytes("/orvane/value/1/Clear.R", ",f").Float(0.0f).data());
  player.Release();
}

}  // namespace
}  // namespace orvane
