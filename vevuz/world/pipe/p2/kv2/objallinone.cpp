// The lights writer that fills the lights block sent to vector unit 1 at 0x3D0: a
// lighting matrix, then one record per light, then (added by the object node) a zero
// quadword. The block must end below the object transform at 0x3F0, so it holds 32
// quadwords at most; a light that would not fit is dropped.
#include <cstring>

#include "vevuz/driver/kv2/kv2device.h"
#include "vevuz/driver/kv2/kv2vuobject.h"
#include "vevuz/src/bacamera.h"
#include "vevuz/src/baframe.h"
#include "vevuz/src/plcore/baengine.h"
#include "vevuz/src/plcore/bamatrix.h"
#include "vevuz/src/pipe/p2/p2im3d.h"
#include "vevuz/world/pipe/p2/kv2/kv2.h"
#include "vevuz/world/rpatomic.h"
#include "vevuz/world/rpgeometry.h"
#include "vevuz/world/rplight.h"
#include "vevuz/world/rpmaterial.h"
#include "vevuz/world/rpmesh.h"
#include "vevuz/world/rpworldobj.h"

namespace {

// Opens a sector, an atomic or an immediate-mode batch for drawing: it builds the transform to
// view space, decides on clipping, derives the primitive and the code index, and passes all this
// with a lights block to RwKv2ObjectPacketOpen. For sectors and atomics the opener first resets
// the shared light count and write position. The lights callback then leads to KV2LightWrite,
// which appends records and moves both on together, and the opener closes the block with its
// header and a zero quadword. Immediate-mode batches use the default lights block.
void Floats(uint8_t* at, float a, float b, float c, float d) {
  const float f[4] = {a, b, c, d};
  std::memcpy(at, f, 16);
}

// Quadwords a light record of this type takes (0: nothing written).
int32_t RecordSize(uint32_t type) {
  // These sizes must agree with the steps KV2LightWrite takes in its own switch, since the room
  // check relies on them.
  switch (type) {
    case 2: return 1;
    case 1:
    case 0x80: return 2;
    case 0x81:
    case 0x82: return 3;
    default: return 0;
  }
}

// Mode 0 uses the low byte of the kind without bit 0x20; other modes pack bits 0x08, 0x10 and 0x20
// into an index from 0 to 7. For a kind of 0x36, mode 0 gives 0x16 and the others give 4 | 1 = 5.
void SetKinds(KV2DMASessionRecord* r, const KV2ObjAllInOneNodeData* settings, uint32_t tk) {
  r->transformKind = tk;
  r->codeIndex = uint8_t(settings->codeIndexMode == 0 ? (tk & 0xDF) : ((tk & 0x18) >> 2) | ((tk & 0x20) >> 5));
}

}  // namespace

