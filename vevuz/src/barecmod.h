// Modules whose statics are one free list of records: the record size comes from the
// kind's plugin registry when the engine starts the module.
#pragma once

#include "vevuz/src/plcore/batkreg.h"

struct FreeList;

class RwRecordModule {
 public:
  RwRecordModule(ExtensionRegistry* registry, int32_t perBlock) : registry_(registry), perBlock_(perBlock) {}
  // Module open and close: the list is made in and taken from the statics at `offset`.
  void* Open(void* engine, int32_t offset);
  void* Close(void* engine, int32_t offset);
  // The list; null while the module is closed.
  FreeList* List() const;
  // A record from the list (null when closed or exhausted) and its return.
  void* Take() const;
  void Give(void* record) const;

 private:
  ExtensionRegistry* registry_;
  int32_t perBlock_;
  int32_t offset_ = -1;
  bool open_ = false;
};
