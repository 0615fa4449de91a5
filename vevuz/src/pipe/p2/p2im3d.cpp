/*
 * Draws batches of caller-owned vertices through pipelines, with one static record holding the
 * pipelines and the current batch. Opening the module builds a transform pipeline and two render
 * pipelines and publishes the entry points in the device's slots. Prepare runs the transform
 * pipeline over the batch, draws run the render pipeline chosen by primitive type over the
 * prepared object area, and finish clears the batch. A draw without a prepared batch is refused.
 * Closing frees the built pipelines.
 */
#include "vevuz/src/pipe/p2/p2im3d.h"

#include <initializer_list>

#include "vevuz/src/plcore/baengine.h"
#include "vevuz/src/plcore/baerror.h"

namespace {

constexpr int32_t kTypes = 7;  // indexed by primitive type, 1 to 6 used

// The generic members keep the pipelines built at open, so a null passed to a setter can bring
// them back; transform and render hold those in use.
struct Im3DStatics {
  int32_t offset = -1;
  int32_t openCount = 0;
  RxPipelineObj* genericTransform = nullptr;
  RxPipelineObj* genericRender[kTypes] = {};
  RxPipelineObj* transform = nullptr;
  RxPipelineObj* render[kTypes] = {};
  // The console's defaults; its install hooks fill none of them.
  RxPipelineObj* consoleTransform = nullptr;
  RxPipelineObj* consoleRender[kTypes] = {};
  RwIm3DStateObj state{};
};
Im3DStatics im;

constexpr uint32_t kImmediateOwner = 1;

RxPipelineObj* BuildTransform() {
  RxPipelineObj* p = RxPipelineMake();
  if (!p) return nullptr;
  p->pluginId = kImmediateOwner;
  if (RxPipelineEditBegin(p) &&
      RxPipelineNodesAppend(p, nullptr, RxImmInstanceNodeDefGet(), RxTransformNodeDefGet(), RxImmStashNodeDefGet(),
                            static_cast<RxNodeDefObj*>(nullptr)) &&
      RxPipelineEditEnd(p))
    return p;
  RxPipelineFree(p);
  return nullptr;
}

// Render setup -> mangle -> rest..., with the unindexed output of the set-up node also
// leading to the mangle node.
RxPipelineObj* BuildRender(RxNodeDefObj* mangle, RxNodeDefObj* a, RxNodeDefObj* b, RxNodeDefObj* c) {
  RxPipelineObj* p = RxPipelineMake();
  if (!p) return nullptr;
  p->pluginId = kImmediateOwner;
  // The null after c ends the node list. The line pipeline has one node fewer and passes null as
  // c, which ends the list there.
  bool ok = RxPipelineEditBegin(p) &&
            RxPipelineNodesAppend(p, nullptr, RxImmRenderSetupNodeDefGet(), mangle, a, b, c,
                                  static_cast<RxNodeDefObj*>(nullptr));
  if (ok) {
    RxPipelineNodeObj* setup = RxPipelineNodeLookup(p, RxImmRenderSetupNodeDefGet()->name, nullptr, nullptr);
    RxPipelineNodeObj* target = RxPipelineNodeLookup(p, mangle->name, nullptr, nullptr);
    int32_t* unindexed = RxPipelineNodeOutputFind(setup, "ImmRenderSetupOutUnindexed");
    // The extra path must go in before the edit ends, and after the append, since both nodes are
    // looked up in the pipeline.
    ok = RxPipelinePathAdd(p, unindexed, RxPipelineNodeInputGet(target)) && RxPipelineEditEnd(p);
  }
  if (ok) return p;
  RxPipelineFree(p);
  return nullptr;
}

int32_t InstallHook(RxPipelineObj**, RxPipelineObj**) { return 1; }
void UninstallHook() {}

// Five primitive types share two pipelines, so each is freed once through one of its types and
// then every entry is cleared. A pipeline the caller installed is dropped from the table, not
// freed.
void FreeRender() {
  RxPipelineObj* triangles = im.genericRender[RwPrimTypeTriList];
  RxPipelineObj* lines = im.genericRender[RwPrimTypeLineList];
  RxPipelineFree(triangles);
  RxPipelineFree(lines);
  for (int32_t t = 0; t < kTypes; ++t) im.genericRender[t] = im.render[t] = nullptr;
}

// Draws stop at the triangle fan (5), while the setter and getter accept the point list (6).
// Either bound keeps the type inside the kTypes entries.
bool TypeValid(int32_t type, int32_t last) { return type >= RwPrimTypeLineList && type <= last; }

void PostType(int32_t type) { RwErrorPostCode(RwCoreId, RwErrorCodeMake(RxErrPrimType, type)); }

int32_t Draw(int32_t type, uint16_t* indices, uint32_t count) {
  RwIm3DStateObj& s = im.state;
  // A non-null vertex pointer marks a prepared batch; finish sets it back to null.
  if (!s.vertices) {
    RwErrorPostCode(RwCoreId, RxErrNoneDrawn);
    return 0;
  }
  if (!TypeValid(type, RwPrimTypeTriFan)) {
    PostType(type);
    return 0;
  }
  RwIm3DObjectArea& area = s.object;
  area.primType = uint32_t(type);
  area.indices = indices;
  area.numIndices = count;
  area.pipeline = im.render[type];
  // An empty slot fails the draw without posting an error.
  if (!area.pipeline) return 0;
  // Heap reset 0: the prepared data lives in the heap.
  return RxPipelineRun(area.pipeline, &area, 0) ? 1 : 0;
}

}  // namespace

