/*
 * Reserves one static block aligned to 16 bytes for the engine record plus module statics, and
 * registers modules against it, so their offsets count from the record's own address.
 */
#include "vevuz/src/plcore/baengine.h"

namespace {

// The byte array stretches the object to the full limit, leaving room behind the fixed fields.
union EngineStorage {
  EngineRecord record;
  uint8_t bytes[RwEngineRecordLimit];
};

alignas(16) EngineStorage engineStorage{};

ExtensionRegistry engineRegistry = RwExtensionRegistryInit(sizeof(EngineRecord), RwEngineRecordLimit);

}  // namespace

EngineRecord* const RwEngineInstance = &engineStorage.record;

ExtensionRegistry* RwEngineRegistryGet() { return &engineRegistry; }

int32_t RwEngineExtensionRegister(int32_t size, int32_t pluginId, RwObjectCallback open,
                                  RwObjectCallback close) {
  return RwExtensionEntryAdd(&engineRegistry, size, pluginId, open, close, nullptr);
}

int32_t RwEngineExtensionOffsetGet(int32_t pluginId) {
  return RwExtensionOffsetFind(&engineRegistry, pluginId);
}
