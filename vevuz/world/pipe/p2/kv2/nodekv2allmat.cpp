// KV2AllMat: the configuration node at the head of every material pipeline that the
// KV2All object node drives. Its body never runs; its private data is read per mesh.
// The console cluster definitions live here too.
#include <cstdio>
#include <cstring>

#include "vevuz/src/plcore/baengine.h"
#include "vevuz/world/pipe/p2/kv2/kv2.h"

// Collects a material pipeline's settings in two stages and turns them into the private data that
// describes how a mesh is laid out. The buffer-size and cluster setters write to the node's init
// data, which is created on first use. Node initialisation then checks that data, builds the
// cluster table and hands it to the layout computation. The callback, VIF offset and program
// setters write straight to the private data, and initialisation overwrites those fields, so they
// have to be called after it. A rejected configuration shows up as a zero or null return.
RxClusterDefObj RxClKV2DMAChain{"KV2DMAChain.csl", 0, 0, nullptr};
RxClusterDefObj RxClKV2LightsBlock{"KV2LightsBlock.csl", 0, 0, nullptr};
RxClusterDefObj RxClKV2DMASessionRecord{"KV2DMASessionRecord.csl", 0, 0, "KV2"};
RxClusterDefObj RxClKV2Mesh{"KV2Mesh.csl", 0, 0, "KV2"};
// RxKV2AllMatGenerateCluster tests the high attribute bits and the "KV2" set name, so a definition
// lacking either is refused for kinds 0 to 4.
RxClusterDefObj RxClKV2xyz{"KV2xyz.csl", 0, 0x68002001u, "KV2"};
RxClusterDefObj RxClKV2uv{"KV2uv.csl", 0, 0x64002001u, "KV2"};
RxClusterDefObj RxClKV2uv2{"KV2uv2.csl", 0, 0x6C002001u, "KV2"};
RxClusterDefObj RxClKV2rgba{"KV2rgba.csl", 0, 0x6E006001u, "KV2"};
RxClusterDefObj RxClKV2normal{"KV2normal.csl", 0, 0x6E002001u, "KV2"};
RxClusterDefObj RxClKV2user1{"KV2user1.csl", 0, 0x6C000007u, "KV2"};
RxClusterDefObj RxClKV2user2{"KV2user2.csl", 0, 0x6C000007u, "KV2"};
RxClusterDefObj RxClKV2user3{"KV2user3.csl", 0, 0x6C000007u, "KV2"};
RxClusterDefObj RxClKV2user4{"KV2user4.csl", 0, 0x6C000007u, "KV2"};

namespace {

// Two null names count as equal and one null name as different. The engine is consulted only when
// both are present, and its own compare function, if installed, takes precedence over strcmp.
bool SameText(const char* a, const char* b) {
  if (!a || !b) return a == b;
  const StringFunctions& s = RwEngineInstance->stringFunctions;
  return s.compare ? s.compare(a, b) == 0 : std::strcmp(a, b) == 0;
}

KV2AllMatNodeData* Data(RxPipelineNodeObj* node) {
  return node ? static_cast<KV2AllMatNodeData*>(node->privateData) : nullptr;
}

// The 276 defaults take effect only if this call creates the init data; sizes stored earlier
// survive.
KV2AllMatInitData* InitData(RxPipelineNodeObj* node) { return KV2InitDataGet(node, 276, 276); }

// Formats a rejection into a local buffer that is then dropped: the failure is silent.
void Report(const char* format, const char* argument) {
  // Longer messages are cut to fit the buffer. The format may consume no more than the one string
  // argument.
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, format, argument);
  (void)buffer;
}

}  // namespace

void KV2InitReport(const char* format, const char* argument) { Report(format, argument); }

