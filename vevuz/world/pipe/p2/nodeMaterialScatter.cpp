// MaterialScatter: hands each mesh's packet to its material's pipeline (or the
// default material pipeline) and runs it inside the object's pipeline.
#include "vevuz/world/pipe/p2/wpnodes.h"
#include "vevuz/world/rppipeseam.h"

namespace {

// Slot order of the clusters table below.
enum : uint32_t { kMesh, kObj, kIndices, kRenderState, kLights };

int32_t MaterialScatterNodeBody(RxPipelineNodeObj* node, const RxPipelineParams*) {
  RxPacketObj* packet = RxPacketFetch(node);
  if (!packet) return 1;
  RxClusterObj* meshCl = RxClusterRead(packet, kMesh);
  RxPipelineObj* pipeline = nullptr;
  if (meshCl && meshCl->data)
    pipeline = static_cast<RxPipelineObj*>(static_cast<RxMeshStateObj*>(meshCl->data)->materialPipeline);
  // Used when the mesh state is absent or its material names no pipeline.
  if (!pipeline) pipeline = RpMaterialPipelineDefaultGet();
  // An empty or locked pipeline is not run; the mesh is then dropped by the clean-up below.
  if (pipeline && pipeline->numNodes > 0 && !pipeline->locked) RxPacketDispatchToPipeline(pipeline);
  RxPipelineObj* running = RxExecCtx.pipeline;
  // This node has no outputs, so a packet still held or dispatched after the material pipeline's
  // run ends here. It is set back to held and then freed.
  if (running->packetState == RxPacketStateHeld || running->packetState == RxPacketStateDispatched) {
    running->packetState = RxPacketStateHeld;
    RxPacketFree(running->packet);
  }
  return 1;
}

RxClusterRefObj clusters[] = {{&RxClMeshState, 0, 0},
                              {&RxClObjSpace3DVertices, 0, 0},
                              {&RxClIndices, 0, 0},
                              {&RxClRenderState, 0, 0},
                              {&RxClLights, 0, 0}};
// Only the mesh state is required here, since the node reads nothing else itself; the other
// clusters are named for the material pipeline.
uint32_t requirements[] = {RxClusterRequired, RxClusterOptional, RxClusterOptional, RxClusterOptional,
                           RxClusterOptional};
RxNodeDefObj definition{"MaterialScatter.csl", MaterialScatterNodeBody, nullptr, nullptr, nullptr, nullptr, nullptr,
                        nullptr, 5, clusters, requirements, 0, nullptr, 0, 0, 0};

}  // namespace

RxNodeDefObj* RxMaterialScatterNodeDefGet() { return &definition; }
