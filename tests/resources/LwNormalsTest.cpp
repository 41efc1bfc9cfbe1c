// Smoothed corner normals of LightWave objects: each neighbour is tested against the running sum
// of the normals added so far; crowded points give the same normals without comparing every
// pair, and work that would still be too much is cut short with a report.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "resources/LwoBuilder.h"
#include "resources/lwobject/LwReader.h"

namespace orvane {
namespace {

using test::LwoBuilder;

const std::string kSamples = std::string(ORVANE_TEST_DATA_DIR) + "/external/lwo/";

constexpr float kDegree = 3.14159265f / 180.0f;

LwFloat3 Add(const LwFloat3& a, const LwFloat3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }

float Length(const LwFloat3& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// The smoothing rule written out plainly, as the oracle: start from polygon p's face normal and
// walk every other polygon at the point, in order; one of the same smoothing group is added when
// the arc cosine of its dot product with the running sum is not above the angle, or has no value.
LwFloat3 RuleNormal(const LwObject& object, const LwLayer& layer, std::uint32_t p, std::uint32_t point) {
  const LwPolygon& polygon = layer.polygons[p];
  LwFloat3 sum = polygon.faceNormal;
  const LwSurface* surface = object.SurfaceOf(polygon);
  const float angle = surface ? surface->smoothingAngle : 0.0f;
  if (!(angle > 0.0f)) return sum;
  for (const std::uint32_t q : layer.pointPolygons[point]) {
    const LwPolygon& other = layer.polygons[q];
    if (q == p || other.smoothingGroup != polygon.smoothingGroup) continue;
    const LwFloat3& n = other.faceNormal;
    const float arc = std::acos(n[0] * sum[0] + n[1] * sum[1] + n[2] * sum[2]);
    if (std::isnan(arc) || arc <= angle) sum = Add(sum, n);
  }
  return sum;
}

// Every corner of every layer against the rule. Long sums may be added in another precision:
// the tolerance grows with the sum's length and with the number of polygons at the point (the
// rounding of a float sum grows with its terms), staying well below one face normal's share.
void ExpectCornersFollowTheRule(const LwObject& object) {
  std::size_t differing = 0;
  for (const LwLayer& layer : object.layers) {
    for (std::uint32_t p = 0; p < layer.polygons.size(); ++p) {
      const LwPolygon& polygon = layer.polygons[p];
      for (std::uint32_t v = 0; v < polygon.vertexCount; ++v) {
        const LwPolygonVertex& corner = layer.polygonVertices[polygon.firstVertex + v];
        const LwFloat3 expected = RuleNormal(object, layer, p, corner.point);
        const float terms = static_cast<float>(layer.pointPolygons[corner.point].size());
        const float tolerance = (1e-5f + 1e-7f * terms) * std::max(1.0f, Length(expected));
        bool same = true;
        for (std::size_t i = 0; i < 3; ++i) same = same && std::abs(corner.normal[i] - expected[i]) <= tolerance;
        if (!same && differing++ < 3) {
          ADD_FAILURE() << "polygon " << p << " corner " << v << ": (" << corner.normal[0] << ", "
                        << corner.normal[1] << ", " << corner.normal[2] << "), the rule gives (" << expected[0]
                        << ", " << expected[1] << ", " << expected[2] << ")";
        }
      }
    }
  }
  EXPECT_EQ(differing, 0u);
}

// The normal at point 0 of each polygon, as the sum of the face normals listed.
struct RunningSumCase {
  const char* name;
  std::uint32_t polygon;
  std::vector<std::uint32_t> added;  // polygons whose face normals make up the corner's normal
};

void ExpectRunningSums(const LwObject& object, const std::vector<RunningSumCase>& cases) {
  const LwLayer& layer = object.layers[0];
  for (const RunningSumCase& c : cases) {
    SCOPED_TRACE(c.name);
    LwFloat3 expected{};
    for (const std::uint32_t q : c.added) expected = Add(expected, layer.polygons[q].faceNormal);
    const LwPolygon& polygon = layer.polygons[c.polygon];
    ASSERT_EQ(layer.polygonVertices[polygon.firstVertex].point, 0u);
    const LwFloat3& normal = layer.polygonVertices[polygon.firstVertex].normal;
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(normal[i], expected[i], 1e-5f) << "component " << i;
  }
}

TEST(LwSmoothing, EachNeighbourIsComparedWithTheRunningSum) {
  // Three triangles share the edge from point 0 to point 2: a flat one, and two turned about
  // that edge by 40 and 60 degrees. With a 45-degree angle the flat face takes the 40-degree
  // one; the sum, now longer than one, has a dot product above 1 with the 60-degree face, which
  // is therefore added too. The 60-degree face is 60 degrees from the flat one: not added.
  LwoBuilder builder;
  builder.Tags({"S"});
  builder.Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {std::cos(40 * kDegree), 0, std::sin(40 * kDegree)},
                  {std::cos(60 * kDegree), 0, std::sin(60 * kDegree)}});
  builder.Faces({{0, 2, 1}, {0, 2, 3}, {0, 2, 4}});
  builder.Surface("S", 45 * kDegree);
  const auto object = ParseLwObject(builder.Build());
  ASSERT_NE(object, nullptr);
  ExpectRunningSums(*object, {{"flat face", 0, {0, 1, 2}},
                              {"40-degree face", 1, {1, 0, 2}},
                              {"60-degree face", 2, {2, 1}}});
  ExpectCornersFollowTheRule(*object);
}

TEST(LwSmoothing, ASumLongerThanOneTakesAFaceTurnedAway) {
  // Two coplanar triangles facing -z and one facing +z on the same edge, a 10-degree angle. The
  // first face adds its twin (sum of length two), whose dot product with the reversed face is
  // then -2: outside [-1, 1], so the reversed face is added as well. The reversed face alone
  // meets both others at 180 degrees and stays as it is.
  LwoBuilder builder;
  builder.Tags({"S"});
  builder.Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}});
  builder.Faces({{0, 2, 1}, {0, 3, 2}, {0, 1, 2}});
  builder.Surface("S", 10 * kDegree);
  const auto object = ParseLwObject(builder.Build());
  ASSERT_NE(object, nullptr);
  ExpectRunningSums(*object, {{"first face", 0, {0, 1, 2}}, {"its twin", 1, {1, 0, 2}}, {"reversed face", 2, {2}}});
}

