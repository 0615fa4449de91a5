// CullTriangle: drops triangles that face away from the camera.
#include <cmath>

#include "vevuz/src/pipe/p2/p2clip.h"
#include "vevuz/src/bacamera.h"
#include "vevuz/src/plcore/baengine.h"

namespace {

enum : uint32_t { kCam, kScr, kIndices, kMesh };

// Gives twice the signed area, measured around the second corner: (0,0), (0,1), (1,0) gives 0 * -1
// - (-1) * 1 = 1, and swapping two corners gives -1.
float Area(float x0, float y0, float x1, float y1, float x2, float y2) {
  return (x0 - x1) * (y2 - y1) - (y0 - y1) * (x2 - x1);
}

bool KeepPerspective(const RxCamSpaceVertexObj* cam, const RxScrSpaceVertexObj* scr, const uint16_t* t,
                     bool anyClipped) {
  const RxCamSpaceVertexObj &c0 = cam[t[0]], &c1 = cam[t[1]], &c2 = cam[t[2]];
  if (anyClipped) {
    // A bit common to all three codes puts the whole triangle outside one plane, so no part of it
    // can show.
    if (c0.clipFlags & c1.clipFlags & c2.clipFlags) return false;
    // Transform leaves x and y of a clipped vertex unwritten in the screen array, so one clipped
    // corner is enough to rule out the screen test below.
    if (c0.clipFlags | c1.clipFlags | c2.clipFlags) {
      // Facing test in camera space: ((P0 - P1) x (P2 - P1)) . P0 > 0.
      float ax = c0.x - c1.x, ay = c0.y - c1.y, az = c0.z - c1.z;
      float bx = c2.x - c1.x, by = c2.y - c1.y, bz = c2.z - c1.z;
      float nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
      return nx * c0.x + ny * c0.y + nz * c0.z > 0.0f;
    }
  }
  const RxScrSpaceVertexObj &s0 = scr[t[0]], &s1 = scr[t[1]], &s2 = scr[t[2]];
  // Zero area fails this test, so a triangle seen edge-on is dropped.
  return Area(s0.x, s0.y, s1.x, s1.y, s2.x, s2.y) > 0.0f;
}

bool KeepParallel(const RxCamSpaceVertexObj* cam, const uint16_t* t) {
  const RxCamSpaceVertexObj &c0 = cam[t[0]], &c1 = cam[t[1]], &c2 = cam[t[2]];
  // Unlike the perspective test this keeps an area of +0; only a set sign bit drops the triangle.
  return !std::signbit(Area(c0.x, c0.y, c1.x, c1.y, c2.x, c2.y));
}

int32_t CullTriangleBody(RxPipelineNodeObj* node, const RxPipelineParams*) {
  EngineCamera* camera = RwEngineInstance->currentCamera;
  RxPacketObj* packet = RxPacketFetch(node);
  if (!packet || !camera) return 0;
  RxClusterObj* camCl = RxClusterRead(packet, kCam);
  RxClusterObj* scrCl = RxClusterRead(packet, kScr);
  // Locked because the list is compacted in place; the lock first copies an external array, so the
  // caller's indices stay as they were.
  RxClusterObj* idxCl = RxClusterLock(packet, kIndices);
  RxClusterObj* meshCl = RxClusterLock(packet, kMesh);
  if (!camCl || !scrCl || !idxCl || !meshCl || !meshCl->data) return 0;
  auto* mesh = static_cast<RxMeshStateObj*>(meshCl->data);
  auto* cam = static_cast<const RxCamSpaceVertexObj*>(camCl->data);
  auto* scr = static_cast<const RxScrSpaceVertexObj*>(scrCl->data);
  auto* indices = static_cast<uint16_t*>(idxCl->data);
  bool perspective = camera->projection == RwCameraPerspective;
  bool anyClipped = mesh->clipFlagsOr != 0;
  uint32_t triangles = idxCl->numUsed / 3;
  for (uint32_t i = 0; i < triangles;) {
    uint16_t* t = indices + 3 * i;
    bool keep = perspective ? KeepPerspective(cam, scr, t, anyClipped) : KeepParallel(cam, t);
    // i stays put after a removal so that the triangle moved in is tested too: with A B C D and B
    // dropped, D lands in slot 1, is tested next, and the order becomes A D C.
    if (keep) {
      ++i;
      continue;
    }
    --triangles;  // the last remaining triangle takes this one's place
    const uint16_t* last = indices + 3 * triangles;
    t[0] = last[0], t[1] = last[1], t[2] = last[2];
  }
  idxCl->numUsed = 3 * triangles;
  mesh->numElements = triangles;
  // Output 1 is taken when no triangle is left.
  RxPacketDispatch(node, triangles ? 0 : 1);
  return 1;
}

RxClusterRefObj clusters[] = {{&RxClCamSpace3DVertices, 0, 0},
                              {&RxClScrSpace2DVertices, 0, 0},
                              {&RxClIndices, 0, 0},
                              {&RxClMeshState, 0, 0}};
uint32_t requirements[] = {RxClusterRequired, RxClusterRequired, RxClusterRequired, RxClusterRequired};
const uint32_t outValid[] = {0, 0, 1, 1};
const uint32_t allCulledValid[] = {0, 0, 2, 1};
RxOutputSpecObj outputs[] = {{"CullTriangleOut", outValid, 0}, {"CullTriangleAllCulled", allCulledValid, 0}};
RxNodeDefObj definition{"CullTriangle.csl", CullTriangleBody, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                        4, clusters, requirements, 2, outputs, 0, 0, 0};

}  // namespace

RxNodeDefObj* RxCullTriangleNodeDefGet() { return &definition; }
