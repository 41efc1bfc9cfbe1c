/*
 * Checks the LightWave object reader in three ways. Sample files must match known layer, point,
 * polygon, corner and surface counts. Small files built byte by byte with LwoBuilder and LwoBytes
 * pin down chunk offsets, layers, normal overrides and smoothing. Broken files must give either no
 * object or only the polygons that stayed whole. ParseLwObject reads bytes held in memory, while
 * LoadLwObjectFile reads a path and prints a message when it fails. The count helpers sum over
 * every layer because the facts give totals for the whole file.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <string>

#include "resources/LwoBuilder.h"
#include "resources/lwobject/LwReader.h"

namespace orvane {
namespace {

using test::CubeGeometry;
using test::LwoBuilder;
using test::LwoBytes;

const std::string kSamples = std::string(ORVANE_TEST_DATA_DIR) + "/external/lwo/";

std::size_t TotalPoints(const LwObject& object) {
  return std::accumulate(object.layers.begin(), object.layers.end(), std::size_t{0},
                         [](std::size_t sum, const LwLayer& layer) { return sum + layer.points.size(); });
}

std::size_t TotalPolygons(const LwObject& object) {
  return std::accumulate(object.layers.begin(), object.layers.end(), std::size_t{0},
                         [](std::size_t sum, const LwLayer& layer) { return sum + layer.polygons.size(); });
}

// Corners are counted per polygon, not per point, so a shared point counts once for each polygon
// that uses it: simple_cube has 8 points, but its 6 quads give 24 corners.
std::size_t TotalCorners(const LwObject& object) {
  std::size_t corners = 0;
  for (const LwLayer& layer : object.layers) {
    for (const LwPolygon& polygon : layer.polygons) corners += polygon.vertexCount;
  }
  return corners;
}

// Counts from the sample facts: layers, PNTS total, POLS total, polygon corners (assimp's raw
// vertex count), surfaces.
struct LwSampleFacts {
  const char* file;
  std::size_t layers;
  std::size_t points;
  std::size_t polygons;
  std::size_t corners;
  std::size_t surfaces;
};

class LwSampleTest : public testing::TestWithParam<LwSampleFacts> {};

// Besides the totals, each layer must keep one polygon list per point, each corner must name a
// point of its own layer, and each corner normal must be finite.
TEST_P(LwSampleTest, CountsMatchTheFacts) {
  const LwSampleFacts& facts = GetParam();
  const auto object = LoadLwObjectFile(kSamples + facts.file);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->layers.size(), facts.layers);
  EXPECT_EQ(TotalPoints(*object), facts.points);
  EXPECT_EQ(TotalPolygons(*object), facts.polygons);
  EXPECT_EQ(TotalCorners(*object), facts.corners);
  EXPECT_EQ(object->surfaces.size(), facts.surfaces);
  for (const LwLayer& layer : object->layers) {
    EXPECT_EQ(layer.pointPolygons.size(), layer.points.size());
    for (const LwPolygonVertex& corner : layer.polygonVertices) {
      ASSERT_LT(corner.point, layer.points.size());
      for (float n : corner.normal) EXPECT_TRUE(std::isfinite(n));
    }
  }
}

// concave_polygon has 66 corners on 64 points, so its single polygon visits some points more than
// once; uvtest's 16 polygons use 64 corners on 64 points.
INSTANTIATE_TEST_SUITE_P(
    ExternalSamples, LwSampleTest,
    testing::Values(LwSampleFacts{"simple_cube.lwo", 1, 8, 6, 24, 1},
                    LwSampleFacts{"box5-ngon.lwo", 1, 10, 7, 30, 3},
                    LwSampleFacts{"uvtest.lwo", 1, 64, 16, 64, 16},
                    LwSampleFacts{"concave_polygon.lwo", 1, 64, 1, 66, 1},
                    LwSampleFacts{"ModoExport_vertNormals.lwo", 1, 266, 288, 1104, 1},
                    LwSampleFacts{"hierarchy.lwo", 4, 290, 306, 1176, 3},
                    LwSampleFacts{"hierarchy_smoothed.lwo", 4, 290, 306, 1176, 3},
                    LwSampleFacts{"UglyVertexColors.lwo", 1, 1628, 1735, 6672, 3},
                    LwSampleFacts{"box4-uv-layers.lwo", 4, 1535, 1535, 6118, 7},
                    LwSampleFacts{"Subdivision.lwo", 1, 26, 24, 96, 1},
                    LwSampleFacts{"rifle.lwo", 1, 337, 572, 1716, 1}),
    [](const testing::TestParamInfo<LwSampleFacts>& sample) {
      // Test names may hold only letters, digits and underscores. The name is cut at the first
      // dot, and every other character becomes '_', so box5-ngon.lwo is named box5_ngon; the names
      // must also stay distinct, as hierarchy and hierarchy_smoothed do.
      std::string name = sample.param.file;
      name = name.substr(0, name.find('.'));
      for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

// Per-layer facts of the multi-layer samples: layer numbers in file order with their point and
// polygon counts.
TEST(LwSamples, LayersKeepFileOrderAndNumbers) {
  struct LayerFacts {
    std::uint16_t number;
    std::size_t points;
    std::size_t polygons;
  };
  // Layers keep the order the file lists them in, not their numbers: hierarchy lists 3, 4, 2, 1,
  // and box4-uv-layers has a layer 0 and jumps to 9.
  const struct {
    const char* file;
    std::vector<LayerFacts> layers;
  } cases[] = {
      {"hierarchy.lwo", {{3, 8, 6}, {4, 266, 288}, {2, 8, 6}, {1, 8, 6}}},
      {"box4-uv-layers.lwo", {{1, 798, 864}, {0, 8, 6}, {9, 554, 576}, {2, 175, 89}}},
  };
  for (const auto& sample : cases) {
    SCOPED_TRACE(sample.file);
    const auto object = LoadLwObjectFile(kSamples + sample.file);
    ASSERT_NE(object, nullptr);
    ASSERT_EQ(object->layers.size(), sample.layers.size());
    for (std::size_t i = 0; i < sample.layers.size(); ++i) {
      EXPECT_EQ(object->layers[i].number, sample.layers[i].number);
      EXPECT_EQ(object->layers[i].points.size(), sample.layers[i].points);
      EXPECT_EQ(object->layers[i].polygons.size(), sample.layers[i].polygons);
    }
  }
}

TEST(LwSamples, SurfacesResolveFromSurfTagsOnly) {
  // box5-ngon: TAGS DkBlu, Default, bottom-red, top-blue; COLR tags all name DkBlu (no surface).
  const auto object = LoadLwObjectFile(kSamples + "box5-ngon.lwo");
  ASSERT_NE(object, nullptr);
  // Four TAGS names give only three surfaces, because DkBlu has no surface of its own.
  ASSERT_EQ(object->surfaces.size(), 3u);
  std::map<std::string, std::size_t> bySurface;
  for (const LwPolygon& polygon : object->layers[0].polygons) {
    const LwSurface* surface = object->SurfaceOf(polygon);
    ASSERT_NE(surface, nullptr);
    ++bySurface[surface->name];
  }
  // Every one of the seven polygons resolves through its SURF tag: five Default, one bottom-red
  // and one top-blue.
  EXPECT_EQ(bySurface, (std::map<std::string, std::size_t>{{"Default", 5}, {"bottom-red", 1}, {"top-blue", 1}}));
}

TEST(LwSamples, SmoothingAnglesSourceNamesAndNormalMaps) {
  const auto concave = LoadLwObjectFile(kSamples + "concave_polygon.lwo");
  ASSERT_NE(concave, nullptr);
  // The surface keeps both its own name and a separate source name.
  EXPECT_EQ(concave->surfaces[0].name, "test_Smoothing");
  EXPECT_EQ(concave->surfaces[0].sourceName, "test");
  EXPECT_NEAR(concave->surfaces[0].smoothingAngle, 1.5625f, 1e-5f);
  EXPECT_EQ(concave->layers[0].name, "concave_polygon");
  // One override for each corner of the single 66-corner polygon.
  EXPECT_EQ(concave->layers[0].normalOverrides.size(), 66u);
  EXPECT_EQ(concave->layers[0].polygons[0].vertexCount, 66u);

  const auto modo = LoadLwObjectFile(kSamples + "ModoExport_vertNormals.lwo");
  ASSERT_NE(modo, nullptr);
  EXPECT_EQ(modo->layers[0].normalOverrides.size(), 838u);  // VMAD NORM; the VMAP NORM is skipped

  const auto rifle = LoadLwObjectFile(kSamples + "rifle.lwo");
  ASSERT_NE(rifle, nullptr);
  // 0.785398 radians, a quarter of pi.
  EXPECT_NEAR(rifle->surfaces[0].smoothingAngle, 0.785398f, 1e-5f);
  EXPECT_TRUE(rifle->layers[0].normalOverrides.empty());  // its VMAD is TXUV
  for (const LwPolygon& polygon : rifle->layers[0].polygons) EXPECT_EQ(polygon.vertexCount, 3u);

  const auto subdivision = LoadLwObjectFile(kSamples + "Subdivision.lwo");
  ASSERT_NE(subdivision, nullptr);
  EXPECT_EQ(subdivision->layers[0].polygons[0].type, 0x50544348u);  // "PTCH" read as polygons
}

TEST(LwSamples, OverridesReplaceSmoothedNormals) {
  // Every corner of ModoExport's mesh named by its VMAD NORM carries the file's normal.
  const auto object = LoadLwObjectFile(kSamples + "ModoExport_vertNormals.lwo");
  ASSERT_NE(object, nullptr);
  const LwLayer& layer = object->layers[0];
  // An override names a point and a polygon. The corners of that polygon at that point must exist,
  // and if the polygon visits the point twice, both corners must carry the override's normal.
  for (const LwNormalOverride& entry : layer.normalOverrides) {
    ASSERT_LT(entry.polygon, layer.polygons.size());
    const LwPolygon& polygon = layer.polygons[entry.polygon];
    bool found = false;
    for (std::uint32_t v = 0; v < polygon.vertexCount; ++v) {
      const LwPolygonVertex& corner = layer.polygonVertices[polygon.firstVertex + v];
      if (corner.point == entry.point) {
        found = true;
        EXPECT_EQ(corner.normal, entry.normal);
      }
    }
    EXPECT_TRUE(found);
  }
}

// --- hand-built files -------------------------------------------------------------------------

void ExpectNormal(const LwFloat3& actual, const LwFloat3& expected) {
  // Compares each component within 1e-5; the normals are not normalised sums, so exact equality is
  // not required.
  for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "component " << i;
}

LwFloat3 Sum(const LwFloat3& a, const LwFloat3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }

// Builds a cube whose six faces all take tag 0, the single surface. With groupPerFace, each face
// gets its own SMGP smoothing group, 0 to 5, so no two faces can be smoothed together whatever the
// angle.
std::unique_ptr<LwObject> Cube(float smoothingAngle, bool groupPerFace) {
  LwoBuilder builder;
  builder.Tags({"Cube"});
  CubeGeometry(builder);
  builder.PolygonTags("SURF", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}});
  if (groupPerFace) builder.PolygonTags("SMGP", {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}});
  builder.Surface("Cube", smoothingAngle);
  return ParseLwObject(builder.Build());
}

TEST(LwNormals, CubeFaceNormalsPointOutwards) {
  const auto object = Cube(0.0f, false);
  ASSERT_NE(object, nullptr);
  // The outward normals of CubeGeometry's six faces in polygon order: -z, +z, -x, +x, -y, +y.
  const LwFloat3 expected[6] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}};
  for (std::size_t p = 0; p < 6; ++p) ExpectNormal(object->layers[0].polygons[p].faceNormal, expected[p]);
}

// 1.5621 radians lies just under the right angle between cube faces, so neighbours are refused;
// 1.5708 lies just over it, so both neighbours are taken.
TEST(LwNormals, SmoothingAngleDecidesWhichNeighboursAreAdded) {
  // Every cube corner joins three faces at right angles: an angle of 90 degrees (just above
  // pi/2) adds both neighbours, no angle or separate smoothing groups keep the faces flat.
  const struct {
    const char* name;
    float angle;
    bool groupPerFace;
    bool smooth;
  } cases[] = {
      {"no angle", 0.0f, false, false},
      {"89.5 degrees", 1.5621f, false, false},
      {"90 degrees", 1.5708f, false, true},
      {"90 degrees, a group per face", 1.5708f, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto object = Cube(c.angle, c.groupPerFace);
    ASSERT_NE(object, nullptr);
    const LwLayer& layer = object->layers[0];
    for (const LwPolygon& polygon : layer.polygons) {
      for (std::uint32_t v = 0; v < polygon.vertexCount; ++v) {
        const LwPolygonVertex& corner = layer.polygonVertices[polygon.firstVertex + v];
        // Sums are not normalised: a smoothed cube corner becomes a vector like (-1, -1, -1) of
        // length √3 rather than 1.
        LwFloat3 expected = polygon.faceNormal;
        if (c.smooth) {
          for (std::uint32_t q : layer.pointPolygons[corner.point]) {
            // The loop holds polygons by reference with no index to compare with q, so the polygon
            // itself is skipped by comparing addresses.
            if (&layer.polygons[q] != &polygon) expected = Sum(expected, layer.polygons[q].faceNormal);
          }
        }
        ExpectNormal(corner.normal, expected);
      }
    }
  }
}

// The surface comes through the tag. Every face takes tag 1, Round, so polygons[0].surface is 1
// and Round's 90-degree angle applies, not Flat's angle of 0.
TEST(LwNormals, SecondSurfaceGivesItsSmoothingAngle) {
  LwoBuilder builder;
  builder.Tags({"Flat", "Round"});
  CubeGeometry(builder);
  builder.PolygonTags("SURF", {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}});
  builder.Surface("Flat", 0.0f).Surface("Round", 1.5708f);
  const auto object = ParseLwObject(builder.Build());
  ASSERT_NE(object, nullptr);
  const LwLayer& layer = object->layers[0];
  ASSERT_EQ(layer.polygons[0].surface, 1);
  EXPECT_FLOAT_EQ(object->SurfaceOf(layer.polygons[0])->smoothingAngle, 1.5708f);
  // Corner 0 of the -z face touches the -x and -y faces too.
  ExpectNormal(layer.polygonVertices[0].normal, {-1, -1, -1});
}

TEST(LwNormals, DegeneratePolygonsHaveZeroNormals) {
  LwoBuilder builder;
  builder.Tags({"S"});
  builder.Points({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}});
  builder.Faces({{0, 1, 2}, {0, 3, 1}, {0, 1}});  // collinear, sound, a line
  builder.Surface("S", 3.0f);
  const auto object = ParseLwObject(builder.Build());
  ASSERT_NE(object, nullptr);
  const LwLayer& layer = object->layers[0];
  // Three collinear points and a two-point line both give zero face normals.
  ExpectNormal(layer.polygons[0].faceNormal, {0, 0, 0});
  ExpectNormal(layer.polygons[2].faceNormal, {0, 0, 0});
  // At point 0 the sound triangle meets both zero-normal polygons under a 3-radian angle; adding a
  // zero normal changes nothing, so its corner keeps (0, 0, -1).
  ExpectNormal(layer.polygonVertices[layer.polygons[1].firstVertex].normal, {0, 0, -1});
}

TEST(LwChunks, BasesOffsetIndicesOfLaterChunks) {
  // Two PNTS/POLS/PTAG rounds in one layer and two TAGS chunks: indices are relative to the
  // points, polygons and tags of their own round.
  LwoBuilder builder;
  builder.Tags({"A"}).Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}).Faces({{0, 2, 1}});
  builder.PolygonTags("SURF", {{0, 0}});
  // In the second round, point indices 0, 2, 1 mean layer points 3, 5, 4. Tag 0 means the first
  // name of the second TAGS chunk, B, which is tag 1 overall.
  builder.Tags({"B"}).Points({{0, 0, 5}, {1, 0, 5}, {0, 1, 5}}).Faces({{0, 2, 1}});
  builder.PolygonTags("SURF", {{0, 0}}).PolygonTags("PART", {{0, 0}}).PolygonTags("SMGP", {{0, 0}});
  builder.Surface("A", 0).Surface("B", 0);
  const auto object = ParseLwObject(builder.Build());
  ASSERT_NE(object, nullptr);
  const LwLayer& layer = object->layers[0];
  ASSERT_EQ(layer.polygons.size(), 2u);
  // polygonVertices[3] is the second polygon's first corner, offset by the three points of the
  // first round.
  EXPECT_EQ(layer.polygonVertices[3].point, 3u);
  EXPECT_EQ(layer.polygons[0].surfaceTag, 0u);
  EXPECT_EQ(layer.polygons[1].surfaceTag, 1u);
  EXPECT_EQ(layer.polygons[1].partTag, 1u);
  EXPECT_EQ(layer.polygons[1].smoothingGroup, 1u);
  EXPECT_EQ(object->SurfaceOf(layer.polygons[1])->name, "B");
  // Point 3 belongs only to the second polygon.
  EXPECT_EQ(layer.pointPolygons[3], std::vector<std::uint32_t>{1});
}

TEST(LwChunks, LayersStartTheirOwnPointsAndKeepNamesAndBoxes) {
  LwoBuilder builder;
  builder.Layer(7, "first").Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}).Faces({{0, 2, 1}});
  // The BBOX chunk follows the first LAYR, so its six floats belong to layer 0 and are stored in
  // the order given.
  LwoBytes box;
  for (float v : {-1.f, -2.f, -3.f, 1.f, 2.f, 3.f}) box.F32(v);
  builder.Chunk("BBOX", box);
  // A new LAYR starts a fresh point list, so the second layer's index 1 is its own point 1, not 4.
  builder.Layer(2, "second").Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}).Faces({{0, 1, 2}});
  const auto object = ParseLwObject(builder.Build());
  ASSERT_NE(object, nullptr);
  ASSERT_EQ(object->layers.size(), 2u);
  EXPECT_EQ(object->layers[0].name, "first");
  // The layer number is kept as written, not renumbered by position.
  EXPECT_EQ(object->layers[0].number, 7);
  EXPECT_EQ(object->layers[0].boundingBox, (std::array<float, 6>{-1, -2, -3, 1, 2, 3}));
  EXPECT_EQ(object->layers[1].name, "second");
  EXPECT_EQ(object->layers[1].polygonVertices[1].point, 1u);
}

TEST(LwChunks, NormalOverridesApplyToTheNamedCorner) {
  LwoBuilder builder;
  builder.Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}).Faces({{0, 2, 1}, {0, 1, 2}});
  LwoBytes map;
  // A NORM map of dimension 3; each entry gives a point, a polygon and three floats.
  map.Id("NORM").U16(3).S0("normals");
  // Point 2 of polygon 1, whose corners are 0, 1, 2, so the override lands on its third corner,
  // polygonVertices[5].
  map.VX(2).VX(1).F32(0.5f).F32(0.25f).F32(0.125f);
  map.VX(1).VX(9).F32(9).F32(9).F32(9);  // polygon 9 does not exist
  builder.Chunk("VMAD", map);
  LwoBytes wrongDimension;
  // A NORM map of dimension 2 is not applied, so corner 0 keeps the -z face normal.
  wrongDimension.Id("NORM").U16(2).S0("flat").VX(0).VX(0).F32(7).F32(7);
  builder.Chunk("VMAD", wrongDimension);
  const auto object = ParseLwObject(builder.Build());
  ASSERT_NE(object, nullptr);
  const LwLayer& layer = object->layers[0];
  EXPECT_EQ(layer.normalOverrides.size(), 2u);
  ExpectNormal(layer.polygonVertices[5].normal, {0.5f, 0.25f, 0.125f});
  // Polygon 1's corner at point 1 keeps its own face normal, +z, rather than a sum with polygon
  // 0's -z.
  ExpectNormal(layer.polygonVertices[4].normal, {0, 0, 1});
  ExpectNormal(layer.polygonVertices[0].normal, {0, 0, -1});
}

TEST(LwChunks, FourByteIndicesAndOddChunksAreRead) {
  LwoBuilder builder;
  builder.Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  LwoBytes polygons;
  // A VX index whose first byte is 0xFF takes four bytes, and its low three bytes hold the index;
  // these three name points 0, 2 and 1.
  polygons.Id("FACE").U16(3).U32(0xFF000000u).U32(0xFF000002u).U32(0xFF000001u);
  builder.Chunk("POLS", polygons);
  LwoBytes odd;
  odd.U8(1).U8(2).U8(3);
  builder.Chunk("ZZZZ", odd);  // unknown, odd size, padded
  builder.Tags({"T"}).PolygonTags("SURF", {{0, 0}}).Surface("T", 0);
  const auto object = ParseLwObject(builder.Build());
  ASSERT_NE(object, nullptr);
  ASSERT_EQ(object->layers[0].polygons.size(), 1u);
  // The second corner reads 0xFF000002 as point 2.
  EXPECT_EQ(object->layers[0].polygonVertices[1].point, 2u);
  // Chunks after the padded odd-sized one are still found, so the surface resolves.
  EXPECT_EQ(object->layers[0].polygons[0].surface, 0);
}

// --- bad input --------------------------------------------------------------------------------

struct BadInputCase {
  const char* name;
  std::vector<std::uint8_t> file;
  bool object;               // an object results
  std::size_t polygons;      // in layer 0
  std::size_t sound;         // polygons that kept their vertices
};

// Polygons whose corners failed stay in the list with a vertex count of 0; only polygons that kept
// their vertices count as sound.
std::size_t SoundPolygons(const LwLayer& layer) {
  return static_cast<std::size_t>(std::count_if(layer.polygons.begin(), layer.polygons.end(),
                                                [](const LwPolygon& p) { return p.vertexCount > 0; }));
}

std::vector<BadInputCase> BadInputs() {
  // Each call makes a fresh builder that holds only points 0, 1 and 2, so cases never share faces.
  const auto triangle = [] {
    LwoBuilder b;
    b.Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    return b;
  };
  std::vector<BadInputCase> cases;
  cases.push_back({"empty", {}, false, 0, 0});
  cases.push_back({"short header", {'F', 'O', 'R', 'M', 0, 0}, false, 0, 0});
  cases.push_back({"LWOB form", triangle().Faces({{0, 1, 2}}).Build("LWOB"), false, 0, 0});
  // Index 3 lies past the three points, so that polygon keeps its slot with no vertices: 3
  // polygons, 2 of them sound.
  cases.push_back({"index out of range", triangle().Faces({{0, 1, 2}, {0, 1, 3}, {2, 1, 0}}).Build(), true, 3, 2});
  // A quad that repeats point 0 and a one-point polygon are both kept whole.
  cases.push_back({"quad and a point kept", triangle().Faces({{0, 1, 2, 0}, {1}}).Build(), true, 2, 2});
  {
    LwoBytes cut;
    // The second polygon declares 3 corners, but the chunk ends after one; it is dropped rather
    // than kept empty, leaving a single polygon.
    cut.Id("FACE").U16(3).U16(0).U16(1).U16(2).U16(3).U16(0);  // second polygon cut short
    cases.push_back({"polygon cut short", triangle().Chunk("POLS", cut).Build(), true, 1, 1});
  }
  {
    LwoBytes pols;
    pols.Id("FACE").U16(3).U16(0).U16(1).U16(2);
    // The POLS chunk claims 4,000 bytes with fewer left. It is skipped whole, while the object and
    // its points remain with no polygons.
    cases.push_back({"chunk size past the end", triangle().ChunkWithSize("POLS", 4000, pols).Build(), true, 0, 0});
  }
  {
    LwoBytes tags;
    tags.Id("SURF").VX(7).U16(0).VX(0).U16(40);  // polygon 7 missing; tag 40 beyond the list
    // Both entries are ignored, and the triangle stays sound.
    cases.push_back({"tags name missing things",
                     triangle().Faces({{0, 1, 2}}).Chunk("PTAG", tags).Build(), true, 1, 1});
  }
  {
    LwoBytes truncatedPoints;
    truncatedPoints.F32(1).F32(2);  // less than one point
    // Eight bytes hold no whole point, so the layer has no points, and the face on point 0 keeps
    // its slot with no vertices.
    cases.push_back({"short PNTS", LwoBuilder().Chunk("PNTS", truncatedPoints).Faces({{0, 0, 0}}).Build(), true, 1, 0});
  }
  {
    LwoBytes surface;
    surface.S0("S").S0("").Id("SMAN").U16(400).F32(1);  // sub-chunk past its chunk
    // The object is still built; there were no faces to keep.
    cases.push_back({"surface sub-chunk past the end", triangle().Chunk("SURF", surface).Build(), true, 0, 0});
  }
  return cases;
}

// An object must exist exactly when the case expects one. Then layer 0 must have the given polygon
// and sound counts, and every remaining corner must name an existing point.
TEST(LwBadInput, GivesNoObjectOrTheSoundPolygons) {
  for (const BadInputCase& c : BadInputs()) {
    SCOPED_TRACE(c.name);
    const auto object = ParseLwObject(c.file);
    ASSERT_EQ(object != nullptr, c.object);
    if (!object) continue;
    ASSERT_FALSE(object->layers.empty());
    const LwLayer& layer = object->layers[0];
    EXPECT_EQ(layer.polygons.size(), c.polygons);
    EXPECT_EQ(SoundPolygons(layer), c.sound);
    for (const LwPolygonVertex& corner : layer.polygonVertices) EXPECT_LT(corner.point, layer.points.size());
  }
}

// A missing path and a PNG file each return null and print one line to stderr, and the text must
// match exactly.
TEST(LwBadInput, MessagesForMissingAndForeignFiles) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(LoadLwObjectFile(kSamples + "no-such-file.lwo"), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "File not found!\n");

  testing::internal::CaptureStderr();
  EXPECT_EQ(LoadLwObjectFile(std::string(ORVANE_TEST_DATA_DIR) + "/external/images/basn0g08.png"), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Wrong file type!\n");
}

TEST(LwBadInput, BackslashesSeparateDirectories) {
  std::string path = kSamples + "simple_cube.lwo";
  // Every '/' becomes '\\' and the first character is set back to '/', so only the later
  // separators change; the loader must still find the file.
  std::replace(path.begin(), path.end(), '/', '\\');
  path[0] = '/';
  EXPECT_NE(LoadLwObjectFile(path), nullptr);
}

}  // namespace
}  // namespace orvane
