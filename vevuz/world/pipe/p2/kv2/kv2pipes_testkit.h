// Test support: the console pipelines the engine builds but never draws with by default (the
// manager pipelines, the packet-driven "AllInOne" and "Vanilla" ones, and "FastIm3DRender"),
// made here by the same recipe from the nodes' public calls, so that a test can draw through
// each one. A `Pipes` owns what it built and frees it before the engine closes.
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

// A packet-driven pipeline: with an object node, "AllInOne..." (instancing: the object node,
// the material instance and the bridge) or "Vanilla..." (the object node alone, each material
// drawing through its own pipeline); without one, "VanillaMaterial" (instance and bridge).
inline RxPipelineObj* PacketPipeline(RxNodeDefObj* object, bool instancing) {
  RxPipelineObj* p = RxPipelineMake();
  if (!p) return nullptr;
  bool ok = RxPipelineEditBegin(p) != nullptr;
  if (ok && object && instancing)
    ok = RxPipelineNodesAppend(p, nullptr, object, RxKV2MatInstanceNodeDefGet(), RxKV2MatBridgeNodeDefGet(),
                               static_cast<RxNodeDefObj*>(nullptr));
  else if (ok && object)
    ok = RxPipelineNodesAppend(p, nullptr, object, static_cast<RxNodeDefObj*>(nullptr));
  else if (ok)
    ok = RxPipelineNodesAppend(p, nullptr, RxKV2MatInstanceNodeDefGet(), RxKV2MatBridgeNodeDefGet(),
                               static_cast<RxNodeDefObj*>(nullptr));
  if (ok && instancing) {
    RxPipelineNodeObj* n = RxPipelineNodeLookup(p, RxKV2MatInstanceNodeDefGet()->name, nullptr, nullptr);
    ok = n && RxKV2MatInstanceGenerateCluster(n, &RxClKV2xyz, KV2ClusterXyz) &&
         RxKV2MatInstanceGenerateCluster(n, &RxClKV2uv, KV2ClusterUv) &&
         RxKV2MatInstanceGenerateCluster(n, &RxClKV2rgba, KV2ClusterRgba) &&
         RxKV2MatInstanceGenerateCluster(n, &RxClKV2normal, KV2ClusterNormal) &&
         RxKV2MatInstanceBufferSizesSet(n, 4, 69, 23);
  }
  if (!ok || !RxPipelineEditEnd(p)) {
    RxPipelineFree(p);
    return nullptr;
  }
  if (instancing)
    RxKV2MatBridgeVifOffsetSet(RxPipelineNodeLookup(p, RxKV2MatBridgeNodeDefGet()->name, nullptr, nullptr), 276);
  if (object && instancing) RxKV2ObjAllInOneOwnPipelineSet(&p->nodes[0], 1);
  if (object) RxKV2ManagerCodeIndexModeSet(&p->nodes[0], 1);
  return p;
}

// The atomic pipelines a test draws a clump through, besides the default "KV2AllAtomic", and
// "VanillaMaterial" for the materials "VanillaAtomic" hands its meshes to.
struct Pipes {
  RxPipelineObj* managerAtomic = ManagerPipeline(1);
  RxPipelineObj* allInOneAtomic = PacketPipeline(RxKV2ObjAllInOneNodeDefGet(1), true);
  RxPipelineObj* vanillaAtomic = PacketPipeline(RxKV2ObjAllInOneNodeDefGet(1), false);
  RxPipelineObj* vanillaMaterial = PacketPipeline(nullptr, true);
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
