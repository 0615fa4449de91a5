// Ties between worlds and what is put into them: which atomic sectors each atomic and
// positional light touches, the visible sectors of each camera, the world every
// clump, atomic, light and camera is in, and the camera steps that make a world current.
#pragma once

#include "vevuz/world/rpworldobj.h"

struct RpClumpObj;
struct RpAtomicObj;
struct RpLightObj;
struct EngineCamera;

struct RpTieLink {
  RwLink link;
};

struct RpAtomicSectorTie {
  RwLink lWorldSectorInAtomic;  // in the sector's ring
  RpAtomicObj* apAtom;
  RwLink lAtomicInWorldSector;  // in the atomic's ring
  RpWorldSectorObj* worldSector;
};

struct RpLightSectorTie {
  RwLink lWorldSectorInLight;  // in the sector's ring
  RpLightObj* light;
  RwLink lLightInWorldSector;  // in the light's ring
  RpWorldSectorObj* sector;
};

// The ties data of each kind (plugin 0x509).
struct RpCameraTies {
  RpWorldSectorObj** sectors;
  int32_t space;
  int32_t numSectors;
  RpWorldObj* world;
  EngineCamera* (*beginUpdate)(EngineCamera*);
  EngineCamera* (*endUpdate)(EngineCamera*);
  void* (*sync)(void*);
};
struct RpAtomicTies {
  RpWorldObj* world;
  void* (*sync)(void*);
};
struct RpClumpTies {
  RpWorldObj* world;
};
struct RpLightTies {
  RpWorldObj* world;
  void* (*sync)(void*);
};

RpCameraTies* RpCameraTiesGet(EngineCamera* camera);
RpAtomicTies* RpAtomicTiesGet(RpAtomicObj* atomic);
RpClumpTies* RpClumpTiesGet(RpClumpObj* clump);
RpLightTies* RpLightTiesGet(RpLightObj* light);

RpWorldObj* RpWorldClumpInsert(RpWorldObj* world, RpClumpObj* clump);
// Takes a clump (its atomics, lights and cameras) out of its world; the clump when it was in one.
RpClumpObj* RpWorldClumpExtract(RpWorldObj* world, RpClumpObj* clump);
RpWorldObj* RpWorldLightInsert(RpWorldObj* world, RpLightObj* light);
RpWorldObj* RpWorldLightExtract(RpWorldObj* world, RpLightObj* light);
RpWorldObj* RpWorldCameraInsert(RpWorldObj* world, EngineCamera* camera);
RpWorldObj* RpAtomicWorldSet(RpWorldObj* world, RpAtomicObj* atomic);
RpWorldObj* RpAtomicWorldGet(RpAtomicObj* atomic);
RpWorldObj* RpClumpWorldGet(RpClumpObj* clump);
RpWorldObj* RpLightWorldGet(RpLightObj* light);
// Published ties queries beside the ones the game uses.
RpWorldObj* RpCameraWorldGet(EngineCamera* camera);

RpAtomicObj* RpAtomicVisitSectors(RpAtomicObj* atomic, RpWorldSectorObj* (*fn)(RpWorldSectorObj* s, void* data),
                                  void* data);
RpLightObj* RpLightVisitSectors(RpLightObj* light, RpWorldSectorObj* (*fn)(RpWorldSectorObj* s, void* data),
                                void* data);
RpWorldSectorObj* RpWorldSectorVisitAtomics(RpWorldSectorObj* sector, RpAtomicObj* (*fn)(RpAtomicObj* a, void* data),
                                            void* data);
// Published ties query.
EngineCamera* RpCameraVisitVisibleSectors(EngineCamera* camera, RpWorldSectorObj* (*fn)(RpWorldSectorObj* s, void* data),
                                          void* data);

// Undo every sector tie of an atomic or a light, or of everything tied to a sector.
void RpAtomicSectorTiesUndo(RpAtomicObj* atomic);
void RpLightSectorTiesUndo(RpLightObj* light);
void RpWorldSectorTiesUndo(RpWorldSectorObj* sector);

// Ties data offsets (-1 before the ties are installed).
int32_t RpTiesOffset(uint8_t type);
