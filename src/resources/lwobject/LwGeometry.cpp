#include "resources/lwobject/LwGeometry.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "render/Adapter.h"
#include "render/Geometry.h"
#include "render/GpuResource.h"

namespace orvane {

namespace {

bool HasTriangles(const LwPolygon& polygon) { return polygon.vertexCount >= 3; }

GpuResource* MakeBuffer(std::uint32_t kind, std::uint32_t bitsPerElement, std::size_t count, const void* data) {
  ResourceDesc desc;
  desc.flags = kind | kUsageImmutable;
  desc.bitsPerElement = bitsPerElement;
  desc.width = static_cast<std::uint32_t>(count);
  return CreateResource(currentAdapter, desc, data);
}

GpuResource* MakeIndexBuffer(const std::vector<std::uint32_t>& indices, bool sixteenBit) {
  if (!sixteenBit) return MakeBuffer(kResourceIndexBuffer, 32, indices.size(), indices.data());
  const std::vector<std::uint16_t> narrow(indices.begin(), indices.end());
  return MakeBuffer(kResourceIndexBuffer, 16, narrow.size(), narrow.data());
}

LwVertex VertexOf(const LwLayer& layer, const LwPolygonVertex& corner) {
  return {layer.points[corner.point], corner.normal, {0.0f, 0.0f}};
}

// Numbers the vertices of a layer's corners. A corner whose normal is the one of the vertex last
// made at its point takes that vertex; any other corner makes a new one. Corners of one point
// that share a smoothed normal, or of polygons repeated over the same points, so share their
// vertex, and no corner makes more than one.
class LwVertexNumbers {
 public:
  explicit LwVertexNumbers(const LwLayer& layer) : layer_(layer), lastAt_(layer.points.size(), kNone) {}

  std::uint32_t Of(const LwPolygonVertex& corner, std::vector<LwVertex>& vertices) {
    std::uint32_t& last = lastAt_[corner.point];
    if (last != kNone && std::memcmp(&vertices[last].normal, &corner.normal, sizeof(LwFloat3)) == 0) return last;
    last = static_cast<std::uint32_t>(vertices.size());
    vertices.push_back(VertexOf(layer_, corner));
    return last;
  }

 private:
  static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
  const LwLayer& layer_;
  std::vector<std::uint32_t> lastAt_;  // per point
};

}  // namespace

LwTriangleMesh MakeLwTriangleMesh(const LwLayer& layer) {
  LwTriangleMesh mesh;
  const bool onlyTriangles = std::all_of(layer.polygons.begin(), layer.polygons.end(),
                                         [](const LwPolygon& polygon) { return polygon.vertexCount <= 3; });
  if (onlyTriangles) {
    for (const LwPolygon& polygon : layer.polygons) {
      if (!HasTriangles(polygon)) continue;
      for (std::uint32_t v = 0; v < 3; ++v) mesh.vertices.push_back(VertexOf(layer, layer.polygonVertices[polygon.firstVertex + v]));
    }
    return mesh;
  }
  LwVertexNumbers vertexNumbers(layer);
  std::vector<std::uint32_t> numbers;
  for (const LwPolygon& polygon : layer.polygons) {
    if (!HasTriangles(polygon)) continue;
    numbers.clear();
    for (std::uint32_t v = 0; v < polygon.vertexCount; ++v) {
      numbers.push_back(vertexNumbers.Of(layer.polygonVertices[polygon.firstVertex + v], mesh.vertices));
    }
    for (std::size_t v = 1; v + 1 < numbers.size(); ++v) {
      mesh.indices.insert(mesh.indices.end(), {numbers[0], numbers[v], numbers[v + 1]});
    }
  }
  return mesh;
}

std::uint32_t BuildLwGeometry(Geometry& geometry, const LwLayer& layer) {
  const LwTriangleMesh mesh = MakeLwTriangleMesh(layer);
  if (mesh.vertices.empty()) return 0;
  geometry.vertices[0] = MakeBuffer(kResourceVertexBuffer, sizeof(LwVertex) * 8, mesh.vertices.size(), mesh.vertices.data());
  if (!geometry.vertices[0]) return 0;
  // Without indices the flags name 16-bit ones all the same: with no index buffer they are unused.
  if (mesh.indices.empty()) return kPrimitiveTriangles | kGeometryIndex16;
  const bool sixteenBit = mesh.vertices.size() <= std::numeric_limits<std::uint16_t>::max() + std::size_t{1};
  geometry.index = MakeIndexBuffer(mesh.indices, sixteenBit);
  if (!geometry.index) return 0;
  return kPrimitiveTriangles | (sixteenBit ? kGeometryIndex16 : kGeometryIndex32);
}

}  // namespace orvane
