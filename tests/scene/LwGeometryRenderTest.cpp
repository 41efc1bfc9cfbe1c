/*
 * Loads mesh files from the test data directory, builds geometry from the first layer of each and
 * checks the vertex buffer it yields: the element count, 256 bits per element and no index buffer.
 * Loader caches are released after each test so that the next one loads afresh.
 */
#include <gtest/gtest.h>

#include <string>

#include "render/RenderFixture.h"
#include "resources/ResourceLoader.h"
#include "scene/lwobject/LwGeometry.h"

namespace orvane {
namespace {

class LwGeometryRenderTest : public test::RenderTest {
 protected:
  void TearDown() override { ReleaseLoaderCaches(); }
};

TEST_F(LwGeometryRenderTest, FirstLayerOfALoadedMeshBecomesAVertexBuffer) {
  const struct {
    const char* file;
    // With no index buffer each triangle has its own three vertices: 6 quads split into 12
    // triangles give 36.
    std::uint32_t vertices;  // 3 per triangle after splitting polygons into fans
  } cases[] = {
      {"simple_cube.lwo", 36},      // 6 quads
      {"rifle.lwo", 1716},          // 572 triangles
      {"hierarchy.lwo", 3 * 6 * 2}, // first layer only: 6 quads
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const LwObject* object = LoadMesh(std::string(ORVANE_TEST_DATA_DIR) + "/external/lwo/" + c.file);
    ASSERT_NE(object, nullptr);
    test::OwnedGeometry owned;
    ASSERT_TRUE(BuildLwGeometry(owned.geometry, object->layers[0]));
    ASSERT_NE(owned.geometry.vertices[0], nullptr);
    EXPECT_EQ(owned.geometry.vertices[0]->ElementCount(), c.vertices);
    // 256 bits is 32 bytes per vertex.
    EXPECT_EQ(owned.geometry.vertices[0]->desc.bitsPerElement, 256u);
    EXPECT_EQ(owned.geometry.index, nullptr);
  }
}

}  // namespace
}  // namespace orvane
