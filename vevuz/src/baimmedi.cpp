// Draw states and 2D immediate mode, forwarded to the device's slots.
#include "vevuz/src/baimmedi.h"

#include "vevuz/src/plcore/baengine.h"
#include "vevuz/src/plcore/baerror.h"

namespace {

// Returns a reference, so a slot is read afresh at each call; the engine instance must exist by
// then.
DeviceBlock& D() { return RwEngineInstance->device; }

}  // namespace

// The camera is checked before the slot. An empty slot also gives 0 but posts no error, so 0 alone
// does not tell the two apart.
int32_t RwDrawStatePut(int32_t state, void* value) {
  if (!RwEngineInstance->currentCamera) {
    RwErrorPostCode(RwCoreId, RwErrNoCamera);
    return 0;
  }
  return D().drawStatePut ? D().drawStatePut(state, value) : 0;
}

int32_t RwDrawStateFetch(int32_t state, void* value) {
  return D().drawStateFetch ? D().drawStateFetch(state, value) : 0;
}

int32_t RwIm2DPrimDraw(int32_t type, const void* vertices, int32_t count) {
  // The slot is kept under another type, so the device must have stored a function of exactly this
  // signature.
  auto draw = reinterpret_cast<RwIm2DPrimFunction>(D().im2DPrimDraw);
  return draw ? draw(type, vertices, count) : 0;
}

int32_t RwIm2DIndexedPrimDraw(int32_t type, const void* vertices, int32_t count, const uint16_t* indices,
                              int32_t indexCount) {
  auto draw = reinterpret_cast<RwIm2DIndexedPrimFunction>(D().im2DIndexedPrimDraw);
  return draw ? draw(type, vertices, count, indices, indexCount) : 0;
}

float RwDepthNearValueGet() { return D().depthNear; }
float RwDepthFarValueGet() { return D().depthFar; }
