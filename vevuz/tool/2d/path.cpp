// 2D paths: chains of sub-paths of straight segments and cubic curves. Normals, miters
// and running lengths are computed as points are appended, so drawing only copies points.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "vevuz/src/plcore/babinary.h"
#include "vevuz/src/plcore/balist.h"
#include "vevuz/src/plcore/bamemory.h"
#include "vevuz/src/plcore/bastream.h"
#include "vevuz/tool/2d/rt2d.h"

namespace {

// Builds 2D paths and flattens, bounds, stores and streams them. A path is a linked chain of
// sub-path records, and the head's current field names the one that takes new points. Points sit
// in a growing array while count is negative, or in a plain block of count points otherwise;
// appending turns the second form into the first, and reading from a stream leaves the second.
// Curves are kept as triples of control points until they are flattened through one shared scratch
// path. Records come from a free list, so the module has to be open before a path is made.
FreeList* g_paths = nullptr;
// One path shared by every caller: Rt2dPathCurvesFlatten clears it, so nothing can be kept in it
// across that call.
Rt2dPathObj* g_scratch = nullptr;

// Distance of a control point from its end of the curve, as a share of the radius, for a cubic
// that closely follows a quarter circle.
constexpr float kQuarterCircle = 0.5522847771644592f;
// Each level halves the curve, so one curve gives at most 2^7 = 128 segments.
constexpr int kFlattenDepth = 7;

GrowArray* Grow(const Rt2dPathObj* p) { return static_cast<GrowArray*>(p->points); }

// Turns one sub-path's plain array into a growing one.
void UnlockOne(Rt2dPathObj* p) {
  // Rt2dPathPointsUnlock works along the chain, so the link is taken off for the call and only
  // this sub-path is converted.
  Rt2dPathObj* keep = p->next;
  p->next = nullptr;
  Rt2dPathPointsUnlock(p);
  p->next = keep;
}

// The append may move the storage, so pointers to earlier points have to be fetched again
// afterwards.
Rt2dPathPoint* Append(Rt2dPathObj* p) {
  // A plain array is unlocked first, so it grows instead of being written past.
  if (p->count >= 0) UnlockOne(p);
  return static_cast<Rt2dPathPoint*>(RwGrowArrayAppend(Grow(p)));
}

Rt2dPathObj* Record() {
  if (!g_paths) return nullptr;
  auto* p = static_cast<Rt2dPathObj*>(RwFreeListTake(g_paths));
  if (!p) return nullptr;
  p->points = RwGrowArrayMake(sizeof(Rt2dPathPoint));
  if (!p->points) {
    RwFreeListGive(g_paths, p);
    return nullptr;
  }
  // A negative count marks the growing form; the true number of points is then kept by the array.
  p->count = -1;
  p->closed = 0;
  p->flat = 1;
  p->inset = 0;
  p->next = nullptr;
  p->current = p;
  return p;
}

// The sign of count decides how the points are released, so count has to match the storage at any
// time this may run.
void PointsRelease(Rt2dPathObj* p) {
  if (!p->points) return;
  if (p->count < 0) RwGrowArrayFree(Grow(p));
  else RwMemoryFunctionsGet()->free(p->points);
  p->points = nullptr;
}

// Appends a straight segment to (x, y) on sub-path `s`; `blend` joins the previous
// segment's normal into a miter at the shared point.
void Segment(Rt2dPathObj* s, float x, float y, int32_t kind, bool blend) {
  // The sub-path must already hold a point, since the segment starts at the last one.
  Rt2dPathPoint* q = Append(s);
  if (!q) return;
  const int32_t n = Rt2dPathPointCount(s);
  Rt2dPathPoint* pts = Rt2dPathPoints(s);
  q = &pts[n - 1];
  Rt2dPathPoint& p = pts[n - 2];
  // This is the direction of travel turned by a right angle. From (0, 0) to (3, 4) it is (4, -3)
  // with length 5, so the normal is (0.8, -0.6).
  const float dx = y - p.y, dy = p.x - x;
  const float len = std::sqrt(dx * dx + dy * dy);
  q->kind = kind;
  q->x = x, q->y = y;
  // A segment of no length keeps a zero normal instead of dividing by zero.
  q->nx = len > 0 ? dx / len : dx;
  q->ny = len > 0 ? dy / len : dy;
  q->length = p.length + len;
  // The start point has no segment before it, so it takes the normal of the first one.
  if (n < 3) {
    p.nx = q->nx, p.ny = q->ny;
  } else if (blend) {
    // The sum of both normals is scaled until it reaches 1 along the old normal, which keeps the
    // outline's width round the corner. Normals (0, -1) and (1, 0) give the sum (1, -1), d = 1 and
    // the miter (1, -1).
    const float sx = p.nx + q->nx, sy = p.ny + q->ny;
    const float d = p.nx * sx + p.ny * sy;
    // When the path turns straight back the normals cancel and d is 0; the old normal then stays.
    if (d != 0) p.nx = sx / d, p.ny = sy / d;
  }
}

Rt2dPathObj* CurrentOf(Rt2dPathObj* path) { return path->current ? path->current : path; }

// Flattens the cubic (p0, p1, p2, p3) into straight segments on `d`.
void Flatten(Rt2dPathObj* d, const float p0[2], const float p1[2], const float p2[2], const float p3[2], float tol2,
             int budget) {
  // Tests whether a control point lies within the tolerance of the chord, with both sides
  // multiplied by L to save a division. For the chord (0, 0) to (10, 0) and the point (5, 1), (26
  // - tol2) * 100 < 2500 holds once tol2 exceeds 1. If both ends coincide the test fails, so a
  // loop is split instead of vanishing.
  auto passes = [&](const float* p) {
    const float cx = p3[0] - p0[0], cy = p3[1] - p0[1];
    const float L = cx * cx + cy * cy;
    const float vx = p[0] - p0[0], vy = p[1] - p0[1];
    const float along = vx * cx + vy * cy;
    return ((vx * vx + vy * vy) - tol2) * L < along * along;
  };
  if (budget == 0 || (passes(p1) && passes(p2))) {
    Segment(d, p3[0], p3[1], Rt2dPointLine, true);
    return;
  }
  // Halves the curve at its middle by repeated midpoints; m lies on the curve and is shared by
  // both halves.
  float a[2], b[2], c[2], ab[2], bc[2], m[2];
  for (int k = 0; k < 2; ++k) {
    a[k] = (p0[k] + p1[k]) / 2, b[k] = (p1[k] + p2[k]) / 2, c[k] = (p2[k] + p3[k]) / 2;
    ab[k] = (a[k] + b[k]) / 2, bc[k] = (b[k] + c[k]) / 2;
    m[k] = (ab[k] + bc[k]) / 2;
  }
  // The first half has to come first: it appends m as its end, and the second half's segments
  // start from that point.
  Flatten(d, p0, a, ab, m, tol2, budget - 1);
  Flatten(d, m, bc, c, p3, tol2, budget - 1);
}

}  // namespace

