// KV2All: the one node of the console's object pipelines. It sets the object up through
// its set-up callback, sends the transform and the lights block to vector unit 1 and
// walks the meshes, calling per mesh the callbacks named by the first node of the mesh's
// material pipeline.
#include <cstring>

#include "vevuz/driver/kv2/kv2vuobject.h"
#include "vevuz/world/pipe/p2/kv2/kv2.h"
#include "vevuz/world/rpmaterial.h"
#include "vevuz/world/rpmesh.h"
#include "vevuz/world/rppipeseam.h"

namespace {

// Shared by every KV2All node: a set-up callback fills the block through the getters at the end,
// moving count and write position along, and the node body sends it afterwards. Only one object
// can be in progress at a time.
KV2LightsBlock g_lights;
int32_t g_lightsCount = 0;
uint8_t* g_lightsWrite = g_lights.buffer;

KV2AllNodeData* Data(RxPipelineNodeObj* node) {
  return node ? static_cast<KV2AllNodeData*>(node->privateData) : nullptr;
}

void Words(void* at, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  const uint32_t w[4] = {a, b, c, d};
  std::memcpy(at, w, 16);
}

int32_t KV2AllPipelineNodeInit(RxPipelineNodeObj* node) {
  KV2AllNodeData* d = Data(node);
  if (!d) return 0;
  std::memset(d, 0, sizeof *d);
  const uint8_t per[6] = {1, 2, 1, 1, 3, 1}, carried[6] = {0, 1, 0, 2, 2, 0};
  std::memcpy(d->verticesPerSource, per, 6);
  std::memcpy(d->carried, carried, 6);
  d->lightsBase = 976;
  d->lightsRoom = 32;
  d->defaultLights = d->lightsPair;
  // One zero quadword goes to lightsBase + 4: 976 + 4 is 0x3D4, which makes the last word
  // 0x6C0103D4. The base must therefore be set before this line.
  Words(d->lightsPair, 0, 0, 0x01000404u, 0x6C010000u | (d->lightsBase + 4));
  Words(d->lightsPair + 2, 0, 0, 0, 0);
  return 1;
}

// Runs the mesh callbacks of kind 1, 2, 5-8 (the plain ones).
int32_t Call(KV2AllObjectRecord* r, int32_t kind) {
  auto fn = reinterpret_cast<KV2MeshCallback>(r->matData->callbacks[kind - 1]);
  return fn ? fn(r) : 0;
}

int32_t KV2AllNodeBody(RxPipelineNodeObj* node, const RxPipelineParams* params) {
  KV2AllNodeData* d = Data(node);
  if (!d || !d->setup) return 0;
  // Reset before the set-up callback runs, so that lights left by the previous object are not sent
  // with this one.
  g_lightsCount = 0;
  g_lightsWrite = g_lights.buffer;
  KV2AllObjectRecord r;
  std::memset(&r, 0, sizeof r);
  r.objectData = d;
  r.object = params ? params->data : nullptr;
  r.objectFlags = 1;
  r.morphTargets = 1;
  r.primitive = 255;
  r.transformPtr = reinterpret_cast<Matrix*>(r.transform);
  RxPipelineObj* defaultMaterial = RpMaterialPipelineDefaultGet();
  // A set-up callback that returns 0 skips the object: nothing is sent and finalise does not run,
  // yet the node succeeds.
  if (!d->setup(&r, &r.transformPtr)) return 1;
  if (r.morphTargets > 1) r.extraClusters = 2;
  // The lights block as the set-up callback left it.
  const void* lights = nullptr;
  int32_t count = 0;
  if (g_lightsCount == 0) {
    lights = d->defaultLights, count = 2;
  } else if (g_lightsCount == -5) {
    Words(g_lights.header, 0, 0, 0x01000404u, 0x6C000000u | 4u << 16 | d->lightsBase);
    lights = g_lights.header, count = 5;
  } else if (g_lightsCount > 0) {
    // A zero quadword closes the list, so the write position must stand right behind the last
    // light data. With a count of 3, n is 4, the unpack word becomes 0x6C0403D0 and 5 quadwords go
    // out, header included. Negative counts other than -5 send no lights.
    std::memset(g_lightsWrite, 0, 16);
    const uint32_t n = uint32_t(g_lightsCount) + 1;
    Words(g_lights.header, 0, 0, 0x01000404u, 0x6C000000u | (n & 0xFF) << 16 | d->lightsBase);
    lights = g_lights.header, count = g_lightsCount + 2;
  }
  RwKv2AllObjectPacketOpen(r.transformPtr, lights, count);
  RpMeshHeaderObj* header = r.meshHeader;
  RxPipelineObj* previous = nullptr;
  const uint32_t meshes = header ? header->numMeshes : 0;
  for (uint32_t i = 0; i < meshes; ++i) {
    RpMeshObj* mesh = &RpMeshHeaderMeshes(header)[i];
    RpMaterialObj* material = mesh->material;
    RxPipelineObj* pipe = d->materialOverride ? d->materialOverride
                          : material && material->pipeline ? material->pipeline
                                                           : defaultMaterial;
    // Meshes in a row with the same pipeline share the lookup. matData starts null, so a first
    // mesh without a pipeline is skipped below.
    if (pipe != previous) {
      r.matData = pipe && pipe->numNodes ? static_cast<KV2AllMatNodeData*>(pipe->nodes[0].privateData) : nullptr;
      previous = pipe;
    }
    if (!r.matData) continue;
    r.codeIndex = r.transformKind & 0x1F;
    r.slot = r.instanceTable ? &r.instanceTable[1 + i] : nullptr;
    r.meshFlags = r.objectFlags;
    r.mesh = mesh;
    r.surface = material ? &material->surfaceProps : nullptr;
    r.texture = material ? material->texture : nullptr;
    if (r.modulate && material) std::memcpy(r.colour, &material->colour, 4);
    else std::memset(r.colour, 255, 4);
    r.meshId = 0;
    Call(&r, KV2CbMeshSetup);
    for (;;) {
      if (r.objectFlags != 1 && r.slot) {
        r.meshFlags |= 1;
        if (*r.slot) Call(&r, KV2CbStaleTest);
        else r.meshFlags |= 0x7FFF8;
        // An empty slot has just set bit 3 through 0x7FFF8, so it gets a new entry. Bit 1 alone
        // refills the present entry in place; bit 2 or 3 replaces it.
        if (r.meshFlags & 0xE) {
          if (r.meshFlags & 0xC) {
            r.meshFlags |= 0x7FFF0;
            const uint32_t vertices = KV2MeshVertexCount(header, mesh);
            const uint32_t size = KV2InstanceSizeGet(&r, vertices);
            // The old entry is cut loose, not freed: without its ownerRef it no longer refers to
            // the slot that the new entry takes.
            if (*r.slot) {
              (*r.slot)->ownerRef = nullptr;
              *r.slot = nullptr;
            }
            auto alloc = reinterpret_cast<KV2AllocCallback>(r.matData->callbacks[KV2CbAlloc - 1]);
            ResourceEntry* entry = alloc ? alloc(&r, r.slot, size, KV2InstanceDestroy) : nullptr;
            // Failing here ends the whole object: meshes already sent stay sent, and neither mesh
            // end nor finalise is called.
            if (!entry) return 0;
            *r.slot = entry;
            KV2InstanceHeaderFill(&r, entry, vertices);
            KV2InstanceTemplateWrite(&r);
          }
          // A new entry's header must be filled before this point, since the instance callback
          // gets its cluster pointers from it.
          KV2InstanceHeader* h = KV2InstanceOf(*r.slot);
          void* data[KV2ClusterKinds];
          for (uint32_t k = 0; k < r.matData->visibleCount && k < KV2ClusterKinds; ++k) data[k] = h->visible[k].data;
          auto instance = reinterpret_cast<KV2InstanceCallback>(r.matData->callbacks[KV2CbInstance - 1]);
          if (instance) instance(&r, data, r.matData->visibleCount);
        }
        if (*r.slot) RwResourceEntryUse(*r.slot);
      }
      Call(&r, KV2CbSend);
      Call(&r, KV2CbAfterSend);
      // Each pass goes through the instancing test again, with meshFlags carried over; two
      // non-zero answers make three sends.
      if (!r.matData->callbacks[KV2CbRepeat - 1] || !Call(&r, KV2CbRepeat)) break;
    }
    Call(&r, KV2CbMeshEnd);
  }
  if (d->finalise) d->finalise(&r);
  return 1;
}

RxNodeDefObj g_definition{"KV2All.csl", KV2AllNodeBody, nullptr, nullptr, KV2AllPipelineNodeInit, nullptr,
                          nullptr, nullptr, 0, nullptr, nullptr, 0, nullptr, sizeof(KV2AllNodeData), 0, 0};

}  // namespace

