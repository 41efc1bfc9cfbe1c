// The inspector over a playing demo on llvmpipe, driven as a person drives it: the mouse moved
// in the window and its buttons and the keys handed to the overlay as SDL events. The window is
// made larger for it (the offscreen window's pixels stay 64x64, so what it shows is read back
// from a real window by inspector_window_test.sh).

#include "dev/Inspector.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <cstring>

#include "app/PlaybackSession.h"
#include "dev/LiveEditing.h"
#include "dev/Overlay.h"
#include "image/operators/ImageOp.h"
#include "player/Player.h"
#include "render/RenderFixture.h"
#include "render/Screen.h"
#include "support/DocumentText.h"
#include "support/MusicFile.h"
#include "support/PlayerSetup.h"
#include "support/TempFolder.h"

namespace orvane {
namespace {

constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 480;

// #1 Image: blue, 24x12, pulled by the final output; #2 Image: not pulled by anyone.
constexpr const char* kImages =
    "operator { type: FinalOutput; connection { source: 1; sourceProp: ImageOut; target: 0; targetProp: In; } }\n"
    "operator[] { type: Image; input[3] { \"Clear.B\": 1; } input[4] { \"Clear.A\": 1; }\n"
    "  input[6] { \"Size.X\": 24; } input[7] { \"Size.Y\": 12; } }\n"
    "operator[] { type: Image; }\n"
    "MusicPath: \"music.wav\";\n";
constexpr InputAddress kClearR{1, 1};

// #1 ImageShader: red in the top half of the picture, green in the bottom half.
constexpr const char* kSplit =
    "operator { type: FinalOutput; connection { source: 1; sourceProp: ImageOut; target: 0; targetProp: In; } }\n"
    "operator[] { type: ImageShader; input[1] { Filepath: \"split.glsl\"; } }\n"
    "MusicPath: \"music.wav\";\n";
constexpr const char* kSplitVS =
    "#version 450 core\n"
    "out gl_PerVertex { vec4 gl_Position; };\n"
    "layout(location = 0) out vec2 vUv;\n"
    "void main() {\n"
    "  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);\n"
    "  vUv = p;\n"
    "  gl_Position = vec4(p.x * 2.0 - 1.0, 1.0 - p.y * 2.0, 0.0, 1.0);\n"
    "}\n";
constexpr const char* kSplitPS =
    "#version 450 core\n"
    "layout(location = 0) in vec2 vUv;\n"
    "layout(location = 0) out vec4 outColor;\n"
    "void main() { outColor = vUv.y < 0.5 ? vec4(1, 0, 0, 1) : vec4(0, 1, 0, 1); }\n";

SDL_Event Motion(int x, int y) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.x = x;
  event.motion.y = y;
  return event;
}

SDL_Event Button(Uint32 type, Uint8 button, int x, int y) {
  SDL_Event event{};
  event.type = type;
  event.button.x = x;
  event.button.y = y;
  event.button.button = button;
  event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.button.clicks = 1;
  return event;
}

SDL_Event Key(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.sym = key;
  event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  event.key.keysym.mod = mod;
  return event;
}

class InspectorTest : public test::RenderTest {
protected:
  void SetUp() override {
    RenderTest::SetUp();
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_.path());
    SDL_SetWindowSize(currentScreen->window, kWidth, kHeight);
    currentScreen->Resize(kWidth, kHeight);
    testing::WriteMusic("music.wav", 10, 0);
  }
  void TearDown() override {
    inspector_.reset();
    overlay_.reset();
    editing_.reset();
    player_.reset();
    SDL_SetWindowSize(currentScreen->window, 64, 64);
    currentScreen->Resize(64, 64);
    std::filesystem::current_path(previous_);
  }

