/*
 * Registers the world library's modules with the engine and owns the extension registries of
 * worlds, sectors, atomics, clumps, geometries, materials and lights. Installation adds the module
 * entries first, then the ties between objects. When the engine opens the material, clump and
 * light modules, their callbacks make free lists whose record sizes come from the registries, so
 * extensions of those kinds must be registered before that. Pipeline rights read from a stream
 * wait in one shared slot per kind until they are applied to an object.
 */
#include "vevuz/world/rpworldmod.h"

#include <cstring>

#include "vevuz/world/rpworld_internal.h"

namespace {

// Registries of the scene kinds; the base sizes are the records' own.
ExtensionRegistry worldRegistry = RwExtensionRegistryInit(sizeof(RpWorldObj));
ExtensionRegistry sectorRegistry = RwExtensionRegistryInit(sizeof(RpWorldSectorObj));
ExtensionRegistry atomicRegistry = RwExtensionRegistryInit(sizeof(RpAtomicObj));
ExtensionRegistry clumpRegistry = RwExtensionRegistryInit(sizeof(RpClumpObj));
ExtensionRegistry geometryRegistry = RwExtensionRegistryInit(sizeof(RpGeometryObj));
ExtensionRegistry materialRegistry = RwExtensionRegistryInit(sizeof(RpMaterialObj));
ExtensionRegistry lightRegistry = RwExtensionRegistryInit(sizeof(RpLightObj));

// Module statics. Each module keeps its offset and how often it is open; its
// free lists stand in its statics in the engine record.
struct ModuleState {
  // Stays -1 until the first open. Closing does not reset it, so it means something only while
  // openCount is above zero.
  int32_t offset = -1;
  int32_t openCount = 0;
};
ModuleState materialModule, meshModule, geometryModule, clumpModule, lightModule, sectorModule, worldModule,
    binaryWorldModule;

// Laid over the module's block in the engine record, so its size must match the one given in
// RpWorldModulesInstall: one pointer here.
struct MaterialStatics {
  FreeList* materials;
};
// Two pointers, matching the 2 * p in the module table: 16 bytes where a pointer takes 8.
struct ClumpStatics {
  FreeList* atomics;
  FreeList* clumps;
};
struct LightStatics {
  FreeList* lights;
};

// Null while the module is closed, because the stored offset may then be unset or left from an
// earlier engine run.
template <typename T>
T* Statics(const ModuleState& m) {
  return m.openCount > 0 ? static_cast<T*>(RwEngineStatics(m.offset)) : nullptr;
}

// The record size is fixed here from the registry's current total. An extension added later would
// have no room in records taken from this list.
FreeList* MakeList(const ExtensionRegistry& registry, int32_t perBlock) {
  return RwFreeListMake(uint32_t(registry.sizeUsed), perBlock, 16);
}

// Called as the last step of an open, so a module whose open failed is not counted and its free
// list getters keep returning null. The non-null engine pointer it passes on is the success
// result.
void* Counting(ModuleState& m, void* engine, int32_t offset) {
  m.offset = offset;
  ++m.openCount;
  return engine;
}

// The count stops at zero, so a close without a matching open cannot drive it negative and spoil
// the next open.
void* CountDown(ModuleState& m, void* engine) {
  if (m.openCount > 0) --m.openCount;
  return engine;
}

void* MaterialOpen(void* engine, int32_t offset, int32_t) {
  auto* s = static_cast<MaterialStatics*>(RwEngineStatics(offset));
  s->materials = MakeList(materialRegistry, 20);
  if (!s->materials) return nullptr;
  return Counting(materialModule, engine, offset);
}

// Copes with a null list, which is what a failed MaterialOpen leaves behind.
void* MaterialClose(void* engine, int32_t offset, int32_t) {
  auto* s = static_cast<MaterialStatics*>(RwEngineStatics(offset));
  if (s->materials) RwFreeListDispose(s->materials);
  s->materials = nullptr;
  return CountDown(materialModule, engine);
}

// The mesh code does its own setup; the module counts as open only if that succeeds.
void* MeshOpen(void* engine, int32_t offset, int32_t) {
  if (!RpMeshModuleOpen()) return nullptr;
  return Counting(meshModule, engine, offset);
}

void* MeshClose(void* engine, int32_t, int32_t) {
  RpMeshModuleClose();
  return CountDown(meshModule, engine);
}

// The geometry, sector and binary world modules make no lists here, so their callbacks only keep
// the count.
void* GeometryOpen(void* engine, int32_t offset, int32_t) { return Counting(geometryModule, engine, offset); }
void* GeometryClose(void* engine, int32_t, int32_t) { return CountDown(geometryModule, engine); }
void* SectorOpen(void* engine, int32_t offset, int32_t) { return Counting(sectorModule, engine, offset); }
void* SectorClose(void* engine, int32_t, int32_t) { return CountDown(sectorModule, engine); }
void* BinaryWorldOpen(void* engine, int32_t offset, int32_t) { return Counting(binaryWorldModule, engine, offset); }
void* BinaryWorldClose(void* engine, int32_t, int32_t) { return CountDown(binaryWorldModule, engine); }

// Opens both lists or neither: if the clump list cannot be made, the atomic list is disposed and
// its pointer cleared, so nothing is left half open.
void* ClumpOpen(void* engine, int32_t offset, int32_t) {
  auto* s = static_cast<ClumpStatics*>(RwEngineStatics(offset));
  s->atomics = MakeList(atomicRegistry, 20);
  if (!s->atomics) return nullptr;
  s->clumps = MakeList(clumpRegistry, 10);
  if (!s->clumps) {
    RwFreeListDispose(s->atomics);
    s->atomics = nullptr;
    return nullptr;
  }
  return Counting(clumpModule, engine, offset);
}

// Adapters for the walk over used records. They free the very record being visited, so the walk
// has to tolerate that.
void FreeClumpRecord(void* record, void*) { RpClumpFree(static_cast<RpClumpObj*>(record)); }
void FreeAtomicRecord(void* record, void*) { RpAtomicFree(static_cast<RpAtomicObj*>(record)); }

// Frees the clumps and atomics still in use before disposing their lists. The pointers and the
// open count are dropped last, so RpClumpFreeList and RpAtomicFreeList still answer while records
// are being freed.
void* ClumpClose(void* engine, int32_t offset, int32_t) {
  auto* s = static_cast<ClumpStatics*>(RwEngineStatics(offset));
  // Clumps first, so that their atomics go with them; then atomics of no clump.
  if (s->clumps) RwFreeListVisitUsed(s->clumps, FreeClumpRecord, nullptr);
  if (s->atomics) RwFreeListVisitUsed(s->atomics, FreeAtomicRecord, nullptr);
  if (s->clumps) RwFreeListDispose(s->clumps);
  if (s->atomics) RwFreeListDispose(s->atomics);
  s->clumps = s->atomics = nullptr;
  return CountDown(clumpModule, engine);
}

void* LightOpen(void* engine, int32_t offset, int32_t) {
  auto* s = static_cast<LightStatics*>(RwEngineStatics(offset));
  s->lights = MakeList(lightRegistry, 20);
  if (!s->lights) return nullptr;
  return Counting(lightModule, engine, offset);
}

void FreeLightRecord(void* record, void*) {
  auto* light = static_cast<RpLightObj*>(record);
  // The light module closes before the clump module: a light still in a clump leaves
  // the clump's ring first, so the clump's own close does not meet it again.
  if (RpClumpLink* link = RpLightClumpLink(light); link && link->clump) RpClumpLightRemove(link->clump, light);
  // A world that still holds the light lets go of it before the record is freed.
  if (RpWorldObj* world = RpLightWorldGet(light)) RpWorldLightExtract(world, light);
  RpLightFree(light);
}

// Lights still in use are detached and freed first; the list getter keeps working until that walk
// is over.
void* LightClose(void* engine, int32_t offset, int32_t) {
  auto* s = static_cast<LightStatics*>(RwEngineStatics(offset));
  if (s->lights) {
    RwFreeListVisitUsed(s->lights, FreeLightRecord, nullptr);
    RwFreeListDispose(s->lights);
  }
  s->lights = nullptr;
  return CountDown(lightModule, engine);
}

// Follows the same pattern as the mesh module: the world code's own setup must succeed before the
// module is counted.
void* WorldOpen(void* engine, int32_t offset, int32_t) {
  if (!RpWorldModuleOpen()) return nullptr;
  return Counting(worldModule, engine, offset);
}

void* WorldClose(void* engine, int32_t, int32_t) {
  RpWorldModuleClose();
  return CountDown(worldModule, engine);
}

// Optional last step of the install; while null it is skipped and the install still succeeds.
bool (*consoleInstall)() = nullptr;
// Optional hooks called when instance data is dropped. RpWorldModulesInstall resets both to null.
int32_t (*geometryInstanceFree)(RpGeometryObj*) = nullptr;
int32_t (*sectorInstanceFree)(RpWorldSectorObj*) = nullptr;

// Pipeline rights (0x1F): pending pairs of the three kinds that carry them.
RpPipelineRights pendingRights[3];

// The kind must match the object's real type, since the pointer is cast without a check. A kind
// that is neither atomic nor world is taken as a sector.
RxPipelineObj* PipelineOf(int32_t kind, const void* object) {
  switch (kind) {
    case RpRightsAtomic:
      return static_cast<const RpAtomicObj*>(object)->pipeline;
    case RpRightsWorld:
      return static_cast<const RpWorldObj*>(object)->pipeline;
    default:
      return static_cast<const RpWorldSectorObj*>(object)->pipeline;
  }
}

// Gives 8, the plugin id and its data as two 32-bit words, or 0 when the object has no pipeline or
// the pipeline has no owner with a nonzero id.
int32_t RightsSize(int32_t kind, const void* object) {
  int32_t id = 0;
  uint32_t data = 0;
  RxPipelineObj* pipeline = PipelineOf(kind, object);
  if (!pipeline || !RpPipelineOwnerGet(pipeline, &id, &data) || id == 0) return 0;
  return 8;
}

// Writes the id first and the data second, the order RightsRead expects. It does not check the
// pipeline itself, so it is meant for objects for which RightsSize gave 8.
Stream* RightsWrite(int32_t kind, Stream* stream, const void* object) {
  int32_t words[2] = {0, 0};
  uint32_t data = 0;
  RpPipelineOwnerGet(PipelineOf(kind, object), &words[0], &data);
  words[1] = int32_t(data);
  return RwStreamWordsPut(stream, words, sizeof words);
}

// Parks the pair in the slot of its kind instead of touching the object. The whole length is
// always consumed on success: 8 reads both words, 4 reads the id alone, and 12 reads the id and
// skips the other 8 bytes.
Stream* RightsRead(int32_t kind, Stream* stream, int32_t length) {
  RpPipelineRights& pair = pendingRights[kind];
  if (!RpBytesRead(stream, &pair.pluginId, 4)) return nullptr;
  int32_t rest = length - 4;
  if (length == 8) {
    if (!RpBytesRead(stream, &pair.pluginData, 4)) return nullptr;
    rest = 0;
  }
  if (rest > 0 && !RwStreamBytesSkip(stream, uint32_t(rest))) return nullptr;
  return stream;
}

// The stream callback signature has no place for a kind, so each kind gets its own instance. A
// body shorter than 4 bytes cannot hold an id; it is skipped and the slot stays as it was.
template <int32_t Kind>
Stream* RightsReadOf(Stream* s, int32_t length, void*, int32_t, int32_t) {
  return length < 4 ? RwStreamBytesSkip(s, uint32_t(length)) : RightsRead(Kind, s, length);
}
template <int32_t Kind>
Stream* RightsWriteOf(Stream* s, int32_t, const void* object, int32_t, int32_t) {
  return RightsWrite(Kind, s, object);
}
template <int32_t Kind>
int32_t RightsSizeOf(const void* object, int32_t, int32_t) {
  return RightsSize(Kind, object);
}

}  // namespace

