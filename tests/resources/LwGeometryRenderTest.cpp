/*
 * Loads LightWave meshes or parses hand-built LightWave bytes, turns the first layer into renderer
 * geometry with BuildLwGeometry, and checks the returned primitive and index-width flags along
 * with the sizes of the vertex and index buffers. Each case owns its buffers through
 * test::OwnedGeometry, and the fixture calls ReleaseLoaderCaches after every test.
 */
#include <gtest/gtest.h>

#include <string>

#include "render/Geometry.h"
#include "render/RenderFixture.h"
#include "resources/LwoBuilder.h"
#include "resources/ResourceLoader.h"
#include "resources/lwobject/LwGeometry.h"
#include "resources/lwobject/LwReader.h"

namespace orvane {
namespace {

class LwGeometryRenderTest : public test::RenderTest {
 protected:
  // Runs after every test, once the objects returned by LoadMesh are no longer read.
  void TearDown() override { ReleaseLoaderCaches(); }
};

TEST_F(LwGeometryRenderTest, FirstLayerOfALoadedMeshBecomesVertexAndIndexBuffers) {
  const struct {
    const char* file;
    std::uint32_t vertices;  // one per polygon corner
    std::uint32_t indices;   // 3 per triangle after splitting polygons into fans; none for triangles
  } cases[] = {
      {"simple_cube.lwo", 24, 36},     // 6 quads
      {"rifle.lwo", 1716, 0},          // 572 triangles: a plain triangle list
      {"hierarchy.lwo", 24, 3 * 6 * 2}, // first layer only: 6 quads
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const LwObject* object = LoadMesh(std::string(ORVANE_TEST_DATA_DIR) + "/external/lwo/" + c.file);
    ASSERT_NE(object, nullptr);
    test::OwnedGeometry owned;
    // The flags still name 16-bit indices for the triangle-only rifle, even though it gets no
    // index buffer.
    EXPECT_EQ(BuildLwGeometry(owned.geometry, object->layers[0]), kPrimitiveTriangles | kGeometryIndex16);
    ASSERT_NE(owned.geometry.vertices[0], nullptr);
    EXPECT_EQ(owned.geometry.vertices[0]->ElementCount(), c.vertices);
    // 256 bits, so 32 bytes per vertex, for every case.
    EXPECT_EQ(owned.geometry.vertices[0]->desc.bitsPerElement, 256u);
    // Zero expected indices means the vertices are drawn in order as a plain triangle list.
    if (c.indices == 0) {
      EXPECT_EQ(owned.geometry.index, nullptr);
      continue;
    }
    ASSERT_NE(owned.geometry.index, nullptr);
    EXPECT_EQ(owned.geometry.index->ElementCount(), c.indices);
    EXPECT_EQ(owned.geometry.index->desc.bitsPerElement, 16u);
  }
}

TEST_F(LwGeometryRenderTest, IndicesWidenWhenTheVerticesOutgrowSixteenBits) {
  // 70 polygons of 1,000 corners on points of their own: 70,000 vertices.
  const auto object = ParseLwObject(test::RingPolygonsFile(70, 1000, 70));
  ASSERT_NE(object, nullptr);
  test::OwnedGeometry owned;
  // 70,000 vertices exceed 65,535, the largest 16-bit index, so the flags switch to 32-bit
  // indices.
  EXPECT_EQ(BuildLwGeometry(owned.geometry, object->layers[0]), kPrimitiveTriangles | kGeometryIndex32);
  ASSERT_NE(owned.geometry.index, nullptr);
  EXPECT_EQ(owned.geometry.vertices[0]->ElementCount(), 70000u);
  // Each 1,000-corner polygon fans into 998 triangles, so 70 × 998 × 3 = 209,580 indices.
  EXPECT_EQ(owned.geometry.index->ElementCount(), 70u * 998u * 3u);
  EXPECT_EQ(owned.geometry.index->desc.bitsPerElement, 32u);
}

}  // namespace
}  // namespace orvane
