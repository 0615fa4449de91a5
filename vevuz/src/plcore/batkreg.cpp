#include "vevuz/src/plcore/batkreg.h"

#include <cstring>

#include "vevuz/src/badevice.h"
#include "vevuz/src/plcore/baengine.h"
#include "vevuz/src/plcore/baerror.h"

namespace {

constexpr int32_t kEntriesPerBlock = 20;

FreeList* entryList = nullptr;
// Direct allocation mode: the registries that received entries, so teardown finds them.
ExtensionRegistry** directRegistries = nullptr;
int32_t directRegistryCount = 0;

bool DirectMode() { return RwEngineInstance->entryTake == RwFreeListDirectTake; }

void* DoNothing(void* object, int32_t, int32_t) { return object; }
void* CopyNothing(void* dest, const void*, int32_t, int32_t) { return dest; }

ExtensionEntry* Find(const ExtensionRegistry* registry, int32_t pluginId) {
  for (ExtensionEntry* e = registry->firstEntry; e; e = e->next) {
    if (e->pluginId == pluginId) return e;
  }
  return nullptr;
}

bool RememberRegistry(ExtensionRegistry* registry) {
  for (int32_t i = 0; i < directRegistryCount; ++i) {
    if (directRegistries[i] == registry) return true;
  }
  MemoryFunctions& mem = RwEngineInstance->memoryFunctions;
  auto** grown = static_cast<ExtensionRegistry**>(mem.alloc(sizeof(void*) * (directRegistryCount + 1)));
  if (!grown) {
    RwErrorPostCode(RwCoreId, RwErrNoMemory);
    return false;
  }
  if (directRegistryCount) std::memcpy(grown, directRegistries, sizeof(void*) * directRegistryCount);
  mem.free(directRegistries);
  grown[directRegistryCount++] = registry;
  directRegistries = grown;
  return true;
}

void ResetRegistry(ExtensionRegistry* registry) {
  registry->sizeUsed = registry->baseSize;
  registry->firstEntry = nullptr;
  registry->lastEntry = nullptr;
}

void GiveBackUsedEntry(void* record, void*) {
  auto* entry = static_cast<ExtensionEntry*>(record);
  if (entry->registry->firstEntry) ResetRegistry(entry->registry);
  RwEngineInstance->entryGive(entryList, entry);
}

}  // namespace

int32_t RwExtensionEntryAdd(ExtensionRegistry* registry, int32_t dataSize, int32_t pluginId,
                            RwObjectCallback constructor, RwObjectCallback destructor,
                            RwCopyCallback copier) {
  if (!entryList || !registry || dataSize < 0) return -1;
  // Plugins register only before the device opens, so object sizes are final before
  // the first object is made.
  if (RwEngineDeviceOpenCountGet() != 0) {
    RwErrorPostCode(RwCoreId, RwErrorCodeMake(RwErrPluginRefused, pluginId));
    return -1;
  }
  if (DirectMode() && !RememberRegistry(registry)) return -1;
  if (ExtensionEntry* existing = Find(registry, pluginId)) {
    RwErrorPostCode(RwCoreId, RwErrorCodeMake(RwErrPluginRefused, pluginId));
    return existing->offset;
  }
  int64_t start = registry->sizeUsed;
  if (dataSize >= 8) start = (start + 7) & ~int64_t(7);
  int64_t newSize = start + ((int64_t(dataSize) + 3) & ~int64_t(3));
  if (newSize > INT32_MAX || (registry->sizeLimit != 0 && newSize > registry->sizeLimit)) return -1;
  auto* entry = static_cast<ExtensionEntry*>(RwEngineInstance->entryTake(entryList));
  if (!entry) return -1;
  entry->offset = int32_t(start);
  entry->dataSize = dataSize;
  entry->pluginId = pluginId;
  entry->readCallback = nullptr;
  entry->writeCallback = nullptr;
  entry->sizeCallback = nullptr;
  entry->alwaysCallback = nullptr;
  entry->rightsCallback = nullptr;
  entry->constructor = constructor ? constructor : DoNothing;
  entry->destructor = destructor ? destructor : DoNothing;
  entry->copier = copier ? copier : CopyNothing;
  entry->registry = registry;
  entry->next = nullptr;
  entry->prev = registry->lastEntry;
  if (registry->lastEntry) {
    registry->lastEntry->next = entry;
  } else {
    registry->firstEntry = entry;
  }
  registry->lastEntry = entry;
  registry->sizeUsed = int32_t(newSize);
  return entry->offset;
}

