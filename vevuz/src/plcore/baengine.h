// The engine record: every global of the engine lives in this one record, whose
// module area behind the fixed fields holds each module's and plugin's statics.
#pragma once

#include "vevuz/src/plcore/bafsys.h"
#include "vevuz/src/plcore/bamemory.h"
#include "vevuz/src/plcore/batkreg.h"
#include "vevuz/src/plcore/batype.h"
#include "vevuz/src/plcore/rwstring.h"

struct EngineCamera;

// Device request entry: (request, out, in, number) -> non-zero on success.
typedef int32_t (*RwSystemHandler)(int32_t request, void* out, void* in, int32_t number);
// Device standard function: (out, in, number) -> non-zero on success.
typedef int32_t (*RwStandardFunction)(void* out, void* in, int32_t number);

// The device slot block the device hands over with request 4 (fourteen slots).
struct DeviceBlock {
  float gamma;
  RwSystemHandler systemHandler;
  float depthNear;
  float depthFar;
  int32_t (*drawStatePut)(int32_t state, void* value);
  int32_t (*drawStateFetch)(int32_t state, void* out);
  // The engine record's 2D and 3D immediate-mode entries, filled by the device and the immediate-3D module.
  RwGenericFunction im2DLineDraw;
  RwGenericFunction im2DTriangleDraw;
  RwGenericFunction im2DPrimDraw;
  RwGenericFunction im2DIndexedPrimDraw;
  RwGenericFunction im3DSlots[4];  // filled and used by the immediate-3D module
};

constexpr int32_t RwStandardFunctionCount = 29;

struct EngineRecord {
  EngineCamera* currentCamera;
  void* currentWorld;
  uint16_t renderFrameNumber;
  uint16_t lightFrameNumber;
  DeviceBlock device;
  RwStandardFunction standardFunctions[RwStandardFunctionCount];
  RwLink dirtyFrames;  // frame hierarchy roots waiting for sync
  FileFunctions fileFunctions;
  StringFunctions stringFunctions;
  MemoryFunctions memoryFunctions;
  void* (*entryTake)(FreeList* list);
  FreeList* (*entryGive)(FreeList* list, void* record);
  int32_t engineState;
  uint32_t arenaSize;
};

// The record and its module area together: the engine registry's size limit.
constexpr int32_t RwEngineRecordLimit = 16384;

extern EngineRecord* const RwEngineInstance;

// Address of a module's statics in the module area.
inline void* RwEngineStatics(int32_t offset) {
  return reinterpret_cast<uint8_t*>(RwEngineInstance) + offset;
}

// The registry whose one object is the engine record; its plugins are the modules.
ExtensionRegistry* RwEngineRegistryGet();

// Adds a module or engine plugin: (statics size, identifier, open, close) -> offset of
// its statics in the engine record, or -1. Open and close take (engine record,
// offset, size) and return the record (open: null when the module cannot start).
int32_t RwEngineExtensionRegister(int32_t size, int32_t pluginId, RwObjectCallback open,
                                  RwObjectCallback close);
int32_t RwEngineExtensionOffsetGet(int32_t pluginId);
