/*
 * Builds one cached block per instanced object and turns it into packets. InstanceBlockGet decides
 * by the mesh header's serial whether the old block still serves. For a new one the caller writes
 * vertices with InstanceVertexWrite and calls InstanceMeshesFill for records and indices;
 * InstanceMeshesSend then makes the packets. InstanceLayoutOf finds the parts of the block by
 * arithmetic, so all callers must pass it the same counts and stride for one block.
 */
#include "vevuz/world/pipe/p2/wpinstance.h"

#include <cstring>
#include <utility>

#include "vevuz/src/bacamera.h"
#include "vevuz/src/batextur.h"
#include "vevuz/src/plcore/baengine.h"
#include "vevuz/src/plcore/bamatrix.h"

namespace {

// Rounds up to a multiple of 8: 84 becomes 88.
uint32_t Align8(uint32_t n) { return (n + 7u) & ~7u; }

}  // namespace

// InstanceMeshesSend locks these by position: 0 vertices, 1 indices, 2 mesh state, 3 render state.
RxClusterRefObj InstanceClusters[4] = {{&RxClObjSpace3DVertices, 0, 0},
                                       {&RxClIndices, 0, 0},
                                       {&RxClMeshState, 0, 0},
                                       {&RxClRenderState, 0, 0}};
uint32_t InstanceRequirements[4] = {0, 0, 0, 0};
const uint32_t InstanceOutValid[4] = {1, 1, 1, 1};

uint32_t InstanceTriangles(const RpMeshHeaderObj* header) {
  // A strip of n indices makes n - 2 triangles: strips of 6 and 4 give 10 - 2 x 2 = 6. Degenerate
  // ones are counted too, so the fill may use less room than this.
  if (header->flags & RpMeshTriStrip) return header->totalIndicesInMesh - 2u * header->numMeshes;
  return header->totalIndicesInMesh / 3;
}

uint32_t InstanceSize(uint32_t numMeshes, uint32_t numVertices, uint32_t stride, uint32_t triangles) {
  // The first 8 bytes hold the serial and padding; each triangle takes three 16-bit indices, 6
  // bytes.
  return 8 + numMeshes * uint32_t(sizeof(InstanceMesh)) + Align8(numVertices * stride) + 6 * triangles;
}

InstanceLayout InstanceLayoutOf(ResourceEntry* entry, uint32_t numMeshes, uint32_t numVertices, uint32_t stride) {
  auto* base = static_cast<uint8_t*>(RwResourceEntryData(entry));
  InstanceLayout l;
  l.serial = reinterpret_cast<uint32_t*>(base);
  l.meshes = reinterpret_cast<InstanceMesh*>(base + 8);
  l.vertices = base + 8 + numMeshes * sizeof(InstanceMesh);
  l.indices = reinterpret_cast<uint16_t*>(l.vertices + Align8(numVertices * stride));
  return l;
}

InstanceBlock InstanceBlockGet(void* owner, ResourceEntry** where, const RpMeshHeaderObj* header,
                               uint32_t numVertices, uint32_t stride) {
  if (*where) {
    // The serial sits at the very start of the block, so it can be read even when the old block
    // was made for other counts.
    if (*InstanceLayoutOf(*where, header->numMeshes, numVertices, stride).serial == header->serialNum) {
      RwResourceEntryUse(*where);
      return InstanceBlock::kKept;
    }
    RwResourceEntryFree(*where);
  }
  uint32_t size = InstanceSize(header->numMeshes, numVertices, stride, InstanceTriangles(header));
  // On failure the callers get kNone and must not touch the block.
  if (!RwResourceEntryAlloc(owner, where, int32_t(size), nullptr)) return InstanceBlock::kNone;
  *InstanceLayoutOf(*where, header->numMeshes, numVertices, stride).serial = header->serialNum;
  return InstanceBlock::kNew;
}

void InstanceVertexWrite(uint8_t* at, uint32_t stride, const Vector3& position, RwRGBA colour, const Vector3& normal,
                         float u, float v) {
  std::memcpy(at, &position, 12);
  std::memcpy(at + 12, &colour, 4);
  // The stride alone decides what is written: 16 stops after the colour, 28 adds the normal, 36
  // adds the normal and then u, v.
  if (stride >= kInstStrideNormals) std::memcpy(at + 16, &normal, 12);
  if (stride >= kInstStrideTextured) {
    std::memcpy(at + 28, &u, 4);
    std::memcpy(at + 32, &v, 4);
  }
}