// Returns 0 when the count is negative or the record does not fit, otherwise 1. The matrix and
// surface matter only for the first light of an object, while the count is still 0.
int32_t KV2LightWrite(const RpLightObj* light, const Matrix* matrix, const RpSurfaceProperties* surface, float axisW,
                      float positionW) {
  int32_t& count = KV2LightsCount();
  uint8_t*& at = KV2LightsWritePos();
  if (count < 0) return 0;
  const uint32_t type = light->object.header.subType;
  // Room below the transform: matrix (when not yet written), the record, the closing zero.
  const int32_t need = (count == 0 ? 4 : 0) + (RecordSize(type) ? RecordSize(type) : 1) + 1;
  // The closing zero is reserved in each check but not added to the count. With room for 32, a
  // first light of type 0x81 needs 4 + 3 + 1 = 8 and leaves the count at 7; the ninth such light
  // starts at 28, needs 4 and just fits. A type without a record still reserves one quadword,
  // because its colour is written before the switch.
  if (count + need > KV2LightsRoom) return 0;
  if (count == 0) {
    if (matrix) {
      Floats(at, matrix->right.x, matrix->right.y, matrix->right.z, axisW);
      Floats(at + 16, matrix->up.x, matrix->up.y, matrix->up.z, axisW);
      Floats(at + 32, matrix->at.x, matrix->at.y, matrix->at.z, axisW);
      Floats(at + 48, matrix->pos.x, matrix->pos.y, matrix->pos.z, positionW);
    } else {
      Floats(at, 1, 0, 0, axisW);
      Floats(at + 16, 0, 1, 0, axisW);
      Floats(at + 32, 0, 0, 1, axisW);
      Floats(at + 48, 0, 0, 0, positionW);
    }
    at += 64;
    // A count above 0 also marks the matrix as written, so later lights skip this block.
    count = 4;
    if (surface) {
      float* material = RwKv2VuStateGet()->lightingMaterial;
      material[0] = surface->ambient * 255.0f;
      material[1] = surface->specular * 255.0f;
      material[2] = surface->diffuse * 255.0f;
    }
  }
  // A light without a frame is treated as standing at the origin and facing along +z.
  Vector3 pos{0, 0, 0}, dir{0, 0, 1};
  if (Frame* frame = RpLightFrameGet(light)) {
    const Matrix* m = RwFrameWorldMatrixGet(frame);
    pos = m->pos, dir = m->at;
  }
  float first[4] = {light->color.red, light->color.green, light->color.blue, 0};
  // The type's bits are copied, not converted, so type 2 arrives as the integer 2 and not as 2.0.
  std::memcpy(&first[3], &type, 4);
  std::memcpy(at, first, 16);
  switch (type) {
    case 2:
      at += 16, count += 1;
      break;
    case 1:
      Floats(at + 16, dir.x, dir.y, dir.z, 0);
      at += 32, count += 2;
      break;
    case 0x80:
      Floats(at + 16, pos.x, pos.y, pos.z, light->radius);
      at += 32, count += 2;
      break;
    case 0x81:
    case 0x82:
      Floats(at + 16, pos.x, pos.y, pos.z, light->radius);
      Floats(at + 32, dir.x, dir.y, dir.z, light->minusCosAngle);
      at += 48, count += 3;
      break;
    default: break;  // type 0 and unknown types: the next light writes over this one
  }
  return 1;
}

// ---- object opening for the packet-driven pipelines ----------------------------------------

void KV2ObjAllInOneInit(KV2ObjAllInOneNodeData* d) {
  // Zero sends each mesh to its material's pipeline. The lights callback may be replaced, or set
  // to null to open objects with the default lights block.
  d->dispatch = 0;
  d->lights = KV2ObjAllInOneLightsSetup;
  d->codeIndexMode = 0;
}

int32_t KV2ObjAllInOneLightsSetup(int32_t kind, void* object, const RpSurfaceProperties* surface) {
  if (kind == 0) KV2SectorLightsWrite(static_cast<RpWorldSectorObj*>(object), surface);
  else if (kind == 1) KV2AtomicLightsWrite(static_cast<RpAtomicObj*>(object), surface);
  return 1;
}