  void Start(const char* document) {
    folder_.Write("demo.opr", document);
    PlayerOptions options;
    options.output = MusicChannel::Output::Silent;
    options.clock = [] { return 0.0; };
    player_ = std::make_unique<Player>();
    testing::SetupPlayer(*player_, adapter(), currentScreen, draw(), options);
    editing_ = std::make_unique<LiveEditing>(*player_, "demo.opr",
                                             [this](const std::filesystem::path&, std::span<const StoredValue> values) {
                                               written_.insert(written_.end(), values.begin(), values.end());
                                               SaveResult result;
                                               result.stored = static_cast<int32_t>(values.size());
                                               return result;
                                             });
    overlay_ = std::make_unique<Overlay>(currentScreen->window, adapter()->context);
    inspector_ = std::make_unique<Inspector>(*player_, *editing_);
    overlay_->inspector = inspector_.get();
    for (int i = 0; i < 3; ++i) Frame();  // a window of Dear ImGui shows from its second frame on
  }

  // One frame of the demo with the overlay over it.
  void Frame() {
    player_->RenderFrame(0.0f);
    currentScreen->Present([&] { overlay_->Draw(OverlayStats{}, nullptr, {}, {}); });
  }

  // A click of `button` at the middle of `rect`, a frame for the press and one for the release.
  void Click(const Inspector::Rect& rect, Uint8 button = SDL_BUTTON_LEFT) {
    const int x = static_cast<int>((rect[0] + rect[2]) / 2);
    const int y = static_cast<int>((rect[1] + rect[3]) / 2);
    overlay_->TakeEvent(Motion(x, y));
    Frame();
    EXPECT_TRUE(overlay_->TakeEvent(Button(SDL_MOUSEBUTTONDOWN, button, x, y)));
    Frame();
    EXPECT_TRUE(overlay_->TakeEvent(Button(SDL_MOUSEBUTTONUP, button, x, y)));
    Frame();
  }

  // The pixels of an RGBA16F target as floats.
  static std::vector<float> Pixels(const GpuResource& target) {
    const std::vector<uint8_t> bytes = ReadTexture(target);
    std::vector<float> pixels;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
      const uint16_t half = static_cast<uint16_t>(bytes[i] | (bytes[i + 1] << 8));
      // Halves of 0 and 1 only are expected here.
      pixels.push_back(half == 0 ? 0.0f : half == 0x3c00 ? 1.0f : -1.0f);
    }
    return pixels;
  }

  testing::TempFolder folder_;
  std::filesystem::path previous_;
  std::unique_ptr<Player> player_;
  std::unique_ptr<LiveEditing> editing_;
  std::unique_ptr<Overlay> overlay_;
  std::unique_ptr<Inspector> inspector_;
  std::vector<StoredValue> written_;
};

TEST_F(InspectorTest, AClickedOperatorShowsThePictureItMadeThisFrame) {
  Start(kImages);
  // The Image's own function, before the inspector stands in front of it.
  auto* image = dynamic_cast<ImageOp::ImageFunction*>(player_->operators[1]->outputs[0].function.get());
  ASSERT_NE(image, nullptr);
  ASSERT_TRUE(inspector_->listLine(1));
  Click(*inspector_->listLine(1));
  EXPECT_EQ(inspector_->selected(), 1);
  ASSERT_TRUE(inspector_->preview().watching());
  Frame();
  ASSERT_NE(inspector_->preview().picture(), nullptr);
  ASSERT_TRUE(inspector_->pictureRect());
  const GpuResource& picture = *inspector_->preview().picture();
  EXPECT_EQ(picture.Width(), 24u);
  EXPECT_EQ(picture.Height(), 12u);
  EXPECT_EQ(Pixels(picture), Pixels(*image->target));
  EXPECT_EQ(Pixels(picture).front(), 0.0f);  // blue: (0, 0, 1, 1)
  EXPECT_EQ(Pixels(picture)[2], 1.0f);

  // An edit shows in the next frame's picture; the operator sees the override too.
  EXPECT_FALSE(inspector_->SetInput(kClearR, 1.0f));
  Frame();
  EXPECT_EQ(Pixels(*inspector_->preview().picture())[0], 1.0f);
  EXPECT_EQ(Pixels(*inspector_->preview().picture()), Pixels(*image->target));

  // An operator nobody pulls makes no picture this frame.
  Click(*inspector_->listLine(2));
  EXPECT_EQ(inspector_->selected(), 2);
  Frame();
  EXPECT_FALSE(inspector_->pictureRect());
  // Its output has its own function back: the Image draws on without the inspector.
  EXPECT_EQ(player_->operators[1]->outputs[0].function.get(), image);
  EXPECT_EQ(adapter()->TakeGlError(), 0u);
}