TEST(LwSmoothing, SamplesFollowTheRule) {
  // Sample files with smoothing angles and no normal maps: every corner as the rule gives it.
  for (const char* file : {"rifle.lwo", "hierarchy_smoothed.lwo", "hierarchy.lwo", "UglyVertexColors.lwo"}) {
    SCOPED_TRACE(file);
    const auto object = LoadLwObjectFile(kSamples + file);
    ASSERT_NE(object, nullptr);
    ExpectCornersFollowTheRule(*object);
  }
}

// --- points shared by many polygons ---------------------------------------------------------

TEST(LwSmoothing, CrowdedPointsFollowTheRule) {
  // Apexes shared by 300 triangles: cones the fast path takes whole, and shapes it leaves to the
  // pairwise test (faces spread too widely, a narrow angle, a triangle without a face). With no
  // comparisons allowed, exactly the corners left to the pairwise test stay unsmoothed.
  const struct {
    const char* name;
    test::ConeShape shape;
    std::size_t pairwiseCorners;
  } cases[] = {
      {"flat fan, 120 degrees", {.triangles = 300, .height = 0.0f, .smoothingAngle = 120 * kDegree}, 0},
      {"low cone, 120 degrees", {.triangles = 300, .height = 0.5f, .smoothingAngle = 120 * kDegree}, 0},
      {"low cone, 60 degrees", {.triangles = 300, .height = 0.5f, .smoothingAngle = 60 * kDegree}, 0},
      {"low cone, 45 degrees", {.triangles = 300, .height = 0.5f, .smoothingAngle = 45 * kDegree}, 300},
      {"tall cone, 120 degrees", {.triangles = 300, .height = 3.0f, .smoothingAngle = 120 * kDegree}, 300},
      {"tall cone, 179 degrees", {.triangles = 300, .height = 3.0f, .smoothingAngle = 179 * kDegree}, 300},
      {"uneven low cone, 90 degrees",
       {.triangles = 300, .height = 0.5f, .smoothingAngle = 90 * kDegree, .jitter = 0.1f}, 0},
      {"uneven tall cone, 179 degrees",
       {.triangles = 300, .height = 1.0f, .smoothingAngle = 179 * kDegree, .jitter = 0.8f}, 300},
      {"three smoothing groups",
       {.triangles = 300, .height = 0.5f, .smoothingAngle = 120 * kDegree, .smoothingGroups = 3}, 0},
      {"a triangle without a face",  // its two apex corners
       {.triangles = 300, .height = 0.5f, .smoothingAngle = 120 * kDegree, .collinearTriangle = true}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto file = test::ConeFile(c.shape);
    const auto withoutComparisons = ParseLwObject(file, 0);
    ASSERT_NE(withoutComparisons, nullptr);
    EXPECT_EQ(withoutComparisons->unsmoothedCorners, c.pairwiseCorners);
    const auto object = ParseLwObject(file);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->unsmoothedCorners, 0u);
    ExpectCornersFollowTheRule(*object);
  }
}