void* RwIm3DVerticesPrepare(RwIm3DVertexObj* vertices, int32_t count, const Matrix* matrix, uint32_t flags) {
  // The state keeps the count in 16 bits: a larger batch is refused rather than wrapped.
  if (count < 0 || count > RwIm3DMaxVertices) {
    RwErrorPostCode(RwCoreId, RwErrorCodeMake(RxErrTooManyVertices, count));
    return nullptr;
  }
  RwIm3DStateObj& s = im.state;
  s.numVertices = uint16_t(count);
  s.vertices = vertices;
  s.stride = sizeof(RwIm3DVertexObj);
  s.object.flags = flags | RwIm3DAlwaysAdded;
  s.object.matrix = matrix;
  // The last argument 1 resets the heap, which ends the life of what the previous batch left
  // there.
  if (!im.transform || !RxPipelineRun(im.transform, &s, 1)) return nullptr;
  return vertices;
}

int32_t RwIm3DPrimDraw(int32_t type) { return Draw(type, nullptr, im.state.object.numVertices); }

int32_t RwIm3DIndexedPrimDraw(int32_t type, uint16_t* indices, int32_t count) {
  // A negative count draws nothing, and lists lose their incomplete tail: 7 triangle indices
  // become 6, 5 line indices become 4. Strips, fans and poly lines pass through whole.
  uint32_t n = count > 0 ? uint32_t(count) : 0;
  if (type == RwPrimTypeLineList) n &= ~1u;
  if (type == RwPrimTypeTriList) n -= n % 3;
  return Draw(type, indices, n);
}

int32_t RwIm3DFinish() {
  if (!im.state.vertices) return 0;
  im.state = RwIm3DStateObj{};
  return 1;
}

RwIm3DStateObj* RwIm3DStateGet() { return &im.state; }

RxPipelineObj* RwIm3DTransformPipelineSet(RxPipelineObj* pipeline) {
  if (!pipeline) pipeline = im.consoleTransform ? im.consoleTransform : im.genericTransform;
  im.transform = pipeline;
  return pipeline;
}

RxPipelineObj* RwIm3DRenderPipelineSet(RxPipelineObj* pipeline, int32_t type) {
  if (!TypeValid(type, RwPrimTypePointList)) {
    PostType(type);
    return nullptr;
  }
  // For the point list a null pipeline leaves the entry null, as no generic one is built for it.
  if (!pipeline) pipeline = im.consoleRender[type] ? im.consoleRender[type] : im.genericRender[type];
  im.render[type] = pipeline;
  return pipeline;
}

RxPipelineObj* RwIm3DRenderPipelineGet(int32_t type) {
  if (!TypeValid(type, RwPrimTypePointList)) {
    PostType(type);
    return nullptr;
  }
  return im.render[type];
}

RxPipelineObj* RwIm3DDefaultRenderPipelineGet(int32_t type) {
  if (!TypeValid(type, RwPrimTypeTriFan)) {
    PostType(type);
    return nullptr;
  }
  return im.genericRender[type];
}

void* RwIm3DModuleOpen(void* engine, int32_t offset, int32_t) {
  // The count has to survive the reset of the whole record on the next line.
  int32_t opens = im.openCount + 1;
  im = Im3DStatics{};
  im.offset = offset;
  im.openCount = opens;
  im.genericTransform = BuildTransform();
  im.transform = im.genericTransform;
  bool ok = im.genericTransform != nullptr;
  if (ok) {
    RxPipelineObj* triangles = BuildRender(RxImmMangleTriangleIndicesNodeDefGet(), RxCullTriangleNodeDefGet(),
                                           RxClipTriangleNodeDefGet(), RxSubmitTriangleNodeDefGet());
    RxPipelineObj* lines = BuildRender(RxImmMangleLineIndicesNodeDefGet(), RxClipLineNodeDefGet(),
                                       RxSubmitLineNodeDefGet(), nullptr);
    // Both pipelines must exist before either enters the tables; otherwise the one that was made
    // is freed here.
    if (triangles && lines) {
      for (int32_t t : {RwPrimTypeTriList, RwPrimTypeTriStrip, RwPrimTypeTriFan})
        im.genericRender[t] = im.render[t] = triangles;
      for (int32_t t : {RwPrimTypeLineList, RwPrimTypePolyLine}) im.genericRender[t] = im.render[t] = lines;
    } else {
      RxPipelineFree(triangles);
      RxPipelineFree(lines);
      ok = false;
    }
  }
  ok = ok && InstallHook(&im.consoleTransform, nullptr) && InstallHook(nullptr, im.consoleRender);
  if (!ok) {
    UninstallHook();
    UninstallHook();
    FreeRender();
    RxPipelineFree(im.genericTransform);
    im.genericTransform = im.transform = nullptr;
    --im.openCount;
    return nullptr;
  }
  // The device block's immediate-3D slots carry the batch entry points.
  DeviceBlock& device = RwEngineInstance->device;
  // The slots share one function type, so a caller must cast each back to its own signature before
  // calling it.
  device.im3DSlots[0] = reinterpret_cast<RwGenericFunction>(RwIm3DVerticesPrepare);
  device.im3DSlots[1] = reinterpret_cast<RwGenericFunction>(RwIm3DPrimDraw);
  device.im3DSlots[2] = reinterpret_cast<RwGenericFunction>(RwIm3DIndexedPrimDraw);
  device.im3DSlots[3] = reinterpret_cast<RwGenericFunction>(RwIm3DFinish);
  return engine;
}

void* RwIm3DModuleClose(void* engine, int32_t, int32_t) {
  UninstallHook();
  UninstallHook();
  FreeRender();
  im.transform = nullptr;
  RxPipelineFree(im.genericTransform);
  im.genericTransform = nullptr;
  im.state = RwIm3DStateObj{};
  --im.openCount;
  return engine;
}

int32_t RwIm3DAttach() { return 1; }

void RwIm3DCameraBeginHook() {}