TEST_F(InspectorTest, OverridesAreMarkedReleasedWithARightClickUndoneRedoneAndSavedWithKeys) {
  Start(kImages);
  inspector_->Select(1);
  Frame();
  ASSERT_TRUE(inspector_->inputField(kClearR.input));
  EXPECT_FALSE(inspector_->marked(kClearR.input));
  EXPECT_FALSE(inspector_->SetInput(kClearR, 0.5f));
  EXPECT_EQ(editing_->FloatNow(kClearR, 0.0f), 0.5f);
  Frame();
  Frame();
  ASSERT_NE(editing_->overrides().Find(kClearR), nullptr);
  const Inspector::Rect field = *inspector_->inputField(kClearR.input);
  EXPECT_TRUE(inspector_->marked(kClearR.input));

  Click(field, SDL_BUTTON_RIGHT);
  EXPECT_EQ(editing_->overrides().Find(kClearR), nullptr);
  EXPECT_EQ(editing_->FloatNow(kClearR, 0.0f), 0.0f);
  EXPECT_FALSE(inspector_->marked(kClearR.input));

  EXPECT_TRUE(overlay_->TakeEvent(Key(SDLK_z, KMOD_LCTRL)));  // the release undone
  EXPECT_EQ(editing_->FloatNow(kClearR, 0.0f), 0.5f);
  EXPECT_TRUE(overlay_->TakeEvent(Key(SDLK_z, KMOD_LCTRL | KMOD_LSHIFT)));  // and done again
  EXPECT_EQ(editing_->FloatNow(kClearR, 0.0f), 0.0f);
  EXPECT_TRUE(overlay_->TakeEvent(Key(SDLK_z, KMOD_LCTRL)));
  EXPECT_TRUE(overlay_->TakeEvent(Key(SDLK_z, KMOD_LCTRL)));  // the override undone
  EXPECT_EQ(editing_->overrides().size(), 0u);
  EXPECT_TRUE(overlay_->TakeEvent(Key(SDLK_z, KMOD_LCTRL)));
  EXPECT_EQ(inspector_->status(), "nothing to undo");

  EXPECT_FALSE(inspector_->SetInput(kClearR, 0.75f));
  EXPECT_TRUE(overlay_->TakeEvent(Key(SDLK_s, KMOD_LCTRL)));
  ASSERT_EQ(written_.size(), 1u);
  EXPECT_EQ((InputAddress{written_[0].operatorIndex, written_[0].inputIndex}), kClearR);
  EXPECT_EQ(written_[0].inputName, "Clear.R");
  EXPECT_EQ(written_[0].value, OverrideValue(0.75f));
  EXPECT_EQ(editing_->saves(), 1u);
  // Keys without Ctrl are not the inspector's.
  EXPECT_FALSE(overlay_->TakeEvent(Key(SDLK_z)));
}

TEST_F(InspectorTest, KeysTypedIntoAFieldAreText) {
  Start(kImages);
  EXPECT_FALSE(overlay_->typing());
  ASSERT_TRUE(inspector_->filterBox());
  Click(*inspector_->filterBox());
  EXPECT_TRUE(overlay_->typing());
  // Space, the brackets and Ctrl+Z go to the field, not to the keys of development mode or undo.
  EXPECT_FALSE(inspector_->SetInput(kClearR, 0.5f));
  for (const SDL_Event& key : {Key(SDLK_SPACE), Key(SDLK_LEFTBRACKET), Key(SDLK_z, KMOD_LCTRL)}) {
    EXPECT_TRUE(overlay_->TakeEvent(key));
  }
  EXPECT_NE(editing_->overrides().Find(kClearR), nullptr);
  // Text typed filters the list.
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::strcpy(text.text.text, "#2");
  EXPECT_TRUE(overlay_->TakeEvent(text));
  Frame();
  Frame();
  EXPECT_FALSE(inspector_->listLine(1));
  EXPECT_TRUE(inspector_->listLine(2));
}