void RpWorldErrorPost(int32_t code) { RwErrorPostCode(RwWorldId, code); }

// These hand out the registries themselves, not copies, so a change made through the pointer
// affects all users.
ExtensionRegistry* RpWorldRegistryGet() { return &worldRegistry; }
ExtensionRegistry* RpWorldSectorRegistryGet() { return &sectorRegistry; }
ExtensionRegistry* RpAtomicRegistryGet() { return &atomicRegistry; }
ExtensionRegistry* RpClumpRegistryGet() { return &clumpRegistry; }
ExtensionRegistry* RpGeometryRegistryGet() { return &geometryRegistry; }
ExtensionRegistry* RpMaterialRegistryGet() { return &materialRegistry; }
ExtensionRegistry* RpLightRegistryGet() { return &lightRegistry; }

// Null before the module opens and after it closes; RpRecordTake turns a null list into a null
// record.
FreeList* RpMaterialFreeList() {
  auto* s = Statics<MaterialStatics>(materialModule);
  return s ? s->materials : nullptr;
}
// Atomics have no module of their own: their list is opened and closed by the clump module.
FreeList* RpAtomicFreeList() {
  auto* s = Statics<ClumpStatics>(clumpModule);
  return s ? s->atomics : nullptr;
}
FreeList* RpClumpFreeList() {
  auto* s = Statics<ClumpStatics>(clumpModule);
  return s ? s->clumps : nullptr;
}
FreeList* RpLightFreeList() {
  auto* s = Statics<LightStatics>(lightModule);
  return s ? s->lights : nullptr;
}

