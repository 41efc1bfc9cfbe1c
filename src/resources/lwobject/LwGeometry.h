#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "resources/lwobject/LwObject.h"

namespace orvane {

struct Geometry;

// One vertex of a mesh-file geometry: 32 bytes, position, normal, texture coordinates (always
// zero: UV maps of the file are not read).
struct LwVertex {
  LwFloat3 position{};
  LwFloat3 normal{};
  std::array<float, 2> uv{};
};
static_assert(sizeof(LwVertex) == 32);

// The layer's polygons as triangles, polygon by polygon; polygons of fewer than three corners
// give nothing. When every polygon is a triangle (or smaller), the vertices are the triangle
// list, three per triangle, and there are no indices. Otherwise the indices list each
// triangle's corners, splitting a polygon of n > 3 corners into the fan (0, i, i + 1), which
// keeps its winding, and the vertices stay within one per polygon corner however many corners
// a polygon has: a corner with the same normal as the vertex last made at its point shares it
// (corners of a point with one smoothed normal, polygons repeated over the same points).
struct LwTriangleMesh {
  std::vector<LwVertex> vertices;
  std::vector<std::uint32_t> indices;
};
LwTriangleMesh MakeLwTriangleMesh(const LwLayer& layer);

// Fills `geometry` with the layer's triangles: one immutable vertex buffer of 256-bit elements
// in slot 0 on the current adapter, and an immutable index buffer when the mesh has indices
// (16-bit while the vertices allow it, 32-bit beyond). Returns the geometry flags to set it up
// with (triangles and the index size), 0 when the layer has no triangles or a buffer cannot be
// made. The caller sets the geometry up and finishes it.
std::uint32_t BuildLwGeometry(Geometry& geometry, const LwLayer& layer);

}  // namespace orvane
