/*
 * Keeps the first posted error until RwErrorGet takes it, in a slot of the engine record found
 * through the offset saved at open. Identifier 0 with code 0x80000000 marks the slot empty, so
 * open has to write that pair before a post can be stored.
 */
#include "vevuz/src/plcore/baerror.h"

#include "vevuz/src/plcore/baengine.h"

namespace {

constexpr int32_t kEmptyCode = int32_t(0x80000000u);

int32_t moduleOffset = -1;
int32_t openCount = 0;

ErrorRecord* Slot() {
  if (moduleOffset < 0) return nullptr;
  return static_cast<ErrorRecord*>(RwEngineStatics(moduleOffset));
}

}  // namespace

int32_t RwErrorCodeMake(int32_t code, ...) { return code; }

const ErrorRecord* RwErrorPost(const ErrorRecord* error) {
  ErrorRecord* slot = Slot();
  // Until the module has opened the slot holds no empty marker: posts are dropped.
  if (error == nullptr || slot == nullptr) return error;
  if (slot->pluginId == 0 && slot->code == kEmptyCode) {
    // Codes with the top bit set drop their identifier: {1, 0x80000013} is stored as {0,
    // 0x80000013}, while {1, 25} stays as posted.
    slot->pluginId = (error->code & kEmptyCode) ? 0 : error->pluginId;
    slot->code = error->code;
  }
  return error;
}

void RwErrorPostCode(int32_t pluginId, int32_t code) {
  ErrorRecord error{pluginId, code};
  RwErrorPost(&error);
}

bool RwErrorGet(ErrorRecord* out) {
  ErrorRecord* slot = Slot();
  if (slot == nullptr || (slot->pluginId == 0 && slot->code == kEmptyCode)) return false;
  if (out) *out = *slot;
  *slot = ErrorRecord{0, kEmptyCode};
  return true;
}

void* RwErrorModuleOpen(void* engine, int32_t offset, int32_t) {
  moduleOffset = offset;
  *Slot() = ErrorRecord{0, kEmptyCode};
  ++openCount;
  return engine;
}

void* RwErrorModuleClose(void* engine, int32_t, int32_t) {
  --openCount;
  return engine;
}