Rt2dPathPoint* Rt2dPathPoints(const Rt2dPathObj* path) {
  if (!path->points) return nullptr;
  return path->count < 0 ? static_cast<Rt2dPathPoint*>(RwGrowArrayData(Grow(path)))
                         : static_cast<Rt2dPathPoint*>(path->points);
}

int32_t Rt2dPathPointCount(const Rt2dPathObj* path) {
  if (!path->points) return 0;
  return path->count < 0 ? RwGrowArrayCount(Grow(path)) : path->count;
}

bool Rt2dPathModuleOpen() {
  if (!g_paths) g_paths = RwFreeListMake(sizeof(Rt2dPathObj), 20, 4);
  if (!g_paths) return false;
  // The scratch path is itself a record from the list, so the list has to exist first.
  if (!g_scratch) g_scratch = Record();
  return g_scratch != nullptr;
}

Rt2dPathObj* Rt2dPathScratchGet() { return g_scratch; }

Rt2dPathObj* Rt2dPathMake() { return Record(); }

// Frees this sub-path and those after it. To free one alone, cut its next link first, as
// Rt2dPathSinglesRemove does.
bool Rt2dPathFree(Rt2dPathObj* path) {
  if (!path) return false;
  while (path) {
    Rt2dPathObj* next = path->next;
    PointsRelease(path);
    if (path == g_scratch) g_scratch = nullptr;
    RwFreeListGive(g_paths, path);
    path = next;
  }
  return true;
}

