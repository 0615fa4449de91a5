// The world queries: sector walks of the world's tree by primitive kind, then each
// sector's collision tree (or byte tree) for the triangle query, or its atomics.
#include <cmath>

#include "vevuz/plugin/collision/rpcoll.h"
#include "vevuz/plugin/collision/rpcoll_internal.h"
#include "vevuz/src/baframe.h"
#include "vevuz/src/rwcore.h"
#include "vevuz/world/rpties.h"

namespace {

// The axis is a byte offset into Vector3, so 0, 4 and 8 shift down to component 0, 1 and 2. A
// plain index of 1 or 2 would shift to 0 and read x.
float Axis(const Vector3& v, int32_t axis) { return (&v.x)[axis >> 2]; }
float& Axis(Vector3& v, int32_t axis) { return (&v.x)[axis >> 2]; }
Vector3 Sub(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The range test relies on the kind constants running without a gap from line to atomic.
// WalkSectors and AtomicTest send every kind they don't name to a default branch, so the public
// queries check the kind here first.
bool KindKnown(int32_t kind) { return kind >= rpCOLLLINE && kind <= rpCOLLATOMIC; }

// Posted for null arguments too, not just for a kind the query doesn't accept.
void BadKind() { RwErrorPostCode(rwID_COLLISPLUGIN, 0); }

// The upper corner comes first in BoundingBox: a sphere of radius 2 at x = 5 gives sup.x = 7 and
// inf.x = 3.
BoundingBox SphereBox(const RpCollSphere& s) {
  return BoundingBox{{s.centre.x + s.radius, s.centre.y + s.radius, s.centre.z + s.radius},
                     {s.centre.x - s.radius, s.centre.y - s.radius, s.centre.z - s.radius}};
}

// The atomic's world bounding sphere as a query sphere.
RpCollSphere AtomicSphere(RpAtomicObj* atomic) {
  const RwSphere* s = RpAtomicWorldSphereGet(atomic);
  return RpCollSphere{s->centre, s->radius};
}

// A sector visitor: (sector, the part of a line inside it or null) -> go on.
typedef bool (*SectorVisit)(RpWorldSectorObj* sector, const Vector3* s, const Vector3* e, void* data);

// Point and box: left when L > minimum, right pushed when R <= maximum.
bool WalkBox(RpWorldObj* world, const BoundingBox& box, SectorVisit visit, void* data) {
  // Holds right subtrees still to be walked; each plane sector passed on the way down adds at most
  // one.
  rpcoll::WalkStack<RpSectorObj*, 63> pending;
  RpSectorObj* at = world->rootSector;
  while (at) {
    if (at->type == RpSectorAtomic) {
      // A false return from the visitor abandons the pending subtrees as well, and the false is
      // handed on to the caller.
      if (!visit(RpSectorAsAtomic(at), nullptr, nullptr, data)) return false;
      if (!pending.Pop(&at)) return true;
      continue;
    }
    RpPlaneSectorObj* p = RpSectorAsPlane(at);
    // The two sides may overlap, so both can be needed. With leftValue 10 and rightValue 8, a
    // point at 9 walks left and pushes right, while a point at 10 goes right only.
    if (p->leftValue > Axis(box.inf, p->type)) {
      if (p->rightValue <= Axis(box.sup, p->type)) pending.Push(p->rightSubTree);
      at = p->leftSubTree;
    } else {
      // Taken without a test of rightValue, so a box lying in a gap between the two sides still
      // ends up in the right one.
      at = p->rightSubTree;
    }
  }
  return true;
}

// Squared distance from a point to the box, summed from the gap on each axis; an axis on which the
// point lies between the faces adds nothing. For x = 5 against a box from -1 to 3 the gap is 2,
// adding 4. A point inside gives 0.
float BoxDistance2(const Vector3& c, const BoundingBox& b) {
  float d2 = 0;
  for (int a = 0; a < 3; ++a) {
    const float v = (&c.x)[a], lo = (&b.inf.x)[a], hi = (&b.sup.x)[a];
    const float out = v < lo ? lo - v : (v > hi ? v - hi : 0.0f);
    d2 += out * out;
  }
  return d2;
}

// Sphere: depth first with each subtree's box, skipping boxes out of reach.
bool WalkSphere(RpWorldObj* world, const RpCollSphere& sphere, SectorVisit visit, void* data) {
  struct Item {
    RpSectorObj* sector;
    BoundingBox box;
  };
  rpcoll::WalkStack<Item, 63> pending;
  // Compared with BoxDistance2, which is squared too, so no root is needed.
  const float r2 = sphere.radius * sphere.radius;
  Item at{world->rootSector, world->boundingBox};
  for (;;) {
    // A sphere that just touches the box still descends. A null subtree fails here and falls
    // through to the next pending item.
    bool descend = at.sector && BoxDistance2(sphere.centre, at.box) <= r2;
    if (descend && at.sector->type == RpSectorAtomic) {
      if (!visit(RpSectorAsAtomic(at.sector), nullptr, nullptr, data)) return false;
      // An atomic sector is a leaf, so control must skip the plane code below and go to the Pop.
      descend = false;
    }
    if (descend) {
      RpPlaneSectorObj* p = RpSectorAsPlane(at.sector);
      // The right item copies the parent's box before the left side narrows it in place; swapping
      // these steps would give the right box the left side's upper limit.
      Item right{p->rightSubTree, at.box};
      Axis(right.box.inf, p->type) = p->rightValue;
      pending.Push(right);
      at.sector = p->leftSubTree;
      Axis(at.box.sup, p->type) = p->leftValue;
      continue;
    }
    if (!pending.Pop(&at)) return true;
  }
}

// Line: the clipped-segment walk; each sector gets the part of the line inside it.
bool WalkLine(RpWorldObj* world, const RpCollLine& line, SectorVisit visit, void* data) {
  struct Item {
    RpSectorObj* sector;
    Vector3 s, e;
  };
  // Computed once from the whole line and reused at each split, as clipping changes the ends but
  // not the direction.
  const rpcoll::Gradients g = rpcoll::GradientsOf(Sub(line.end, line.start));
  rpcoll::WalkStack<Item, 63> pending;
  Item at{world->rootSector, line.start, line.end};
  while (at.sector) {
    if (at.sector->type == RpSectorAtomic) {
      if (!visit(RpSectorAsAtomic(at.sector), &at.s, &at.e, data)) return false;
      if (!pending.Pop(&at)) return true;
      continue;
    }
    RpPlaneSectorObj* p = RpSectorAsPlane(at.sector);
    // Decides which sides the current piece enters and cuts it at the planes. The first piece is
    // followed at once and the second, if there is one, waits on the stack.
    rpcoll::SegmentChoice c = rpcoll::LineSplit(g, at.s, at.e, p->type, p->leftValue, p->rightValue);
    if (c.two) pending.Push(Item{c.second.left ? p->leftSubTree : p->rightSubTree, c.second.s, c.second.e});
    at = Item{c.first.left ? p->leftSubTree : p->rightSubTree, c.first.s, c.first.e};
  }
  return true;
}

// Lets a SectorVisit run under RpAtomicVisitSectors, whose callback signals through a pointer and
// not a bool; stopped keeps the visitor's refusal.
struct TiedVisit {
  SectorVisit visit;
  void* data;
  bool stopped;
};

RpWorldSectorObj* TiedSector(RpWorldSectorObj* sector, void* data) {
  auto* t = static_cast<TiedVisit*>(data);
  // Once the visitor has refused, any further call returns here without reaching it again.
  if (t->stopped) return nullptr;
  if (!t->visit(sector, nullptr, nullptr, t->data)) {
    t->stopped = true;
    return nullptr;
  }
  return sector;
}

// Walks the sectors the primitive reaches (for an atomic, those it is tied to).
void WalkSectors(RpWorldObj* world, RpCollPrimitive* primitive, SectorVisit visit, void* data) {
  switch (primitive->kind) {
    case rpCOLLLINE:
      WalkLine(world, primitive->line, visit, data);
      break;
    case rpCOLLPOINT:
      // A point is walked as a box whose two corners coincide.
      WalkBox(world, BoundingBox{primitive->point, primitive->point}, visit, data);
      break;
    case rpCOLLSPHERE:
      WalkSphere(world, primitive->sphere, visit, data);
      break;
    case rpCOLLBOX:
      WalkBox(world, primitive->box, visit, data);
      break;
    // Only the atomic kind gets here, since callers have passed KindKnown. No tree walk is needed:
    // the sectors come from the atomic's own ties.
    default: {
      TiedVisit t{visit, data, false};
      RpAtomicVisitSectors(primitive->atomic, TiedSector, &t);
      break;
    }
  }
}

// ---- Sector query

struct SectorQuery {
  RpCollPrimitive* primitive;
  RpCollSectorCallback callback;
  void* data;
};

// The user's callback returns null to stop; the walkers expect false for that. The clipped line
// piece is of no use here and is ignored.
bool SectorHit(RpWorldSectorObj* sector, const Vector3*, const Vector3*, void* data) {
  auto* q = static_cast<SectorQuery*>(data);
  return q->callback(q->primitive, sector, q->data) != nullptr;
}

// ---- Triangle query

struct TriangleQuery {
  RpCollPrimitive* primitive;
  RpCollTriangleCallback callback;
  void* data;
  int32_t kind;        // line, sphere or box (an atomic goes as its sphere)
  RpCollSphere sphere;  // sphere and atomic
  BoundingBox box;      // sphere, box and atomic
  Vector3 delta;        // line
  // The sector being walked and its collision data, refreshed by TriangleSector for each sector
  // because the group callbacks receive only a count and a first position.
  RpWorldSectorObj* sector;
  const RpCollDataObj* coll;
  // Set when the user's callback returns null; this is how the stop gets from TestTriangle past
  // the tree walk to the sector walk.
  bool stopped;
};

// The vertex pointers lead into the sector's own vertex array, so they hold only as long as that
// array does; point is a copy of the first vertex.
RpCollTriangle TriangleOf(const RpWorldSectorObj* sector, int32_t index, const Vector3& normal) {
  const RpSectorTriangle& t = sector->triangles[index];
  RpCollTriangle out{};
  out.normal = normal;
  out.point = sector->vertices[t.vertIndex[0]];
  out.index = index;
  for (int k = 0; k < 3; ++k) out.vertices[k] = &sector->vertices[t.vertIndex[k]];
  return out;
}

// The winding sets the direction: (0,0,0), (1,0,0), (0,2,0) gives (0,0,2), scaled to (0,0,1). A
// triangle without area returns the zero vector instead of dividing by zero.
Vector3 UnitNormal(const Vector3& a, const Vector3& b, const Vector3& c) {
  const Vector3 e1 = Sub(b, a), e2 = Sub(c, a);
  Vector3 n{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
  const float len = std::sqrt(Dot(n, n));
  if (len > 0) n = {n.x / len, n.y / len, n.z / len};
  return n;
}

// Returns true on a miss as well, meaning go on; false comes only from the user's callback asking
// to stop. The distance it passes depends on the kind: a fraction of the line, a fraction of the
// sphere's radius, or 0 for a box.
bool TestTriangle(TriangleQuery* q, int32_t index) {
  RpWorldSectorObj* sector = q->sector;
  const RpSectorTriangle& t = sector->triangles[index];
  const Vector3 &a = sector->vertices[t.vertIndex[0]], &b = sector->vertices[t.vertIndex[1]],
                &c = sector->vertices[t.vertIndex[2]];
  float distance = 0;
  Vector3 normal{};
  switch (q->kind) {
    case rpCOLLLINE:
      // Uses the whole line, not the piece inside this sector, so distances from different sectors
      // can be compared directly.
      if (!RtIsectLineTriangleTest(&q->primitive->line.start, &q->delta, &a, &b, &c, &distance)) return true;
      normal = UnitNormal(a, b, c);
      break;
    case rpCOLLSPHERE:
      if (!RtIsectSphereTriangleTest(&q->sphere, &a, &b, &c, &normal, &distance)) return true;
      // The test gives a signed distance from the plane within plus or minus the radius, so this
      // lies between -1 and 1: a centre 1 unit off the plane with radius 2 yields 0.5 or -0.5.
      distance /= q->sphere.radius;
      break;
    default:
      if (!RtIsectBoxTriangleTest(&q->box, &a, &b, &c)) return true;
      normal = UnitNormal(a, b, c);
      break;
  }
  RpCollTriangle tri = TriangleOf(sector, index, normal);
  // The callback gets the caller's primitive, so an atomic query still sees its atomic although a
  // sphere was tested.
  if (!q->callback(q->primitive, sector, &tri, q->data, distance)) {
    q->stopped = true;
    return false;
  }
  return true;
}

// A group of a collision tree: map positions.
bool TreeGroup(int32_t count, int32_t first, void* data) {
  auto* q = static_cast<TriangleQuery*>(data);
  for (int32_t i = 0; i < count; ++i) {
    // The tree orders positions in map, and map gives the real triangle index; using first + i
    // directly would test the wrong triangles.
    if (!TestTriangle(q, q->coll->map[first + i])) return false;
  }
  return true;
}

// A group of a byte tree: triangle indices.
bool ByteGroup(int32_t count, int32_t first, void* data) {
  auto* q = static_cast<TriangleQuery*>(data);
  for (int32_t i = 0; i < count; ++i) {
    if (!TestTriangle(q, first + i)) return false;
  }
  return true;
}

// Picks the tree for one sector: its collision data if present, otherwise the byte tree. The
// results of the tree walks are not used, since stopped already carries the outcome.
bool TriangleSector(RpWorldSectorObj* sector, const Vector3* s, const Vector3* e, void* data) {
  auto* q = static_cast<TriangleQuery*>(data);
  q->sector = sector;
  q->coll = RpCollSectorDataGet(sector);
  if (q->kind == rpCOLLLINE) {
    // The clipped piece limits the tree walk to the part of the line in this sector; the full line
    // stands in when no piece is given.
    const Vector3 from = s ? *s : q->primitive->line.start, to = e ? *e : q->primitive->line.end;
    if (q->coll) RpCollTreeLineWalk(q->coll->tree, &from, &to, TreeGroup, q);
    else RpCollSectorByteTreeLineWalk(sector, &from, &to, ByteGroup, q);
  } else {
    if (q->coll) RpCollTreeBoxWalk(q->coll->tree, &q->box, TreeGroup, q);
    else RpCollSectorByteTreeBoxWalk(sector, &q->box, ByteGroup, q);
  }
  return !q->stopped;
}

// ---- Atomic query

struct AtomicQuery {
  RpCollPrimitive* primitive;
  RpCollAtomicCallback callback;
  void* data;
  // This query's mark. An atomic tied to several sectors is met once per sector, and the mark lets
  // it be handled once.
  int32_t stamp;
  RpCollSphere querySphere;  // point (radius 0), sphere, atomic
  RpWorldSectorObj* sector;
  bool stopped;
};

// Hit and distance of a world bounding sphere (centre c, radius r) against the primitive.
bool AtomicTest(const AtomicQuery& q, const RwSphere& s, float* distance) {
  const Vector3 c = s.centre;
  const float r = s.radius;
  switch (q.primitive->kind) {
    case rpCOLLLINE: {
      const Vector3 d = Sub(q.primitive->line.end, q.primitive->line.start);
      const float len = std::sqrt(Dot(d, d));
      const Vector3 v = Sub(c, q.primitive->line.start);
      const float vv = Dot(v, v);
      // A line without length has no direction to normalise, so it is tested as a point.
      if (len <= 0) {
        *distance = 0;
        return vv < r * r;
      }
      const Vector3 u{d.x / len, d.y / len, d.z / len};
      // How far along the line the foot of the perpendicular from the centre lies. The reported
      // distance is this over the length, so it can be below 0 or above 1 when an end of the line
      // is inside the sphere.
      const float b = Dot(v, u);
      *distance = b / len;
      if (vv < r * r) return true;
      // The squared half chord: radius squared less the squared distance from the centre to the
      // infinite line. Negative means the line passes outside.
      const float k = r * r - (vv - b * b);
      if (!(b > 0) || k < 0) return false;
      // A foot before the end is a hit; past it, the half chord must reach back to the end. For a
      // line of length 10 with the centre on it at 12, radius 3 gives 9 > 4, a hit at 1.2, while
      // radius 1.5 gives 2.25 and misses.
      return b - len < 0 || k > (b - len) * (b - len);
    }
    case rpCOLLBOX:
      *distance = 0;
      return BoxDistance2(c, q.primitive->box) < r * r;
    default: {
      const Vector3 v = Sub(c, q.querySphere.centre);
      const float reach = r + q.querySphere.radius;
      const float d2 = Dot(v, v);
      // Spheres that only touch are no hit. As d2 can't be below zero, a zero reach leaves here
      // too and the division that follows never has a zero divisor.
      if (!(d2 < reach * reach)) return false;
      *distance = std::sqrt(d2 / (reach * reach));
      return true;
    }
  }
}

RpAtomicObj* AtomicVisit(RpAtomicObj* atomic, void* data) {
  auto* q = static_cast<AtomicQuery*>(data);
  if (q->stopped) return nullptr;
  int32_t* stamp = rpcoll::AtomicStampGet(atomic);
  // Returning the atomic means go on. Atomics without a stamp, already marked by this query, or
  // lacking the collision flag are passed over.
  if (!stamp || *stamp == q->stamp || !(atomic->object.header.flags & RpAtomicCollisionTest)) return atomic;
  *stamp = q->stamp;
  // A querying atomic would otherwise report a hit on itself.
  if (q->primitive->kind == rpCOLLATOMIC && atomic == q->primitive->atomic) return atomic;
  float distance = 0;
  if (!AtomicTest(*q, *RpAtomicWorldSphereGet(atomic), &distance)) return atomic;
  if (!q->callback(q->primitive, q->sector, atomic, q->data, distance)) {
    q->stopped = true;
    return nullptr;
  }
  return atomic;
}

bool AtomicSector(RpWorldSectorObj* sector, const Vector3*, const Vector3*, void* data) {
  auto* q = static_cast<AtomicQuery*>(data);
  // Kept for AtomicVisit, which is given only the atomic but must pass the sector to the user's
  // callback.
  q->sector = sector;
  RpWorldSectorVisitAtomics(sector, AtomicVisit, q);
  return !q->stopped;
}

}  // namespace

// Null means bad arguments only; a query cut short by its callback still returns the world.
RpWorldObj* RpCollWorldVisitSectorHits(RpWorldObj* world, RpCollPrimitive* primitive, RpCollSectorCallback callback,
                                       void* data) {
  if (!world || !primitive || !callback || !KindKnown(primitive->kind)) {
    BadKind();
    return nullptr;
  }
  SectorQuery q{primitive, callback, data};
  WalkSectors(world, primitive, SectorHit, &q);
  return world;
}

RpWorldObj* RpCollWorldVisitTriangleHits(RpWorldObj* world, RpCollPrimitive* primitive,
                                         RpCollTriangleCallback callback, void* data) {
  // Points are refused here, as TestTriangle has no case for them.
  if (!world || !primitive || !callback || !KindKnown(primitive->kind) || primitive->kind == rpCOLLPOINT) {
    BadKind();
    return nullptr;
  }
  TriangleQuery q{};
  q.primitive = primitive;
  q.callback = callback;
  q.data = data;
  q.kind = primitive->kind;
  switch (primitive->kind) {
    case rpCOLLLINE:
      q.delta = Sub(primitive->line.end, primitive->line.start);
      WalkLine(world, primitive->line, TriangleSector, &q);
      break;
    case rpCOLLSPHERE:
      q.sphere = primitive->sphere;
      q.box = SphereBox(q.sphere);
      WalkSphere(world, q.sphere, TriangleSector, &q);
      break;
    case rpCOLLBOX:
      q.box = primitive->box;
      WalkBox(world, q.box, TriangleSector, &q);
      break;
    default: {
      // From here the atomic is handled as its bounding sphere, but its sectors still come from
      // its ties and not from WalkSphere.
      q.kind = rpCOLLSPHERE;
      q.sphere = AtomicSphere(primitive->atomic);
      q.box = SphereBox(q.sphere);
      TiedVisit t{TriangleSector, &q, false};
      RpAtomicVisitSectors(primitive->atomic, TiedSector, &t);
      break;
    }
  }
  return world;
}

RpWorldObj* RpCollWorldVisitAtomicSphereHits(RpWorldObj* world, RpCollPrimitive* primitive,
                                             RpCollAtomicCallback callback, void* data) {
  if (!world || !primitive || !callback || !KindKnown(primitive->kind)) {
    BadKind();
    return nullptr;
  }
  // Must come before any world sphere is read, both for the querying atomic below and for the
  // atomics visited.
  RwFramesSyncAll();
  int32_t* stamp = rpcoll::StampGet();
  // Without the shared counter atomics can't be marked, so the query ends with no callbacks.
  if (!stamp) return world;
  AtomicQuery q{};
  q.primitive = primitive;
  q.callback = callback;
  q.data = data;
  // Advancing the shared counter makes marks left by earlier queries stale without clearing them:
  // after 7 this query uses 8, and an atomic still marked 7 counts as new.
  q.stamp = ++*stamp;
  if (primitive->kind == rpCOLLPOINT) q.querySphere = RpCollSphere{primitive->point, 0.0f};
  if (primitive->kind == rpCOLLSPHERE) q.querySphere = primitive->sphere;
  if (primitive->kind == rpCOLLATOMIC) q.querySphere = AtomicSphere(primitive->atomic);
  WalkSectors(world, primitive, AtomicSector, &q);
  return world;
}
