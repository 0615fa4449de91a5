// Transform: object-space vertices to camera space and screen space, with clip codes.
#include <cstring>

#include "vevuz/src/bacamera.h"
#include "vevuz/src/baimmedi.h"
#include "vevuz/src/baraster.h"
#include "vevuz/src/pipe/p2/p2clip.h"
#include "vevuz/src/plcore/baengine.h"

// One copy shared between nodes, so a node refills it before use in case the current camera has
// changed.
RxClipParamsObj RxClipParams{};

EngineCamera* RxClipParamsRefresh(bool withDepthValues) {
  EngineCamera* camera = RwEngineInstance->currentCamera;
  if (!camera) return nullptr;
  RxClipParamsObj& p = RxClipParams;
  p.zScale = camera->zScale;
  p.zShift = camera->zShift;
  p.nearClip = camera->nearPlane;
  p.farClip = camera->farPlane;
  const Raster* raster = camera->frameBuffer;
  // Without a frame buffer the size and offset are 0, and projected x and y collapse to 0.
  p.width = raster ? float(raster->width) : 0.0f;
  p.height = raster ? float(raster->height) : 0.0f;
  p.xOffset = raster ? float(raster->offsetX) : 0.0f;
  p.yOffset = raster ? float(raster->offsetY) : 0.0f;
  p.perspective = camera->projection == RwCameraPerspective;
  // When not asked for, zNear and zFar keep the values of an earlier refill.
  if (withDepthValues) {
    p.zNear = RwDepthNearValueGet();
    p.zFar = RwDepthFarValueGet();
  }
  return camera;
}

namespace {

enum : uint32_t { kObj, kCam, kScr, kMesh };

int32_t TransformBody(RxPipelineNodeObj* node, const RxPipelineParams*) {
  EngineCamera* camera = RxClipParamsRefresh(false);
  RxPacketObj* packet = RxPacketFetch(node);
  if (!packet || !camera) return 0;
  const RxClipParamsObj& p = RxClipParams;
  RxClusterObj* objVerts = RxClusterRead(packet, kObj);
  RxClusterObj* meshCl = RxClusterLock(packet, kMesh);
  if (!objVerts || !meshCl || !meshCl->data) return 0;
  auto* mesh = static_cast<RxMeshStateObj*>(meshCl->data);
  uint32_t count = mesh->numVertices;
  // Nothing is dispatched, so the later nodes do not run. Going on would also leave andFlags at
  // 0xFF and report an empty mesh as wholly outside.
  if (count == 0) return 1;
  RxClusterObj* camCl = RxClusterLock(packet, kCam);
  RxClusterObj* scrCl = RxClusterLock(packet, kScr);
  if (!camCl || !scrCl) return 0;
  RxClusterDataMake(camCl, count, sizeof(RxCamSpaceVertexObj));
  RxClusterDataMake(scrCl, count, sizeof(RxScrSpaceVertexObj));
  if (!camCl->data || !scrCl->data) return 0;
  auto* cam = static_cast<RxCamSpaceVertexObj*>(camCl->data);
  auto* scr = static_cast<RxScrSpaceVertexObj*>(scrCl->data);
  bool vertexColours = (mesh->flags & (RxMeshStateImmediate | RxMeshStatePrelit)) != 0;
  bool textured = (mesh->flags & RxMeshStateTextured) != 0;
  const Matrix& m = mesh->obj2Cam;
  uint8_t matRgba[4];
  std::memcpy(matRgba, &mesh->matCol, 4);
  auto* src = static_cast<const uint8_t*>(objVerts->data);
  uint32_t stride = objVerts->stride;
  // Neutral starting values: OR collects from 0, AND strips bits from a full byte.
  uint32_t orFlags = 0, andFlags = 0xFF;
  for (uint32_t i = 0; i < count; ++i, src += stride) {
    float pos[3];
    // Positions sit at byte 0, colours at 12 and texture coordinates at 28. Copying with memcpy
    // puts no alignment demand on the caller's stride.
    std::memcpy(pos, src, sizeof(pos));
    uint8_t rgba[4];
    // Copied for each vertex, used or not, so a vertex has to be at least 16 bytes long.
    std::memcpy(rgba, src + 12, 4);
    RxCamSpaceVertexObj& c = cam[i];
    RxScrSpaceVertexObj& s = scr[i];
    c.x = pos[0] * m.right.x + pos[1] * m.up.x + pos[2] * m.at.x + m.pos.x;
    c.y = pos[0] * m.right.y + pos[1] * m.up.y + pos[2] * m.at.y + m.pos.y;
    c.z = pos[0] * m.right.z + pos[1] * m.up.z + pos[2] * m.at.z + m.pos.z;
    if (vertexColours) {
      c.red = rgba[0], c.green = rgba[1], c.blue = rgba[2], c.alpha = rgba[3];
    } else {
      c.red = 0.0f, c.green = 0.0f, c.blue = 0.0f, c.alpha = 255.0f;
    }
    const uint8_t* screenColour = vertexColours ? rgba : matRgba;
    s.red = screenColour[0], s.green = screenColour[1], s.blue = screenColour[2], s.alpha = screenColour[3];
    // Has to come before the projection: a vertex nearer than nearClip gets a code, which keeps it
    // away from the 1 / z there. In perspective with z = 10, x = 12 is beyond the limit of 10 and
    // codes as right.
    c.clipFlags = RxClipFlags(c, p);
    if (c.clipFlags == 0) {
      RxScreenProject(&s, c, p);
    } else {
      // x, y and camZ are not written for a clipped vertex; readers have to check clipFlags first.
      s.z = 0.0f;
      s.recipZ = 0.0f;
    }
    if (textured) {
      float uv[2];
      std::memcpy(uv, src + 28, sizeof(uv));
      c.u = uv[0], c.v = uv[1];
      if (c.clipFlags == 0) s.u = uv[0], s.v = uv[1];
    }
    orFlags |= c.clipFlags;
    andFlags &= c.clipFlags;
  }
  camCl->numUsed = count;
  scrCl->numUsed = count;
  mesh->clipFlagsOr = orFlags;
  mesh->clipFlagsAnd = andFlags;
  // A bit left in andFlags means that all vertices lie outside the same plane, so the mesh takes
  // output 1.
  RxPacketDispatch(node, andFlags ? 1 : 0);
  return 1;
}

RxClusterRefObj clusters[] = {{&RxClObjSpace3DVertices, 0, 0},
                              {&RxClCamSpace3DVertices, 0, 0},
                              {&RxClScrSpace2DVertices, 0, 0},
                              {&RxClMeshState, 0, 0}};
uint32_t requirements[] = {RxClusterRequired, RxClusterNotWanted, RxClusterNotWanted, RxClusterRequired};
const uint32_t outValid[] = {0, 1, 1, 1};
RxOutputSpecObj outputs[] = {{"TransformOut", outValid, 0}, {"TransformOut2", outValid, 0}};
RxNodeDefObj definition{"Transform.csl", TransformBody, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                        4, clusters, requirements, 2, outputs, 0, 0, 0};

}  // namespace

RxNodeDefObj* RxTransformNodeDefGet() { return &definition; }