// Keeps the first record, its storage form and its inset, and frees the sub-paths after it, so the
// path can be refilled without a new record.
Rt2dPathObj* Rt2dPathClear(Rt2dPathObj* path) {
  if (!path) return nullptr;
  if (path->next) Rt2dPathFree(path->next);
  path->next = nullptr;
  if (path->count < 0) RwGrowArrayEmpty(Grow(path));
  else path->count = 0;
  path->flat = 1;
  path->closed = 0;
  path->current = path;
  return path;
}

Rt2dPathObj* Rt2dPathStartAt(Rt2dPathObj* path, float x, float y) {
  if (!path) return nullptr;
  Rt2dPathObj* s = CurrentOf(path);
  // An empty current sub-path is reused; otherwise a new one is linked and becomes the head's
  // current.
  if (Rt2dPathPointCount(s) > 0) {
    Rt2dPathObj* n = Record();
    if (!n) return nullptr;
    s->next = n;
    path->current = n;
    s = n;
  }
  Rt2dPathPoint* p = Append(s);
  if (!p) return nullptr;
  *p = Rt2dPathPoint{Rt2dPointStart, x, y, 0, 0, 0};
  return path;
}

Rt2dPathObj* Rt2dPathLineAppend(Rt2dPathObj* path, float x, float y) {
  if (!path) return nullptr;
  Rt2dPathObj* s = CurrentOf(path);
  // With no start point there is nothing to join: the point starts the sub-path.
  if (Rt2dPathPointCount(s) == 0) return Rt2dPathStartAt(path, x, y);
  Segment(s, x, y, Rt2dPointLine, true);
  return path;
}

Rt2dPathObj* Rt2dPathCurveAppend(Rt2dPathObj* path, float x1, float y1, float x2, float y2, float x3, float y3) {
  if (!path) return nullptr;
  Rt2dPathObj* s = CurrentOf(path);
  // Without a start point, the first control point also serves as the start.
  if (Rt2dPathPointCount(s) == 0) Rt2dPathStartAt(path, x1, y1);
  s = CurrentOf(path);
  // A curve is three points of the same kind, two controls and the end, and Rt2dPathFlattenInto
  // relies on finding them together. They are not mitered, because the lines between control
  // points are not the drawn outline.
  Segment(s, x1, y1, Rt2dPointCurve, false);
  Segment(s, x2, y2, Rt2dPointCurve, false);
  Segment(s, x3, y3, Rt2dPointCurve, false);
  s->flat = 0;
  return path;
}

Rt2dPathObj* Rt2dPathShut(Rt2dPathObj* path) {
  if (!path) return nullptr;
  Rt2dPathObj* s = CurrentOf(path);
  const int32_t n = Rt2dPathPointCount(s);
  if (n == 0) return path;
  Rt2dPathPoint* pts = Rt2dPathPoints(s);
  const float fx = pts[0].x, fy = pts[0].y;
  // A closing segment is added only if the last point is not already on the first, which avoids
  // one of no length.
  if (pts[n - 1].x != fx || pts[n - 1].y != fy) Segment(s, fx, fy, Rt2dPointLine, true);
  pts = Rt2dPathPoints(s);
  Rt2dPathPoint& F = pts[0];
  Rt2dPathPoint& L = pts[Rt2dPathPointCount(s) - 1];
  // First and last point share a place, so both get the same miter and the outline meets without a
  // gap.
  const float sx = F.nx + L.nx, sy = F.ny + L.ny;
  const float d = F.nx * sx + F.ny * sy;
  if (d != 0) L.nx = sx / d, L.ny = sy / d;
  F.nx = L.nx, F.ny = L.ny;
  s->closed = 1;
  return path;
}

// Gives five points, the last on the first: x 1, y 2, w 3, h 4 runs (1, 2), (4, 2), (4, 6), (1,
// 6), (1, 2).
Rt2dPathObj* Rt2dPathRectAdd(Rt2dPathObj* path, float x, float y, float w, float h) {
  if (!Rt2dPathStartAt(path, x, y)) return nullptr;
  Rt2dPathLineAppend(path, x + w, y);
  Rt2dPathLineAppend(path, x + w, y + h);
  Rt2dPathLineAppend(path, x, y + h);
  return Rt2dPathShut(path);
}