RxNodeDefObj* RxKV2AllNodeDefGet() { return &g_definition; }

// Kind 1 is the set-up callback, without which the node body fails, so null is refused; kind 2 is
// the finalise callback, which null clears.
RxPipelineNodeObj* RxKV2AllCallbackSet(RxPipelineNodeObj* node, int32_t kind, void* callback) {
  KV2AllNodeData* d = Data(node);
  if (!d) return nullptr;
  if (kind == 1) {
    if (!callback) return nullptr;
    d->setup = reinterpret_cast<KV2ObjectSetupCallback>(callback);
    return node;
  }
  if (kind == 2) {
    d->finalise = reinterpret_cast<KV2ObjectFinaliseCallback>(callback);
    return node;
  }
  return nullptr;
}

// A null pipeline lifts the override, and each mesh goes back to its material's own pipeline or
// the default.
RxPipelineNodeObj* RxKV2AllMaterialPipeSet(RxPipelineNodeObj* node, RxPipelineObj* pipeline) {
  KV2AllNodeData* d = Data(node);
  if (!d) return nullptr;
  d->materialOverride = pipeline;
  return node;
}

KV2LightsBlock* KV2LightsBlockGet() { return &g_lights; }
int32_t& KV2LightsCount() { return g_lightsCount; }
uint8_t*& KV2LightsWritePos() { return g_lightsWrite; }
