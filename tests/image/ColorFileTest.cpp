// Colour files (8-bit PNG) in compositing on llvmpipe: "Sprite", "Blend" and "MaskImage" read the
// values the file stores, the way a title card or a wipe mask was painted.

#include <string>
#include <vector>

#include "ImageTestSupport.h"
#include "resources/PngBuilder.h"
#include "resources/ResourceLoader.h"
#include "scene/MeshBuilder.h"
#include "support/TempFolder.h"

namespace orvane {
namespace {

using test::kSize;
using test::Rgba;

enum Ops : size_t { kGreyFile = 1, kRgbRamp, kGreyRamp, kSprite, kBlend, kRgbMask, kGreyMask };

constexpr float kStoredGrey = 128.0f / 255.0f;

// 8 x 8 RGB, every texel (128, 128, 128).
std::string GreyRgbPng() {
  const std::vector<uint8_t> rows(8 * 8 * 3, 128);
  const auto bytes = test::PngBuilder(8, 8, 8, 2).Build(rows, 8 * 3);
  return {bytes.begin(), bytes.end()};
}

// The stored value of column x of the ramps: 2, 6, ... 254 over the 64 columns.
uint8_t RampValue(uint32_t x) { return static_cast<uint8_t>(4 * x + 2); }

// A ramp one row high over the screen's width, as RGB (colour type 2) or as grey (type 0).
std::string RampPng(bool rgb) {
  std::vector<uint8_t> row;
  for (uint32_t x = 0; x < kSize; ++x) row.insert(row.end(), rgb ? 3 : 1, RampValue(x));
  const auto bytes = test::PngBuilder(kSize, 1, 8, rgb ? 2 : 0).Build(row, row.size());
  return {bytes.begin(), bytes.end()};
}

std::string TextureOp(const testing::TempFolder& folder, const char* name) {
  return "Texture; input[0] { \"Filepath\": \"" + (folder / name).string() + "\"; }";
}

// Red picks the mask's channel; the image kept is the grey file.
std::string MaskOp(int self, int mask) {
  return "MaskImage; input[3] { ChannelMask.R: 1; } input[6] { ChannelMask.A: 0; }" +
         test::Link(kGreyFile, "TexOut", self, "ImageIn") + test::Link(mask, "TexOut", self, "Mask", 1);
}

class ColorFileTest : public test::ImageRenderTest {
protected:
  void SetUp() override {
    ImageRenderTest::SetUp();
    folder.Write("grey.png", GreyRgbPng());
    folder.Write("rgb-ramp.png", RampPng(true));
    folder.Write("grey-ramp.png", RampPng(false));
    graph = std::make_unique<testing::LoadedGraph>(test::GraphText({
        TextureOp(folder, "grey.png"),
        TextureOp(folder, "rgb-ramp.png"),
        TextureOp(folder, "grey-ramp.png"),
        // Scale 1080 / 64: the sprite keeps its 8 x 8 texels in the middle of the test screen.
        "Sprite; input[8] { Scale.X: 16.875; } input[9] { Scale.Y: 16.875; }" +
            test::Link(kGreyFile, "TexOut", kSprite, "Texture", 0),
        "Blend; input[2] { Color: 0; } input[3] { Alpha: 3; }" + test::Link(kGreyFile, "TexOut", kBlend, "ImageA") +
            test::Link(kGreyFile, "TexOut", kBlend, "ImageB", 1),
        MaskOp(kRgbMask, kRgbRamp),
        MaskOp(kGreyMask, kGreyRamp),
    }));
    PrepareSwapTargets(player());
    MeshBuilder quad;  // the unit quad sprites are drawn with
    quad.AddQuadFace({0, 0, 0}, {1, 0, 0}, {0, -1, 0});
    quad.Upload(adapter(), player().quad);
    destination = MakeTarget(kSize, kSize);
  }
  void TearDown() override {
    graph.reset();
    ReleaseLoaderCaches();
    ImageRenderTest::TearDown();
  }
  Player& player() { return graph->player; }

  // Clears the destination to opaque black, makes it current and evaluates the operator into it.
  std::vector<Rgba> DrawInto(size_t op) {
    draw().SetTargets(Targets(destination.get(), nullptr, {0, 0, 0, 1}));
    draw().UnbindTargets();
    player().image = destination.get();
    graph->output(op).Evaluate(0.0f, player());
    return ReadImage(destination.get());
  }

  testing::TempFolder folder;
  std::unique_ptr<testing::LoadedGraph> graph;
  test::ResourcePtr destination;
};

TEST_F(ColorFileTest, SpritesAndBlendsShowTheStoredColour) {
  for (size_t op : {kSprite, kBlend}) {
    SCOPED_TRACE(op == kSprite ? "Sprite" : "Blend");
    const auto pixels = DrawInto(op);
    // 128 stays 128 on the way to the screen (not 55, as decoding it to linear light would give).
    const Rgba centre = At(pixels, 32, 32);
    for (float channel : {centre.r, centre.g, centre.b}) EXPECT_NEAR(channel, kStoredGrey, 2e-3f);
  }
}

TEST_F(ColorFileTest, AColourMaskPassesWhereTheStoredValueIsAboveTheThreshold) {
  for (size_t op : {kRgbMask, kGreyMask}) {
    SCOPED_TRACE(op == kRgbMask ? "RGB ramp" : "grey ramp");
    const auto pixels = DrawInto(op);
    for (uint32_t x = 0; x < kSize; ++x) {
      const bool passes = RampValue(x) / 255.0f > 0.5f;  // from column 32 (130) on
      const Rgba expected = passes ? Rgba{kStoredGrey, kStoredGrey, kStoredGrey, 1} : Rgba{0, 0, 0, 0};
      test::ExpectColorNear(At(pixels, x, 20), expected, 2e-3f);
    }
  }
}

}  // namespace
}  // namespace orvane