Rt2dPathObj* Rt2dPathRoundRectAdd(Rt2dPathObj* path, float x, float y, float w, float h, float r) {
  if (r <= 0) return Rt2dPathRectAdd(path, x, y, w, h);
  if (!path) return nullptr;
  const float R = x + w, B = y + h;
  // How far the control points lie from the square corner: about 4.48 for a radius of 10.
  const float o = r * (1 - kQuarterCircle);
  Rt2dPathStartAt(path, x + r, y);
  // At a width of exactly 2 * r the corner curves meet, and a straight piece would have no length.
  // The height is treated alike.
  if (w > 2 * r) Rt2dPathLineAppend(path, R - r, y);
  Rt2dPathCurveAppend(path, R - o, y, R, y + o, R, y + r);
  if (h > 2 * r) Rt2dPathLineAppend(path, R, B - r);
  Rt2dPathCurveAppend(path, R, B - o, R - o, B, R - r, B);
  if (w > 2 * r) Rt2dPathLineAppend(path, x + r, B);
  Rt2dPathCurveAppend(path, x + o, B, x, B - o, x, B - r);
  if (h > 2 * r) Rt2dPathLineAppend(path, x, y + r);
  Rt2dPathCurveAppend(path, x, y + o, x + o, y, x + r, y);
  return Rt2dPathShut(path);
}

// Handles only the source's own sub-path; Rt2dPathCurvesFlatten walks the chain.
Rt2dPathObj* Rt2dPathFlattenInto(Rt2dPathObj* destination, const Rt2dPathObj* source) {
  if (!destination || !source) return nullptr;
  const float tol2 = Rt2dToleranceSquaredGet();
  const int32_t n = Rt2dPathPointCount(source);
  const Rt2dPathPoint* pts = Rt2dPathPoints(source);
  Rt2dPathObj* d = CurrentOf(destination);
  for (int32_t i = 0; i < n; ++i) {
    const Rt2dPathPoint& p = pts[i];
    // A curve needs the point before it and two after it. A curve point without them is copied as
    // it is.
    if (p.kind != Rt2dPointCurve || i == 0 || i + 2 >= n) {
      Rt2dPathPoint* q = Append(d);
      if (q) *q = p;
      continue;
    }
    const float p0[2] = {pts[i - 1].x, pts[i - 1].y}, p1[2] = {p.x, p.y}, p2[2] = {pts[i + 1].x, pts[i + 1].y},
                p3[2] = {pts[i + 2].x, pts[i + 2].y};
    Flatten(d, p0, p1, p2, p3, tol2, kFlattenDepth);
    // With the loop's own step this passes the whole triple: a curve at 1 to 3 goes on at 4.
    i += 2;
  }
  if (source->closed) Rt2dPathShut(destination);
  return destination;
}

Rt2dPathObj* Rt2dPathCurvesFlatten(Rt2dPathObj* path) {
  if (!path || !g_scratch) return path;
  for (Rt2dPathObj* s = path; s; s = s->next) {
    if (s->flat) continue;
    // Cleared for each sub-path, so the result sits in the scratch path's first record, the one
    // copied below.
    Rt2dPathClear(g_scratch);
    Rt2dPathFlattenInto(g_scratch, s);
    const int32_t n = Rt2dPathPointCount(g_scratch);
    // A plain array may be too small for the flattened copy: it becomes a growing one.
    if (s->count >= 0) UnlockOne(s);
    // Emptied only now, because the flattening above still read these points.
    RwGrowArrayEmpty(Grow(s));
    auto* to = static_cast<Rt2dPathPoint*>(RwGrowArrayAppendN(Grow(s), n));
    if (to && n) std::memcpy(to, Rt2dPathPoints(g_scratch), size_t(n) * sizeof(Rt2dPathPoint));
    s->closed = g_scratch->closed;
    s->flat = 1;
  }
  Rt2dPathClear(g_scratch);
  return path;
}