// An object without meshes returns 1 early with no packet opened and the view state and code index
// untouched. A result of 0 means no camera, no geometry, a kind other than 0 or 1, or a failed
// packet open.
int32_t KV2ObjAllInOneObjectOpen(KV2DMASessionRecord* r, const KV2ObjAllInOneNodeData* settings) {
  EngineCamera* camera = RwEngineInstance->currentCamera;
  if (!camera) return 0;
  RpMeshHeaderObj* header = nullptr;
  alignas(16) Matrix transform;
  bool clipping = false;
  if (r->kind == 0) {
    auto* sector = static_cast<RpWorldSectorObj*>(r->object);
    header = sector->mesh;
    if (!header || header->numMeshes == 0) return 1;
    clipping = KV2BoxCrossesFrustum(camera, sector->boundingBox);
    // Sector vertices are already in world space, so the view matrix alone is enough; an atomic's
    // world matrix has to be applied first.
    transform = camera->viewMatrix;
  } else if (r->kind == 1) {
    auto* atomic = static_cast<RpAtomicObj*>(r->object);
    if (!atomic->geometry) return 0;
    header = atomic->geometry->mesh;
    if (!header || header->numMeshes == 0) return 1;
    const RwSphere* sphere = RpAtomicWorldSphereGet(atomic);
    clipping = sphere && KV2SphereCrossesFrustum(camera, *sphere);
    RwMatrixProduct(&transform, RwFrameWorldMatrixGet(RpAtomicFrameGet(atomic)), &camera->viewMatrix);
  } else {
    return 0;
  }
  r->viewState = clipping ? 1 : 2;
  const uint32_t f = header->flags;
  // The strip bit is tested first, and an empty low byte counts as a triangle list. A clipped
  // polyline (0x8) with no device flags gets primitive 1 and kind 0x14 | 0x2 = 0x16.
  uint32_t tk = RwKv2DeviceStateGet()->vuFlags, prim;
  if (f & 0x1) prim = 4;
  else if ((f & 0xFF) == 0 || (f & 0x2)) prim = 3, tk |= 0x4;
  else if (f & 0x10) prim = 0;  // points as points, not joined into a strip
  else prim = 1, tk |= 0x14;
  if (clipping) tk |= 0x2;
  SetKinds(r, settings, tk);
  // Lights.
  KV2LightsCount() = 0;
  // Count and position must restart together for each object, or the previous object's matrix
  // would pass for this one's.
  KV2LightsWritePos() = KV2LightsBlockGet()->buffer;
  if (r->kind == 0) {
    const RpWorldObj* w = RpSectorWorldFind(static_cast<RpWorldSectorObj*>(r->object));
    if (w && (w->flags & RpGeometryLight) && settings->lights) settings->lights(0, r->object, &w->surfaceProps);
  } else {
    auto* atomic = static_cast<RpAtomicObj*>(r->object);
    if ((atomic->geometry->flags & RpGeometryLight) && settings->lights) {
      // The first mesh's material supplies the surface for the whole atomic, even if other meshes
      // use different ones.
      const RpMeshObj* first = RpMeshHeaderMeshes(header);
      settings->lights(1, atomic, first->material ? &first->material->surfaceProps : nullptr);
    }
  }
  const int32_t n = KV2LightsCount();
  const void* block = RwKv2DefaultLightsTagged();
  int32_t count = 2;
  if (n > 0) {
    KV2LightsBlock* b = KV2LightsBlockGet();
    // This also overwrites the colour that a light without a record may have left at the write
    // position.
    std::memset(KV2LightsWritePos(), 0, 16);
    // The size n + 1 covers the closing zero and appears in both the transfer tag and the unpack
    // word. A matrix and one light of type 1 give n = 6, so the words are 0x10000007 and
    // 0x6C0703D0, and the packet gets 8 quadwords with the header.
    const uint32_t header4[4] = {0x10000000u | uint32_t(n + 1), 0, 0x01000404u,
                                 0x6C0003D0u | uint32_t((n + 1) & 0xFF) << 16};
    std::memcpy(b->header, header4, 16);
    block = b->header;
    count = n + 2;
  }
  return RwKv2ObjectPacketOpen(prim, 0, &transform, block, count) ? 1 : 0;
}

int32_t KV2ObjAllInOneIm3DObjectOpen(KV2DMASessionRecord* r, const KV2ObjAllInOneNodeData* settings) {
  EngineCamera* camera = RwEngineInstance->currentCamera;
  if (!camera || r->kind != 2 || !r->object) return 0;
  const auto* area = static_cast<const RwIm3DObjectArea*>(r->object);
  alignas(16) Matrix transform = camera->viewMatrix;
  if (area->matrix) RwMatrixProduct(&transform, area->matrix, &camera->viewMatrix);
  // No bounds are tested here: clipping is on unless the area's flag 0x4 is set.
  const bool clipping = !(area->flags & 0x4);
  r->viewState = 1;
  uint32_t tk = RwKv2DeviceStateGet()->vuFlags, prim;
  // Fans are drawn as triangle lists, and line lists and polylines both take the default case.
  switch (area->primType) {
    case RwPrimTypeTriStrip: prim = 4; break;
    case RwPrimTypePointList: prim = 0; break;
    case RwPrimTypeTriList:
    case RwPrimTypeTriFan: prim = 3, tk |= 0x4; break;
    default: prim = 1, tk |= 0x14; break;
  }
  if (clipping) tk |= 0x2;
  SetKinds(r, settings, tk);
  return RwKv2ObjectPacketOpen(prim, 0, &transform, RwKv2DefaultLightsTagged(), 2) ? 1 : 0;
}
