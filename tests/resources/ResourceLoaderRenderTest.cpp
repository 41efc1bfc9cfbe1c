/*
 * Checks, with the render fixture's adapter, that LoadTexture makes textures of the expected
 * format, size, array size and mip count from PNG, JPEG and DDS files, and that it reads each file
 * once and hands back the cached resource after that. Further tests check that DX10 DDS headers
 * keep plain and sRGB block formats apart, and that texels reach the GPU in file order. The shader
 * tests check that LoadShaderPassFromFile finds stage files by name and entry suffix and warns
 * once about a mismatched uniform block. Failures stay listed by LoadFailures until
 * ReleaseLoaderCaches. The shader tests move the working directory into a temporary folder and
 * restore it afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "render/RenderFixture.h"
#include "resources/DdsBuilder.h"
#include "resources/LoadFailures.h"
#include "resources/ResourceLoader.h"
#include "support/TempFolder.h"

namespace orvane {
namespace {

const std::string kSamples = std::string(ORVANE_TEST_DATA_DIR) + "/external/";

class ResourceLoaderRenderTest : public test::RenderTest {
 protected:
  // Empties the caches after each test, so the next one starts with nothing loaded and no failures
  // listed.
  void TearDown() override { ReleaseLoaderCaches(); }
};

TEST_F(ResourceLoaderRenderTest, TexturesLoadOnceWithTheirFormat) {
  const struct {
    std::string name;
    FormatCode format;
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t arraySize;
    std::uint32_t mipLevels;
  } cases[] = {
      {kSamples + "images/basn0g08.png", kFormatR8, 32, 32, 1, 1},
      // 8-bit colour keeps its plain format (sampling returns the stored values), even from a PNG
      // that declares the sRGB colour space; a grey file and float data are read as they are.
      {kSamples + "images/rgb-8-sRGB.png", kFormatRGBA8, 256, 256, 1, 1},
      {kSamples + "images/testimgp.jpg", kFormatRGBA8, 227, 149, 1, 1},
      {kSamples + "dds/dxt5_129x66_mips.dds", kFormatBC3, 129, 66, 1, 8},
      {kSamples + "dds/a8r8g8b8_129x66_mips.dds", kFormatBGRA8, 129, 66, 1, 8},
      {kSamples + "dds/rgba32f_fourcc116_129x66_mips.dds", kFormatRGBA32F, 129, 66, 1, 8},
      {kSamples + "dds/cube_dxt1_128_mips.dds", kFormatBC1, 128, 128, 6, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // LoaderFileReads counts file reads, so comparing with this value after two loads shows that
    // the second came from the cache.
    const std::size_t before = LoaderFileReads();
    GpuResource* texture = LoadTexture(c.name);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->desc.format, c.format);
    EXPECT_EQ(texture->Width(), c.width);
    EXPECT_EQ(texture->Height(), c.height);
    EXPECT_EQ(texture->desc.arraySize, c.arraySize);
    EXPECT_EQ(texture->desc.mipLevels, c.mipLevels);
    EXPECT_EQ(LoadTexture(c.name), texture);
    // Exactly one read for two calls: the second LoadTexture returned the cached resource without
    // opening the file.
    EXPECT_EQ(LoaderFileReads(), before + 1);
  }
}

TEST_F(ResourceLoaderRenderTest, DdsFilesKeepTheMeaningOfTheirDeclaredFormat) {
  // One 4x4 block of each compressed format, declared plain or sRGB in a DX10 header.
  const struct {
    std::uint32_t dxgi;
    FormatCode format;
  } cases[] = {{71, kFormatBC1}, {72, kFormatBC1Srgb}, {74, kFormatBC2},
               {75, kFormatBC2Srgb}, {77, kFormatBC3}, {78, kFormatBC3Srgb}};
  testing::TempFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dxgi);
    test::DdsBuilder header;
    header.Dx10(c.dxgi);
    // Formats 71 and 72 are BC1, whose 4x4 block takes 8 bytes; the BC2 and BC3 cases (74 to 78)
    // take 16, e.g. dxgi 74 gives a 16-byte body.
    const std::vector<std::uint8_t> file = header.Build(std::vector<std::uint8_t>(c.dxgi <= 72 ? 8 : 16, 0));
    // The format number in the file name makes each case a separate cache key; one shared name
    // would hand back the first case's texture.
    const std::string name = (folder / ("block" + std::to_string(c.dxgi) + ".dds")).string();
    folder.Write(name, std::string(file.begin(), file.end()));
    GpuResource* texture = LoadTexture(name);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->desc.format, c.format);
  }
}

TEST_F(ResourceLoaderRenderTest, TexelsArriveOnTheGpu) {
  // a8r8g8b8: texel (64, 33) is B,G,R,A = c3 43 81 00 in the file, read back in upload order.
  GpuResource* texture = LoadTexture(kSamples + "dds/a8r8g8b8_129x66_mips.dds");
  ASSERT_NE(texture, nullptr);
  const std::vector<std::uint8_t> texels = ReadTexture(*texture);
  // The size shows ReadTexture returns only the top mip level: 129 * 66 * 4 = 34056 bytes.
  ASSERT_EQ(texels.size(), 129u * 66u * 4u);
  // Row 33 of a 129-wide image, column 64, 4 bytes a texel: (33 * 129 + 64) * 4 = 17284.
  const std::size_t at = (33 * 129 + 64) * 4;
  EXPECT_EQ(texels[at], 0xc3);
  EXPECT_EQ(texels[at + 1], 0x43);
  EXPECT_EQ(texels[at + 2], 0x81);
  EXPECT_EQ(texels[at + 3], 0x00);
}

TEST_F(ResourceLoaderRenderTest, PassesLoadFromShaderFiles) {
  const auto folder = std::filesystem::temp_directory_path() /
                      ("orvane-loader-gl-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  std::filesystem::create_directories(folder / "data/shaders/lights");
  const auto previous = std::filesystem::current_path();
  // The pass name is relative, so the stage files are looked up from the current directory.
  std::filesystem::current_path(folder);
  std::ofstream("data/shaders/lights/pointLightVS.vs") << test::kFullScreenVS;
  std::ofstream("data/shaders/lights/pointLightPS.ps") << test::kSolidColorPS;

  ShaderEntries entries;
  entries.vertex = "VS";
  entries.pixel = "PS";
  ShaderPass* slot = nullptr;
  // The name ends in .hlsl and uses backslashes, yet the files found are pointLightVS.vs and
  // pointLightPS.ps: name without extension, entry, stage extension.
  EXPECT_TRUE(LoadShaderPassFromFile(adapter(), "data\\shaders\\lights\\pointLight.hlsl", entries, slot));
  ASSERT_NE(slot, nullptr);
  EXPECT_TRUE(slot->HasStage(kStageVertex));
  EXPECT_TRUE(slot->HasStage(kStagePixel));

  // A missing stage keeps the previous pass in the slot.
  ShaderPass* const kept = slot;
  entries.pixel = "Missing";
  ::testing::internal::CaptureStdout();
  EXPECT_FALSE(LoadShaderPassFromFile(adapter(), "data\\shaders\\lights\\pointLight.hlsl", entries, slot));
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "Failed to open data\\shaders\\lights\\pointLightMissing.ps\n");
  EXPECT_EQ(slot, kept);
  // Frees the pass made by the first, successful call, which the failed call left in the slot.
  DestroyShaderPass(slot);

  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);
}

// A stage file with a uniform block at binding 0 holding `members` (none: no block), whose
// declared members all count towards what it draws.
std::string StageWithBlock(bool vertex, const std::vector<std::string>& members) {
  std::string text = "#version 450 core\n";
  std::string sum = "vec4(0.0)";
  if (!members.empty()) {
    text += "layout(std140, binding = 0) uniform Params {";
    for (const std::string& member : members) {
      text += " " + member + ";";
      // The type is cut off at the first space, so "float gB" adds " + vec4(gB)" to the sum.
      sum += " + vec4(" + member.substr(member.find(' ') + 1) + ")";
    }
    text += " };\n";
  }
  if (vertex) {
    // The vertex index draws one full-screen triangle: indices 0, 1, 2 give p = (-1, -1), (3, -1),
    // (-1, 3). Multiplying the block sum by 0.0 leaves the position alone but still uses every
    // member.
    return text + "out gl_PerVertex { vec4 gl_Position; };\nvoid main() {\n"
                  "  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;\n"
                  "  gl_Position = vec4(p, 0.0, 1.0) + 0.0 * (" + sum + ");\n}\n";
  }
  return text + "layout(location = 0) out vec4 outColor;\nvoid main() { outColor = " + sum + "; }\n";
}

TEST_F(ResourceLoaderRenderTest, AStageThatDeclaresASharedBlockDifferentlyIsWarnedAboutOnce) {
  const auto folder = std::filesystem::temp_directory_path() /
                      ("orvane-blocks-gl-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  std::filesystem::create_directories(folder / "shaders");
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  using Members = std::vector<std::string>;
  const Members both{"vec4 gA", "vec4 gB"};
  const struct {
    const char* name;
    Members vertex, pixel;
    bool warned;
  } cases[] = {
      {"same", both, both, false},
      {"second-only", both, {"vec4 gB"}, true},  // gB at offset 0 here, 16 in the vertex stage
      {"reordered", both, {"vec4 gB", "vec4 gA"}, true},
      {"other-type", both, {"vec4 gA", "float gB"}, true},
      {"pixel-without", both, {}, false},
      {"vertex-without", {}, {"vec4 gB"}, false},  // the pixel stage's own layout stands
  };
  ShaderEntries entries;
  entries.vertex = "VS";
  entries.pixel = "PS";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string base = std::string("shaders/") + c.name;
    std::ofstream(base + "VS.vs") << StageWithBlock(true, c.vertex);
    std::ofstream(base + "PS.ps") << StageWithBlock(false, c.pixel);
    ShaderPass* slot = nullptr;
    ::testing::internal::CaptureStderr();
    // A mismatch is only warned about; the pass is still made.
    EXPECT_TRUE(LoadShaderPassFromFile(adapter(), base + ".glsl", entries, slot));  // it still loads
    const std::string printed = ::testing::internal::GetCapturedStderr();
    if (c.warned) {
      // rfind from position 0 checks that the output starts with this text.
      EXPECT_EQ(printed.rfind("orvane: " + base + "PS.ps: uniform block Params differs from the vertex stage's", 0), 0u)
          << printed;
      // One newline: the mismatch gives a single warning line.
      EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
      // A second pass from the same file says nothing more.
      ShaderPass* again = nullptr;
      ::testing::internal::CaptureStderr();
      // The file's warning is remembered, so loading it again stays silent.
      EXPECT_TRUE(LoadShaderPassFromFile(adapter(), base + ".glsl", entries, again));
      EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
      DestroyShaderPass(again);
    } else {
      EXPECT_EQ(printed, "");
    }
    DestroyShaderPass(slot);
  }
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);
}

// What fails to load is kept, once, under the name of its file, for a render to list at its end;
// a shader's first error is printed with its file and line as it happens.
TEST_F(ResourceLoaderRenderTest, WhatFailsToLoadIsKeptUnderItsFileName) {
  const auto folder = std::filesystem::temp_directory_path() /
                      ("orvane-load-failures-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  std::filesystem::create_directories(folder / "shaders");
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  std::ofstream("shaders/badVS.vs") << "#version 450 core\nvoid main() { gl_Position = vec4(0.0); }\n";
  std::ofstream("shaders/badPS.ps") << "#version 450 core\nlayout(location = 0) out vec4 color;\n"
                                       "void main() { color = nothing; }\n";
  ShaderEntries entries;
  entries.vertex = "VS";
  entries.pixel = "PS";
  ShaderPass* slot = nullptr;
  ::testing::internal::CaptureStderr();
  // The same file named with slashes and then backslashes is one failure: it is printed once and
  // listed once.
  EXPECT_FALSE(LoadShaderPassFromFile(adapter(), "shaders/bad.glsl", entries, slot));
  EXPECT_FALSE(LoadShaderPassFromFile(adapter(), "shaders\\bad.glsl", entries, slot));
  const std::string printed = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(printed.starts_with("orvane: shaders/badPS.ps:3: ")) << printed;
  EXPECT_EQ(printed.find("stage"), std::string::npos) << printed;
  ::testing::internal::CaptureStdout();
  // With no stage files at all, only noneVS.vs is listed, so loading stops at the first stage that
  // cannot be read.
  EXPECT_FALSE(LoadShaderPassFromFile(adapter(), "shaders/none.glsl", entries, slot));
  EXPECT_EQ(LoadTexture("absent.png"), nullptr);
  EXPECT_EQ(LoadTexture("notes.txt"), nullptr);
  EXPECT_EQ(LoadMesh("absent.lwo"), nullptr);
  ::testing::internal::GetCapturedStdout();
  // No call succeeded, so nothing was ever put in the slot.
  EXPECT_EQ(slot, nullptr);

  std::vector<std::string> listed;
  for (const LoadFailure& failure : LoadFailures()) listed.push_back(failure.Text());
  // One each for the bad shader, the missing shader, the two textures and the mesh, in the order
  // they failed.
  ASSERT_EQ(listed.size(), 5u);
  // Skips the 8 characters of "orvane: " and stops at the end of the first printed line.
  EXPECT_EQ(listed[0], printed.substr(8, printed.find('\n') - 8)) << "the same failure, kept once";
  EXPECT_EQ(listed[1], "shaders/noneVS.vs:0: cannot be read");
  EXPECT_EQ(listed[2], "absent.png: missing file");
  EXPECT_EQ(listed[3], "notes.txt: not a .png, .jpg or .dds file");
  EXPECT_EQ(listed[4], "absent.lwo: missing file");
  ReleaseLoaderCaches();
  // ReleaseLoaderCaches clears the failure list as well as the caches.
  EXPECT_TRUE(LoadFailures().empty());

  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace orvane
