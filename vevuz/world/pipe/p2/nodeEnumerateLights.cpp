// AtomicEnumerateLights and WorldSectorEnumerateLights: the lights that reach the
// object, collected into the "Lights.csl" cluster.
#include "vevuz/src/plcore/baengine.h"
#include "vevuz/world/pipe/p2/wpnodes.h"
#include "vevuz/world/rpatomic.h"
#include "vevuz/world/rplight.h"
#include "vevuz/world/rpties.h"
#include "vevuz/world/rpworldobj.h"

namespace {

// Gathers pointers to the lights that affect one atomic or one sector and passes them on in a
// packet. Each node body prepares the cluster, puts it with its filter into a Collect, and hands
// that to the world's visitors as callback data. Global lights are visited first, then those tied
// to sectors, and both callbacks end in Append. The packet is dispatched even when no light was
// collected, so the later nodes still run.
constexpr uint32_t kGrowth = 8;

struct Collect {
  RxClusterObj* lights;
  uint8_t flag;      // the light flag that must be set
  bool stampCheck;   // a light already collected in this pass is skipped
  uint16_t stamp;
};

void Append(Collect* c, RpLightObj* light) {
  RxClusterObj* cl = c->lights;
  // The data is null when the cluster could not get its array, and the light is then left out.
  if (!cl->data) return;
  if (cl->numUsed == cl->numAlloced) {
    // The count is kept across the resize and put back afterwards. The ninth light grows the array
    // from 8 to 16; if that fails, the light is dropped.
    uint32_t used = cl->numUsed;
    if (!RxClusterDataResize(cl, cl->numAlloced + kGrowth)) return;
    cl->numUsed = used;
  }
  static_cast<RpLightObj**>(cl->data)[cl->numUsed++] = light;
}

// Global lights are visited once per pass, so they need no stamp.
RpLightObj* GlobalLight(RpLightObj* light, void* data) {
  auto* c = static_cast<Collect*>(data);
  if (light->object.header.flags & c->flag) Append(c, light);
  return light;
}

RpLightObj* TiedLight(RpLightObj* light, void* data) {
  auto* c = static_cast<Collect*>(data);
  if (!(light->object.header.flags & c->flag)) return light;
  if (c->stampCheck) {
    // An atomic can lie in several sectors that share a light. The first sector stamps and appends
    // it, and the next finds the stamp and skips it.
    if (light->lightFrame == c->stamp) return light;
    light->lightFrame = c->stamp;
  }
  Append(c, light);
  return light;
}

RpWorldSectorObj* SectorLights(RpWorldSectorObj* sector, void* data) {
  RpWorldSectorVisitLights(sector, TiedLight, data);
  return sector;
}

// Gives the cluster room for 8 lights; false when there is no packet or no slot.
RxClusterObj* LightsCluster(RxPipelineNodeObj* node, RxPacketObj** packet) {
  *packet = RxPacketFetch(node);
  // Callers tell the two null results apart by the packet: without one they stop, without a slot
  // they still dispatch.
  if (!*packet) return nullptr;
  RxClusterObj* lights = RxClusterLock(*packet, 0);
  if (lights) RxClusterDataMake(lights, kGrowth, sizeof(RpLightObj*));
  return lights;
}

int32_t AtomicEnumerateLightsNodeBody(RxPipelineNodeObj* node, const RxPipelineParams* params) {
  RxPacketObj* packet;
  RxClusterObj* lights = LightsCluster(node, &packet);
  if (!packet) return 1;
  auto* atomic = static_cast<RpAtomicObj*>(params->data);
  if (lights && atomic && atomic->geometry && (atomic->geometry->flags & RpGeometryLight) &&
      RwEngineInstance->currentWorld) {
    // A new stamp for each atomic keeps the marks left by the previous one from hiding its lights.
    Collect c{lights, RpLightLightAtomics, true, ++RwEngineInstance->lightFrameNumber};
    RpWorldVisitGlobalLights(GlobalLight, &c);
    RpAtomicVisitSectors(atomic, SectorLights, &c);
  }
  RxPacketDispatch(node, 0);
  return 1;
}

int32_t WorldSectorEnumerateLightsNodeBody(RxPipelineNodeObj* node, const RxPipelineParams* params) {
  RxPacketObj* packet;
  RxClusterObj* lights = LightsCluster(node, &packet);
  if (!packet) return 1;
  auto* sector = static_cast<RpWorldSectorObj*>(params->data);
  auto* world = static_cast<RpWorldObj*>(RwEngineInstance->currentWorld);
  if (lights && sector && world && (world->flags & RpGeometryLight)) {
    // Only one sector is visited, so no stamp is needed and the engine's light frame number stays
    // as it is.
    Collect c{lights, RpLightLightWorld, false, 0};
    RpWorldVisitGlobalLights(GlobalLight, &c);
    RpWorldSectorVisitLights(sector, TiedLight, &c);
  }
  RxPacketDispatch(node, 0);
  return 1;
}

// Both definitions share these tables, so a change here affects both nodes. The cluster is not
// wanted as input because the node creates its contents itself.
RxClusterRefObj clusters[] = {{&RxClLights, 0, 0}};
uint32_t requirements[] = {RxClusterNotWanted};
const uint32_t outValid[] = {1};
RxOutputSpecObj outputs[] = {{"DefaultOutput", outValid, 0}};
RxNodeDefObj atomicDefinition{"AtomicEnumerateLights.csl", AtomicEnumerateLightsNodeBody, nullptr, nullptr, nullptr,
                              nullptr, nullptr, nullptr, 1, clusters, requirements, 1, outputs, 0, 0, 0};
RxNodeDefObj sectorDefinition{"WorldSectorEnumerateLights.csl", WorldSectorEnumerateLightsNodeBody, nullptr, nullptr,
                              nullptr, nullptr, nullptr, nullptr, 1, clusters, requirements, 1, outputs, 0, 0, 0};

}  // namespace

RxNodeDefObj* RxAtomicEnumerateLightsNodeDefGet() { return &atomicDefinition; }
RxNodeDefObj* RxWorldSectorEnumerateLightsNodeDefGet() { return &sectorDefinition; }