namespace {

// The order must match the cluster kinds used as table indices, where 5 to 8 are the user
// clusters.
const char* DisplayName(uint32_t kind) {
  static const char* const names[] = {"XYZ", "UV", "UV2", "RGBA", "Normal", "User1", "User2", "User3", "User4"};
  return kind < 9 ? names[kind] : "!UNKNOWN!";
}

int32_t KV2AllMatNodeBody(RxPipelineNodeObj*, const RxPipelineParams*) { return 0; }

// Fails before the program and callbacks are set if the init data is absent or rejected, so a node
// on which no size or cluster was ever set does not initialise.
int32_t KV2AllMatPipelineNodeInit(RxPipelineNodeObj* node) {
  if (!KV2AllMatProcessInitData(node)) return 0;
  KV2AllMatNodeData* d = Data(node);
  d->codeArray = KV2BuiltInCodeArray();
  d->codeArraySize = 32;
  d->vifOffset = 276;
  std::memset(d->callbacks, 0, sizeof d->callbacks);
  return 1;
}

RxNodeDefObj g_definition{"KV2AllMat.csl", KV2AllMatNodeBody, nullptr, nullptr, KV2AllMatPipelineNodeInit, nullptr,
                          nullptr, nullptr, 0, nullptr, nullptr, 0, nullptr, sizeof(KV2AllMatNodeData), 0, 0};

}  // namespace

RxNodeDefObj* RxKV2AllMatNodeDefGet() { return &g_definition; }

// Returns existing init data untouched, so the two batch arguments matter on the first call alone.
// Zeroing leaves the cluster slots empty and primitiveMask at 0, which KV2ClusterTableBuild reads
// as "not chosen" and replaces with its default mask. Returns null if the data cannot be made.
KV2AllMatInitData* KV2InitDataGet(RxPipelineNodeObj* node, uint32_t stripBatch, uint32_t listBatch) {
  auto* init = static_cast<KV2AllMatInitData*>(RxPipelineNodeInitDataGet(node));
  if (init) return init;
  init = static_cast<KV2AllMatInitData*>(RxPipelineNodeInitDataMake(node, sizeof(KV2AllMatInitData)));
  if (!init) return nullptr;
  std::memset(init, 0, sizeof *init);
  init->stripBatch = stripBatch;
  init->listBatch = listBatch;
  init->pointBatch = 256;
  init->stride = 4;
  return init;
}

bool KV2AllMatProcessInitData(RxPipelineNodeObj* node) {
  KV2AllMatNodeData* d = Data(node);
  if (!d) return false;
  auto* init = static_cast<KV2AllMatInitData*>(RxPipelineNodeInitDataGet(node));
  // Without init data the sizes still receive defaults, but the result is false because there is
  // no cluster to lay out.
  if (!init) {
    d->strip.batchSize = 256;
    d->list.batchSize = 64;
    d->stride = 4;
    d->primitiveMask = 3;
    return false;
  }
  return KV2ClusterTableBuild(d, init, 3);
}

