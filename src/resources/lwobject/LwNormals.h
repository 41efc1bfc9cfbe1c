#pragma once

#include <cstddef>
#include <cstdint>

#include "resources/lwobject/LwObject.h"

namespace orvane {

// The steps that follow parsing, for one layer, in this order.
void ResolveLwSurfaces(const LwObject& object, LwLayer& layer);
void BuildLwAdjacency(LwLayer& layer);
void ComputeLwFaceNormals(LwLayer& layer);

// Each corner starts from its polygon's face normal. When the polygon's surface has a smoothing
// angle, the face normals of the other polygons at that point in the same smoothing group are
// added, in polygon order, each one whose angle to the running sum (not renormalised) is within
// the smoothing angle, or whose dot product with it leaves [-1, 1]. The sum stays unnormalised.
//
// At points shared by many polygons, a group whose face normals lie in a narrow cone gives every
// corner the group's sum without comparing pairs (the test above would add every neighbour).
// Pairwise comparisons at other crowded points draw on `comparisonsLeft`, shared by the layers
// of an object (kLwCrowdedComparisons by default); corners met once it is spent keep their
// face normal. Returns how many corners that left unsmoothed.
std::size_t SmoothLwNormals(const LwObject& object, LwLayer& layer, std::uint64_t& comparisonsLeft);
void ApplyLwNormalOverrides(LwLayer& layer);

}  // namespace orvane
