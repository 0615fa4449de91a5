/*
 * Makes, copies, frees and draws atomics, and keeps their bounding spheres up to date on demand.
 * Changes to the frame, geometry or interpolation only raise flags; RpAtomicWorldSphereGet does
 * the work when a caller asks, first refreshing the local sphere and then moving it to world
 * space. Drawing goes through the atomic's render callback, which by default runs its own pipeline
 * or the shared default one.
 */
#include "vevuz/world/rpatomic.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "vevuz/world/rpworld_internal.h"

namespace {

// The atomic's own sync step: the frame moved, so the world sphere is stale.
void* AtomicSync(void* object) {
  auto* a = static_cast<RpAtomicObj*>(object);
  if (a->interpolator.flags & RpInterpolatorDirtySphere) RpAtomicInterpolatedSphereCompute(a);
  a->object.header.privateFlags |= RpAtomicWorldSphereStale;
  return a;
}

// The offset test comes first, so RpAtomicWorldGet is not called when the atomic tie has a
// negative offset.
bool InWorld(RpAtomicObj* a) { return RpTiesOffset(RpTypeAtomic) >= 0 && RpAtomicWorldGet(a) != nullptr; }

}  // namespace

RpAtomicObj* RpAtomicMake() {
  FreeList* list = RpAtomicFreeList();
  auto* a = static_cast<RpAtomicObj*>(RpRecordTake(list));
  if (!a) return nullptr;
  std::memset(a, 0, sizeof *a);
  a->object.header.type = RpTypeAtomic;
  a->object.header.flags = RpAtomicCollisionTest | RpAtomicRender;
  a->object.header.privateFlags = RpAtomicWorldSphereStale;
  RwLinkInit(&a->object.frameLink);
  a->object.syncCallback = AtomicSync;
  RpAtomicFrameSet(a, nullptr);
  RpLinkClear(&a->inClumpLink);
  a->renderCallBack = RpAtomicRenderDefault;
  a->interpolator = RpInterpolator{3, 0, 0, 1.0f, 1.0f, 0.0f};
  RwLinkInit(&a->llWorldSectorsInAtomic);
  // Extensions are set up last, on an atomic whose own fields are already filled in. On failure
  // the record goes straight back to the free list, as it holds no geometry or frame yet.
  if (!RwExtensionObjectInit(RpAtomicRegistryGet(), a)) {
    RpRecordGive(list, a);
    return nullptr;
  }
  return a;
}

bool RpAtomicFree(RpAtomicObj* a) {
  // Frame and world membership are read up front, before the extensions are torn down and the
  // frame is unlinked.
  Frame* frame = RpAtomicFrameGet(a);
  bool inWorld = InWorld(a);
  RwExtensionObjectDeinit(RpAtomicRegistryGet(), a);
  RpResourceEntryFree(a->repEntry);
  a->repEntry = nullptr;
  if (a->geometry) RpGeometryRelease(a->geometry);
  a->geometry = nullptr;
  if (frame && inWorld) RwFrameDirtyMark(frame);
  RwObjectFrameUnlink(a);
  RpRecordGive(RpAtomicFreeList(), a);
  return true;
}

RpAtomicObj* RpAtomicFrameSet(RpAtomicObj* a, Frame* frame) {
  RwObjectFrameSet(a, frame);
  a->object.header.privateFlags |= RpAtomicWorldSphereStale;
  return a;
}

// Takes a reference on the new geometry before dropping the old one. Bit 0 of flags keeps the
// present bounding sphere; otherwise it comes from morph target 0. Setting the same geometry again
// returns early and refreshes nothing.
RpAtomicObj* RpAtomicGeometrySet(RpAtomicObj* a, RpGeometryObj* g, uint32_t flags) {
  if (g == a->geometry) return a;
  if (g) RpGeometryAddRef(g);
  if (a->geometry) RpGeometryRelease(a->geometry);
  a->geometry = g;
  if (!(flags & 1)) {
    if (g && g->morphTarget) a->boundingSphere = g->morphTarget[0].boundingSphere;
    a->object.header.privateFlags |= RpAtomicWorldSphereStale;
    if (RpAtomicFrameGet(a) && InWorld(a)) RwFrameDirtyMark(RpAtomicFrameGet(a));
  }
  return a;
}

// The copy shares the geometry and starts with no frame or clump. Its private flags may arrive
// without the stale bit, but RpAtomicFrameSet raises it again, and without a frame the world
// sphere is recopied on every request.
RpAtomicObj* RpAtomicDuplicate(RpAtomicObj* a) {
  RpAtomicObj* copy = RpAtomicMake();
  if (!copy) return nullptr;
  copy->object.header.type = a->object.header.type;
  copy->object.header.subType = a->object.header.subType;
  copy->object.header.flags = a->object.header.flags;
  copy->object.header.privateFlags = a->object.header.privateFlags;
  // Flag 1 leaves the sphere alone; the source's own, perhaps interpolated, is copied next.
  RpAtomicGeometrySet(copy, a->geometry, 1);
  copy->boundingSphere = a->boundingSphere;
  copy->renderCallBack = a->renderCallBack;
  copy->pipeline = a->pipeline;
  copy->interpolator = a->interpolator;
  RwExtensionObjectCopy(RpAtomicRegistryGet(), copy, a);
  return copy;
}

