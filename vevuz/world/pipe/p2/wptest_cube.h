// Test support: a cube of our own written as a clump file and read back, and a floor world.
#pragma once

#include <vector>

#include "tools/clump_writer.h"
#include "tools/model_set.h"
#include "tools/world_writer.h"
#include "vevuz/src/rwtest_engine.h"

namespace wptest {

// A cube of half size 1 around the origin, one quad per face wound counter-clockwise
// seen from outside (so the outside faces the camera).
inline models::Mesh Cube() {
  models::Mesh m;
  struct Face {
    Vector3 n, u, v;
  };
  const Face faces[] = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}};
  for (const Face& f : faces) {
    uint16_t base = uint16_t(m.vertices.size());
    for (int k = 0; k < 4; ++k) {
      float su = k & 1 ? 1.0f : -1.0f, sv = k & 2 ? 1.0f : -1.0f;
      m.vertices.push_back({f.n.x + su * f.u.x + sv * f.v.x, f.n.y + su * f.u.y + sv * f.v.y,
                            f.n.z + su * f.u.z + sv * f.v.z});
      m.normals.push_back(f.n);
      m.uvs.push_back({k & 1 ? 1.0f : 0.0f, k & 2 ? 1.0f : 0.0f});
    }
    m.triangles.push_back({{base, uint16_t(base + 1), uint16_t(base + 2)}, 0});
    m.triangles.push_back({{uint16_t(base + 2), uint16_t(base + 1), uint16_t(base + 3)}, 0});
  }
  return m;
}

// `flags` are further geometry flags (0x1: the meshes are built as strips).
inline RpClumpObj* CubeClumpFromFile(RwRGBA colour, uint32_t flags = 0) {
  RpMaterialObj* material = models::MaterialMake(colour);
  RpGeometryObj* g = models::GeometryMake(Cube(), {material}, RpGeometryModulateMaterialColour | flags);
  RpMaterialRelease(material);
  RpClumpObj* made = RpClumpMake();
  RpClumpFrameSet(made, RwFrameMake());
  RpAtomicObj* a = RpAtomicMake();
  RpAtomicGeometrySet(a, g, 0);
  RpAtomicFrameSet(a, RpClumpFrameGet(made));
  RpClumpAtomicAdd(made, a);
  RpGeometryRelease(g);
  std::vector<uint8_t> bytes = clumpfile::ClumpBytes(made);
  RpClumpFree(made);
  Stream* s = rwtest::ReadBytes(bytes);
  RpClumpObj* read = RwStreamChunkSeek(s, 0x10, nullptr, nullptr) ? RpClumpChunkRead(s) : nullptr;
  RwStreamUnbind(s, nullptr);
  return read;
}

// A prelit floor at y = -1.5 from z = 0 to 20 and x = -4 to 4, in two sectors of one
// quad each (split at x = 0), facing up.
inline RpWorldObj* FloorWorld() {
  worldfile::Source src;
  src.materials = {models::MaterialMake(RwRGBA{255, 255, 255, 255})};
  src.maxSectorTriangles = 2;
  src.flags = RpGeometryLight;
  for (float x0 : {-4.0f, 0.0f}) {
    uint16_t base = uint16_t(src.vertices.size());
    const Vector3 corners[4] = {{x0, -1.5f, 0}, {x0, -1.5f, 20}, {x0 + 4, -1.5f, 0}, {x0 + 4, -1.5f, 20}};
    for (const Vector3& c : corners) {
      src.vertices.push_back(c);
      src.colours.push_back(RwRGBA{100, 150, 200, 255});
    }
    src.triangles.push_back({{base, uint16_t(base + 1), uint16_t(base + 2)}, 0});
    src.triangles.push_back({{uint16_t(base + 2), uint16_t(base + 1), uint16_t(base + 3)}, 0});
  }
  RpWorldObj* world = worldfile::WorldBuild(src);
  RpMaterialRelease(src.materials[0]);
  return world;
}

}  // namespace wptest