TEST(LwSmoothing, NarrowConesNeedNoPairwiseComparisons) {
  // With no comparisons allowed, an apex whose faces all lie within half the smoothing angle of
  // one axis (and within 45 degrees) is still smoothed: each corner there is the sum of all the
  // apex's faces, pointing up the axis.
  const std::uint32_t triangles = 2000;
  const auto object = ParseLwObject(
      test::ConeFile({.triangles = triangles, .height = 0.5f, .smoothingAngle = 120 * kDegree}), 0);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->unsmoothedCorners, 0u);
  const LwLayer& layer = object->layers[0];
  const float upwards = triangles * 2.0f / std::sqrt(5.0f);  // each face is 26.6 degrees off the axis
  for (const LwPolygon& polygon : layer.polygons) {
    const LwFloat3& apex = layer.polygonVertices[polygon.firstVertex].normal;
    ASSERT_NEAR(apex[1], upwards, 1e-3f * upwards);
    ASSERT_NEAR(apex[0], 0.0f, 1e-3f * upwards);
    ASSERT_NEAR(apex[2], 0.0f, 1e-3f * upwards);
  }
}

TEST(LwSmoothing, SpentAllowanceLeavesFlatNormalsAndWarnsOnce) {
  // A tall cone's faces spread too widely for the fast path: its apex corners compare pairs, 300
  // comparisons each. An allowance of ten corners' worth smooths the first ten; the other 290
  // keep their face normals and one warning says so.
  const auto file = test::ConeFile({.triangles = 300, .height = 3.0f, .smoothingAngle = 120 * kDegree});
  testing::internal::CaptureStderr();
  const auto object = LoadLwObject(file, 10 * 300);
  const std::string printed = testing::internal::GetCapturedStderr();
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->unsmoothedCorners, 290u);
  EXPECT_EQ(printed,
            "LightWave object: 290 polygon corners keep flat normals: too many polygons with widely spread "
            "faces meet at their points to smooth them all\n");
  const LwLayer& layer = object->layers[0];
  for (std::uint32_t p = 0; p < layer.polygons.size(); ++p) {
    SCOPED_TRACE(p);
    const LwPolygon& polygon = layer.polygons[p];
    const LwFloat3& apex = layer.polygonVertices[polygon.firstVertex].normal;
    const LwFloat3 expected = p < 10 ? RuleNormal(*object, layer, p, 0) : polygon.faceNormal;
    for (std::size_t i = 0; i < 3; ++i) ASSERT_NEAR(apex[i], expected[i], 1e-4f * Length(expected));
    // The ring corners are shared by two triangles only and are always smoothed.
    const LwPolygonVertex& ring = layer.polygonVertices[polygon.firstVertex + 1];
    const LwFloat3 ringExpected = RuleNormal(*object, layer, p, ring.point);
    for (std::size_t i = 0; i < 3; ++i) ASSERT_NEAR(ring.normal[i], ringExpected[i], 1e-5f);
  }

  // Within the full allowance the same file is smoothed everywhere, without a word.
  testing::internal::CaptureStderr();
  const auto whole = LoadLwObject(file);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(whole->unsmoothedCorners, 0u);
}

}  // namespace
}  // namespace orvane