// Only widens the box, so the caller sets its starting values and can gather several sub-paths in
// one box. Control points count as well, so a box round unflattened curves may be larger than the
// curves.
void Rt2dPathBoundsGet(const Rt2dPathObj* path, float box[4]) {
  const int32_t n = Rt2dPathPointCount(path);
  const Rt2dPathPoint* pts = Rt2dPathPoints(path);
  for (int32_t i = 0; i < n; ++i) {
    box[0] = std::fmin(box[0], pts[i].x);
    box[1] = std::fmin(box[1], pts[i].y);
    box[2] = std::fmax(box[2], pts[i].x);
    box[3] = std::fmax(box[3], pts[i].y);
  }
}

// Drops sub-paths of exactly one point; empty ones stay. The head itself may be freed, so the
// caller has to go on with the returned path, which is null when none is left.
Rt2dPathObj* Rt2dPathSinglesRemove(Rt2dPathObj* path) {
  Rt2dPathObj* first = path;
  Rt2dPathObj* previous = nullptr;
  for (Rt2dPathObj* s = path; s;) {
    Rt2dPathObj* next = s->next;
    if (Rt2dPathPointCount(s) == 1) {
      if (previous) previous->next = next;
      else first = next;
      s->next = nullptr;
      Rt2dPathFree(s);
    } else {
      previous = s;
    }
    s = next;
  }
  // Links to a freed head are replaced, and the new head's current is set to the last sub-path so
  // that appending goes on at the end.
  for (Rt2dPathObj* s = first; s; s = s->next) s->current = first;
  if (first) {
    Rt2dPathObj* last = first;
    while (last->next) last = last->next;
    first->current = last;
  }
  return first;
}

// Stops at the first sub-path that is already growing. The old block is freed only after its copy
// succeeded, so a failure leaves that sub-path's points in place.
Rt2dPathObj* Rt2dPathPointsUnlock(Rt2dPathObj* path) {
  for (Rt2dPathObj* s = path; s && s->count >= 0; s = s->next) {
    GrowArray* g = RwGrowArrayMake(sizeof(Rt2dPathPoint));
    if (!g) return nullptr;
    if (s->count > 0) {
      auto* to = static_cast<Rt2dPathPoint*>(RwGrowArrayAppendN(g, s->count));
      if (!to) {
        RwGrowArrayFree(g);
        return nullptr;
      }
      std::memcpy(to, s->points, size_t(s->count) * sizeof(Rt2dPathPoint));
    }
    RwMemoryFunctionsGet()->free(s->points);
    s->points = g;
    s->count = -1;
  }
  return path;
}

Rt2dPathObj* Rt2dPathPointsLock(Rt2dPathObj* path) {
  for (Rt2dPathObj* s = path; s && s->count < 0; s = s->next) {
    const int32_t n = RwGrowArrayCount(Grow(s));
    // Space for at least one point is requested, so that an empty sub-path also gets a block.
    void* plain = RwMemoryFunctionsGet()->alloc(size_t(n > 0 ? n : 1) * sizeof(Rt2dPathPoint));
    if (!plain) return nullptr;
    if (n) std::memcpy(plain, RwGrowArrayData(Grow(s)), size_t(n) * sizeof(Rt2dPathPoint));
    RwGrowArrayFree(Grow(s));
    s->points = plain;
    s->count = n;
  }
  return path;
}

// Keeps the record but leaves it with no storage; the accessors then report no points.
Rt2dPathObj* Rt2dPathPointsFree(Rt2dPathObj* path) {
  if (!path) return nullptr;
  if (path->next) Rt2dPathFree(path->next);
  path->next = nullptr;
  PointsRelease(path);
  path->count = 0;
  path->current = path;
  return path;
}

// ---- stream --------------------------------------------------------------------------------

namespace {

struct PathBody {
  uint32_t version;
  uint32_t count;
  uint32_t flags;
  float inset;
};
// The struct goes to the stream as raw words, so padding would change the stored layout.
static_assert(sizeof(PathBody) == 16);

constexpr uint32_t kClosed = 1, kFlat = 2, kMore = 4;

}  // namespace

// 28 is the 12-byte chunk head plus the 16-byte body, and each point takes 24, so three points
// need 100 bytes. The writer uses sizeof(Rt2dPathPoint), which has to stay 24.
uint32_t Rt2dPathStreamSize(const Rt2dPathObj* path) {
  uint32_t size = 0;
  for (const Rt2dPathObj* s = path; s; s = s->next) size += 28 + 24 * uint32_t(Rt2dPathPointCount(s));
  return size;
}

