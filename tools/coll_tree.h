// Builds collision trees (the game never does; it reads them): a binary tree over a
// sector's triangles, split at the median of their centres along the axis where the
// centres spread most, each split keeping the largest coordinate on its left and the
// smallest on its right; leaves of at most `leafSize` triangles.
#pragma once

#include <cstdint>
#include <vector>

#include "vevuz/plugin/collision/rpcoll.h"

namespace colltree {

// Null when there are no triangles (or on allocation failure).
RpCollDataObj* TreeBuild(const Vector3* vertices, const RpSectorTriangle* triangles, int32_t count,
                         int32_t leafSize = 4);

// Gives every sector of the world a collision tree and user-data array 0 with one
// surface id per triangle: the triangle's world material index, or with `surfaceOfMaterial`
// the id it gives that index (indexes past its end keep their own). Needs the collision and
// user-data plugins installed; false when one sector fails.
bool WorldCollisionAdd(RpWorldObj* world, const std::vector<int>* surfaceOfMaterial = nullptr);

// A world of triangles (three vertex indices and one surface id each; the surface id is
// the material index) split into sectors of at most `sectorTriangles`, with collision
// trees and surface ids; null on failure. The caller frees it.
RpWorldObj* TriangleWorldBuild(const std::vector<Vector3>& vertices, const std::vector<int>& indices,
                               const std::vector<int>& surfaces, int32_t sectorTriangles = 64);

}  // namespace colltree
