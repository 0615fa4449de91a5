// Camera chunk: a 32-byte plain-data record (view window, view offset, near, far and
// fog planes, projection) and the camera's extension chunk.
#include <cstring>

#include "vevuz/src/bacamera.h"
#include "vevuz/src/plcore/babinary.h"
#include "vevuz/src/plcore/baerror.h"

namespace {

struct CameraRecord {
  float viewWindow[2];
  float viewOffset[2];
  float nearPlane;
  float farPlane;
  float fogPlane;
  int32_t projection;
};
static_assert(sizeof(CameraRecord) == 32, "camera record is 32 bytes");

}  // namespace

uint32_t RwCameraChunkSize(const EngineCamera* camera) {
  return 12 + sizeof(CameraRecord) + 12 + uint32_t(RwExtensionChunkSize(RwCameraRegistryGet(), camera));
}

const EngineCamera* RwCameraChunkWrite(const EngineCamera* camera, Stream* stream) {
  CameraRecord r{{camera->viewWindow.x, camera->viewWindow.y},
                 {camera->viewOffset.x, camera->viewOffset.y},
                 camera->nearPlane,
                 camera->farPlane,
                 camera->fogPlane,
                 camera->projection};
  if (!RwStreamChunkHeadPut(stream, RwChunkCamera, RwCameraChunkSize(camera), RwLibraryVersion, RwLibraryBuild) ||
      !RwStreamChunkHeadPut(stream, RwChunkStruct, sizeof(r), RwLibraryVersion, RwLibraryBuild) ||
      !RwStreamWordsPut(stream, &r, sizeof(r)) || !RwExtensionChunkWrite(RwCameraRegistryGet(), stream, camera)) {
    return nullptr;
  }
  return camera;
}

EngineCamera* RwCameraChunkRead(Stream* stream) {
  uint32_t length = 0, version = 0;
  if (!RwStreamChunkSeek(stream, RwChunkStruct, &length, &version)) return nullptr;
  if (!RwChunkVersionAccepted(version)) {
    RwErrorPostCode(0, RwErrVersion);
    return nullptr;
  }
  // A longer body keeps its first 32 bytes; the rest is skipped.
  CameraRecord r;
  if (!RwStreamStructBodyGet(stream, length, &r, sizeof(r))) return nullptr;
  RwWordsFromFileOrder(&r, sizeof(r));
  // The depth mapping divides by the near plane and by far - near: such a camera
  // could only produce infinities.
  if (!(r.nearPlane > 0.0f) || r.nearPlane == r.farPlane || !(r.farPlane > 0.0f)) {
    RwErrorPostCode(0, RwErrBadArgument);
    return nullptr;
  }
  EngineCamera* camera = RwCameraMake();
  if (!camera) return nullptr;
  if (!RwExtensionChunkRead(RwCameraRegistryGet(), stream, camera)) {
    RwCameraFree(camera);
    return nullptr;
  }
  CameraVec2 window{r.viewWindow[0], r.viewWindow[1]};
  CameraVec2 offset{r.viewOffset[0], r.viewOffset[1]};
  RwCameraViewWindowSet(camera, &window);
  RwCameraViewOffsetSet(camera, &offset);
  RwCameraNearPlaneSet(camera, r.nearPlane);
  RwCameraFarPlaneSet(camera, r.farPlane);
  camera->fogPlane = r.fogPlane;
  if (!RwCameraProjectionSet(camera, r.projection)) {
    RwCameraFree(camera);
    return nullptr;
  }
  return camera;
}
