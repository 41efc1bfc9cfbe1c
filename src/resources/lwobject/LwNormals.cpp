#include "resources/lwobject/LwNormals.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

namespace orvane {

namespace {

LwFloat3 Subtract(const LwFloat3& a, const LwFloat3& b) {
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

LwFloat3 Cross(const LwFloat3& a, const LwFloat3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

float Dot(const LwFloat3& a, const LwFloat3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// A polygon whose corners are collinear (or not finite) has no direction: its normal stays
// zero rather than becoming NaN and spreading into its neighbours' smoothed normals.
LwFloat3 NormalizeOrZero(const LwFloat3& v) {
  const float length = std::sqrt(Dot(v, v));
  if (!(length > 0.0f) || !std::isfinite(length)) return {};
  return {v[0] / length, v[1] / length, v[2] / length};
}

bool HasFace(const LwPolygon& polygon) { return polygon.vertexCount >= 3; }

float SmoothingAngle(const LwObject& object, const LwPolygon& polygon) {
  const LwSurface* surface = object.SurfaceOf(polygon);
  return surface ? surface->smoothingAngle : 0.0f;
}

// Points shared by more polygons than this are smoothed through their cones (below); the
// others compare every pair, which is cheap at their size.
constexpr std::size_t kPairwiseUsers = 64;

// Room left for rounding when a cone decides that every neighbour is added (radians).
constexpr double kConeMargin = 1e-3;
constexpr double kQuarterTurn = 1.57079632679489661923;

bool IsZero(const LwFloat3& v) { return v[0] == 0.0f && v[1] == 0.0f && v[2] == 0.0f; }

// The face normals of one smoothing group at one point: their sum in polygon order, and the
// widest angle between any of them and the sum's direction. Polygons without a face add
// nothing and are left out.
struct LwNormalCone {
  std::uint32_t group = 0;
  LwFloat3 sum{};
  double halfAngle = 4.0;  // above pi when the normals have no common direction

  // Every normal lies within halfAngle of one axis, so any two meet at no more than twice it.
  // While that is at most 90 degrees, each term of the dot product between a normal and a sum
  // of the others is at least the cosine of twice halfAngle, and not negative; so is the dot
  // product. If twice halfAngle is also within `angle`, that dot product is at least
  // cos(angle) (or above 1), each neighbour passes the test against the running sum, and each
  // corner's normal is the sum of the whole group. (With wider cones a sum can meet a normal
  // beyond the angle even though all lie within half of it from the axis.)
  bool AddsEveryNeighbour(float angle) const {
    return halfAngle <= kQuarterTurn / 2.0 - kConeMargin &&
           2.0 * halfAngle <= static_cast<double>(angle) - kConeMargin;
  }
};

LwNormalCone MakeCone(const LwLayer& layer, std::span<const std::uint32_t> members) {
  LwNormalCone cone;
  cone.group = layer.polygons[members.front()].smoothingGroup;
  std::array<double, 3> sum{};
  for (const std::uint32_t q : members) {
    for (std::size_t i = 0; i < 3; ++i) sum[i] += static_cast<double>(layer.polygons[q].faceNormal[i]);
  }
  cone.sum = {static_cast<float>(sum[0]), static_cast<float>(sum[1]), static_cast<float>(sum[2])};
  const double length = std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]);
  if (!(length > 0.0)) return cone;
  double smallestCosine = 1.0;
  for (const std::uint32_t q : members) {
    const LwFloat3& n = layer.polygons[q].faceNormal;
    double cosine = 0.0;
    for (std::size_t i = 0; i < 3; ++i) cosine += static_cast<double>(n[i]) * sum[i];
    cosine /= length;
    smallestCosine = std::min(smallestCosine, cosine);
  }
  cone.halfAngle = std::acos(std::clamp(smallestCosine, -1.0, 1.0));
  return cone;
}

// One cone per smoothing group among the polygons at a point (those with a face).
std::vector<LwNormalCone> ConesAt(const LwLayer& layer, const std::vector<std::uint32_t>& users) {
  std::vector<std::uint32_t> members;
  members.reserve(users.size());
  for (const std::uint32_t q : users) {
    if (!IsZero(layer.polygons[q].faceNormal)) members.push_back(q);
  }
  // Grouped, each group keeping polygon order.
  std::stable_sort(members.begin(), members.end(), [&](std::uint32_t a, std::uint32_t b) {
    return layer.polygons[a].smoothingGroup < layer.polygons[b].smoothingGroup;
  });
  std::vector<LwNormalCone> cones;
  for (std::size_t begin = 0; begin < members.size();) {
    const std::uint32_t group = layer.polygons[members[begin]].smoothingGroup;
    std::size_t end = begin;
    while (end < members.size() && layer.polygons[members[end]].smoothingGroup == group) ++end;
    cones.push_back(MakeCone(layer, std::span(members).subspan(begin, end - begin)));
    begin = end;
  }
  return cones;
}

const LwNormalCone* FindCone(const std::vector<LwNormalCone>& cones, std::uint32_t group) {
  const auto found = std::lower_bound(cones.begin(), cones.end(), group,
                                      [](const LwNormalCone& cone, std::uint32_t g) { return cone.group < g; });
  return found != cones.end() && found->group == group ? &*found : nullptr;
}

// The normal of polygon p's corner at a point used by `users`: p's face normal, plus each other
// polygon of the same smoothing group, in order, whose face normal meets the running sum at no
// more than `angle`. The sum is not renormalised, so once it is longer than one the dot
// product can leave [-1, 1]; there the angle has no value and the neighbour is added.
LwFloat3 SmoothedByPairs(const LwLayer& layer, std::uint32_t p, const std::vector<std::uint32_t>& users,
                         float angle) {
  const LwPolygon& polygon = layer.polygons[p];
  LwFloat3 normal = polygon.faceNormal;
  for (const std::uint32_t q : users) {
    const LwPolygon& other = layer.polygons[q];
    // A polygon without a face has a zero normal: adding it changes nothing.
    if (q == p || !HasFace(other) || other.smoothingGroup != polygon.smoothingGroup) continue;
    const float cosine = Dot(other.faceNormal, normal);
    if (cosine >= -1.0f && cosine <= 1.0f && std::acos(cosine) > angle) continue;
    for (std::size_t i = 0; i < 3; ++i) normal[i] += other.faceNormal[i];
  }
  return normal;
}

// Smooths one layer's corners. Points shared by few polygons compare every pair. At crowded
// points, a corner whose smoothing group fits a narrow enough cone takes the group's sum; the
// others compare pairs while the object's allowance lasts and keep their face normal after.
class LwSmoother {
 public:
  LwSmoother(const LwObject& object, LwLayer& layer, std::uint64_t& comparisonsLeft)
      : object_(object), layer_(layer), comparisonsLeft_(comparisonsLeft),
        cones_(layer.points.size()), conesMade_(layer.points.size(), false) {}

  // Corners left with their face normal because the allowance ran out.
  std::size_t Run() {
    std::size_t unsmoothed = 0;
    for (std::uint32_t p = 0; p < layer_.polygons.size(); ++p) {
      const LwPolygon& polygon = layer_.polygons[p];
      const float angle = SmoothingAngle(object_, polygon);
      for (std::uint32_t v = 0; v < polygon.vertexCount; ++v) {
        LwPolygonVertex& corner = layer_.polygonVertices[polygon.firstVertex + v];
        corner.normal = polygon.faceNormal;
        if (!(angle > 0.0f)) continue;
        if (!CornerNormal(p, corner.point, angle, corner.normal)) ++unsmoothed;
      }
    }
    return unsmoothed;
  }

 private:
  bool CornerNormal(std::uint32_t p, std::uint32_t point, float angle, LwFloat3& normal) {
    const auto& users = layer_.pointPolygons[point];
    if (users.size() <= kPairwiseUsers) {
      normal = SmoothedByPairs(layer_, p, users, angle);
      return true;
    }
    const LwPolygon& polygon = layer_.polygons[p];
    const LwNormalCone* cone = FindCone(ConesOf(point), polygon.smoothingGroup);
    if (cone && !IsZero(polygon.faceNormal) && cone->AddsEveryNeighbour(angle)) {
      normal = cone->sum;
      return true;
    }
    if (comparisonsLeft_ < users.size()) {
      comparisonsLeft_ = 0;  // spent: later corners are not smoothed either
      return false;
    }
    comparisonsLeft_ -= users.size();
    normal = SmoothedByPairs(layer_, p, users, angle);
    return true;
  }

  // Made when a corner there first needs them.
  const std::vector<LwNormalCone>& ConesOf(std::uint32_t point) {
    if (!conesMade_[point]) {
      cones_[point] = ConesAt(layer_, layer_.pointPolygons[point]);
      conesMade_[point] = true;
    }
    return cones_[point];
  }

  const LwObject& object_;
  LwLayer& layer_;
  std::uint64_t& comparisonsLeft_;
  std::vector<std::vector<LwNormalCone>> cones_;  // per crowded point
  std::vector<bool> conesMade_;
};

}  // namespace

void ResolveLwSurfaces(const LwObject& object, LwLayer& layer) {
  for (LwPolygon& polygon : layer.polygons) {
    polygon.surface = kLwNoSurface;
    if (polygon.surfaceTag >= object.tags.size()) continue;
    const std::string& tag = object.tags[polygon.surfaceTag];
    const auto found = std::find_if(object.surfaces.begin(), object.surfaces.end(),
                                    [&](const LwSurface& surface) { return surface.name == tag; });
    if (found != object.surfaces.end()) {
      polygon.surface = static_cast<std::int32_t>(found - object.surfaces.begin());
    }
  }
}

void BuildLwAdjacency(LwLayer& layer) {
  layer.pointPolygons.assign(layer.points.size(), {});
  for (std::uint32_t p = 0; p < layer.polygons.size(); ++p) {
    const LwPolygon& polygon = layer.polygons[p];
    for (std::uint32_t v = 0; v < polygon.vertexCount; ++v) {
      auto& users = layer.pointPolygons[layer.polygonVertices[polygon.firstVertex + v].point];
      // A polygon that passes through a point twice is listed once.
      if (users.empty() || users.back() != p) users.push_back(p);
    }
  }
}

void ComputeLwFaceNormals(LwLayer& layer) {
  for (LwPolygon& polygon : layer.polygons) {
    polygon.faceNormal = {};
    if (!HasFace(polygon)) continue;
    const auto corner = [&](std::uint32_t v) -> const LwFloat3& {
      return layer.points[layer.polygonVertices[polygon.firstVertex + v].point];
    };
    const LwFloat3& p0 = corner(0);
    polygon.faceNormal = NormalizeOrZero(
        Cross(Subtract(corner(1), p0), Subtract(corner(polygon.vertexCount - 1u), p0)));
  }
}

std::size_t SmoothLwNormals(const LwObject& object, LwLayer& layer, std::uint64_t& comparisonsLeft) {
  return LwSmoother(object, layer, comparisonsLeft).Run();
}

void ApplyLwNormalOverrides(LwLayer& layer) {
  for (const LwNormalOverride& entry : layer.normalOverrides) {
    if (entry.polygon >= layer.polygons.size()) continue;
    const LwPolygon& polygon = layer.polygons[entry.polygon];
    for (std::uint32_t v = 0; v < polygon.vertexCount; ++v) {
      LwPolygonVertex& corner = layer.polygonVertices[polygon.firstVertex + v];
      if (corner.point == entry.point) corner.normal = entry.normal;
    }
  }
}

}  // namespace orvane
