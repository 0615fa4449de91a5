// World drawing: the current camera's visible sectors, each sector's geometry through
// the world's sector render callback, then the atomics tied to it, each tested and
// drawn once per frame.
#include "vevuz/src/bacamera.h"
#include "vevuz/world/rpworld_internal.h"

namespace {

constexpr int32_t kListGrowth = 50;

// Draws the atomics of one sector ring. An atomic can be tied to several sectors, so its frame
// stamp decides whether it was already handled.
void AtomicsDraw(RwLink* ring, const EngineCamera* camera, uint16_t stamp) {
  for (RwLink* l = ring->next; l != ring; l = l->next) {
    // The cast needs the ring link to be the first member of the tie.
    auto* tie = reinterpret_cast<RpAtomicSectorTie*>(l);
    RpAtomicObj* a = tie->apAtom;
    if (!a || !(a->object.header.flags & RpAtomicRender) || a->renderFrame == stamp) continue;
    const RwSphere* s = RpAtomicWorldSphereGet(a);
    Sphere sphere{s->centre, s->radius};
    if (RwCameraSphereClassify(camera, &sphere) != RwSphereOutside) a->renderCallBack(a);
    // Stamped even when the sphere was outside, so the atomic's next tie skips the test too.
    a->renderFrame = stamp;
  }
}

// Grows the array in steps of kListGrowth: the first append makes room for 50, the 51st for 100.
// When memory runs out, the old array and count stay valid.
bool SectorListAppend(RpCameraTies* ties, RpWorldSectorObj* sector) {
  if (ties->numSectors == ties->space) {
    size_t bytes = sizeof(RpWorldSectorObj*) * size_t(ties->space + kListGrowth);
    void* grown = ties->sectors ? RpMemory().resize(ties->sectors, bytes) : RpMemory().alloc(bytes);
    if (!grown) {
      RwErrorPostCode(RwWorldId, RwErrNoMemory);
      return false;
    }
    ties->sectors = static_cast<RpWorldSectorObj**>(grown);
    ties->space += kListGrowth;
  }
  ties->sectors[ties->numSectors++] = sector;
  return true;
}

bool BoxVisible(const EngineCamera* camera, const BoundingBox& box) {
  for (const FrustumPlane& p : camera->frustumPlanes) {
    // Per axis the selector picks the box corner farthest inside the plane.
    Vector3 corner{p.closestX ? box.inf.x : box.sup.x, p.closestY ? box.inf.y : box.sup.y,
                   p.closestZ ? box.inf.z : box.sup.z};
    float e = p.normal.x * corner.x + p.normal.y * corner.y + p.normal.z * corner.z - p.distance;
    // If even that corner is outside one plane, the whole box is. A box that passes each plane
    // singly may still miss the frustum, which costs a needless draw but loses nothing.
    if (e > 0) return false;
  }
  return true;
}

}  // namespace

// Needs the sector list that RpWorldCameraSectorsBuild left in the camera's ties. The argument is
// only handed back; the sector callback comes from the engine's current world.
RpWorldObj* RpWorldDraw(RpWorldObj* world) {
  EngineCamera* camera = RwEngineInstance->currentCamera;
  auto* current = static_cast<RpWorldObj*>(RwEngineInstance->currentWorld);
  if (!camera || !current) return world;
  RpCameraTies* ties = RpCameraTiesGet(camera);
  if (!ties) return world;
  uint16_t stamp = RwEngineInstance->renderFrameNumber;
  for (int32_t i = 0; i < ties->numSectors; ++i) {
    RpWorldSectorObj* sector = ties->sectors[i];
    // A callback that returns something other than its sector suppresses that sector's atomics,
    // and the loop goes on.
    if (current->renderCallBack(sector) != sector) continue;
    AtomicsDraw(&sector->collAtomicsInWorldSector, camera, stamp);
    AtomicsDraw(&sector->noCollAtomicsInWorldSector, camera, stamp);
  }
  return world;
}

// Refills the camera's list in drawing order, reusing its array. On false after the walk began,
// the list holds the sectors gathered so far.
bool RpWorldCameraSectorsBuild(RpWorldObj* world, EngineCamera* camera) {
  RpCameraTies* ties = RpCameraTiesGet(camera);
  if (!ties) return false;
  ties->numSectors = 0;
  Frame* frame = RwCameraFrameGet(camera);
  Vector3 eye = frame ? RwFrameWorldMatrixGet(frame)->pos : Vector3{0, 0, 0};
  const BoundingBox& cameraBox = camera->frustumBox;
  bool backToFront = world->renderOrder == RpWorldBackToFront;
  return RpSectorTreeWalk(
      world->rootSector,
      [&](RpPlaneSectorObj* p) {
        int32_t k = p->type;
        // The left subtree ends at leftValue: with leftValue 10 and a camera box starting at 10,
        // only the right side is visited.
        if (RpVectorAxis(cameraBox.inf, k) >= p->leftValue) return RpSectorNext(p->rightSubTree, nullptr);
        if (p->rightValue >= RpVectorAxis(cameraBox.sup, k)) return RpSectorNext(p->leftSubTree, nullptr);
        // An eye exactly on the plane counts as on the left side.
        bool high = p->value < RpVectorAxis(eye, k);
        RpSectorObj* nearSide = high ? p->rightSubTree : p->leftSubTree;
        RpSectorObj* farSide = high ? p->leftSubTree : p->rightSubTree;
        return backToFront ? RpSectorNext(farSide, nearSide)
                           : RpSectorNext(nearSide, farSide);
      },
      [&](RpWorldSectorObj* sector) {
        // A hidden sector returns true so that the walk continues; only a failed append stops it.
        return !BoxVisible(camera, sector->tightBoundingBox) || SectorListAppend(ties, sector);
      });
}