// Watching a step of a chain copies its picture aside and leaves the frame as it was: #3 Blend adds
// #1 (red, half transparent) and #2 (blue).
TEST_F(InspectorTest, WatchingAStepLeavesTheFrameAsItWas) {
  Start(
      "operator { type: FinalOutput; connection { source: 3; sourceProp: ImageOut; target: 0; targetProp: In; } }\n"
      "operator[] { type: Image; input[1] { \"Clear.R\": 1; } input[4] { \"Clear.A\": 0.5; } }\n"
      "operator[] { type: Image; input[3] { \"Clear.B\": 1; } input[4] { \"Clear.A\": 1; } }\n"
      "operator[] { type: Blend; input[2] { Color: 1; }\n"
      "  connection { source: 1; sourceProp: ImageOut; target: 3; targetProp: ImageA; }\n"
      "  connection[] { source: 2; sourceProp: ImageOut; target: 3; targetProp: ImageB; } }\n"
      "MusicPath: \"music.wav\";\n");
  Frame();
  const std::vector<uint8_t> unwatched = ReadTexture(*currentScreen->backBuffer);
  ASSERT_FALSE(unwatched.empty());
  EXPECT_NE(static_cast<size_t>(std::count(unwatched.begin(), unwatched.end(), uint8_t{0})), unwatched.size());
  for (const int32_t step : {1, 2, 3}) {
    inspector_->Select(step);
    Frame();
    ASSERT_TRUE(inspector_->pictureRect()) << step;
    EXPECT_EQ(ReadTexture(*currentScreen->backBuffer), unwatched) << step;
  }
  EXPECT_EQ(Pixels(*inspector_->preview().picture()).size(), static_cast<size_t>(kWidth * kHeight * 4));
  EXPECT_EQ(adapter()->TakeGlError(), 0u);
}

// A live reload destroys the graph and the function the inspector put in front of the output with
// it; the same operator of the new graph is watched again. While the overlay is hidden no picture
// is copied.
TEST_F(InspectorTest, TheSameOperatorIsWatchedAfterAReloadAndNotWhileHidden) {
  Start(kImages);
  inspector_->Select(1);
  Frame();
  ASSERT_TRUE(inspector_->pictureRect());
  // The reloaded Image clears to green.
  std::string green = kImages;
  const std::string blue = "input[3] { \"Clear.B\": 1; }";
  green.replace(green.find(blue), blue.size(), "input[2] { \"Clear.G\": 1; }");
  player_->RebuildGraph(testing::ParseText(green).get());
  editing_->GraphRebuilt();
  Frame();  // the inspector watches the new graph from here on
  Frame();
  EXPECT_EQ(inspector_->selected(), 1);
  ASSERT_TRUE(inspector_->pictureRect());
  EXPECT_EQ(Pixels(*inspector_->preview().picture())[1], 1.0f);

  overlay_->visible = false;
  Frame();
  EXPECT_FALSE(inspector_->SetInput(kClearR, 1.0f));
  Frame();
  EXPECT_EQ(Pixels(*inspector_->preview().picture())[0], 0.0f);  // not copied while hidden
  overlay_->visible = true;
  Frame();
  Frame();
  EXPECT_EQ(Pixels(*inspector_->preview().picture())[0], 1.0f);
  EXPECT_EQ(adapter()->TakeGlError(), 0u);
}

