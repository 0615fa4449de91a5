// Cameras: the viewpoint that brackets all drawing. A camera hangs on a frame; each
// sync of that frame's hierarchy rebuilds its view matrix, frustum corners, planes
// and box. Depth scale and shift map camera depth into the device's depth range.
#pragma once

#include "vevuz/src/baframe.h"

struct Raster;
struct EngineCamera;

constexpr int32_t RwCameraPerspective = 1;
constexpr int32_t RwCameraParallel = 2;

// Flags of RwCameraTargetsClear.
constexpr int32_t RwCameraClearImage = 0x1;
constexpr int32_t RwCameraClearZ = 0x2;

struct CameraVec2 {
  float x, y;
};

// normal points out of the frustum; distance = normal . any point of the plane;
// closest* are 1 where the normal's component has its sign bit clear.
struct FrustumPlane {
  Vector3 normal;
  float distance;
  uint8_t closestX, closestY, closestZ, pad;
};

struct Sphere {
  Vector3 centre;
  float radius;
};

enum RwFrustumPlaneIndex : int32_t {
  RwFrustumFar = 0,
  RwFrustumNear = 1,
  RwFrustumLeft = 2,
  RwFrustumTop = 3,
  RwFrustumRight = 4,
  RwFrustumBottom = 5,
};

// Results of RwCameraSphereClassify.
constexpr int32_t RwSphereOutside = 0;
constexpr int32_t RwSphereBoundary = 1;
constexpr int32_t RwSphereInside = 2;

typedef EngineCamera* (*RwCameraUpdateCallback)(EngineCamera* camera);

struct EngineCamera {
  FramedObject head;  // type 4; syncCallback = RwCameraFrameSync
  int32_t projection;
  RwCameraUpdateCallback beginUpdate;
  RwCameraUpdateCallback endUpdate;
  Matrix viewMatrix;
  Raster* frameBuffer;
  // The camera's depth target; part of its record, null until given one.
  Raster* zBuffer;
  CameraVec2 viewWindow;
  CameraVec2 recipViewWindow;
  CameraVec2 viewOffset;
  float nearPlane;
  float farPlane;
  float fogPlane;
  float zScale;
  float zShift;
  FrustumPlane frustumPlanes[6];
  BoundingBox frustumBox;
  Vector3 frustumCorners[8];  // near 0-3, far 0-3, world space
  // plugin data follows at the camera registry's offsets
};

// A camera with the defaults (window 1 x 1, near 0.05, far 10, fog 5, perspective);
// null when no record can be had or a plugin constructor refuses.
EngineCamera* RwCameraMake();
bool RwCameraFree(EngineCamera* camera);
EngineCamera* RwCameraDrawBegin(EngineCamera* camera);
EngineCamera* RwCameraDrawEnd(EngineCamera* camera);
EngineCamera* RwCameraTargetsClear(EngineCamera* camera, const uint32_t* colour, int32_t flags);
EngineCamera* RwCameraRasterPresent(EngineCamera* camera, void* deviceValue, int32_t flags);
EngineCamera* RwCameraViewWindowSet(EngineCamera* camera, const CameraVec2* window);
EngineCamera* RwCameraViewOffsetSet(EngineCamera* camera, const CameraVec2* offset);
EngineCamera* RwCameraProjectionSet(EngineCamera* camera, int32_t projection);
EngineCamera* RwCameraNearPlaneSet(EngineCamera* camera, float distance);
EngineCamera* RwCameraFarPlaneSet(EngineCamera* camera, float distance);
int32_t RwCameraSphereClassify(const EngineCamera* camera, const Sphere* sphere);
// The frame the camera hangs on, or null.
Frame* RwCameraFrameGet(const EngineCamera* camera);

void* RwCameraFrameSync(void* camera);
EngineCamera* RwCameraBeginUpdateDefault(EngineCamera* camera);
EngineCamera* RwCameraEndUpdateDefault(EngineCamera* camera);

ExtensionRegistry* RwCameraRegistryGet();
int32_t RwCameraExtensionRegister(int32_t size, int32_t pluginId, RwObjectCallback constructor,
                                  RwObjectCallback destructor, RwCopyCallback copier);
int32_t RwCameraExtensionStreamSet(int32_t pluginId, RwStreamReadCallback read, RwStreamWriteCallback write,
                                   RwStreamSizeCallback size);

// Camera chunk (type 5): a 32-byte plain-data chunk, then the extension chunk. The
// reader takes the stream after the camera chunk's header. A near plane of 0 or less,
// or equal to the far plane, is refused (0x80000016).
EngineCamera* RwCameraChunkRead(Stream* stream);
const EngineCamera* RwCameraChunkWrite(const EngineCamera* camera, Stream* stream);
uint32_t RwCameraChunkSize(const EngineCamera* camera);  // body length

void* RwCameraModuleOpen(void* engine, int32_t offset, int32_t size);
void* RwCameraModuleClose(void* engine, int32_t offset, int32_t size);
