// Plugin registries: every kind of engine object carries its plugins' data at
// offsets given out here; extension chunks carry that data in files.
#pragma once

#include "vevuz/src/plcore/batype.h"

// Constructor, destructor and module open/close: (object, offset, size) -> object or null.
typedef void* (*RwObjectCallback)(void* object, int32_t offset, int32_t size);
typedef void* (*RwCopyCallback)(void* dest, const void* src, int32_t offset, int32_t size);
typedef Stream* (*RwStreamReadCallback)(Stream* stream, int32_t length, void* object, int32_t offset,
                                        int32_t size);
typedef Stream* (*RwStreamWriteCallback)(Stream* stream, int32_t length, const void* object,
                                         int32_t offset, int32_t size);
typedef int32_t (*RwStreamSizeCallback)(const void* object, int32_t offset, int32_t size);
typedef int32_t (*RwAlwaysCallback)(void* object, int32_t offset, int32_t size);
typedef int32_t (*RwRightsCallback)(void* object, int32_t offset, int32_t size, uint32_t extra);

struct ExtensionRegistry;

struct ExtensionEntry {
  int32_t offset;
  int32_t dataSize;
  int32_t pluginId;
  RwStreamReadCallback readCallback;
  RwStreamWriteCallback writeCallback;
  RwStreamSizeCallback sizeCallback;
  RwAlwaysCallback alwaysCallback;
  RwRightsCallback rightsCallback;
  RwObjectCallback constructor;
  RwObjectCallback destructor;
  RwCopyCallback copier;
  ExtensionEntry* next;
  ExtensionEntry* prev;
  ExtensionRegistry* registry;
};

struct ExtensionRegistry {
  int32_t sizeUsed;   // full object size so far
  int32_t baseSize;   // the kind's own record
  int32_t sizeLimit;  // 0: no limit
  ExtensionEntry* firstEntry;
  ExtensionEntry* lastEntry;
};

// A registry for a kind whose own record has baseSize bytes.
constexpr ExtensionRegistry RwExtensionRegistryInit(int32_t baseSize, int32_t sizeLimit = 0) {
  return ExtensionRegistry{baseSize, baseSize, sizeLimit, nullptr, nullptr};
}

// Plugin data is reserved in multiples of 4 bytes; data of 8 bytes or more starts at
// a multiple of 8 so that native pointers in it stay aligned on a 64-bit host.
int32_t RwExtensionEntryAdd(ExtensionRegistry* registry, int32_t dataSize, int32_t pluginId,
                            RwObjectCallback constructor, RwObjectCallback destructor,
                            RwCopyCallback copier);
int32_t RwExtensionOffsetFind(const ExtensionRegistry* registry, int32_t pluginId);
int32_t RwExtensionStreamSet(ExtensionRegistry* registry, int32_t pluginId, RwStreamReadCallback read,
                             RwStreamWriteCallback write, RwStreamSizeCallback size);
int32_t RwExtensionAlwaysSet(ExtensionRegistry* registry, int32_t pluginId, RwAlwaysCallback callback);
int32_t RwExtensionRightsSet(ExtensionRegistry* registry, int32_t pluginId, RwRightsCallback callback);
ExtensionRegistry* RwExtensionRightsCall(ExtensionRegistry* registry, int32_t pluginId, void* object,
                                         uint32_t extra);
ExtensionRegistry* RwExtensionObjectInit(ExtensionRegistry* registry, void* object);
ExtensionRegistry* RwExtensionObjectDeinit(ExtensionRegistry* registry, void* object);
ExtensionRegistry* RwExtensionObjectCopy(ExtensionRegistry* registry, void* dest, const void* src);

// Extension chunks (type 3).
ExtensionRegistry* RwExtensionChunkRead(ExtensionRegistry* registry, Stream* stream, void* object);
ExtensionRegistry* RwExtensionChunkWrite(ExtensionRegistry* registry, Stream* stream, const void* object);
ExtensionRegistry* RwExtensionChunkSkip(ExtensionRegistry* registry, Stream* stream);
int32_t RwExtensionChunkSize(const ExtensionRegistry* registry, const void* object);

bool RwExtensionRegistriesOpen();
bool RwExtensionRegistriesClose();
