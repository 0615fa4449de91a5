// The lights writer that fills the lights block sent to vector unit 1 at 0x3D0: a
// lighting matrix, then one record per light, then (added by the object node) a zero
// quadword. The block must end below the object transform at 0x3F0, so it holds 32
// quadwords at most; a light that would not fit is dropped.
#include <cstring>

#include "vevuz/src/baframe.h"
#include "vevuz/world/pipe/p2/kv2/kv2.h"
#include "vevuz/world/rplight.h"
#include "vevuz/world/rpmaterial.h"

namespace {

void Floats(uint8_t* at, float a, float b, float c, float d) {
  const float f[4] = {a, b, c, d};
  std::memcpy(at, f, 16);
}

// Quadwords a light record of this type takes (0: nothing written).
int32_t RecordSize(uint32_t type) {
  switch (type) {
    case 2: return 1;
    case 1:
    case 0x80: return 2;
    case 0x81:
    case 0x82: return 3;
    default: return 0;
  }
}

}  // namespace

float g_kv2LightingMaterial[4];

int32_t KV2LightWrite(const RpLightObj* light, const Matrix* matrix, const RpSurfaceProperties* surface, float axisW,
                      float positionW) {
  int32_t& count = KV2LightsCount();
  uint8_t*& at = KV2LightsWritePos();
  if (count < 0) return 0;
  const uint32_t type = light->object.header.subType;
  // Room below the transform: matrix (when not yet written), the record, the closing zero.
  const int32_t need = (count == 0 ? 4 : 0) + (RecordSize(type) ? RecordSize(type) : 1) + 1;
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
    count = 4;
    if (surface) {
      g_kv2LightingMaterial[0] = surface->ambient * 255.0f;
      g_kv2LightingMaterial[1] = surface->specular * 255.0f;
      g_kv2LightingMaterial[2] = surface->diffuse * 255.0f;
    }
  }
  Vector3 pos{0, 0, 0}, dir{0, 0, 1};
  if (Frame* frame = RpLightFrameGet(light)) {
    const Matrix* m = RwFrameWorldMatrixGet(frame);
    pos = m->pos, dir = m->at;
  }
  float first[4] = {light->color.red, light->color.green, light->color.blue, 0};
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
