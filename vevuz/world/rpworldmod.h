// The world library's attachment to the engine: its modules (statics, open and close
// steps), the extension registry of every scene-object kind, the plugin ids the library
// registers itself, and the pipeline-rights data that hands an object read from a
// stream back to the plugin whose pipeline it ran.
#pragma once

#include "vevuz/src/rwcore.h"

// Object type bytes of the scene records (the first byte of each).
constexpr uint8_t RpTypeAtomic = 1;
constexpr uint8_t RpTypeClump = 2;
constexpr uint8_t RpTypeLight = 3;
constexpr uint8_t RpTypeCamera = 4;
constexpr uint8_t RpTypeWorld = 7;
constexpr uint8_t RpTypeGeometry = 8;

// Module ids.
constexpr int32_t RpMaterialModuleId = 0x501;
constexpr int32_t RpMeshModuleId = 0x502;
constexpr int32_t RpGeometryModuleId = 0x503;
constexpr int32_t RpClumpModuleId = 0x504;
constexpr int32_t RpLightModuleId = 0x505;
constexpr int32_t RpWorldModuleId = 0x507;
constexpr int32_t RpBinaryWorldModuleId = 0x50B;
constexpr int32_t RpWorldSectorModuleId = 0x50A;

// Plugin ids the library registers itself.
constexpr int32_t RpTiesPluginId = 0x509;        // world-object ties
constexpr int32_t RpClumpLinkPluginId = 0x10;    // clump a light or camera belongs to
constexpr int32_t RpMeshPluginId = 0x50E;        // mesh stream data
constexpr int32_t RpNativeDataPluginId = 0x510;  // console pre-instanced data
constexpr int32_t RpRightsPluginId = 0x1F;       // pipeline rights

// The library's own error codes, posted as {RwWorldId, code}.
constexpr int32_t RpErrClumpInWorld = 3;
constexpr int32_t RpErrAtomicNoFrame = 5;
constexpr int32_t RpErrTooManyVertices = 6;

// Posts {2, code}; a common code (top bit set) is recorded with id 0.
void RpWorldErrorPost(int32_t code);

// Registers the eight modules, then the ties, the clump links and the console install.
bool RpWorldModulesInstall();
bool RpWorldObjectTiesInstall();
bool RpClumpLinksInstall();

// The console pipeline install run last by RpWorldModulesInstall; the console pipeline
// code puts its own step here before the install (null = nothing to install).
void RpWorldConsoleInstallSet(bool (*install)());

// The console keeps its instanced data in per-object tables of its own; pre-instancing
// drops them through these steps before it draws the object again. The console install
// sets them; every module install clears them first, so an engine without the console
// pipelines drops only the world library's own entry.
struct RpGeometryObj;
struct RpWorldSectorObj;
void RpWorldInstanceDataFreeSet(int32_t (*geometry)(RpGeometryObj*), int32_t (*sector)(RpWorldSectorObj*));
void RpGeometryInstanceDataDrop(RpGeometryObj* geometry);
void RpWorldSectorInstanceDataDrop(RpWorldSectorObj* sector);

// Registries of the scene-object kinds; the first word is the whole record size.
ExtensionRegistry* RpWorldRegistryGet();
ExtensionRegistry* RpWorldSectorRegistryGet();
ExtensionRegistry* RpAtomicRegistryGet();
ExtensionRegistry* RpClumpRegistryGet();
ExtensionRegistry* RpGeometryRegistryGet();
ExtensionRegistry* RpMaterialRegistryGet();
ExtensionRegistry* RpLightRegistryGet();

// Published registry calls for plugins that extend worlds.
int32_t RpWorldExtensionRegister(int32_t size, int32_t pluginId, RwObjectCallback constructor,
                                 RwObjectCallback destructor, RwCopyCallback copier);
int32_t RpWorldExtensionStreamRegister(int32_t pluginId, RwStreamReadCallback read, RwStreamWriteCallback write,
                                       RwStreamSizeCallback size);
int32_t RpWorldSectorExtensionRegister(int32_t size, int32_t pluginId, RwObjectCallback constructor,
                                       RwObjectCallback destructor, RwCopyCallback copier);
int32_t RpWorldSectorExtensionStreamRegister(int32_t pluginId, RwStreamReadCallback read,
                                             RwStreamWriteCallback write, RwStreamSizeCallback size);
int32_t RpWorldSectorExtensionAlwaysSet(int32_t pluginId, RwAlwaysCallback callback);
int32_t RpAtomicExtensionRegister(int32_t size, int32_t pluginId, RwObjectCallback constructor,
                                  RwObjectCallback destructor, RwCopyCallback copier);
int32_t RpAtomicExtensionStreamRegister(int32_t pluginId, RwStreamReadCallback read, RwStreamWriteCallback write,
                                        RwStreamSizeCallback size);
int32_t RpAtomicExtensionAlwaysSet(int32_t pluginId, RwAlwaysCallback callback);
int32_t RpAtomicExtensionRightsSet(int32_t pluginId, RwRightsCallback callback);
int32_t RpAtomicExtensionOffsetGet(int32_t pluginId);
int32_t RpClumpExtensionRegister(int32_t size, int32_t pluginId, RwObjectCallback constructor,
                                 RwObjectCallback destructor, RwCopyCallback copier);
int32_t RpGeometryExtensionRegister(int32_t size, int32_t pluginId, RwObjectCallback constructor,
                                    RwObjectCallback destructor, RwCopyCallback copier);
int32_t RpGeometryExtensionStreamRegister(int32_t pluginId, RwStreamReadCallback read,
                                          RwStreamWriteCallback write, RwStreamSizeCallback size);
int32_t RpMaterialExtensionRegister(int32_t size, int32_t pluginId, RwObjectCallback constructor,
                                    RwObjectCallback destructor, RwCopyCallback copier);
int32_t RpMaterialExtensionStreamRegister(int32_t pluginId, RwStreamReadCallback read,
                                          RwStreamWriteCallback write, RwStreamSizeCallback size);
int32_t RpLightExtensionRegister(int32_t size, int32_t pluginId, RwObjectCallback constructor,
                                 RwObjectCallback destructor, RwCopyCallback copier);
int32_t RpLightExtensionStreamRegister(int32_t pluginId, RwStreamReadCallback read, RwStreamWriteCallback write,
                                       RwStreamSizeCallback size);

// Pipeline rights: the {owner id, owner data word} pair read from an object's 0x1F
// data. Readers clear their kind's pair before the object's extension chunk and hand
// the object to the owner's rights callback afterwards.
enum RpRightsKind : int32_t { RpRightsAtomic = 0, RpRightsWorld = 1, RpRightsWorldSector = 2 };
struct RpPipelineRights {
  int32_t pluginId;
  uint32_t pluginData;
};
RpPipelineRights* RpPipelineRightsPending(int32_t kind);
// After the extension chunk: calls the owner's rights callback when the pair names one.
void RpPipelineRightsApply(int32_t kind, ExtensionRegistry* registry, void* object);

// Free lists of the modules (valid while the engine runs).
FreeList* RpMaterialFreeList();
FreeList* RpAtomicFreeList();
FreeList* RpClumpFreeList();
FreeList* RpLightFreeList();
FreeList* RpMeshBuilderFreeList();