// A result of zero or more means success, the test DatalessTieAdd applies to the same call.
int32_t RpWorldExtensionRegister(int32_t size, int32_t id, RwObjectCallback c, RwObjectCallback d, RwCopyCallback k) {
  return RwExtensionEntryAdd(&worldRegistry, size, id, c, d, k);
}
// Call it after the entry for this id has been added, the order DatalessTieAdd keeps.
int32_t RpWorldExtensionStreamRegister(int32_t id, RwStreamReadCallback r, RwStreamWriteCallback w,
                                       RwStreamSizeCallback s) {
  return RwExtensionStreamSet(&worldRegistry, id, r, w, s);
}
int32_t RpWorldSectorExtensionRegister(int32_t size, int32_t id, RwObjectCallback c, RwObjectCallback d,
                                       RwCopyCallback k) {
  return RwExtensionEntryAdd(&sectorRegistry, size, id, c, d, k);
}
int32_t RpWorldSectorExtensionStreamRegister(int32_t id, RwStreamReadCallback r, RwStreamWriteCallback w,
                                             RwStreamSizeCallback s) {
  return RwExtensionStreamSet(&sectorRegistry, id, r, w, s);
}
int32_t RpWorldSectorExtensionAlwaysSet(int32_t id, RwAlwaysCallback callback) {
  return RwExtensionAlwaysSet(&sectorRegistry, id, callback);
}
// Has to run before the clump module opens, because ClumpOpen fixes the size of atomic records.
int32_t RpAtomicExtensionRegister(int32_t size, int32_t id, RwObjectCallback c, RwObjectCallback d,
                                  RwCopyCallback k) {
  return RwExtensionEntryAdd(&atomicRegistry, size, id, c, d, k);
}
int32_t RpAtomicExtensionStreamRegister(int32_t id, RwStreamReadCallback r, RwStreamWriteCallback w,
                                        RwStreamSizeCallback s) {
  return RwExtensionStreamSet(&atomicRegistry, id, r, w, s);
}
int32_t RpAtomicExtensionAlwaysSet(int32_t id, RwAlwaysCallback callback) {
  return RwExtensionAlwaysSet(&atomicRegistry, id, callback);
}
// Sets the callback that RpPipelineRightsApply reaches when a pending pair names this plugin id.
int32_t RpAtomicExtensionRightsSet(int32_t id, RwRightsCallback callback) {
  return RwExtensionRightsSet(&atomicRegistry, id, callback);
}
int32_t RpAtomicExtensionOffsetGet(int32_t id) { return RwExtensionOffsetFind(&atomicRegistry, id); }
// Clump records are sized in ClumpOpen too, so the same deadline holds as for atomics.
int32_t RpClumpExtensionRegister(int32_t size, int32_t id, RwObjectCallback c, RwObjectCallback d, RwCopyCallback k) {
  return RwExtensionEntryAdd(&clumpRegistry, size, id, c, d, k);
}
int32_t RpGeometryExtensionRegister(int32_t size, int32_t id, RwObjectCallback c, RwObjectCallback d,
                                    RwCopyCallback k) {
  return RwExtensionEntryAdd(&geometryRegistry, size, id, c, d, k);
}
int32_t RpGeometryExtensionStreamRegister(int32_t id, RwStreamReadCallback r, RwStreamWriteCallback w,
                                          RwStreamSizeCallback s) {
  return RwExtensionStreamSet(&geometryRegistry, id, r, w, s);
}
// Has to run before MaterialOpen, which fixes the size of material records.
int32_t RpMaterialExtensionRegister(int32_t size, int32_t id, RwObjectCallback c, RwObjectCallback d,
                                    RwCopyCallback k) {
  return RwExtensionEntryAdd(&materialRegistry, size, id, c, d, k);
}
int32_t RpMaterialExtensionStreamRegister(int32_t id, RwStreamReadCallback r, RwStreamWriteCallback w,
                                          RwStreamSizeCallback s) {
  return RwExtensionStreamSet(&materialRegistry, id, r, w, s);
}
// Has to run before LightOpen, which fixes the size of light records.
int32_t RpLightExtensionRegister(int32_t size, int32_t id, RwObjectCallback c, RwObjectCallback d, RwCopyCallback k) {
  return RwExtensionEntryAdd(&lightRegistry, size, id, c, d, k);
}
int32_t RpLightExtensionStreamRegister(int32_t id, RwStreamReadCallback r, RwStreamWriteCallback w,
                                       RwStreamSizeCallback s) {
  return RwExtensionStreamSet(&lightRegistry, id, r, w, s);
}