void InstanceMeshesFill(const InstanceLayout& layout, RpMeshHeaderObj* header, uint32_t stride) {
  bool strip = (header->flags & RpMeshTriStrip) != 0;
  bool unindexed = (header->flags & kMeshUnindexed) != 0;
  RpMeshObj* meshes = RpMeshHeaderMeshes(header);
  // One write position runs through all meshes, so their index lists lie back to back.
  uint16_t* out = layout.indices;
  uint32_t nextVertex = 0;
  for (uint32_t m = 0; m < header->numMeshes; ++m) {
    const RpMeshObj& mesh = meshes[m];
    InstanceMesh& rec = layout.meshes[m];
    uint32_t n = mesh.numIndices;
    rec.indices = out;
    rec.stride = stride;
    rec.material = mesh.material;
    rec.mesh = &meshes[m];
    if (unindexed) {
      // Unindexed meshes own consecutive vertices: meshes of 4 and 6 start at vertices 0 and 4.
      rec.firstVertex = nextVertex;
      rec.numVertices = n;
      nextVertex += n;
      if (strip) {
        // Written as j + 2 < n because n - 2 would wrap for a mesh of fewer than two. Odd
        // triangles swap their first two corners to keep the winding: j = 1 gives 2, 1, 3.
        for (uint32_t j = 0; j + 2 < n; ++j) {
          *out++ = uint16_t(j + (j & 1));
          *out++ = uint16_t(j + 1 - (j & 1));
          *out++ = uint16_t(j + 2);
        }
      } else {
        // Leftover indices that make no whole triangle are dropped: 7 gives 6.
        for (uint32_t j = 0; j < n - n % 3; ++j) *out++ = uint16_t(j);
      }
      rec.numIndices = uint32_t(out - rec.indices);
      continue;
    }
    uint32_t low = 0xFFFF, high = 0;
    for (uint32_t j = 0; j < n; ++j) {
      low = mesh.indices[j] < low ? mesh.indices[j] : low;
      high = mesh.indices[j] > high ? mesh.indices[j] : high;
    }
    // Keeps an empty mesh from starting at vertex 0xFFFF.
    if (n == 0) low = high = 0;
    rec.firstVertex = low;
    // The whole span is counted, used or not: indices 10, 12 and 15 give first vertex 10 and 6
    // vertices.
    rec.numVertices = n ? high - low + 1 : 0;
    if (strip) {
      for (uint32_t k = 0; k + 2 < n; ++k) {
        uint16_t a = mesh.indices[k], b = mesh.indices[k + 1], c = mesh.indices[k + 2];
        if (a == b || b == c || a == c) continue;  // joins between strips
        // k also counts the dropped triangles, so the winding follows the place in the strip and
        // not the number of triangles written.
        if (k & 1) std::swap(a, b);
        *out++ = uint16_t(a - low);
        *out++ = uint16_t(b - low);
        *out++ = uint16_t(c - low);
      }
    } else {
      for (uint32_t j = 0; j < n - n % 3; ++j) *out++ = uint16_t(mesh.indices[j] - low);
    }
    rec.numIndices = uint32_t(out - rec.indices);
  }
}

void InstanceMeshesSend(RxPipelineNodeObj* node, const InstanceLayout& layout, uint32_t numMeshes,
                        const InstanceObject& object) {
  EngineCamera* camera = RwEngineInstance->currentCamera;
  if (!camera) return;
  for (uint32_t m = 0; m < numMeshes; ++m) {
    const InstanceMesh& rec = layout.meshes[m];
    if (rec.numVertices == 0 || rec.numIndices == 0) continue;
    RxPacketObj* packet = RxPacketMake(node);
    RxClusterObj* verts = RxClusterLock(packet, 0);
    RxClusterObj* indices = RxClusterLock(packet, 1);
    RxClusterObj* meshCl = RxClusterLock(packet, 2);
    RxClusterObj* rsCl = RxClusterLock(packet, 3);
    if (!verts || !indices || !meshCl || !rsCl) return;
    RxClusterDataMake(meshCl, 1, sizeof(RxMeshStateObj));
    RxClusterDataMake(rsCl, 1, sizeof(RxRenderStateVectorObj));
    if (!meshCl->data || !rsCl->data) return;
    // Starts at the mesh's first vertex, to which its indices are relative.
    RxClusterDataAttach(verts, layout.vertices + size_t(rec.firstVertex) * rec.stride, rec.stride, rec.numVertices);
    RxClusterDataAttach(indices, rec.indices, sizeof(uint16_t), rec.numIndices);

    const RpMaterialObj* material = rec.material;
    auto* ms = static_cast<RxMeshStateObj*>(meshCl->data);
    // With no material the surface values and the material pipeline stay zero, and MaterialScatter
    // falls back to the default pipeline.
    std::memset(ms, 0, sizeof(*ms));
    ms->flags = object.flags;
    ms->sourceObject = rec.material;
    if (object.objectToWorld) {
      ms->obj2World = *object.objectToWorld;
      ms->obj2Cam = *object.objectToWorld;
      // obj2Cam begins as object to world; the view matrix is applied after it.
      RwMatrixCombine(&ms->obj2Cam, &camera->viewMatrix, RwCombinePost);
    } else {
      RwMatrixSetIdentity(&ms->obj2World);
      ms->obj2Cam = camera->viewMatrix;
    }
    // White when there is no material, which PostLight leaves unmodulated.
    RwRGBA colour{255, 255, 255, 255};
    if (material) {
      ms->ambient = material->surfaceProps.ambient;
      ms->specular = material->surfaceProps.specular;
      ms->diffuse = material->surfaceProps.diffuse;
      ms->texture = material->texture;
      ms->materialPipeline = material->pipeline;
      colour = material->colour;
    }
    std::memcpy(&ms->matCol, &colour, 4);
    ms->primType = 3;
    // Strips were turned into lists by the fill, so three indices always make one triangle.
    ms->numElements = rec.numIndices / 3;
    ms->numVertices = rec.numVertices;
    ms->mesh = rec.mesh;
    ms->sourceWorldObject = object.source;
    meshCl->numUsed = 1;

    auto* rs = static_cast<RxRenderStateVectorObj*>(rsCl->data);
    *rs = *RxPipelineKitDefaultRenderState();
    if (object.textured && material && material->texture) {
      const Texture* texture = material->texture;
      rs->textureRaster = texture->raster;
      // Bits 8 to 11 address u, bits 12 to 15 address v, and the low byte is the filter: 0x1102
      // gives u 1, v 1, filter 2.
      rs->addressModeU = (texture->filterAddressing >> 8) & 0xF;
      rs->addressModeV = (texture->filterAddressing >> 12) & 0xF;
      rs->filterMode = texture->filterAddressing & 0xFF;
    }
    if (colour.alpha != 255) rs->flags |= RxRenderStateFlagVertexAlpha;
    rsCl->numUsed = 1;
    RxPacketDispatch(node, 0);
  }
}