// Validates the chosen clusters and fills the table that the layout functions work from. It stops
// at the first illegal cluster, leaving later entries as they were, so the table may be used only
// after a true result.
bool KV2ClusterTableBuild(KV2AllMatNodeData* d, const KV2AllMatInitData* init, uint32_t defaultMask,
                          bool pointsAlone) {
  // Just the low eight bits are kept: a stride of 256 becomes 0 and is refused below, so usable
  // strides run from 1 to 255.
  d->stride = uint8_t(init->stride & 0xFF);
  d->primitiveMask = init->primitiveMask ? init->primitiveMask : defaultMask;
  // When points are handled alone, the list half of the layout takes the point batch size and
  // KV2PointLayoutCompute replaces the usual computation.
  const bool points = pointsAlone && (d->primitiveMask & 0x10);
  d->strip.batchSize = init->stripBatch;
  d->list.batchSize = points ? init->pointBatch : init->listBatch;
  if (d->stride == 0) return false;
  uint32_t present = 0, visible = 0;
  for (uint32_t k = 0; k < 9; ++k) {
    KV2ClusterEntry& e = d->clusters[k];
    RxClusterDefObj* def = init->clusters[k];
    // Clearing first means an absent cluster has attributes 0 and nothing stays behind from an
    // earlier build.
    e = KV2ClusterEntry{};
    if (!def) continue;
    ++present;
    const uint32_t a = def->defaultAttributes;
    if (a & CL_ATTRIB_REQUIRED) {
      e.attributes = a;
      if (a & CL_ATTRIB_PLACEHOLDER) {
        Report("KV2AllMatProcessInitData; cluster %s has both CL_ATTRIB_REQUIRED and CL_ATTRIB_PLACEHOLDER set in "
               "its attributes - illegal!",
               def->name);
        return false;
      }
      e.wordsPerVertex = KV2WordsPerVertex(a);
      // Readable or writable clusters are the ones counted as visible. Opaque contradicts that
      // access, so the combination is refused.
      if (a & (CL_ATTRIB_READ | CL_ATTRIB_WRITE)) {
        if (a & CL_ATTRIB_OPAQUE) {
          Report("KV2AllMatProcessInitData; cluster %s has both (CL_ATTRIB_READ or CL_ATTRIB_WRITE) and "
                 "CL_ATTRIB_OPAQUE set, these are mutually incompatible",
                 def->name);
          return false;
        }
        ++visible;
      } else if (k >= 5) {
        Report("KV2AllMatProcessInitData; user clusters must have attributes set to CL_ATTRIB_PLACEHOLDER or "
               "CL_ATTRIB_WRITE or they will have no effect!%s",
               "");
        return false;
      } else if (a & CL_ATTRIB_DONTFILL) {
        Report("KV2AllMatProcessInitData; non-user clusters with CL_ATTRIB_DONTFILL attributes must also have "
               "either CL_ATTRIB_PLACEHOLDER or CL_ATTRIB_WRITE attributes, or uninitialised junk will be uploaded "
               "to VU1%s",
               "");
        return false;
      }
    } else if (a & CL_ATTRIB_PLACEHOLDER) {
      // A placeholder keeps its attributes and size for the layout but is not counted as visible.
      e.attributes = a;
      e.wordsPerVertex = KV2WordsPerVertex(a);
    } else {
      Report("KV2AllMatProcessInitData; %s cluster has unrecognised attributes", DisplayName(k));
      return false;
    }
  }
  // At most nine clusters can be counted, so the narrowing loses nothing.
  d->visibleCount = uint8_t(visible);
  if (present == 0) return false;
  return points ? KV2PointLayoutCompute(d) : KV2BatchLayoutCompute(d);
}

// Records a definition for one cluster kind; a second call for the same kind replaces the first. A
// user cluster from another attribute set returns the node as well, but is not recorded.
RxPipelineNodeObj* RxKV2AllMatGenerateCluster(RxPipelineNodeObj* node, RxClusterDefObj* def, uint32_t kind) {
  if (!node || !def || kind > 8) return nullptr;
  static const uint32_t masks[5] = {0x68000000u, 0x64000000u, 0x6C000000u, 0x6E000000u, 0x6E000000u};
  const bool kv2 = SameText(def->attributeSet, "KV2");
  if (kind <= 4) {
    const uint32_t a = def->defaultAttributes;
    if (!(a & masks[kind]) || (kind == 3 && !(a & CL_ATTRIB_UNSIGNED)) || !kv2) return nullptr;
  } else if (!kv2) {
    return node;
  }
  KV2AllMatInitData* init = InitData(node);
  if (!init) return nullptr;
  init->clusters[kind] = def;
  return node;
}

