// ClipTriangle and ClipLine: primitives that cross the view volume are cut at its six
// planes; the new vertices are appended to the camera and screen arrays.
#include <cmath>
#include <cstring>

#include "vevuz/src/pipe/p2/p2clip.h"

namespace {

// Room for a ring of vertex indices. Cutting a convex polygon at one plane adds at most one vertex
// to it, so a triangle ends with at most 3 + 6 = 9; PlanePass stops adding at this limit in any
// case.
constexpr uint32_t kRing = 16;

// Working arrays of one packet while it is clipped.
struct ClipArrays {
  // cam and scr run in parallel: an index names the same vertex in both, so vertices are added to
  // and dropped from the two together.
  RxClusterObj* cam;
  RxClusterObj* scr;
  RxClusterObj* interp;  // may be null
  // The data pointer is fetched anew on each call because GrowVertices may move the arrays. A
  // pointer kept from before a resize would be stale.
  RxCamSpaceVertexObj* Cam() { return static_cast<RxCamSpaceVertexObj*>(cam->data); }
  RxScrSpaceVertexObj* Scr() { return static_cast<RxScrSpaceVertexObj*>(scr->data); }
};

// Per channel c(o) + ((round(t * 65536) * trunc(c(i) - c(o)) + 0x8000) >> 16).
float ColourLerp(float o, float i, float t) {
  // Halfway from 0 to 255, ft is 32768 and 32768 * 255 + 0x8000 is exactly 128 << 16, so the
  // result is 128. For channels up to 255 and t from 0 to 1 the product stays far inside 32 bits.
  int32_t ft = int32_t(t * 65536.0f + 0.5f);
  int32_t d = int32_t(i - o);
  return o + float((ft * d + 0x8000) >> 16);
}

// t counts from the outside vertex: 0 is o, 1 is i. NewVertex and the interpolant records use the
// same direction.
float Lerp(float o, float i, float t) { return o + t * (i - o); }

enum Plane { kNear, kFar, kTop, kBottom, kLeft, kRight };
// Indexed by Plane, so the two lists must keep the same order.
constexpr uint8_t kPlaneBit[] = {RxClipNear, RxClipFar, RxClipTop, RxClipBottom, RxClipLeft, RxClipRight};

// Where the edge from outside value o to inside value i (with their depths) meets a
// window edge on one axis: the low edge at 0, the high one at z in perspective or at 1
// in parallel. Sets the axis value and the depth there; returns t.
float EdgeCut(float oa, float oz, float ia, float iz, bool high, bool perspective, float* a, float* z) {
  // One end must be outside the edge and the other inside; that keeps the divisors below from
  // being zero. The axis value is set to the edge itself instead of being interpolated, so
  // rounding can't leave the vertex beside it.
  float t;
  if (!high) {
    t = oa / (oa - ia);
    *a = 0.0f;
    *z = Lerp(oz, iz, t);
  } else if (perspective) {
    // The high edge is where a equals z, so a - z is what crosses zero. From a = 3, z = 2 to a =
    // 1, z = 2 the differences are 1 and -1, t is 0.5, and both a and z come out as 2.
    t = (oa - oz) / ((oa - oz) - (ia - iz));
    *z = Lerp(oz, iz, t);
    *a = *z;
  } else {
    t = (1.0f - oa) / (ia - oa);
    *a = 1.0f;
    *z = Lerp(oz, iz, t);
  }
  return t;
}

// The new vertex where the edge from outside vertex o to inside vertex i meets a plane.
float PlaneCut(Plane plane, RxCamSpaceVertexObj* n, const RxCamSpaceVertexObj& o, const RxCamSpaceVertexObj& i,
               const RxClipParamsObj& p) {
  // The new vertex keeps the bit of the plane it was cut at. The bit no longer means outside,
  // since each plane gets one pass; it tells ScreenNewVertices where the vertex lies.
  float t = 0.0f;
  switch (plane) {
    case kNear:
    case kFar: {
      float z = plane == kNear ? p.nearClip : p.farClip;
      t = (z - o.z) / (i.z - o.z);
      n->z = z;
      n->x = Lerp(o.x, i.x, t);
      n->y = Lerp(o.y, i.y, t);
      // Near and far come first, so the new point may still be outside the window. Its side codes
      // are worked out afresh for the later passes, against the limit at its new depth.
      float limit = RxClipLimit(n->z, p);
      n->clipFlags = uint8_t(kPlaneBit[plane] | RxClipCodeX(n->x, limit) | RxClipCodeY(n->y, limit));
      break;
    }
    case kTop:
    case kBottom:
      t = EdgeCut(o.y, o.z, i.y, i.z, plane == kBottom, p.perspective, &n->y, &n->z);
      n->x = Lerp(o.x, i.x, t);
      // Keeps the near and far bits of the outside end and works out only the x codes again, as
      // left and right are still to come. n->z must already be set by EdgeCut, because the limit
      // depends on it.
      n->clipFlags = uint8_t((o.clipFlags & 0xF0) | kPlaneBit[plane] | RxClipCodeX(n->x, RxClipLimit(n->z, p)));
      break;
    case kLeft:
    case kRight:
      t = EdgeCut(o.x, o.z, i.x, i.z, plane == kRight, p.perspective, &n->x, &n->z);
      n->y = Lerp(o.y, i.y, t);
      // Left and right are the last pair, so no codes are needed for a later pass. The earlier
      // bits are kept and the x bits replaced.
      n->clipFlags = uint8_t((o.clipFlags & 0xFC) | kPlaneBit[plane]);
      break;
  }
  n->u = Lerp(o.u, i.u, t);
  n->v = Lerp(o.v, i.v, t);
  n->red = Lerp(o.red, i.red, t);
  n->green = Lerp(o.green, i.green, t);
  n->blue = Lerp(o.blue, i.blue, t);
  n->alpha = Lerp(o.alpha, i.alpha, t);
  return t;
}

// Appends the vertex cut from edge (out, in); returns its index.
uint16_t NewVertex(ClipArrays& a, Plane plane, uint16_t out, uint16_t in, const RxClipParamsObj& p) {
  // GrowVertices must have made room beforehand, since nothing here checks the capacity. Both
  // counts rise together to keep the arrays parallel.
  uint16_t index = uint16_t(a.cam->numUsed++);
  a.scr->numUsed++;
  RxCamSpaceVertexObj* cam = a.Cam();
  RxScrSpaceVertexObj* scr = a.Scr();
  float t = PlaneCut(plane, &cam[index], cam[out], cam[in], p);
  const RxScrSpaceVertexObj &so = scr[out], &si = scr[in];
  RxScrSpaceVertexObj& sn = scr[index];
  // Screen colours are interpolated from the screen vertices with fixed-point rounding, apart from
  // the camera colours set in PlaneCut.
  sn.red = ColourLerp(so.red, si.red, t);
  sn.green = ColourLerp(so.green, si.green, t);
  sn.blue = ColourLerp(so.blue, si.blue, t);
  sn.alpha = ColourLerp(so.alpha, si.alpha, t);
  if (a.interp && a.interp->data) {
    // Records how the vertex was made, so other per-vertex data can be interpolated the same way.
    // out or in may itself be a vertex made by an earlier cut, so the records have to be applied
    // in order.
    auto* it = static_cast<RxInterpolantObj*>(a.interp->data) + a.interp->numUsed++;
    *it = RxInterpolantObj{index, out, in, 0, t};
  }
  return index;
}

// One plane pass over a ring (closed for triangles, open for lines); returns the new size.
uint32_t PlanePass(ClipArrays& a, Plane plane, const uint16_t* ring, uint32_t size, bool closed, uint16_t* out,
                   const RxClipParamsObj& p) {
  uint8_t bit = kPlaneBit[plane];
  uint32_t n = 0;
  // A line's ring isn't joined from its end to its start. ClipRing returns once the ring is below
  // the minimum, so size is never 0 here.
  uint32_t edges = closed ? size : size - 1;
  for (uint32_t k = 0; k < size; ++k) {
    uint16_t v0 = ring[k];
    bool in0 = !(a.Cam()[v0].clipFlags & bit);
    // A kept vertex goes out before the cut on its outgoing edge, which preserves the winding.
    // With A and C inside and B outside, the ring A B C becomes A, AB, BC, C.
    if (in0 && n < kRing) out[n++] = v0;
    if (k >= edges) continue;
    uint16_t v1 = ring[(k + 1) % size];
    bool in1 = !(a.Cam()[v1].clipFlags & bit);
    // The outside end is passed first whichever way the edge runs. Two triangles that share an
    // edge walk it in opposite directions and still get the same cut point, so no gap opens
    // between them.
    if (in0 != in1 && n < kRing) out[n++] = in0 ? NewVertex(a, plane, v1, v0, p) : NewVertex(a, plane, v0, v1, p);
  }
  return n;
}

uint8_t RingOr(ClipArrays& a, const uint16_t* ring, uint32_t size) {
  uint8_t flags = 0;
  for (uint32_t k = 0; k < size; ++k) flags |= a.Cam()[ring[k]].clipFlags;
  return flags;
}

// Clips a ring against the planes in order; returns its size (below `minimum`: dropped).
uint32_t ClipRing(ClipArrays& a, uint16_t* ring, uint32_t size, bool closed, uint32_t minimum,
                  const RxClipParamsObj& p) {
  static const Plane kOrder[3][2] = {{kNear, kFar}, {kTop, kBottom}, {kLeft, kRight}};
  uint16_t scratch[kRing];
  for (const auto& pair : kOrder) {
    // Read again for each pair, because earlier cuts may have removed the vertices that were
    // outside the later planes. One reading serves both planes of a pair, as cutting at one
    // doesn't move a vertex across the other.
    uint8_t flags = RingOr(a, ring, size);
    for (Plane plane : pair) {
      if (!(flags & kPlaneBit[plane])) continue;
      size = PlanePass(a, plane, ring, size, closed, scratch, p);
      std::memcpy(ring, scratch, size * sizeof(uint16_t));
      // Nothing is left to draw, and PlanePass can't take an empty ring for a line.
      if (size < minimum) return size;
    }
  }
  return size;
}

// Screen vertices of the new vertices, snapped to the edge they were cut at.
void ScreenNewVertices(ClipArrays& a, const uint16_t* ring, uint32_t size, const RxClipParamsObj& p) {
  for (uint32_t k = 0; k < size; ++k) {
    const RxCamSpaceVertexObj& c = a.Cam()[ring[k]];
    // Inputs still in the ring have no bits set, as any that were outside have been cut away.
    // Their screen values are already right and may be shared with other primitives.
    if (!c.clipFlags) continue;
    RxScrSpaceVertexObj& s = a.Scr()[ring[k]];
    float r = p.perspective ? 1.0f / c.z : 1.0f;
    s.camZ = c.z;
    s.recipZ = r;
    uint8_t f = c.clipFlags;
    // Snapping puts the vertex exactly on the window's border, where x / z times the width could
    // round to a neighbouring value. The last plane cut decides: x snaps on a left or right bit, y
    // only without one, and z only when neither side pair has a bit.
    s.x = (f & 0x3) == RxClipLeft ? p.xOffset : (f & 0x3) == RxClipRight ? p.xOffset + p.width : p.width * c.x * r + p.xOffset;
    s.y = (f & 0xF) == RxClipTop ? p.yOffset
          : (f & 0xF) == RxClipBottom ? p.yOffset + p.height
                                      : p.height * c.y * r + p.yOffset;
    if ((f & 0x3F) == RxClipNear)
      s.z = p.zNear;
    else if ((f & 0x3F) == RxClipFar)
      s.z = p.zFar;
    else
      s.z = p.perspective ? r * p.zScale + p.zShift : c.z * p.zScale + p.zShift;
    s.u = c.u;
    s.v = c.v;
  }
}

// Flat shading: the ring is turned until the vertex that gives the colour, or a new
// vertex (which then takes that colour), heads it.
void FlatRotate(ClipArrays& a, uint16_t* ring, uint32_t size, uint16_t colourVertex, const uint16_t* inputs,
                uint32_t numInputs) {
  // In the ring A, N, M, C with the colour from C, A is an input and is turned to the end; N is
  // new, so it takes C's colour and heads the ring. An input never has its colour overwritten,
  // since other primitives may use it, while a new vertex belongs to this ring alone. A ring of
  // full size always holds the colour vertex or a new one.
  for (uint32_t turns = 0; turns < size; ++turns) {
    uint16_t head = ring[0];
    if (head == colourVertex) return;
    bool input = false;
    for (uint32_t k = 0; k < numInputs; ++k) input = input || inputs[k] == head;
    if (!input) {
      const RxScrSpaceVertexObj& from = a.Scr()[colourVertex];
      RxScrSpaceVertexObj& to = a.Scr()[head];
      to.red = from.red, to.green = from.green, to.blue = from.blue, to.alpha = from.alpha;
      return;
    }
    uint16_t first = ring[0];
    std::memmove(ring, ring + 1, (size - 1) * sizeof(uint16_t));
    ring[size - 1] = first;
  }
}

bool GrowVertices(ClipArrays& a, uint32_t left) {
  // Six planes with at most two cuts each make at most 12 new vertices for a triangle, so 12 free
  // places are enough for one primitive.
  if (a.cam->numAlloced - a.cam->numUsed >= 12) return true;
  // Adds one more place for each primitive still to come, so that growth is rare: with 100 left,
  // 112 places are added.
  uint32_t more = 12 + left;
  uint32_t camUsed = a.cam->numUsed, scrUsed = a.scr->numUsed;
  if (!RxClusterDataResize(a.cam, a.cam->numAlloced + more)) return false;
  if (!RxClusterDataResize(a.scr, a.scr->numAlloced + more)) return false;
  // The used counts are put back rather than trusted to survive the resize.
  a.cam->numUsed = camUsed;
  a.scr->numUsed = scrUsed;
  if (a.interp) {
    if (!a.interp->data) {
      RxClusterDataMake(a.interp, more, sizeof(RxInterpolantObj));
      if (!a.interp->data) return false;
    } else {
      uint32_t used = a.interp->numUsed;
      if (!RxClusterDataResize(a.interp, a.interp->numAlloced + more)) return false;
      a.interp->numUsed = used;
    }
  }
  return true;
}

const RxRenderStateVectorObj* RenderStateOf(RxPacketObj* packet, uint32_t index) {
  RxClusterObj* rs = RxClusterRead(packet, index);
  if (rs && rs->data && rs->numUsed) return static_cast<const RxRenderStateVectorObj*>(rs->data);
  // The render state cluster is optional, so the default state stands in when it is absent or
  // empty.
  return RxPipelineKitDefaultRenderState();
}

int32_t Fail(RxPacketObj* packet) {
  // The packet goes no further, so it is freed here. The 0 returned tells the pipeline that the
  // node failed.
  RxPacketFree(packet);
  return 0;
}

// These are positions in lineClusters and triClusters, and the requirement and output lists follow
// the same order. Line nodes have no kInterp entry, so only ClipTriangleBody may lock it.
enum : uint32_t { kCam, kScr, kIndices, kMesh, kRenderState, kInterp };

// What both clip nodes start from: the packet with its vertex, index and mesh-state
// clusters locked, and whether the render state asks for flat shading.
struct ClipJob {
  RxPacketObj* packet;
  ClipArrays a;
  RxClusterObj* idx;
  RxMeshStateObj* mesh;
  bool flat;
};

// Refreshes RxClipParams, which both bodies read right after this call, so it has to come first.
// When it returns false, mesh and flat may be unset and must not be used.
bool ClipBegin(RxPipelineNodeObj* node, ClipJob* job) {
  EngineCamera* camera = RxClipParamsRefresh(true);
  job->packet = RxPacketFetch(node);
  if (!job->packet || !camera) return false;
  job->a = ClipArrays{RxClusterLock(job->packet, kCam), RxClusterLock(job->packet, kScr), nullptr};
  job->idx = RxClusterLock(job->packet, kIndices);
  RxClusterObj* meshCl = RxClusterLock(job->packet, kMesh);
  if (!job->a.cam || !job->a.scr || !job->idx || !meshCl || !meshCl->data) return false;
  job->mesh = static_cast<RxMeshStateObj*>(meshCl->data);
  job->flat = !(RenderStateOf(job->packet, kRenderState)->shadeMode & 0x2);
  return true;
}

int32_t ClipTriangleBody(RxPipelineNodeObj* node, const RxPipelineParams*) {
  ClipJob job;
  if (!ClipBegin(node, &job)) return 0;
  const RxClipParamsObj& p = RxClipParams;
  auto& [packet, a, idx, mesh, flat] = job;
  a.interp = RxClusterLock(packet, kInterp);
  if (a.interp) {
    // Records left over from earlier use must not be taken for this packet's.
    a.interp->numUsed = 0;
    a.interp->stride = sizeof(RxInterpolantObj);
  }
  if (mesh->clipFlagsOr != 0) {
    // Only triangles before inputEnd are still to be looked at. Pieces added by clipping go behind
    // the inputs and are already inside, so they aren't visited again.
    uint32_t inputEnd = idx->numUsed / 3;
    for (uint32_t i = 0; i < inputEnd;) {
      uint16_t* tri = static_cast<uint16_t*>(idx->data) + 3 * i;
      const RxCamSpaceVertexObj* cam = a.Cam();
      uint8_t f0 = cam[tri[0]].clipFlags, f1 = cam[tri[1]].clipFlags, f2 = cam[tri[2]].clipFlags;
      if ((f0 | f1 | f2) == 0) {
        ++i;
        continue;
      }
      // Remembered so that vertices made for a triangle that then vanishes can be taken back.
      uint32_t keepCam = a.cam->numUsed, keepScr = a.scr->numUsed;
      uint32_t keepInterp = a.interp ? a.interp->numUsed : 0;
      // All three corners are outside the same plane, so nothing of the triangle can be visible
      // and no cutting is needed.
      bool dropped = (f0 & f1 & f2) != 0;
      uint32_t size = 0;
      uint16_t ring[kRing];
      uint16_t inputs[3];
      if (!dropped) {
        uint32_t left = inputEnd - i;
        // A ring of 9 gives 7 triangles. One reuses the input's place and the other 6 need 18
        // indices, so 24 is enough.
        if (idx->numAlloced - idx->numUsed < 24) {
          uint32_t used = idx->numUsed;
          if (!RxClusterDataResize(idx, idx->numAlloced + 24 + left)) return Fail(packet);
          idx->numUsed = used;
        }
        if (!GrowVertices(a, left)) return Fail(packet);
        // The index array may have moved in the resize, so tri is fetched again before it is read.
        tri = static_cast<uint16_t*>(idx->data) + 3 * i;
        std::memcpy(inputs, tri, sizeof(inputs));
        std::memcpy(ring, tri, sizeof(inputs));
        size = ClipRing(a, ring, 3, true, 3, p);
        dropped = size < 3;
      }
      if (dropped) {
        a.cam->numUsed = keepCam;
        a.scr->numUsed = keepScr;
        if (a.interp) a.interp->numUsed = keepInterp;
        uint16_t* all = static_cast<uint16_t*>(idx->data);
        uint32_t lastInput = inputEnd - 1, lastTri = idx->numUsed / 3 - 1;
        // Fills the gap while keeping inputs ahead of added pieces. With 5 inputs, 8 triangles in
        // all and number 1 dropped, input 4 moves to place 1 and piece 7 to place 4. i stays put,
        // because its place now holds a triangle not yet looked at.
        std::memcpy(all + 3 * i, all + 3 * lastInput, 3 * sizeof(uint16_t));
        std::memcpy(all + 3 * lastInput, all + 3 * lastTri, 3 * sizeof(uint16_t));
        idx->numUsed -= 3;
        --inputEnd;
        continue;
      }
      ScreenNewVertices(a, ring, size, p);
      if (flat) FlatRotate(a, ring, size, inputs[2], inputs, 3);
      uint16_t* all = static_cast<uint16_t*>(idx->data);
      uint16_t h = ring[0];
      // The ring becomes a fan around its head h, which is put last in each triangle because flat
      // shading takes the colour from the last vertex. A ring h, 1, 2, 3 gives (1, 2, h) and (2,
      // 3, h), with the winding unchanged.
      all[3 * i] = ring[1], all[3 * i + 1] = ring[2], all[3 * i + 2] = h;
      for (uint32_t k = 2; k + 1 < size; ++k) {
        uint16_t* t = all + idx->numUsed;
        t[0] = ring[k], t[1] = ring[k + 1], t[2] = h;
        idx->numUsed += 3;
      }
      ++i;
    }
    mesh->numElements = idx->numUsed / 3;
    mesh->numVertices = a.cam->numUsed;
  }
  // Output 0 is ClipOut and output 1 is ClipAllClipped, taken when no triangle is left.
  RxPacketDispatch(node, mesh->numElements ? 0 : 1);
  return 1;
}

int32_t ClipLineBody(RxPipelineNodeObj* node, const RxPipelineParams*) {
  ClipJob job;
  if (!ClipBegin(node, &job)) return 0;
  const RxClipParamsObj& p = RxClipParams;
  auto& [packet, a, idx, mesh, flat] = job;
  if (mesh->clipFlagsOr != 0) {
    uint32_t lines = idx->numUsed / 2;
    for (uint32_t i = 0; i < lines;) {
      uint16_t* line = static_cast<uint16_t*>(idx->data) + 2 * i;
      uint8_t f0 = a.Cam()[line[0]].clipFlags, f1 = a.Cam()[line[1]].clipFlags;
      if ((f0 | f1) == 0) {
        ++i;
        continue;
      }
      uint32_t keepCam = a.cam->numUsed, keepScr = a.scr->numUsed;
      bool dropped = (f0 & f1) != 0;
      uint16_t ring[kRing];
      uint16_t inputs[2];
      uint32_t size = 0;
      if (!dropped) {
        if (!GrowVertices(a, lines - i)) return Fail(packet);
        line = static_cast<uint16_t*>(idx->data) + 2 * i;
        inputs[0] = ring[0] = line[0];
        inputs[1] = ring[1] = line[1];
        size = ClipRing(a, ring, 2, false, 2, p);
        dropped = size < 2;
      }
      if (dropped) {
        a.cam->numUsed = keepCam;
        a.scr->numUsed = keepScr;
        // A line never becomes more than one line, so nothing is added behind the inputs and the
        // last line can simply fill the gap. i stays put so that the moved line is looked at next.
        --lines;
        line[0] = static_cast<uint16_t*>(idx->data)[2 * lines];
        line[1] = static_cast<uint16_t*>(idx->data)[2 * lines + 1];
        continue;
      }
      ScreenNewVertices(a, ring, size, p);
      // For lines the first vertex gives the flat colour, so the ring's head goes to line[0]
      // below.
      if (flat) FlatRotate(a, ring, size, inputs[0], inputs, 2);
      line[0] = ring[0];
      line[1] = ring[1];
      ++i;
    }
    idx->numUsed = 2 * lines;
    mesh->numElements = lines;
    mesh->numVertices = a.cam->numUsed;
  }
  RxPacketDispatch(node, mesh->numElements ? 0 : 1);
  return 1;
}

RxClusterRefObj lineClusters[] = {{&RxClCamSpace3DVertices, 0, 0},
                                  {&RxClScrSpace2DVertices, 0, 0},
                                  {&RxClIndices, 0, 0},
                                  {&RxClMeshState, 0, 0},
                                  {&RxClRenderState, 0, 0}};
uint32_t lineRequirements[] = {RxClusterRequired, RxClusterRequired, RxClusterRequired, RxClusterRequired,
                               RxClusterOptional};
const uint32_t lineOut[] = {1, 1, 1, 1, 0};
const uint32_t lineAllClipped[] = {1, 1, 2, 1, 0};
RxOutputSpecObj lineOutputs[] = {{"ClipOut", lineOut, 0}, {"ClipAllClipped", lineAllClipped, 0}};
// The 5 counts the entries of lineClusters and the 2 those of lineOutputs, so they have to change
// with the tables.
RxNodeDefObj lineDefinition{"ClipLine.csl", ClipLineBody, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                            5, lineClusters, lineRequirements, 2, lineOutputs, 0, 0, 0};

RxClusterRefObj triClusters[] = {{&RxClCamSpace3DVertices, 0, 0}, {&RxClScrSpace2DVertices, 0, 0},
                                 {&RxClIndices, 0, 0},            {&RxClMeshState, 0, 0},
                                 {&RxClRenderState, 0, 0},        {&RxClInterpolants, 0, 0}};
uint32_t triRequirements[] = {RxClusterRequired, RxClusterRequired, RxClusterRequired,
                              RxClusterRequired, RxClusterOptional, RxClusterOptional};
const uint32_t triOut[] = {1, 1, 1, 1, 0, 1};
const uint32_t triAllClipped[] = {1, 1, 2, 1, 0, 2};
RxOutputSpecObj triOutputs[] = {{"ClipOut", triOut, 0}, {"ClipAllClipped", triAllClipped, 0}};
RxNodeDefObj triDefinition{"ClipTriangle.csl", ClipTriangleBody, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                           6, triClusters, triRequirements, 2, triOutputs, 0, 0, 0};

}  // namespace

// Both functions return the one static definition of their node, so callers share it and must not
// free it.
RxNodeDefObj* RxClipLineNodeDefGet() { return &lineDefinition; }
RxNodeDefObj* RxClipTriangleNodeDefGet() { return &triDefinition; }
