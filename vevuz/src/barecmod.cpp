/*
 * Keeps one free list of fixed-size records per module object: Open makes it and stores its
 * pointer in the engine statics, List reads it back from there, and Take and Give move records
 * through it.
 */
#include "vevuz/src/barecmod.h"

#include "vevuz/src/plcore/baengine.h"
#include "vevuz/src/plcore/bamemory.h"

namespace {

constexpr uint32_t kAlignment = 16;

}  // namespace

void* RwRecordModule::Open(void* engine, int32_t offset) {
  // The record size is read now, so extensions registered after this don't enlarge the records.
  FreeList* list = RwFreeListMake(uint32_t(registry_->sizeUsed), perBlock_, kAlignment);
  if (!list) return nullptr;
  *static_cast<FreeList**>(RwEngineStatics(offset)) = list;
  offset_ = offset;
  open_ = true;
  return engine;
}

void* RwRecordModule::Close(void* engine, int32_t offset) {
  auto** slot = static_cast<FreeList**>(RwEngineStatics(offset));
  RwFreeListDispose(*slot);
  *slot = nullptr;
  open_ = false;
  return engine;
}

FreeList* RwRecordModule::List() const {
  return open_ ? *static_cast<FreeList**>(RwEngineStatics(offset_)) : nullptr;
}

void* RwRecordModule::Take() const {
  FreeList* list = List();
  return list ? RwEngineInstance->entryTake(list) : nullptr;
}

void RwRecordModule::Give(void* record) const { RwEngineInstance->entryGive(List(), record); }
