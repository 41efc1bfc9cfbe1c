#include <gtest/gtest.h>

#include <vector>

#include "resources/LwoBuilder.h"
#include "resources/lwobject/LwGeometry.h"
#include "resources/lwobject/LwReader.h"

namespace orvane {
namespace {

using test::LwoBuilder;

// The points of the mesh's triangle corners, in drawing order.
std::vector<LwFloat3> TriangleCorners(const LwTriangleMesh& mesh) {
  std::vector<LwFloat3> corners;
  if (mesh.indices.empty()) {
    for (const LwVertex& vertex : mesh.vertices) corners.push_back(vertex.position);
  }
  for (const std::uint32_t index : mesh.indices) corners.push_back(mesh.vertices.at(index).position);
  return corners;
}

TEST(LwGeometry, PolygonsBecomeTrianglesInFileOrder) {
  LwoBuilder builder;
  builder.Points({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {2, 0, 0}});
  builder.Faces({{0, 1, 2, 3},  // quad: two triangles (0 1 2) (0 2 3)
                 {3, 2, 4},     // triangle
                 {0, 4},        // a line: nothing
                 {0, 1, 2, 3, 4}});  // pentagon: three triangles
  const auto object = ParseLwObject(builder.Build());
  ASSERT_NE(object, nullptr);
  const LwLayer& layer = object->layers[0];
  const LwTriangleMesh mesh = MakeLwTriangleMesh(layer);
  // Every polygon faces -z: the five points, each with that normal, are all the vertices.
  EXPECT_EQ(mesh.vertices.size(), 5u);
  const std::vector<LwFloat3> corners = TriangleCorners(mesh);
  const std::vector<std::uint32_t> expectedPoints = {0, 1, 2, 0, 2, 3, 3, 2, 4, 0, 1, 2, 0, 2, 3, 0, 3, 4};
  ASSERT_EQ(corners.size(), expectedPoints.size());
  for (std::size_t i = 0; i < corners.size(); ++i) {
    EXPECT_EQ(corners[i], layer.points[expectedPoints[i]]) << "corner " << i;
  }
  for (const LwVertex& vertex : mesh.vertices) EXPECT_EQ(vertex.uv, (std::array<float, 2>{0, 0}));
  // The quad faces -z (clockwise seen from -z): its vertices carry that normal.
  EXPECT_EQ(mesh.vertices[0].normal, (LwFloat3{0, 0, -1}));
}

TEST(LwGeometry, TrianglesAloneAreAPlainTriangleList) {
  LwoBuilder builder;
  builder.Points({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
  builder.Faces({{0, 1, 2}, {0, 2, 3}, {1, 3}});
  const auto object = ParseLwObject(builder.Build());
  ASSERT_NE(object, nullptr);
  const LwTriangleMesh mesh = MakeLwTriangleMesh(object->layers[0]);
  EXPECT_TRUE(mesh.indices.empty());
  ASSERT_EQ(mesh.vertices.size(), 6u);
  EXPECT_EQ(mesh.vertices[4].position, (LwFloat3{1, 1, 0}));
}

TEST(LwGeometry, LargePolygonsKeepOneVertexPerCorner) {
  // Two polygons of 1,023 corners: 2,046 vertices, and a fan of 1,021 triangles over each.
  const auto object = ParseLwObject(test::RingPolygonsFile(2, 1023));
  ASSERT_NE(object, nullptr);
  const LwLayer& layer = object->layers[0];
  const LwTriangleMesh mesh = MakeLwTriangleMesh(layer);
  ASSERT_EQ(mesh.vertices.size(), 2u * 1023u);
  ASSERT_EQ(mesh.indices.size(), 2u * 1021u * 3u);
  for (std::uint32_t polygon = 0; polygon < 2; ++polygon) {
    const std::uint32_t first = polygon * 1023;
    for (std::uint32_t i = 0; i < 1021; ++i) {
      const std::size_t at = (polygon * 1021 + i) * 3;
      ASSERT_EQ(mesh.indices[at], first) << "polygon " << polygon << " triangle " << i;
      ASSERT_EQ(mesh.indices[at + 1], first + i + 1);
      ASSERT_EQ(mesh.indices[at + 2], first + i + 2);
    }
    for (std::uint32_t v = 0; v < 1023; ++v) {
      const LwPolygonVertex& corner = layer.polygonVertices[layer.polygons[polygon].firstVertex + v];
      EXPECT_EQ(mesh.vertices[first + v].position, layer.points[corner.point]);
      EXPECT_EQ(mesh.vertices[first + v].normal, (LwFloat3{0, 1, 0}));
    }
  }
}

TEST(LwGeometry, RepeatedPolygonsShareTheirVertices) {
  // Ten polygons of 1,023 corners on two rings of points: polygons on the same ring share their
  // vertices.
  const auto object = ParseLwObject(test::RingPolygonsFile(10, 1023, 2));
  ASSERT_NE(object, nullptr);
  const LwTriangleMesh mesh = MakeLwTriangleMesh(object->layers[0]);
  EXPECT_EQ(mesh.vertices.size(), 2u * 1023u);
  ASSERT_EQ(mesh.indices.size(), 10u * 1021u * 3u);
  const std::size_t thirdPolygon = 2u * 1021u * 3u;
  EXPECT_EQ(std::vector<std::uint32_t>(mesh.indices.begin(), mesh.indices.begin() + 3),
            std::vector<std::uint32_t>(mesh.indices.begin() + thirdPolygon, mesh.indices.begin() + thirdPolygon + 3));
}

TEST(LwGeometry, SmoothedNormalsTravelWithTheirCorners) {
  LwoBuilder builder;
  builder.Tags({"S"});
  test::CubeGeometry(builder);
  builder.PolygonTags("SURF", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}});
  builder.Surface("S", 1.5708f);
  const auto object = ParseLwObject(builder.Build());
  ASSERT_NE(object, nullptr);
  const LwTriangleMesh mesh = MakeLwTriangleMesh(object->layers[0]);
  // Each point of the cube has one smoothed normal: eight vertices.
  ASSERT_EQ(mesh.vertices.size(), 8u);
  ASSERT_EQ(mesh.indices.size(), 36u);
  // First vertex: corner (0, 0, 0) of the -z face, joined by the -x and -y faces.
  EXPECT_EQ(mesh.vertices[0].position, (LwFloat3{0, 0, 0}));
  EXPECT_EQ(mesh.vertices[0].normal, (LwFloat3{-1, -1, -1}));
}

}  // namespace
}  // namespace orvane