// The kind indexes the array unchecked, so it must be 0 to 2. The slot is shared: the next rights
// body of that kind overwrites it, and setting pluginId to 0 makes a following apply do nothing.
RpPipelineRights* RpPipelineRightsPending(int32_t kind) { return &pendingRights[kind]; }

// Hands the pending pair to the plugin that owns the pipeline. The slot is not cleared afterwards,
// so it has to be zeroed before the next object is read, or an object without rights would receive
// the earlier pair.
void RpPipelineRightsApply(int32_t kind, ExtensionRegistry* registry, void* object) {
  const RpPipelineRights& pair = pendingRights[kind];
  // An owner without a rights callback leaves the object its default pipeline.
  if (pair.pluginId != 0) RwExtensionRightsCall(registry, pair.pluginId, object, pair.pluginData);
}

// Takes effect only if set before RpWorldModulesInstall runs, which calls it once at its end.
void RpWorldConsoleInstallSet(bool (*install)()) { consoleInstall = install; }

// Replaces both hooks together; a null turns that hook off. Set them after RpWorldModulesInstall
// or from the console install, as the install clears them.
void RpWorldInstanceDataFreeSet(int32_t (*geometry)(RpGeometryObj*), int32_t (*sector)(RpWorldSectorObj*)) {
  geometryInstanceFree = geometry;
  sectorInstanceFree = sector;
}

