// Scene operators drawing on llvmpipe: graphs loaded from document text draw into the G-buffer,
// which is read back and compared with what a person would expect to see.

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "player/GBuffer.h"
#include "render/Camera.h"
#include "render/RenderFixture.h"
#include "render/RenderStateDesc.h"
#include "render/ResourceDesc.h"
#include "scene/SceneDocument.h"
#include "scene/ScenePlayer.h"
#include "scene/SceneProbeOp.h"
#include "scene/SceneRenderer.h"
#include "support/GraphFixture.h"

namespace orvane {
namespace {

using test::Rgba;
using testing::LoadedGraph;
using testing::ProbeOp;
using testing::SceneDocument;
using Inputs = std::vector<std::pair<int, std::string>>;

// kPixels sizes each CoverMap, one entry per pixel of the 64 by 64 target: 4096.
constexpr uint32_t kSize = 64;
constexpr int kPixels = static_cast<int>(kSize * kSize);

// ---------------------------------------------------------------------------------------------
// Reference placement, written out from the elementary rotations: Scale * Rx * Ry * Rz * Translate.

Matrix Rows3(float a0, float a1, float a2, float b0, float b1, float b2, float c0, float c1, float c2) {
  // Only the upper-left 3x3 block is filled, so the fourth row stays that of the identity and the
  // result carries no translation.
  Matrix m = Identity();
  const float values[3][3] = {{a0, a1, a2}, {b0, b1, b2}, {c0, c1, c2}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m.m[i][j] = values[i][j];
  return m;
}

// Points are row vectors multiplied on the left, with translation in row 3, so the product applies
// scale first, then the rotations, then the move; degrees become radians through k, e.g. 90 * k is
// about 1.5708.
Matrix ReferencePlacement(const Vector4& t, const Vector4& degrees, const Vector4& s, bool zyxOrder = false) {
  const float k = 3.14159265f / 180.0f;
  const float sx = std::sin(degrees.x * k), cx = std::cos(degrees.x * k);
  const float sy = std::sin(degrees.y * k), cy = std::cos(degrees.y * k);
  const float sz = std::sin(degrees.z * k), cz = std::cos(degrees.z * k);
  // Row-vector rotations: the sine signs sit transposed from the column-vector form, so turning
  // (1, 0, 0) by 90 degrees about Z gives (0, 1, 0).
  const Matrix rx = Rows3(1, 0, 0, 0, cx, sx, 0, -sx, cx);
  const Matrix ry = Rows3(cy, 0, -sy, 0, 1, 0, sy, 0, cy);
  const Matrix rz = Rows3(cz, sz, 0, -sz, cz, 0, 0, 0, 1);
  // zyxOrder exists only to build the other order and show that a case can tell the two apart.
  const Matrix rotation = zyxOrder ? Multiply(Multiply(rz, ry), rx) : Multiply(Multiply(rx, ry), rz);
  Matrix translate = Identity();
  translate.m[3][0] = t.x;
  translate.m[3][1] = t.y;
  translate.m[3][2] = t.z;
  // Scaling comes before rotation, so a stretched box turns as a stretched box about its own
  // centre before it is moved.
  return Multiply(Multiply(Rows3(s.x, 0, 0, 0, s.y, 0, 0, 0, s.z), rotation), translate);
}

// What a convex mesh covers: the convex hull of its projected corners. Pixels whose centre lies
// within a pixel of the outline are left undecided (rasterisation rules and float rounding).
enum class Cover { kOutside, kInside, kEdge };

// Pixel coordinates with x to the right and y growing downwards from the top row.
struct ScreenPoint {
  float x, y;
};

// Twice the signed area of the triangle o, a, b: positive when b lies on the positive-turn side of
// the line from o to a, zero when the three are collinear.
float CrossZ(const ScreenPoint& o, const ScreenPoint& a, const ScreenPoint& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Monotone chain: points sorted by x then y, a lower chain then an upper one. A turn of zero or
// less pops the last point, so duplicate and collinear corners, as when a face is seen edge-on,
// drop out.
std::vector<ScreenPoint> ConvexHull(std::vector<ScreenPoint> points) {
  std::sort(points.begin(), points.end(), [](auto& a, auto& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  std::vector<ScreenPoint> hull(2 * points.size());
  // k counts the points currently on the hull; the buffer of twice the input size leaves room for
  // both chains.
  size_t k = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    while (k >= 2 && CrossZ(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
    hull[k++] = points[i];
  }
  // The upper chain walks back from the second-to-last point; t = k + 1 keeps the popping from
  // reaching into the finished lower chain.
  for (size_t i = points.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && CrossZ(hull[k - 2], hull[k - 1], points[i - 1]) <= 0) --k;
    hull[k++] = points[i - 1];
  }
  // The upper chain ends on the first point again, so that duplicate is cut off.
  hull.resize(k - 1);
  return hull;
}

using CoverMap = std::array<Cover, kPixels>;

// Adds the box of unit size placed by `world` to `map`.
void AddBoxSilhouette(CoverMap& map, const Matrix& world, const Matrix& camera, const Matrix& projection) {
  // World space, then into the camera's space through its RigidInverse, then the projection, all
  // in one matrix.
  const Matrix toClip = Multiply(Multiply(world, RigidInverse(camera)), projection);
  std::vector<ScreenPoint> corners;
  for (int i = 0; i < 8; ++i) {
    // Bits 0, 1 and 2 of i choose the sign of x, y and z: i = 5 gives (0.5, -0.5, 0.5).
    const Vector4 corner{(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f, 1.0f};
    // The divide by w assumes every corner lies in front of the eye; NDC x of -1 maps to pixel 0,
    // 0 to 32 and +1 to 64.
    const Vector4 clip = Transform(corner, toClip);
    // Top row first: y = +1 in normalised device coordinates is row 0.
    corners.push_back({(clip.x / clip.w + 1.0f) * 0.5f * kSize, (1.0f - clip.y / clip.w) * 0.5f * kSize});
  }
  const std::vector<ScreenPoint> hull = ConvexHull(corners);
  for (int y = 0; y < static_cast<int>(kSize); ++y) {
    for (int x = 0; x < static_cast<int>(kSize); ++x) {
      // Coverage is judged at the pixel centre, as rasterisation samples it.
      const ScreenPoint p{x + 0.5f, y + 0.5f};
      float nearest = std::numeric_limits<float>::max();  // signed distance to the outline
      // The hull's winding makes CrossZ(a, b, p) positive for points inside, so the smallest value
      // over all edges is positive only inside.
      for (size_t i = 0; i < hull.size(); ++i) {
        const ScreenPoint& a = hull[i];
        const ScreenPoint& b = hull[(i + 1) % hull.size()];
        // Dividing by the edge length turns the cross product into a distance in pixels.
        nearest = std::min(nearest, CrossZ(a, b, p) / std::hypot(b.x - a.x, b.y - a.y));
      }
      Cover& cover = map[static_cast<size_t>(y) * kSize + static_cast<size_t>(x)];
      // A centre 1.2 pixels inside is kInside, 1.2 outside is kOutside, and 0.4 either way is
      // kEdge.
      const Cover box = nearest > 1.0f ? Cover::kInside : nearest < -1.0f ? Cover::kOutside : Cover::kEdge;
      // Maps merge box by box: kInside overrides anything and kEdge only replaces kOutside, so one
      // box's outline never undoes another's interior.
      if (box == Cover::kInside || (box == Cover::kEdge && cover == Cover::kOutside)) cover = box;
    }
  }
}

// Every pixel starts outside; boxes are then added one by one.
CoverMap EmptyMap() {
  CoverMap map;
  map.fill(Cover::kOutside);
  return map;
}

// Pixels where a coverage differs from the map, undecided ones aside.
int Mismatches(const std::vector<bool>& covered, const CoverMap& map) {
  int count = 0;
  for (size_t i = 0; i < map.size(); ++i) {
    // Undecided pixels never count; a decided one counts when the read coverage disagrees with it.
    if (map[i] != Cover::kEdge && covered[i] != (map[i] == Cover::kInside)) ++count;
  }
  return count;
}

// Counts pixels that both maps decide and that they decide differently.
int Differences(const CoverMap& a, const CoverMap& b) {
  int count = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != Cover::kEdge && b[i] != Cover::kEdge && a[i] != b[i]) ++count;
  }
  return count;
}

// ---------------------------------------------------------------------------------------------

class SceneOperatorRenderTest : public test::RenderTest {
protected:
  void SetUp() override {
    RenderTest::SetUp();
    depth = MakeDepth(kSize, kSize);
    // The view every reference map assumes: the eye 8 units along -Z, looking at the origin with
    // +Y up.
    startCamera = LookAtFrame({0, 0, -8, 0}, {0, 0, 0, 0}, {0, 1, 0, 0});
    startProjection = FrameProjection(kSize, kSize);
  }

  // Loads the graph and gives its player what the application gives it at start-up.
  Player& Load(const SceneDocument& doc) {
    graph = std::make_unique<LoadedGraph>(doc.text());
    Player& player = graph->player;
    // Gives the freshly loaded player the shared depth buffer and the target size before any frame
    // is drawn.
    test::PrepareScenePlayer(player, adapter(), draw(), depth.get(), kSize);
    return player;
  }

  // One frame: the scene reset, then output 0 of operator `root`.
  void Frame(int root, float time = 0.0f) {
    // BeginScene runs before every frame so each evaluation starts from a reset scene.
    graph->player.BeginScene();
    graph->output(static_cast<size_t>(root)).Evaluate(time, graph->player);
  }

  // Each target is copied with a default render state into a fresh float target, then read back;
  // the tests read 0 as albedo, 1 as normals, 2 as material and 3 as emissive.
  std::vector<Rgba> ReadTarget(size_t index) {
    auto copy = MakeTarget(kSize, kSize);
    const RenderStateDesc plainCopy;
    Player& player = graph->player;
    player.renderer->Copy(copy.get(), player.gbuffer->targets[index], player.rect, nullptr, plainCopy, true);
    return ReadPixels(*copy);
  }
  std::vector<bool> Coverage() {
    std::vector<bool> covered;
    // A pixel counts as covered when albedo alpha exceeds 0.5; untouched pixels read as all zero.
    for (const Rgba& pixel : ReadTarget(0)) covered.push_back(pixel.a > 0.5f);
    return covered;
  }
  static Rgba At(const std::vector<Rgba>& pixels, uint32_t x, uint32_t y) { return pixels[y * kSize + x]; }

  // Uses the start camera rather than the player's, so it fits only frames drawn with that view.
  CoverMap BoxMap(const Matrix& world) {
    CoverMap map = EmptyMap();
    AddBoxSilhouette(map, world, startCamera, startProjection);
    return map;
  }

  test::ResourcePtr depth;
  Matrix startCamera, startProjection;
  std::unique_ptr<LoadedGraph> graph;
};

TEST_F(SceneOperatorRenderTest, TheDefaultCameraLooksAtACubeCornerOn) {
  SceneDocument doc;
  const int cube = doc.Add("Cube");
  const int camera = doc.Add("Camera", {}, {{cube, "OutScene", "InScene"}});
  Load(doc);
  Frame(camera);

  CoverMap map = EmptyMap();
  // This map takes the player's own camera and projection, whatever the default camera set them
  // to.
  AddBoxSilhouette(map, Identity(), graph->player.camera, graph->player.projection);
  EXPECT_EQ(Mismatches(Coverage(), map), 0);
  // Three faces meet in the middle: the top one above it, the +X face to the lower left and the
  // +Z face to the lower right; all of them face the camera.
  const auto normals = ReadTarget(1);
  // Samples above the middle and to its lower left and lower right, each well inside one face.
  const Rgba top = At(normals, 32, 26), left = At(normals, 27, 35), right = At(normals, 37, 35);
  EXPECT_GT(top.g, 0.5f);
  EXPECT_LT(left.r, -0.3f);
  EXPECT_GT(right.r, 0.3f);
  // The +X face reads negative red and every face negative blue, so these normals are expressed
  // relative to the view, pointing back to the eye.
  for (const Rgba& n : {top, left, right}) EXPECT_LT(n.b, -0.3f);
  // The background is untouched in every target.
  for (size_t target = 0; target < 4; ++target) {
    const auto pixels = ReadTarget(target);
    for (uint32_t corner : {0u, kSize - 1}) {
      // An all-zero Rgba: nothing was drawn into any corner of the target.
      test::ExpectColorNear(At(pixels, corner, corner), {});
      test::ExpectColorNear(At(pixels, kSize - 1 - corner, corner), {});
    }
  }
}

TEST_F(SceneOperatorRenderTest, TransformsPlaceTheCubeAsAPersonWouldExpect) {
  struct Case {
    const char* what;
    Vector4 position, rotation, scale;
  };
  const Case cases[] = {
      {"unchanged, scaled", {}, {}, {3, 3, 3, 0}},
      {"turned 45 degrees in the picture plane", {}, {0, 0, 45, 0}, {2, 2, 2, 0}},
      {"turned about X, then Y", {}, {30, 45, 0, 0}, {2.5f, 2.5f, 2.5f, 0}},
      {"turned about all three axes", {}, {40, 20, 60, 0}, {2.5f, 2.5f, 2.5f, 0}},
      {"moved right and up", {1.0f, 0.8f, 0, 0}, {}, {1.5f, 1.5f, 1.5f, 0}},
      {"stretched and turned", {0, 0, 1, 0}, {0, 30, 0, 0}, {3, 1, 2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SceneDocument doc;
    const int cube = doc.Add("Cube");
    // Position, rotation and scale in the order of the names below, paired by index.
    const float values[9] = {c.position.x, c.position.y, c.position.z, c.rotation.x, c.rotation.y,
                             c.rotation.z, c.scale.x,    c.scale.y,    c.scale.z};
    const char* const names[9] = {"Position.X", "Position.Y", "Position.Z", "Rotation.X", "Rotation.Y",
                                  "Rotation.Z", "Scale.X",    "Scale.Y",    "Scale.Z"};
    Inputs inputs;
    // Indices 1 to 9 go with the nine names; std::to_string writes six decimals, so 2.5 becomes
    // "2.500000".
    for (int i = 0; i < 9; ++i) inputs.push_back({i + 1, std::string(names[i]) + ": " + std::to_string(values[i])});
    const int transform = doc.Add("Transform", inputs, {{cube, "OutScene", "InScene"}});
    Load(doc);
    Frame(transform);
    const CoverMap expected = BoxMap(ReferencePlacement(c.position, c.rotation, c.scale));
    EXPECT_EQ(Mismatches(Coverage(), expected), 0);
    // Only cases that turn about both X and Y depend on the order; a turn about one axis gives the
    // same box either way.
    if (c.rotation.x != 0 && c.rotation.y != 0) {
      // The case tells the rotation order apart: Z, Y, X would cover visibly other pixels.
      const CoverMap otherOrder = BoxMap(ReferencePlacement(c.position, c.rotation, c.scale, true));
      // More than 20 decided pixels apart, so a transform using the other order would fail the
      // check above.
      EXPECT_GT(Differences(expected, otherOrder), 20);
    }
  }
}

TEST_F(SceneOperatorRenderTest, MovingUpAndRightMovesThePictureUpAndRight) {
  SceneDocument doc;
  const int cube = doc.Add("Cube");
  const int transform = doc.Add("Transform", {{1, "Position.X: 1.5"}, {2, "Position.Y: 1.5"}}, {{cube, "OutScene", "InScene"}});
  Load(doc);
  Frame(transform);
  const auto covered = Coverage();
  float sumX = 0, sumY = 0, count = 0;
  // Index i is row i / 64, column i % 64.
  for (uint32_t i = 0; i < covered.size(); ++i) {
    if (!covered[i]) continue;
    sumX += static_cast<float>(i % kSize);
    sumY += static_cast<float>(i / kSize);
    ++count;
  }
  // Enough covered pixels for the averages to mean something, and no division by zero.
  ASSERT_GT(count, 20);
  EXPECT_GT(sumX / count, 40.0f);  // right half
  EXPECT_LT(sumY / count, 24.0f);  // top half: rows run from the top
}

TEST_F(SceneOperatorRenderTest, AnInnerTransformMovesInTheOuterOnesTurnedFrame) {
  SceneDocument doc;
  const int cube = doc.Add("Cube");
  const int inner = doc.Add("Transform", {{1, "Position.X: 1.5"}}, {{cube, "OutScene", "InScene"}});
  const int outer = doc.Add("Transform", {{6, "Rotation.Z: 90"}, {7, "Scale.X: 1.5"}, {8, "Scale.Y: 1.5"}, {9, "Scale.Z: 1.5"}},
                            {{inner, "OutScene", "InScene"}});
  Load(doc);
  Frame(outer);
  // Inner placement first, then the outer one: (1.5, 0, 0) scaled by 1.5 becomes (2.25, 0, 0), and
  // 90 degrees about Z turns it to (0, 2.25, 0).
  const Matrix world = Multiply(ReferencePlacement({1.5f, 0, 0, 0}, {}, {1, 1, 1, 0}),
                                ReferencePlacement({}, {0, 0, 90, 0}, {1.5f, 1.5f, 1.5f, 0}));
  EXPECT_EQ(Mismatches(Coverage(), BoxMap(world)), 0);
  // Row 10 of column 32 is that point above the middle; moving after the turn would have put the
  // cube to the right instead.
  EXPECT_TRUE(Coverage()[10 * kSize + 32]);  // above the middle, not to its right
}

TEST_F(SceneOperatorRenderTest, TwoMeshesUnderTwoTransformsDoNotAffectEachOther) {
  SceneDocument doc;
  const int cube = doc.Add("Cube");
  const int red = doc.Add("Material", {{4, "Color.R: 1"}, {5, "Color.G: 0"}, {6, "Color.B: 0"}}, {{cube, "OutScene", "sceneIn"}});
  const int left = doc.Add("Transform", {{1, "Position.X: -1.5"}, {4, "Rotation.X: 30"}}, {{red, "SceneOut", "InScene"}});
  const int right = doc.Add("Transform", {{1, "Position.X: 1.5"}}, {{cube, "OutScene", "InScene"}});
  // The group draws its two transformed cubes, each under its own transform.
  const int group = doc.Add("Group", {}, {{left, "OutScene", "InScene"}, {right, "OutScene", "InScene"}});
  Load(doc);
  Frame(group);

  CoverMap map = EmptyMap();
  AddBoxSilhouette(map, ReferencePlacement({-1.5f, 0, 0, 0}, {30, 0, 0, 0}, {1, 1, 1, 0}), startCamera, startProjection);
  AddBoxSilhouette(map, ReferencePlacement({1.5f, 0, 0, 0}, {}, {1, 1, 1, 0}), startCamera, startProjection);
  EXPECT_EQ(Mismatches(Coverage(), map), 0);
  // The camera looks along +Z with +X to the right: the red cube is on the left.
  const auto albedo = ReadTarget(0);
  // Unit cubes at -1.5 and +1.5 leave a gap from -1 to 1: column 14 is the left cube, 50 the right
  // one and 32 the gap.
  test::ExpectColorNear(At(albedo, 14, 32), {1, 0, 0, 1}, 2e-3f);
  // 0.2 grey is the colour of a cube under no material.
  test::ExpectColorNear(At(albedo, 50, 32), {0.2f, 0.2f, 0.2f, 1}, 2e-3f);
  test::ExpectColorNear(At(albedo, 32, 32), {});
}

TEST_F(SceneOperatorRenderTest, AGroupDrawsItsMembersInConnectionOrder) {
  // Three materials on the same cube: with equal depths the member drawn last shows.
  const std::array<const char*, 3> colors{"R", "G", "B"};
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "reversed" : "in order");
    SceneDocument doc;
    const int cube = doc.Add("Cube");
    std::vector<SceneDocument::Link> members;
    for (size_t i = 0; i < colors.size(); ++i) {
      // All three channels start at zero; the next line raises one of them to 1.
      Inputs color{{4, "Color.R: 0"}, {5, "Color.G: 0"}, {6, "Color.B: 0"}};
      color[i].second = std::string("Color.") + colors[i] + ": 1";
      members.push_back({doc.Add("Material", color, {{cube, "OutScene", "sceneIn"}}), "SceneOut", "InScene"});
    }
    if (reversed) std::reverse(members.begin(), members.end());
    const int scaled = doc.Add("Transform", {{7, "Scale.X: 3"}, {8, "Scale.Y: 3"}},
                               {{doc.Add("Group", {}, members), "OutScene", "InScene"}});
    Load(doc);
    Frame(scaled);
    // In order blue is drawn last and shows; reversed it is red.
    test::ExpectColorNear(At(ReadTarget(0), 32, 32), reversed ? Rgba{1, 0, 0, 1} : Rgba{0, 0, 1, 1}, 2e-3f);
  }
}

TEST_F(SceneOperatorRenderTest, ACameraInAGroupTurnsTheViewForLaterMembersAndLaterFrames) {
  SceneDocument doc;
  const int cube = doc.Add("Cube");
  const int green = doc.Add("Material", {{4, "Color.R: 0"}, {5, "Color.G: 1"}, {6, "Color.B: 0"}}, {{cube, "OutScene", "sceneIn"}});
  // Both cubes stand at +2 on X; only the later one is green.
  const int greyOnRight = doc.Add("Transform", {{1, "Position.X: 2"}}, {{cube, "OutScene", "InScene"}});
  const int greenOnRight = doc.Add("Transform", {{1, "Position.X: 2"}}, {{green, "SceneOut", "InScene"}});
  // From the other side: +X now shows on the left.
  const int camera = doc.Add("Camera", {{1, "Position.X: 0"}, {2, "Position.Y: 0"}, {3, "Position.Z: 8"}, {4, "Direction.X: 0"},
                                        {5, "Direction.Y: 0"}, {6, "Direction.Z: -1"}});
  const int group = doc.Add("Group", {}, {{greyOnRight, "OutScene", "InScene"}, {camera, "OutScene", "InScene"},
                                          {greenOnRight, "OutScene", "InScene"}});
  Load(doc);
  Frame(group);
  auto albedo = ReadTarget(0);
  // The grey cube was drawn before the camera member, with the start view, so it appears on the
  // right.
  test::ExpectColorNear(At(albedo, 53, 32), {0.2f, 0.2f, 0.2f, 1}, 2e-3f);
  // The green cube comes after the camera, which sees +X on the left.
  test::ExpectColorNear(At(albedo, 11, 32), {0, 1, 0, 1}, 2e-3f);

  // The next frame starts with the camera of the last one: both cubes on the left.
  Frame(group, 1.0f);
  albedo = ReadTarget(0);
  test::ExpectColorNear(At(albedo, 53, 32), {});
  test::ExpectColorNear(At(albedo, 11, 32), {0, 1, 0, 1}, 2e-3f);
}

TEST_F(SceneOperatorRenderTest, MaterialColoursFactorsAndTexturesReachTheGBuffer) {
  // 2x2 textures: display-encoded (255, 128, 0) and grey 128 as a colour file gives them (plain
  // 8-bit), grey 128 as a DDS file that declares sRGB gives it, and linear 0.5 as an image of the
  // image chain holds it (float).
  const auto makeTexture = [&](FormatCode format, const void* texels) {
    // 2x2 textures that shaders can read, created with their texels already filled in.
    ResourceDesc desc;
    desc.flags = kResourceTexture | kResourceShaderView | kUsageDefault;
    desc.format = format;
    desc.width = desc.height = 2;
    return test::ResourcePtr(CreateResource(adapter(), desc, texels));
  };
  std::array<uint8_t, 16> orangeTexels{}, greyTexels{};
  // Each of the four texels is R 255, G 128, B 0, A 255; the array was zeroed, so blue stays 0.
  for (size_t i = 0; i < orangeTexels.size(); i += 4) orangeTexels[i] = 255, orangeTexels[i + 1] = 128, orangeTexels[i + 3] = 255;
  for (size_t i = 0; i < greyTexels.size(); i += 4) greyTexels[i] = greyTexels[i + 1] = greyTexels[i + 2] = 128, greyTexels[i + 3] = 255;
  // Sixteen floats are four RGBA texels, every channel 0.5.
  std::array<float, 16> halfTexels;
  halfTexels.fill(0.5f);
  const test::ResourcePtr textures[] = {makeTexture(kFormatRGBA8, orangeTexels.data()),
                                        makeTexture(kFormatRGBA8, greyTexels.data()),
                                        makeTexture(kFormatRGBA32F, halfTexels.data()),
                                        makeTexture(kFormatRGBA8Srgb, greyTexels.data())};
  enum TextureName { kOrange, kGrey, kHalf, kSrgbGrey };
  // Through the sRGB curve: ((0.502 + 0.055) / 1.055) ^ 2.4 comes to about 0.2159.
  const float decoded = 0.21586f;  // 128 / 255 in linear light
  // The raw fraction, about 0.502, that a data map yields without decoding.
  const float stored = 128.0f / 255.0f;

  // Which test texture feeds which texture port of a material.
  struct Bound {
    TextureName texture;
    const char* port;
  };
  struct Case {
    const char* what;
    Inputs inner;
    // Textures bound on the inner and on the outer material, and the colours expected at the
    // centre of the albedo, material and emissive targets.
    std::vector<Bound> innerTextures, outerTextures;
    Rgba albedo, material, emissive;
  };
  const Inputs shiny{{4, "Color.R: 1"},       {5, "Color.G: 0.5"},      {6, "Color.B: 0.25"},   {7, "Specular.R: 0.04"},
                     {8, "Specular.G: 0.04"}, {9, "Specular.B: 0.04"}, {10, "Metalness: 0.8"}, {11, "Roughness: 0.3"},
                     {12, "Emissive.R: 0"},   {13, "Emissive.G: 0.5"},  {14, "Emissive.B: 2"}};
  const Inputs white{{4, "Color.R: 1"}, {5, "Color.G: 1"}, {6, "Color.B: 1"}};
  const Inputs glowing{{12, "Emissive.R: 1"}, {13, "Emissive.G: 1"}, {14, "Emissive.B: 1"}};
  // The material target holds roughness, metalness and specular in r, g and b, as the shiny case
  // shows with 0.3, 0.8 and 0.04.
  const Rgba defaultMaterial{0.6f, 0.5f, 0.01f, 1};
  const Case cases[] = {
      {"defaults", {}, {}, {}, {0.2f, 0.2f, 0.2f, 1}, defaultMaterial, {0, 0, 0, 1}},
      {"colours and factors", shiny, {}, {}, {1, 0.5f, 0.25f, 1}, {0.3f, 0.8f, 0.04f, 1}, {0, 0.5f, 2, 1}},
      {"albedo texture, decoded once", white, {{kOrange, "AlbedoTex"}}, {}, {1, decoded, 0, 1}, defaultMaterial, {0, 0, 0, 1}},
      {"outer texture not inherited", white, {}, {{kOrange, "AlbedoTex"}}, {1, 1, 1, 1}, defaultMaterial, {0, 0, 0, 1}},
      {"a linear image as emission is not decoded", glowing, {{kHalf, "EmissiveTex"}}, {}, {0.2f, 0.2f, 0.2f, 1},
       defaultMaterial, {0.5f, 0.5f, 0.5f, 1}},
      {"a colour file as emission is decoded", glowing, {{kGrey, "EmissiveTex"}}, {}, {0.2f, 0.2f, 0.2f, 1},
       defaultMaterial, {decoded, decoded, decoded, 1}},
      {"an sRGB file as albedo is decoded once, by its sampler", white, {{kSrgbGrey, "AlbedoTex"}}, {},
       {decoded, decoded, decoded, 1}, defaultMaterial, {0, 0, 0, 1}},
      {"roughness and metalness maps are data", {}, {{kGrey, "RoughnessTex"}, {kGrey, "MetalnessTex"}}, {},
       {0.2f, 0.2f, 0.2f, 1}, {0.6f * stored, 0.5f * stored, 0.01f, 1}, {0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SceneDocument doc;
    const int cube = doc.Add("Cube");
    // One probe per texture, in the order of TextureName, so probes[kGrey] supplies the grey
    // texture.
    int probes[std::size(textures)];
    for (int& probe : probes) probe = doc.Add("TestProbe");
    const auto links = [&](int scene, const char* port, const std::vector<Bound>& bound) {
      // The scene link comes first; each bound texture then joins from its probe's OutImage.
      std::vector<SceneDocument::Link> result{{scene, port, "sceneIn"}};
      for (const Bound& b : bound) result.push_back({probes[b.texture], "OutImage", b.port});
      return result;
    };
    const int inner = doc.Add("Material", c.inner, links(cube, "OutScene", c.innerTextures));
    // The outer material wraps the inner one; the "outer texture not inherited" case expects the
    // inner white to win over the outer orange.
    const int outer = doc.Add("Material", {}, links(inner, "SceneOut", c.outerTextures));
    // Scaled 3 on X and Y so the centre pixel lies well inside the front face.
    const int scaled = doc.Add("Transform", {{7, "Scale.X: 3"}, {8, "Scale.Y: 3"}}, {{outer, "SceneOut", "InScene"}});
    Load(doc);
    for (size_t i = 0; i < std::size(textures); ++i)
      dynamic_cast<ProbeOp&>(graph->op(static_cast<size_t>(probes[i]))).texture = textures[i].get();
    Frame(scaled);
    test::ExpectColorNear(At(ReadTarget(0), 32, 32), c.albedo, 3e-3f);
    test::ExpectColorNear(At(ReadTarget(2), 32, 32), c.material, 3e-3f);
    test::ExpectColorNear(At(ReadTarget(3), 32, 32), c.emissive, 3e-3f);
  }
}

TEST_F(SceneOperatorRenderTest, ACubeWithAConnectedSizeStillDrawsTheUnitBoxAndEvaluatesItsSource) {
  SceneDocument doc;
  const int size = doc.Add("TestProbe", {{0, "Tag: size"}, {1, "Value: 5"}});
  const int cube = doc.Add("Cube", {{1, "Size.Y: 3"}}, {{size, "OutFloat", "Size.X"}});
  const int scaled = doc.Add("Transform", {{7, "Scale.X: 2"}, {8, "Scale.Y: 2"}, {9, "Scale.Z: 2"}}, {{cube, "OutScene", "InScene"}});
  Load(doc);
  // The shared probe log is emptied so only reads made in this test are counted.
  ProbeOp::Log().clear();
  // A size input on the cube must leave the drawn box at unit size, so scale 2 alone sets the
  // reference.
  const CoverMap unitBox = BoxMap(ReferencePlacement({}, {}, {2, 2, 2, 0}));
  for (float time : {0.0f, 1.0f}) {
    Frame(scaled, time);
    EXPECT_EQ(Mismatches(Coverage(), unitBox), 0);
  }
  // One read of the size source per frame: two frames give two entries.
  EXPECT_EQ(ProbeOp::Tags(), (std::vector<std::string>{"size", "size"}));
}

TEST_F(SceneOperatorRenderTest, EveryBuiltInMeshFacesTheDefaultCameraInTheMiddle) {
  struct Case {
    const char* type;
    int minCovered, maxCovered;
  };
  // Seen from 6.93 away, one unit is 11.15 pixels across in the middle. The unit sphere spans a
  // disc of radius 11.3 pixels (400 pixels); the dome the nearer part of it. The quad, 35.3
  // degrees below the view, shows 0.58 square units (72 pixels); the cylinder about 3.45 (430);
  // the prism about 2.3 (280).
  const Case cases[] = {{"Sphere", 370, 410}, {"Dome", 250, 380}, {"Quad", 62, 82}, {"Cylinder", 390, 470}, {"Prism", 240, 320}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    SceneDocument doc;
    const int mesh = doc.Add(c.type);
    const int camera = doc.Add("Camera", {}, {{mesh, "OutScene", "InScene"}});
    Load(doc);
    Frame(camera);
    const auto covered = Coverage();
    // Counts covered pixels to compare with the area each mesh should show.
    const int count = static_cast<int>(std::count(covered.begin(), covered.end(), true));
    EXPECT_GE(count, c.minCovered);
    EXPECT_LE(count, c.maxCovered);
    // The centre is covered and the top-left corner empty for every mesh.
    EXPECT_TRUE(covered[32 * kSize + 32]);
    EXPECT_FALSE(covered[0]);
    EXPECT_LT(At(ReadTarget(1), 32, 32).b, -0.2f);  // the surface in the middle faces the camera
  }
}

TEST_F(SceneOperatorRenderTest, DegenerateCamerasAndTransformsLeaveLaterDrawsIntact) {
  SceneDocument doc;
  const int cube = doc.Add("Cube");
  const int red = doc.Add("Material", {{4, "Color.R: 1"}, {5, "Color.G: 0"}, {6, "Color.B: 0"}}, {{cube, "OutScene", "sceneIn"}});
  // A NaN position and an infinite scale for the red cube.
  const int lost = doc.Add("Transform", {{1, "Position.X: nan"}, {7, "Scale.X: inf"}}, {{red, "SceneOut", "InScene"}});
  // A zero viewing direction and a NaN field of view.
  const int blind = doc.Add("Camera", {{4, "Direction.X: 0"}, {5, "Direction.Y: 0"}, {6, "Direction.Z: 0"}, {7, "FOV: nan"}});
  const int big = doc.Add("Transform", {{7, "Scale.X: 3"}, {8, "Scale.Y: 3"}, {9, "Scale.Z: 3"}}, {{cube, "OutScene", "InScene"}});
  // The broken camera runs first, so every later member and the next frame are drawn after it.
  const int group = doc.Add("Group", {}, {{blind, "OutScene", "InScene"}, {lost, "OutScene", "InScene"}, {big, "OutScene", "InScene"}});
  Load(doc);
  for (float time : {0.0f, 1.0f}) {
    Frame(group, time);
    // The result must match the big cube as the start camera sees it.
    EXPECT_EQ(Mismatches(Coverage(), BoxMap(ReferencePlacement({}, {}, {3, 3, 3, 0}))), 0);
    // Every channel of every target stays finite.
    for (size_t target = 0; target < 4; ++target) {
      for (const Rgba& pixel : ReadTarget(target)) {
        ASSERT_TRUE(std::isfinite(pixel.r) && std::isfinite(pixel.g) && std::isfinite(pixel.b) && std::isfinite(pixel.a));
      }
    }
    test::ExpectColorNear(At(ReadTarget(0), 32, 32), {0.2f, 0.2f, 0.2f, 1}, 2e-3f);  // no red anywhere in the middle
  }
}

}  // namespace
}  // namespace orvane