// In a playing session, keys typed into a field of the inspector are not the keys of development
// mode: Space does not pause, Tab does not hide the overlay.
TEST_F(InspectorTest, WhileAFieldTakesTextTheKeysOfDevelopmentModeWait) {
  setenv("XDG_CONFIG_HOME", folder_.path().c_str(), 1);
  folder_.Write("demo.opr", kImages);
  PlayerOptions options;
  options.output = MusicChannel::Output::Silent;
  options.clock = [] { return 0.0; };
  player_ = std::make_unique<Player>();
  testing::SetupPlayer(*player_, adapter(), currentScreen, draw(), options);
  CommandLine line;
  line.dev = true;
  PlaybackSession session(line, *player_, *currentScreen);
  ASSERT_NE(session.inspector(), nullptr);
  const auto frame = [&] {
    session.BeforeFrame();
    player_->RenderFrame(0.0f);
    currentScreen->Present([&] { session.DrawOverWindow(); });
    session.AfterFrame();
  };
  for (int i = 0; i < 3; ++i) frame();
  ASSERT_TRUE(session.inspector()->filterBox());
  const Inspector::Rect box = *session.inspector()->filterBox();
  const int x = static_cast<int>((box[0] + box[2]) / 2);
  const int y = static_cast<int>((box[1] + box[3]) / 2);
  session.TakeEvent(Motion(x, y));
  frame();
  EXPECT_TRUE(session.TakeEvent(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, x, y)));
  frame();
  EXPECT_TRUE(session.TakeEvent(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, x, y)));
  frame();
  ASSERT_TRUE(session.overlay()->typing());
  for (const SDL_Keycode key : {SDLK_SPACE, SDLK_TAB}) {
    SDL_Event release = Key(key);
    release.type = SDL_KEYUP;
    EXPECT_TRUE(session.TakeEvent(Key(key)));
    EXPECT_TRUE(session.TakeEvent(release));
  }
  frame();
  EXPECT_FALSE(player_->music->paused());
  EXPECT_TRUE(session.overlay()->visible);

  // Once the field lets go (a click elsewhere), Space pauses again.
  session.TakeEvent(Motion(2, kHeight - 2));
  frame();
  session.TakeEvent(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 2, kHeight - 2));
  frame();
  session.TakeEvent(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 2, kHeight - 2));
  frame();
  frame();
  EXPECT_FALSE(session.overlay()->typing());
  EXPECT_TRUE(session.TakeEvent(Key(SDLK_SPACE)));
  EXPECT_TRUE(player_->music->paused());
}

// The picture is kept top row first, as every target: the top half red, the bottom half green.
// (How the window shows it is read back from a real window by inspector_window_test.sh.)
// At a few frames per second a key is often pressed and released between two frames: the field
// still sees it. Here Return ends typing into a drag field (a double click starts it).
TEST_F(InspectorTest, AKeyTappedBetweenTwoFramesReachesTheField) {
  Start(kImages);
  inspector_->Select(1);
  Frame();
  ASSERT_TRUE(inspector_->inputField(kClearR.input));
  const Inspector::Rect field = *inspector_->inputField(kClearR.input);
  Click(field);
  Click(field);
  ASSERT_TRUE(overlay_->typing());
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::strcpy(text.text.text, "1");
  overlay_->TakeEvent(text);
  SDL_Event release = Key(SDLK_RETURN);
  release.type = SDL_KEYUP;
  EXPECT_TRUE(overlay_->TakeEvent(Key(SDLK_RETURN)));
  EXPECT_TRUE(overlay_->TakeEvent(release));
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_FALSE(overlay_->typing());
  ASSERT_NE(editing_->overrides().Find(kClearR), nullptr);
  EXPECT_EQ(*editing_->overrides().Find(kClearR), OverrideValue(1.0f));
}

TEST_F(InspectorTest, ThePictureKeepsTheTopRowFirst) {
  folder_.Write("splitVS.vs", kSplitVS);
  folder_.Write("splitPS.ps", kSplitPS);
  Start(kSplit);
  inspector_->Select(1);
  Frame();
  ASSERT_TRUE(inspector_->pictureRect());
  const GpuResource& picture = *inspector_->preview().picture();
  const std::vector<float> pixels = Pixels(picture);
  const size_t lastRow = static_cast<size_t>(picture.Height() - 1) * picture.Width() * 4;
  EXPECT_EQ(std::vector<float>(pixels.begin(), pixels.begin() + 4), (std::vector<float>{1, 0, 0, 1}));
  EXPECT_EQ(std::vector<float>(pixels.begin() + static_cast<std::ptrdiff_t>(lastRow),
                               pixels.begin() + static_cast<std::ptrdiff_t>(lastRow) + 4),
            (std::vector<float>{0, 1, 0, 1}));
  EXPECT_EQ(adapter()->TakeGlError(), 0u);
}

}  // namespace
}  // namespace orvane