// The entry pointer is cleared before the hook runs, so the hook finds no entry on the geometry.
void RpGeometryInstanceDataDrop(RpGeometryObj* g) {
  RpResourceEntryFree(g->repEntry);
  g->repEntry = nullptr;
  if (geometryInstanceFree) geometryInstanceFree(g);
}

// The sector counterpart, with the same order of steps.
void RpWorldSectorInstanceDataDrop(RpWorldSectorObj* s) {
  RpResourceEntryFree(s->repEntry);
  s->repEntry = nullptr;
  if (sectorInstanceFree) sectorInstanceFree(s);
}

// Returns false if a module, tie or link step fails, and does not take back what was already
// registered.
bool RpWorldModulesInstall() {
  constexpr int32_t p = int32_t(sizeof(void*));
  struct Module {
    int32_t size;
    int32_t id;
    RwObjectCallback open, close;
  };
  // The order matters: the clump module stands before the light module, and FreeLightRecord relies
  // on lights closing before clumps. The sizes are those of the statics each open callback writes
  // to.
  const Module modules[] = {
      {p, RpMaterialModuleId, MaterialOpen, MaterialClose},
      {48, RpMeshModuleId, MeshOpen, MeshClose},
      {4, RpGeometryModuleId, GeometryOpen, GeometryClose},
      {2 * p, RpClumpModuleId, ClumpOpen, ClumpClose},
      {p, RpLightModuleId, LightOpen, LightClose},
      {0, RpWorldSectorModuleId, SectorOpen, SectorClose},
      {3 * p, RpWorldModuleId, WorldOpen, WorldClose},
      {0, RpBinaryWorldModuleId, BinaryWorldOpen, BinaryWorldClose},
  };
  bool ok = true;
  // The register call stands left of the &&, so the remaining modules are still registered after
  // one fails.
  for (const Module& m : modules) ok = RwEngineExtensionRegister(m.size, m.id, m.open, m.close) >= 0 && ok;
  if (!ok) return false;
  if (!RpWorldObjectTiesInstall()) return false;
  if (!RpClumpLinksInstall()) return false;
  // Cleared before the console install, so that hooks set by that install survive.
  RpWorldInstanceDataFreeSet(nullptr, nullptr);
  return consoleInstall ? consoleInstall() : true;
}