int32_t RwExtensionOffsetFind(const ExtensionRegistry* registry, int32_t pluginId) {
  const ExtensionEntry* e = Find(registry, pluginId);
  return e ? e->offset : -1;
}

int32_t RwExtensionStreamSet(ExtensionRegistry* registry, int32_t pluginId, RwStreamReadCallback read,
                             RwStreamWriteCallback write, RwStreamSizeCallback size) {
  ExtensionEntry* e = Find(registry, pluginId);
  if (!e) return -1;
  e->readCallback = read;
  e->writeCallback = write;
  e->sizeCallback = size;
  return e->offset;
}

int32_t RwExtensionAlwaysSet(ExtensionRegistry* registry, int32_t pluginId, RwAlwaysCallback callback) {
  ExtensionEntry* e = Find(registry, pluginId);
  if (!e) return -1;
  e->alwaysCallback = callback;
  return e->offset;
}

int32_t RwExtensionRightsSet(ExtensionRegistry* registry, int32_t pluginId, RwRightsCallback callback) {
  ExtensionEntry* e = Find(registry, pluginId);
  if (!e) return -1;
  e->rightsCallback = callback;
  return e->offset;
}

ExtensionRegistry* RwExtensionRightsCall(ExtensionRegistry* registry, int32_t pluginId, void* object,
                                         uint32_t extra) {
  ExtensionEntry* e = Find(registry, pluginId);
  if (e && e->rightsCallback && e->rightsCallback(object, e->offset, e->dataSize, extra)) return registry;
  return nullptr;
}

ExtensionRegistry* RwExtensionObjectInit(ExtensionRegistry* registry, void* object) {
  for (ExtensionEntry* e = registry->firstEntry; e; e = e->next) {
    if (!e->constructor(object, e->offset, e->dataSize)) {
      // Undo what was built, nearest first; the failing plugin built nothing.
      for (ExtensionEntry* d = e->prev; d; d = d->prev) d->destructor(object, d->offset, d->dataSize);
      return nullptr;
    }
  }
  return registry;
}

ExtensionRegistry* RwExtensionObjectDeinit(ExtensionRegistry* registry, void* object) {
  for (ExtensionEntry* e = registry->lastEntry; e; e = e->prev) e->destructor(object, e->offset, e->dataSize);
  return registry;
}

ExtensionRegistry* RwExtensionObjectCopy(ExtensionRegistry* registry, void* dest, const void* src) {
  for (ExtensionEntry* e = registry->firstEntry; e; e = e->next) e->copier(dest, src, e->offset, e->dataSize);
  return registry;
}

bool RwExtensionRegistriesOpen() {
  if (entryList) return true;
  entryList = RwFreeListMake(sizeof(ExtensionEntry), kEntriesPerBlock, 0);
  return entryList != nullptr;
}

bool RwExtensionRegistriesClose() {
  if (!entryList) return true;
  RwFreeListVisitUsed(entryList, GiveBackUsedEntry, nullptr);
  if (directRegistries) {
    for (int32_t i = 0; i < directRegistryCount; ++i) {
      ExtensionEntry* e = directRegistries[i]->firstEntry;
      while (e) {
        ExtensionEntry* next = e->next;
        RwEngineInstance->entryGive(entryList, e);
        e = next;
      }
      ResetRegistry(directRegistries[i]);
    }
    RwEngineInstance->memoryFunctions.free(directRegistries);
    directRegistries = nullptr;
    directRegistryCount = 0;
  }
  RwFreeListDispose(entryList);
  entryList = nullptr;
  return true;
}
