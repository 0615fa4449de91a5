// Test support: the console pipelines the engine builds but never draws with by default (the
// manager pipelines, the packet-driven "AllInOne" and "Vanilla" ones, and "FastIm3DRender"),
// made by the engine's own builders, so that a test can draw through each one; and manager
// pipelines with another primitive mask or colour cluster. A `Pipes` owns what it built and
// frees it before the engine closes.
#pragma once

#include <cstdint>
#include <string>

#include "vevuz/src/pipe/p2/p2core.h"
#include "vevuz/world/pipe/p2/kv2/kv2.h"
#include "vevuz/world/pipe/p2/wpnodes.h"

namespace kv2pipes {

// A manager pipeline of the given kind (0 world sectors, 1 atomics, 2 immediate mode) with the
// engine's four clusters (`rgba` in place of the colour cluster when given) and sizes, the
// primitive mask `mask` in its initialisation data when not 0; closed, with VIF offset 276 and
// code-index mode 1.
inline RxPipelineObj* ManagerPipeline(int32_t kind, uint32_t mask = 0, RxClusterDefObj* rgba = &RxClKV2rgba) {
  RxPipelineObj* p = RxPipelineMake();
  if (!p || !RxPipelineEditBegin(p) ||
      !RxPipelineNodesAppend(p, nullptr, RxKV2ManagerNodeDefGet(kind), static_cast<RxNodeDefObj*>(nullptr))) {
    RxPipelineFree(p);
    return nullptr;
  }
  RxPipelineNodeObj* n = &p->nodes[0];
  bool ok = RxKV2ManagerGenerateCluster(n, &RxClKV2xyz, KV2ClusterXyz) &&
            RxKV2ManagerGenerateCluster(n, &RxClKV2uv, KV2ClusterUv) &&
            RxKV2ManagerGenerateCluster(n, rgba, KV2ClusterRgba) &&
            RxKV2ManagerGenerateCluster(n, &RxClKV2normal, KV2ClusterNormal) && RxKV2ManagerBufferSizesSet(n, 4, 69, 23);
  if (ok && mask) static_cast<KV2AllMatInitData*>(RxPipelineNodeInitDataGet(n))->primitiveMask = mask;
  ok = ok && RxPipelineEditEnd(p) && RxKV2ManagerVifOffsetSet(&p->nodes[0], 276) &&
       RxKV2ManagerCodeIndexModeSet(&p->nodes[0], 1);
  if (!ok) {
    RxPipelineFree(p);
    return nullptr;
  }
  return p;
}

// The atomic pipelines a test draws a clump through, besides the default "KV2AllAtomic", and
// "VanillaMaterial" for the materials "VanillaAtomic" hands its meshes to.
struct Pipes {
  RxPipelineObj* managerAtomic = KV2ManagerPipelineCreate("KV2ManagerAtomic", 1);
  RxPipelineObj* allInOneAtomic = KV2PacketPipelineCreate("AllInOneAtomic", RxKV2ObjAllInOneNodeDefGet(1), true);
  RxPipelineObj* vanillaAtomic = KV2PacketPipelineCreate("VanillaAtomic", RxKV2ObjAllInOneNodeDefGet(1), false);
  RxPipelineObj* vanillaMaterial = KV2PacketPipelineCreate("VanillaMaterial", nullptr, true);
  // Immediate mode's manager: the engine's own builder, which it keeps without installing.
  RxPipelineObj* fastIm3DRender = KV2FastIm3DRenderPipelineCreate();

  Pipes() = default;
  Pipes(const Pipes&) = delete;
  Pipes& operator=(const Pipes&) = delete;
  ~Pipes() {
    for (RxPipelineObj* p : {managerAtomic, allInOneAtomic, vanillaAtomic, vanillaMaterial, fastIm3DRender})
      RxPipelineFree(p);
  }
  bool Built() const {
    return managerAtomic && allInOneAtomic && vanillaAtomic && vanillaMaterial && fastIm3DRender;
  }
  // By the names the engine gives them; null for another name.
  RxPipelineObj* Named(const char* name) const {
    const struct {
      const char* name;
      RxPipelineObj* pipeline;
    } all[] = {{"KV2ManagerAtomic", managerAtomic}, {"AllInOneAtomic", allInOneAtomic},
               {"VanillaAtomic", vanillaAtomic},    {"VanillaMaterial", vanillaMaterial},
               {"FastIm3DRender", fastIm3DRender}};
    for (const auto& a : all)
      if (std::string(a.name) == name) return a.pipeline;
    return nullptr;
  }
};

}  // namespace kv2pipes
