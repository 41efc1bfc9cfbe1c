// Live overrides on a playing demo on llvmpipe: what an override does to the next frame, and a save
// that the document keeps through exactly one live reload.

#include "dev/LiveEditing.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "dev/LiveReload.h"
#include "dev/PlayingDemoTest.h"

namespace orvane {
namespace {

// An Image cleared to a red of 0.2, written as a person might: odd spacing, tabs, a quoted name
// without its semicolon, a variable, an escape and numbers the save must leave as they are.
constexpr const char* kDocument =
    "@level:   0.125 ;\n"
    "operator {type:FinalOutput;connection{source:1;sourceProp:ImageOut;target:0;targetProp:In}}\n"
    "operator[]{ type :Image;\tpos_x: 1.50;\n"
    "\tinput[1]{ \"Clear.R\" :0.2 }  input[2] { Clear.G: level; }\n"
    "  input[4] { Clear.A: 1.0 } note: \"a \\\"quoted\\\" word\\101\"; }\n";
constexpr InputAddress kClearRed{1, 1};

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

class LiveEditingTest : public test::PlayingDemoTest {
protected:
  void SetUp() override {
    PlayingDemoTest::SetUp();
    Play(kDocument);
  }

  // The red of the frame's top-left pixel, 8-bit.
  int FrameRed() { return FrameColor()[0]; }
};

TEST_F(LiveEditingTest, OverridesReachTheNextFrameAndReleaseUndoAndRedoToo) {
  LiveEditing editing(player_);
  EXPECT_NEAR(FrameRed(), 51, 2);
  ASSERT_FALSE(editing.Set(kClearRed, 0.8f));
  EXPECT_NEAR(FrameRed(), 204, 2);
  ASSERT_TRUE(editing.Undo());
  EXPECT_NEAR(FrameRed(), 51, 2);
  ASSERT_TRUE(editing.Redo());
  EXPECT_NEAR(FrameRed(), 204, 2);
  ASSERT_TRUE(editing.Release(kClearRed));
  EXPECT_NEAR(FrameRed(), 51, 2);
}

TEST_F(LiveEditingTest, ASaveChangesOnlyTheValueAndIsReloadedOnceWithoutItsOverride) {
  LiveReload reload(player_);
  LiveEditing editing(player_);
  ASSERT_FALSE(editing.Set(kClearRed, 0.8f));
  EXPECT_EQ(Prints([&] { editing.Save(); }), "orvane: saved demo.opr (1 values)\n");

  std::string expected = kDocument;
  expected.replace(expected.find(":0.2 }"), 6, ":0.8 }");
  EXPECT_EQ(ReadFile("demo.opr"), expected);
  EXPECT_EQ(editing.overrides().size(), 0u);

  // Live reload loads the saved document once; its own write is not read a second time.
  EXPECT_EQ(Prints([&] { reload.CheckNow(); }), "orvane: reloaded demo.opr\n");
  editing.GraphRebuilt();
  EXPECT_EQ(Prints([&] { reload.CheckNow(); }), "");
  EXPECT_EQ(reload.rebuilds(), 1u);
  EXPECT_EQ(editing.overrides().size(), 0u);
  EXPECT_NEAR(FrameRed(), 204, 2);
}

TEST_F(LiveEditingTest, AnOverrideNotSavedOutlivesAReloadAndAnAnimatedOneIsNotSaved) {
  folder_.Write("demo.opr",
                "operator { type: FinalOutput; connection { source: 1; sourceProp: ImageOut; target: 0; targetProp: In; } }\n"
                "operator[] { type: Image; input[4] { Clear.A: 1; }\n"
                "  input[1] { Clear.R: 0.2; track { before: 1; after: 1; key { time: 0; value: 0.2; } } } }\n");
  LiveReload reload(player_);
  reload.CheckNow();
  LiveEditing editing(player_);
  editing.GraphRebuilt();
  ASSERT_FALSE(editing.Set(kClearRed, 0.6f));
  const std::string before = ReadFile("demo.opr");
  EXPECT_EQ(Prints([&] { editing.Save(); }),
            "orvane: saved demo.opr (0 values)\norvane: not saved: 1/Clear.R is animated\n");
  EXPECT_EQ(ReadFile("demo.opr"), before);
  EXPECT_NEAR(FrameRed(), 153, 2);

  // A reload for another reason keeps the override on the new graph.
  folder_.Write("demo.opr", before + "\n");
  EXPECT_EQ(Prints([&] { reload.CheckNow(); }), "orvane: reloaded demo.opr\n");
  editing.GraphRebuilt();
  EXPECT_NEAR(FrameRed(), 153, 2);
}

}  // namespace
}  // namespace orvane
