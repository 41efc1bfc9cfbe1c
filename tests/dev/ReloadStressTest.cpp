// Live reload against what an editor's saves can leave on disk: a playing demo has documents
// saved over it that leave the output unconnected, are cut off mid-write, misspell a type, or are
// hostile graphs of every operator type. Every reload must leave a player that draws frames.
// Under AddressSanitizer, anything of an old graph used after the reload shows here.

#include <SDL.h>

#include <fstream>
#include <random>
#include <sstream>

#include "dev/LiveReload.h"
#include "player/Player.h"
#include "render/RenderFixture.h"
#include "render/Screen.h"
#include "resources/ResourceLoader.h"
#include "support/PlayerSetup.h"
#include "support/RandomGraphs.h"
#include "support/TempFolder.h"

// The sanitizer build looks for memory used after it was freed. Leaks are not looked for here: the
// GL driver is unloaded before the leak check runs, and what it keeps for the process's life then
// shows as leaks of a module without a name.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace orvane {
namespace {

std::string ExampleDocument() {
  std::ifstream file(std::string(ORVANE_SOURCE_DIR) + "/examples/first-light/demo.opr", std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

class ReloadStressTest : public test::RenderTest {
protected:
  void SetUp() override {
    RenderTest::SetUp();
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_.path());
    ReleaseLoaderCaches();
    example_ = ExampleDocument();
    ASSERT_FALSE(example_.empty());
    folder_.Write("demo.opr", example_);
    PlayerOptions options;
    options.output = MusicChannel::Output::Silent;
    testing::SetupPlayer(player_, adapter(), currentScreen, draw(), options);
    reload_ = std::make_unique<LiveReload>(player_);
  }
  void TearDown() override {
    reload_.reset();
    player_.Release();
    std::filesystem::current_path(previous_);
    ReleaseLoaderCaches();
  }

  // Saves `text` as the document (with a new time stamp, so that the reload sees it however fast
  // the saves come), reloads, and plays a few frames of the result.
  void SaveAndPlay(const std::string& text) {
    folder_.Write("demo.opr", text);
    std::filesystem::last_write_time("demo.opr", std::filesystem::file_time_type::clock::now() +
                                                     std::chrono::seconds(++saves_));
    ::testing::internal::CaptureStderr();
    reload_->CheckNow();
    for (const float time : {0.0f, 2.5f, 7.0f}) player_.RenderFrame(time);
    ::testing::internal::GetCapturedStderr();
  }

  testing::TempFolder folder_;
  std::filesystem::path previous_;
  Player player_;
  std::unique_ptr<LiveReload> reload_;
  std::string example_;
  int saves_ = 0;
};

TEST_F(ReloadStressTest, SavesAnEditorCanLeaveReloadAndPlay) {
  player_.RenderFrame(1.0f);
  const std::string finalConnection = "connection { source: 69; sourceProp: \"ImageOut\"; target: 0; targetProp: \"In\"; }";
  ASSERT_NE(example_.find(finalConnection), std::string::npos);
  const std::string saves[] = {
      Replaced(example_, finalConnection, ""),                       // the output left unconnected
      example_.substr(0, example_.size() / 2),                       // cut off half-way through a save
      Replaced(example_, "type: Material;", "type: Materail;"),      // a typo that shifts every later operator
      example_,
  };
  for (const std::string& text : saves) {
    SaveAndPlay(text);
    EXPECT_EQ(adapter()->TakeGlError(), 0u);
  }
  EXPECT_EQ(reload_->rebuilds(), std::size(saves));
}

TEST_F(ReloadStressTest, TruncatedDocumentsReloadAndPlay) {
  // Cuts at every 1/24 of the document, so that every kind of operator of the example is cut in
  // half somewhere, each followed by the whole document again.
  constexpr size_t kCuts = 24;
  for (size_t cut = 1; cut < kCuts; ++cut) {
    SaveAndPlay(example_.substr(0, example_.size() * cut / kCuts));
    SaveAndPlay(example_);
  }
  EXPECT_EQ(adapter()->TakeGlError(), 0u);
}

TEST_F(ReloadStressTest, RandomHostileGraphsReloadAndPlay) {
  const std::vector<testing::TypePorts> types = testing::RegisteredTypePorts();
  ASSERT_GT(types.size(), 30u);
  std::mt19937 random(20261213);
  for (int document = 0; document < 50; ++document) {
    SCOPED_TRACE(document);
    SaveAndPlay(testing::RandomGraphDocument(random, types, 8));
    if (document % 10 == 9) SaveAndPlay(example_);
  }
}

}  // namespace
}  // namespace orvane
