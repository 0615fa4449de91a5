// WorldSectorInstance: a world sector's own arrays into object-space vertices and
// triangle lists, cached in the sector's resource entry and rebuilt whole when its
// mesh header changes.
#include "vevuz/src/plcore/baengine.h"
#include "vevuz/world/pipe/p2/wpinstance.h"
#include "vevuz/world/rpworldobj.h"

namespace {

constexpr uint32_t kWorldTextured = RpGeometryTextured | RpGeometryTextured2;
// Opaque black, so that lights add to nothing in sectors without prelit colours.
constexpr RwRGBA kUnlit{0, 0, 0, 255};
// Turns packed normal components into fractions: 64 becomes 0.5.
constexpr float kNormalScale = 1.0f / 128.0f;

int32_t WorldSectorInstanceNodeBody(RxPipelineNodeObj* node, const RxPipelineParams* params) {
  auto* sector = static_cast<RpWorldSectorObj*>(params->data);
  // Nothing to draw: no packet is made.
  if (!sector || sector->numVertices == 0 || !sector->mesh || sector->mesh->numMeshes == 0) return 1;
  RpWorldObj* world = RpSectorWorldFind(sector);
  if (!world) world = static_cast<RpWorldObj*>(RwEngineInstance->currentWorld);
  // Without a world the flags are 0, which gives plain vertices of position and colour.
  uint32_t flags = world ? world->flags : 0;
  bool textured = (flags & kWorldTextured) != 0;
  // Textured is tested first because the 36-byte vertex also has room for the normal.
  uint32_t stride = textured ? kInstStrideTextured : (flags & RpGeometryNormals) ? kInstStrideNormals : kInstStridePlain;
  RpMeshHeaderObj* header = sector->mesh;
  uint32_t numVertices = sector->numVertices;
  InstanceBlock block = InstanceBlockGet(sector, &sector->repEntry, header, numVertices, stride);
  if (block == InstanceBlock::kNone) return 1;
  if (block == InstanceBlock::kNew) {
    InstanceLayout layout = InstanceLayoutOf(sector->repEntry, header->numMeshes, numVertices, stride);
    // Both the world flag and the array are needed, since preLitLum is indexed for every vertex
    // below.
    bool prelit = (flags & RpGeometryPrelit) && sector->preLitLum;
    const RwTexCoords* uv = textured ? sector->texCoords[0] : nullptr;
    uint8_t* out = layout.vertices;
    for (uint32_t i = 0; i < numVertices; ++i, out += stride) {
      // Stays zero when the sector has no normals, so the vertex writer has a defined value to
      // copy.
      Vector3 n{};
      if (sector->normals) {
        const RpVertexNormal& packed = sector->normals[i];
        n = Vector3{packed.x * kNormalScale, packed.y * kNormalScale, packed.z * kNormalScale};
      }
      InstanceVertexWrite(out, stride, sector->vertices[i], prelit ? sector->preLitLum[i] : kUnlit, n,
                          uv ? uv[i].u : 0.0f, uv ? uv[i].v : 0.0f);
    }
    InstanceMeshesFill(layout, header, stride);
  }
  // Computed for kept and new blocks alike, with the same counts and stride that sized the block;
  // other values would move the vertex and index pointers.
  InstanceLayout layout = InstanceLayoutOf(sector->repEntry, header->numMeshes, numVertices, stride);
  // The null matrix stands for identity: sector vertices are already in world space.
  InstanceMeshesSend(node, layout, header->numMeshes, InstanceObject{flags, textured, nullptr, sector});
  return 1;
}

RxOutputSpecObj outputs[] = {{"Output", InstanceOutValid, RxClusterValidInvalid}};
RxNodeDefObj definition{"WorldSectorInstance.csl", WorldSectorInstanceNodeBody, nullptr, nullptr, nullptr, nullptr,
                        nullptr, nullptr, 4, InstanceClusters, InstanceRequirements, 1, outputs, 0, 0, 0};

}  // namespace

RxNodeDefObj* RxWorldSectorInstanceNodeDefGet() { return &definition; }