namespace {

// A tie with no data of its own in the object: an empty entry, and its stream callbacks
// when it has any. Both steps run even when the first fails, as every tie is tried.
bool DatalessTieAdd(ExtensionRegistry* registry, int32_t id, RwStreamReadCallback r = nullptr,
                    RwStreamWriteCallback w = nullptr, RwStreamSizeCallback s = nullptr) {
  bool ok = RwExtensionEntryAdd(registry, 0, id, nullptr, nullptr, nullptr) >= 0;
  if (r || w || s) ok = RwExtensionStreamSet(registry, id, r, w, s) >= 0 && ok;
  return ok;
}

// Binds the read, write and size callbacks of one kind, so the registry passed must be the one for
// that same kind of object.
template <int32_t Kind>
bool RightsTieAdd(ExtensionRegistry* registry) {
  return DatalessTieAdd(registry, RpRightsPluginId, RightsReadOf<Kind>, RightsWriteOf<Kind>, RightsSizeOf<Kind>);
}

}  // namespace

// Each tie call stands left of its &&, so one failure does not keep the later ties from being
// tried; the result is true only if all succeed.
bool RpWorldObjectTiesInstall() {
  bool ok = RpTiesInstall();
  ok = DatalessTieAdd(&geometryRegistry, RpMeshPluginId, RpGeometryMeshRead, RpGeometryMeshWrite,
                      RpGeometryMeshSize) && ok;
  ok = DatalessTieAdd(&sectorRegistry, RpMeshPluginId, RpSectorMeshRead, RpSectorMeshWrite, RpSectorMeshSize) && ok;
  // Native data: the console data code installs its stream callbacks under this id.
  ok = DatalessTieAdd(&geometryRegistry, RpNativeDataPluginId) && ok;
  ok = DatalessTieAdd(&sectorRegistry, RpNativeDataPluginId) && ok;
  ok = RightsTieAdd<RpRightsAtomic>(&atomicRegistry) && ok;
  ok = RightsTieAdd<RpRightsWorld>(&worldRegistry) && ok;
  ok = RightsTieAdd<RpRightsWorldSector>(&sectorRegistry) && ok;
  return ok;
}
