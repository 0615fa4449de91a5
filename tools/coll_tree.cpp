/*
 * Halves a list of triangle indices recursively, gathers the splits, leaves and index map in
 * growing vectors, then copies them into one collision data block. The world pass does this for
 * the non-empty sectors it visits and gives each its tree and an array of surface ids, with a
 * shared job record carrying failure back. A world built from loose triangles uses its surface ids
 * as material indexes, so the same pass recovers them from the materials.
 */
#include "tools/coll_tree.h"

#include <algorithm>
#include <vector>

#include "tools/world_writer.h"
#include "vevuz/plugin/userdata/rpusrdat.h"

namespace colltree {

namespace {

struct Box {
  float lo[3], hi[3], centre[3];
};

// Holds `boxes` by reference, so the vector must outlive the builder. Ten triangles with leafSize
// 4 halve to 5 and 5, then to 2, 3, 2 and 3: three splits, and four leaves starting at map entries
// 0, 2, 5 and 7.
struct Builder {
  const std::vector<Box>& boxes;
  int32_t leafSize;
  std::vector<RpCollSplit> splits;
  std::vector<RpCollLeaf> leaves;
  std::vector<uint16_t> map;

  // Builds the subtree over `ids`; returns its kind and index.
  std::pair<uint8_t, uint16_t> Build(std::vector<int32_t> ids) {
    if (int32_t(ids.size()) <= leafSize) {
      // The leaf records the map's size before its own ids go in, so its triangles are one
      // contiguous run from there.
      leaves.push_back(RpCollLeaf{uint16_t(ids.size()), uint16_t(map.size())});
      for (int32_t id : ids) map.push_back(uint16_t(id));
      return {rpCOLLTREELEAF, uint16_t(leaves.size() - 1)};
    }
    int axis = 0;
    // Starting below zero lets axis 0 win even when all centres coincide and every spread is 0.
    float best = -1;
    for (int a = 0; a < 3; ++a) {
      float lo = boxes[size_t(ids[0])].centre[a], hi = lo;
      for (int32_t id : ids) {
        lo = std::min(lo, boxes[size_t(id)].centre[a]);
        hi = std::max(hi, boxes[size_t(id)].centre[a]);
      }
      if (hi - lo > best) best = hi - lo, axis = a;
    }
    std::stable_sort(ids.begin(), ids.end(), [&](int32_t p, int32_t q) {
      return boxes[size_t(p)].centre[axis] < boxes[size_t(q)].centre[axis];
    });
    // Halving by count, not by position, leaves neither side empty, so the recursion ends even for
    // identical boxes.
    const size_t half = ids.size() / 2;
    std::vector<int32_t> left(ids.begin(), ids.begin() + std::ptrdiff_t(half)), right(ids.begin() + std::ptrdiff_t(half), ids.end());
    RpCollSplit s{};
    s.axis = uint16_t(axis * 4);
    // Boxes may straddle the cut, so the two values can overlap: spans 0 to 4 and 3 to 5 give
    // leftValue 4 and rightValue 3.
    s.leftValue = boxes[size_t(left[0])].hi[axis];
    for (int32_t id : left) s.leftValue = std::max(s.leftValue, boxes[size_t(id)].hi[axis]);
    s.rightValue = boxes[size_t(right[0])].lo[axis];
    for (int32_t id : right) s.rightValue = std::min(s.rightValue, boxes[size_t(id)].lo[axis]);
    // The split takes its place before its children, which puts the root at index 0. It is reached
    // by index afterwards because the recursive calls can reallocate `splits`.
    const size_t at = splits.size();
    splits.push_back(s);
    auto l = Build(std::move(left));
    auto r = Build(std::move(right));
    splits[at].leftKind = l.first;
    splits[at].leftIndex = l.second;
    splits[at].rightKind = r.first;
    splits[at].rightIndex = r.second;
    return {rpCOLLTREESPLIT, uint16_t(at)};
  }
};

}  // namespace

RpCollDataObj* TreeBuild(const Vector3* vertices, const RpSectorTriangle* triangles, int32_t count,
                         int32_t leafSize) {
  // Triangle indexes and counts are stored in 16 bits, hence the upper limit.
  if (count <= 0 || count > 0xFFFF) return nullptr;
  std::vector<Box> boxes(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    Box& b = boxes[size_t(i)];
    for (int a = 0; a < 3; ++a) {
      b.lo[a] = b.hi[a] = (&vertices[triangles[i].vertIndex[0]].x)[a];
      for (int k = 1; k < 3; ++k) {
        const float v = (&vertices[triangles[i].vertIndex[k]].x)[a];
        b.lo[a] = std::min(b.lo[a], v);
        b.hi[a] = std::max(b.hi[a], v);
      }
      b.centre[a] = (b.lo[a] + b.hi[a]) * 0.5f;
    }
  }
  Builder builder{boxes, std::max(leafSize, 1), {}, {}, {}};
  std::vector<int32_t> ids(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) ids[size_t(i)] = i;
  builder.Build(std::move(ids));
  // No split count is passed: a binary tree like this has one split fewer than it has leaves.
  RpCollDataObj* data = RpCollDataMake(int32_t(builder.leaves.size()), int32_t(builder.map.size()));
  if (!data) return nullptr;
  std::copy(builder.splits.begin(), builder.splits.end(), data->tree->splits);
  std::copy(builder.leaves.begin(), builder.leaves.end(), data->tree->leaves);
  std::copy(builder.map.begin(), builder.map.end(), data->map);
  return data;
}

namespace {

struct SectorAddJob {
  bool ok;
  const std::vector<int>* surfaceOf;
};

RpWorldSectorObj* SectorAdd(RpWorldSectorObj* sector, void* data) {
  auto* job = static_cast<SectorAddJob*>(data);
  bool* ok = &job->ok;
  // TreeBuild returns null for zero triangles, which would otherwise count as a failure below.
  if (sector->numTriangles == 0) return sector;
  RpCollDataObj* tree = TreeBuild(sector->vertices, sector->triangles, sector->numTriangles);
  RpUserDataList* list = RpUserDataSectorListGet(sector);
  RpUserDataArrayObj* ids = list ? RpUserDataArrayAdd(list, nullptr, rpINTUSERDATA, sector->numTriangles) : nullptr;
  if (!tree || !ids || !RpCollSectorDataSet(sector, tree)) {
    RpCollDataFree(tree);
    *ok = false;
    return nullptr;
  }
  auto* out = static_cast<int32_t*>(ids->data);
  for (int32_t i = 0; i < sector->numTriangles; ++i) {
    // A triangle's matIndex is relative to its sector's window: base 3 and matIndex 2 give world
    // material 5.
    const int32_t material = int32_t(sector->matListWindowBase) + sector->triangles[i].matIndex;
    const std::vector<int>* map = job->surfaceOf;
    out[i] = map && material >= 0 && size_t(material) < map->size() ? (*map)[size_t(material)] : material;
  }
  return sector;
}

}  // namespace

bool WorldCollisionAdd(RpWorldObj* world, const std::vector<int>* surfaceOfMaterial) {
  SectorAddJob job{true, surfaceOfMaterial};
  RpWorldVisitSectors(world, SectorAdd, &job);
  return job.ok;
}

RpWorldObj* TriangleWorldBuild(const std::vector<Vector3>& vertices, const std::vector<int>& indices,
                               const std::vector<int>& surfaces, int32_t sectorTriangles) {
  worldfile::Source src;
  int top = 0;
  for (int id : surfaces) top = std::max(top, id);
  // Materials run from 0 to the highest id, gaps included: surfaces 0 and 3 make four.
  for (int i = 0; i <= top; ++i) src.materials.push_back(RpMaterialMake());
  src.vertices = vertices;
  for (size_t t = 0; t < surfaces.size(); ++t) {
    src.triangles.push_back({{uint16_t(indices[3 * t]), uint16_t(indices[3 * t + 1]), uint16_t(indices[3 * t + 2])},
                             uint16_t(surfaces[t])});
  }
  src.maxSectorTriangles = sectorTriangles;
  RpWorldObj* world = worldfile::WorldBuild(src);
  for (RpMaterialObj* m : src.materials) RpMaterialRelease(m);
  if (world && !WorldCollisionAdd(world)) {
    RpWorldFree(world);
    return nullptr;
  }
  return world;
}

}  // namespace colltree