namespace {

// Refuses a node already set up for another primitive family, while repeating the same family is
// allowed. After a line setup the mask is 0x0C, so a triangle call, which refuses 0x1C, gets null.
// A strip size of 0 keeps the stored one.
RxPipelineNodeObj* Sizes(RxPipelineNodeObj* node, uint32_t mask, uint32_t refused, uint32_t strip, uint32_t list) {
  if (!node) return nullptr;
  KV2AllMatInitData* init = InitData(node);
  if (!init || (init->primitiveMask & refused)) return nullptr;
  init->primitiveMask = mask;
  if (strip) init->stripBatch = strip;
  init->listBatch = list;
  return node;
}

}  // namespace

// Sizes are stored as vertices times stride: stride 4 with 64 strip vertices and 20 triangles
// gives 256 and 4 * 20 * 3 = 240.
RxPipelineNodeObj* RxKV2AllMatTriBufferSizesSet(RxPipelineNodeObj* node, uint32_t stride, uint32_t stripVertices,
                                                uint32_t listTriangles) {
  if (stride == 0 || stripVertices < 3 || listTriangles == 0) return nullptr;
  RxPipelineNodeObj* n = Sizes(node, 3, 0x1C, stride * stripVertices, stride * listTriangles * 3);
  // Sizes has succeeded by here, so the init data exists and can be used without a null test.
  if (n) static_cast<KV2AllMatInitData*>(RxPipelineNodeInitDataGet(n))->stride = stride;
  return n;
}

RxPipelineNodeObj* RxKV2AllMatLineBufferSizesSet(RxPipelineNodeObj* node, uint32_t stride, uint32_t polyVertices,
                                                 uint32_t lines) {
  if (stride == 0 || polyVertices < 2 || lines == 0) return nullptr;
  // Two vertices per line: stride 4 and 16 lines give a list batch of 128.
  RxPipelineNodeObj* n = Sizes(node, 0x0C, 0x13, stride * polyVertices, stride * lines * 2);
  if (n) static_cast<KV2AllMatInitData*>(RxPipelineNodeInitDataGet(n))->stride = stride;
  return n;
}

RxPipelineNodeObj* RxKV2AllMatPointBufferSizesSet(RxPipelineNodeObj* node, uint32_t stride, uint32_t points) {
  if (stride == 0 || points == 0) return nullptr;
  // Points have no strip form, so the 0 leaves the strip batch alone.
  RxPipelineNodeObj* n = Sizes(node, 0x10, 0x0F, 0, stride * points);
  if (n) static_cast<KV2AllMatInitData*>(RxPipelineNodeInitDataGet(n))->stride = stride;
  return n;
}

// Kinds 1 to 8 map to slots 0 to 7. The allocation, instance and send callbacks cannot be cleared
// with null; the other kinds can.
RxPipelineNodeObj* RxKV2AllMatCallbackSet(RxPipelineNodeObj* node, int32_t kind, void* callback) {
  KV2AllMatNodeData* d = Data(node);
  if (!d || kind < 1 || kind > 8) return nullptr;
  if ((kind == KV2CbAlloc || kind == KV2CbInstance || kind == KV2CbSend) && !callback) return nullptr;
  d->callbacks[kind - 1] = callback;
  return node;
}

RxPipelineNodeObj* RxKV2AllMatVifOffsetSet(RxPipelineNodeObj* node, uint32_t offset) {
  KV2AllMatNodeData* d = Data(node);
  if (!d) return nullptr;
  d->vifOffset = offset;
  return node;
}

// A null array restores the built-in programs and ignores the byte count. Otherwise the pointer
// itself is kept, so the array must outlive its use by the node.
RxPipelineNodeObj* RxKV2AllMatVUCodeSet(RxPipelineNodeObj* node, const uint32_t* array, uint32_t bytes) {
  KV2AllMatNodeData* d = Data(node);
  if (!d) return nullptr;
  if (!array) {
    d->codeArray = KV2BuiltInCodeArray();
    d->codeArraySize = 32;
    return node;
  }
  if (bytes == 0) return nullptr;
  d->codeArray = array;
  d->codeArraySize = bytes;
  return node;
}