Rt2dPathObj* Rt2dPathChunkWrite(Rt2dPathObj* path, Stream* stream) {
  if (!path || !stream) return nullptr;
  // Chunks nest by length: sub-paths of 3 and 5 points take 100 and 148 bytes, so the first chunk
  // says 236 and the second 136.
  for (Rt2dPathObj* s = path; s; s = s->next) {
    const uint32_t n = uint32_t(Rt2dPathPointCount(s));
    // The length is that of this sub-path's body and the chunks that follow it.
    const uint32_t length = Rt2dPathStreamSize(s) - 12;
    if (!RwStreamChunkHeadPut(stream, Rt2dChunkPath, length, Rt2dChunkVersion, 0)) return nullptr;
    PathBody b{1, n, uint32_t(s->closed ? kClosed : 0) | (s->flat ? kFlat : 0) | (s->next ? kMore : 0), s->inset};
    if (!RwStreamWordsPut(stream, &b, sizeof b)) return nullptr;
    if (n && !RwStreamWordsPut(stream, Rt2dPathPoints(s), n * uint32_t(sizeof(Rt2dPathPoint)))) return nullptr;
  }
  return path;
}

// The caller has already read the first chunk's head, and the path must be a single sub-path
// because its next link is overwritten. After a failure the caller still owns the path with
// whatever was read.
Rt2dPathObj* Rt2dPathStreamReadInto(Rt2dPathObj* path, Stream* stream) {
  if (!path || !stream) return nullptr;
  Rt2dPathObj* s = path;
  for (;;) {
    PathBody b{};
    if (!RwStreamWordsGet(stream, &b, sizeof b)) return nullptr;
    PointsRelease(s);
    // Reset before anything can fail, so that a later release finds no stale pointer.
    s->count = 0;
    s->points = nullptr;
    if (b.version != 1) {
      // Another version: the path stays empty and that is not an error.
      s->points = RwMemoryFunctionsGet()->alloc(sizeof(Rt2dPathPoint));
      if (!s->points) return nullptr;
      s->closed = 0;
      s->flat = 1;
      return path;
    }
    if (uint64_t(b.count) * sizeof(Rt2dPathPoint) > RwStreamBytesLeft(stream)) return nullptr;
    s->points = RwMemoryFunctionsGet()->alloc(size_t(b.count ? b.count : 1) * sizeof(Rt2dPathPoint));
    if (!s->points) return nullptr;
    if (b.count && !RwStreamWordsGet(stream, s->points, b.count * uint32_t(sizeof(Rt2dPathPoint)))) return nullptr;
    // Set only after the points have arrived; until then count is 0, which still marks a plain
    // block for release.
    s->count = int32_t(b.count);
    s->closed = (b.flags & kClosed) ? 1 : 0;
    s->flat = (b.flags & kFlat) ? 1 : 0;
    s->inset = b.inset;
    if (!(b.flags & kMore)) break;
    uint32_t length = 0, version = 0;
    if (!RwStreamChunkSeek(stream, Rt2dChunkPath, &length, &version)) return nullptr;
    Rt2dPathObj* n = Record();
    if (!n) return nullptr;
    Rt2dPathPointsLock(n);
    // Linked before it is read, so a failure leaves it in the chain to be freed with the head.
    s->next = n;
    s = n;
  }
  for (Rt2dPathObj* t = path->next; t; t = t->next) t->current = path;
  path->current = s;
  return path;
}

// Expects the chunk's head to be consumed already. Unlike the object readers, it frees the partial
// path itself on failure.
Rt2dPathObj* Rt2dPathChunkRead(Stream* stream) {
  Rt2dPathObj* path = Record();
  if (!path) return nullptr;
  Rt2dPathPointsLock(path);
  if (!Rt2dPathStreamReadInto(path, stream)) {
    Rt2dPathFree(path);
    return nullptr;
  }
  return path;
}

void Rt2dPathModuleClose() {
  // The scratch path goes first, because freeing it gives its record back to the list disposed of
  // below.
  if (g_scratch) Rt2dPathFree(g_scratch);
  g_scratch = nullptr;
  if (g_paths) RwFreeListDispose(g_paths);
  g_paths = nullptr;
}