void RpAtomicInterpolatedSphereCompute(RpAtomicObj* a) {
  const RpGeometryObj* g = a->geometry;
  // The dirty flag stays set here, so the sphere is computed once a geometry is present.
  if (!g) return;
  int32_t s = a->interpolator.startMorphTarget, e = a->interpolator.endMorphTarget, n = g->numMorphTargets;
  if (s != e && s >= 0 && e >= 0 && s < n && e < n) {
    // Blends linearly between the two targets: position 0.5 with recipTime 1 gives f = 0.5, so
    // radii 2 and 4 yield 3.
    float f = a->interpolator.position * a->interpolator.recipTime;
    const RwSphere& a0 = g->morphTarget[s].boundingSphere;
    const RwSphere& a1 = g->morphTarget[e].boundingSphere;
    a->boundingSphere.radius = (a1.radius - a0.radius) * f + a0.radius;
    a->boundingSphere.centre.x = (a1.centre.x - a0.centre.x) * f + a0.centre.x;
    a->boundingSphere.centre.y = (a1.centre.y - a0.centre.y) * f + a0.centre.y;
    a->boundingSphere.centre.z = (a1.centre.z - a0.centre.z) * f + a0.centre.z;
  } else if (s == e && s >= 0 && s < n) {
    a->boundingSphere = g->morphTarget[s].boundingSphere;
  } else {
    // Differing targets with either index out of range, or one shared bad index, fall back to
    // target 0.
    a->boundingSphere = g->morphTarget[0].boundingSphere;
  }
  a->interpolator.flags &= ~RpInterpolatorDirtySphere;
  a->object.header.privateFlags |= RpAtomicWorldSphereStale;
}

const RwSphere* RpAtomicWorldSphereGet(RpAtomicObj* a) {
  // Must precede the stale test below, since it changes the local sphere and raises the stale
  // flag.
  if (a->interpolator.flags & RpInterpolatorDirtySphere) RpAtomicInterpolatedSphereCompute(a);
  Frame* frame = RpAtomicFrameGet(a);
  if (!frame) {
    // An atomic that hangs on no frame stands where its local sphere says.
    a->worldBoundingSphere = a->boundingSphere;
    a->object.header.privateFlags &= uint8_t(~RpAtomicWorldSphereStale);
    return &a->worldBoundingSphere;
  }
  // A frame can be dirty before its sync has reached AtomicSync, so the flag alone is not enough.
  if (RwFrameDirtyTest(frame) || (a->object.header.privateFlags & RpAtomicWorldSphereStale)) {
    const Matrix* m = RwFrameWorldMatrixGet(frame);
    RwVec3PointsTransform(&a->worldBoundingSphere.centre, &a->boundingSphere.centre, 1, m);
    if ((m->flags & RwMatrixOrthonormal) == RwMatrixOrthonormal) {
      a->worldBoundingSphere.radius = a->boundingSphere.radius;
    } else {
      auto sq = [](const Vector3& v) { return v.x * v.x + v.y * v.y + v.z * v.z; };
      // The longest axis scales the radius, with one square root: axis lengths 1, 2 and 3 give
      // squares 1, 4 and 9, so a radius of 2 becomes 6.
      float largest = std::max(sq(m->right), std::max(sq(m->up), sq(m->at)));
      a->worldBoundingSphere.radius = a->boundingSphere.radius * std::sqrt(largest);
    }
    a->object.header.privateFlags &= uint8_t(~RpAtomicWorldSphereStale);
  }
  return &a->worldBoundingSphere;
}

// Instances by drawing once: old instance data is dropped, the render callback runs with
// RpGeometryNativeInstance raised, and RpGeometryNative then replaces that flag. A geometry
// already native returns at once, and one without exactly one morph target is refused.
bool RpAtomicInstanceAhead(RpAtomicObj* a) {
  RpGeometryObj* g = a->geometry;
  if (!g || g->numMorphTargets != 1) return false;
  if (g->flags & RpGeometryNative) return true;
  RpGeometryInstanceDataDrop(g);
  g->flags |= RpGeometryNativeInstance;
  a->renderCallBack(a);
  g->flags &= ~RpGeometryNativeInstance;
  g->flags |= RpGeometryNative;
  return true;
}

RpAtomicObj* RpAtomicRenderDefault(RpAtomicObj* a) {
  RxPipelineObj* pipeline = a->pipeline ? a->pipeline : RpAtomicPipelineDefaultGet();
  return RpPipelineRun(RpPipelineAtomic, pipeline, a) ? a : nullptr;
}

