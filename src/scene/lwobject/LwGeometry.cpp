/*
 * Turns an LWO layer into GPU geometry. Each polygon with three or more vertices gets its own run
 * of vertices: the point's position, that corner's normal, and zero texture coordinates. Polygons
 * with more than three vertices are fanned into index triples. A layer whose polygons all have
 * three or fewer vertices gets no indices and is drawn as a plain vertex list. BuildLwGeometry
 * uploads the result through the current adapter and returns the primitive and index-width flags,
 * or 0 when nothing was made.
 */
#include "scene/lwobject/LwGeometry.h"

#include <algorithm>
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

}  // namespace

LwTriangleMesh MakeLwTriangleMesh(const LwLayer& layer) {
  LwTriangleMesh mesh;
  const bool onlyTriangles = std::all_of(layer.polygons.begin(), layer.polygons.end(),
                                         [](const LwPolygon& polygon) { return polygon.vertexCount <= 3; });
  for (const LwPolygon& polygon : layer.polygons) {
    if (!HasTriangles(polygon)) continue;
    const auto first = static_cast<std::uint32_t>(mesh.vertices.size());
    for (std::uint32_t v = 0; v < polygon.vertexCount; ++v) {
      // Vertices are not shared between polygons: a point used by four faces appears four times,
      // each copy with that face's corner normal.
      const LwPolygonVertex& entry = layer.polygonVertices[polygon.firstVertex + v];
      mesh.vertices.push_back({layer.points[entry.point], entry.normal, {0.0f, 0.0f}});
    }
    if (onlyTriangles) continue;
    // Fans out from the first corner. For example, a quad whose first vertex is 8 gives the
    // triangles 8,9,10 and 8,10,11.
    for (std::uint32_t v = 1; v + 1 < polygon.vertexCount; ++v) {
      mesh.indices.insert(mesh.indices.end(), {first, first + v, first + v + 1});
    }
  }
  return mesh;
}

std::uint32_t BuildLwGeometry(Geometry& geometry, const LwLayer& layer) {
  const LwTriangleMesh mesh = MakeLwTriangleMesh(layer);
  if (mesh.vertices.empty()) return 0;
  // bitsPerElement is the vertex size in bits.
  geometry.vertices[0] = MakeBuffer(kResourceVertexBuffer, sizeof(LwVertex) * 8, mesh.vertices.size(), mesh.vertices.data());
  if (!geometry.vertices[0]) return 0;
  // Without indices the flags name 16-bit ones all the same: with no index buffer they are unused.
  if (mesh.indices.empty()) return kPrimitiveTriangles | kGeometryIndex16;
  // 16-bit indices cover up to 65536 vertices, numbered 0 to 65535.
  const bool sixteenBit = mesh.vertices.size() <= std::numeric_limits<std::uint16_t>::max() + std::size_t{1};
  geometry.index = MakeIndexBuffer(mesh.indices, sixteenBit);
  if (!geometry.index) return 0;
  return kPrimitiveTriangles | (sixteenBit ? kGeometryIndex16 : kGeometryIndex32);
}

}  // namespace orvane
