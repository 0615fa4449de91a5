// Test support: a skinned two-bone bar of our own, 4 units tall along +y and half a unit
// thick, in rings of four vertices at y = 0 to 4. Bone 0 sits at the origin, bone 1 at
// y = 2; rings below 2 follow bone 0, above it bone 1, the ring at 2 both by half.
// Written as a clump file (the skin as chunk 0x116 of the geometry) and read back.
#pragma once

#include <cmath>
#include <vector>

#include "tools/clump_writer.h"
#include "tools/model_set.h"
#include "vevuz/plugin/skin/rpskin.h"
#include "vevuz/src/plcore/bamatrix.h"
#include "vevuz/src/rwtest_engine.h"
#include "vevuz/world/rpclump.h"

namespace skintest {

constexpr int kBarRings = 5;

inline models::Mesh BarMesh() {
  models::Mesh m;
  const float h = 0.25f;
  const float corners[4][2] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
  for (int ring = 0; ring < kBarRings; ++ring) {
    for (const auto& c : corners) {
      m.vertices.push_back({c[0], float(ring), c[1]});
      m.normals.push_back({c[0] / (h * std::sqrt(2.0f)), 0, c[1] / (h * std::sqrt(2.0f))});
      m.uvs.push_back({0, 0});
    }
  }
  // Four sides per segment, wound counter-clockwise seen from outside.
  for (int ring = 0; ring + 1 < kBarRings; ++ring) {
    for (int side = 0; side < 4; ++side) {
      const auto a = uint16_t(4 * ring + side), b = uint16_t(4 * ring + (side + 1) % 4);
      const auto c = uint16_t(a + 4), d = uint16_t(b + 4);
      m.triangles.push_back({{a, c, b}, 0});
      m.triangles.push_back({{b, c, d}, 0});
    }
  }
  return m;
}

// Bone 0 and 1 weights of a ring.
inline void BarWeights(int ring, float* w0, float* w1) {
  *w0 = ring < 2 ? 1.0f : ring == 2 ? 0.5f : 0.0f;
  *w1 = 1.0f - *w0;
}

// The bar's skin with `bones` bones (2 or more; the others unused).
inline RpSkinObj* BarSkin(int32_t bones) {
  RpSkinObj* skin = RpSkinMake(bones, 4 * kBarRings);
  for (int v = 0; v < 4 * kBarRings; ++v) {
    float w0, w1;
    BarWeights(v / 4, &w0, &w1);
    skin->boneIndices[4 * v] = w0 > 0 ? 0 : 1;
    skin->weights[4 * v] = w0 > 0 ? w0 : w1;
    if (w0 > 0 && w1 > 0) skin->boneIndices[4 * v + 1] = 1, skin->weights[4 * v + 1] = w1;
  }
  for (int32_t b = 0; b < bones; ++b) {
    RwMatrixSetIdentity(&skin->inverseMatrices[b]);
    if (b == 1) skin->inverseMatrices[b].pos = {0, -2, 0};
  }
  return skin;
}

// The clump file of the bar (one atomic, material `colour`), its skin of `bones` bones.
inline std::vector<uint8_t> BarClumpBytes(RwRGBA colour, int32_t bones = 2) {
  RpMaterialObj* material = models::MaterialMake(colour);
  RpGeometryObj* g = models::GeometryMake(BarMesh(), {material}, RpGeometryModulateMaterialColour);
  RpMaterialRelease(material);
  RpSkinGeometrySkinSet(g, BarSkin(bones));
  RpClumpObj* made = RpClumpMake();
  RpClumpFrameSet(made, RwFrameMake());
  RpAtomicObj* a = RpAtomicMake();
  RpAtomicGeometrySet(a, g, 0);
  RpAtomicFrameSet(a, RpClumpFrameGet(made));
  RpClumpAtomicAdd(made, a);
  RpGeometryRelease(g);
  std::vector<uint8_t> bytes = clumpfile::ClumpBytes(made);
  RpClumpFree(made);
  return bytes;
}

inline RpClumpObj* ClumpFromBytes(std::vector<uint8_t> bytes) {
  Stream* s = rwtest::ReadBytes(bytes);
  RpClumpObj* read = RwStreamChunkSeek(s, 0x10, nullptr, nullptr) ? RpClumpChunkRead(s) : nullptr;
  RwStreamUnbind(s, nullptr);
  return read;
}

// The bones' world matrices with bone 1 turned by `angle` radians about z at y = 2.
inline void BarPose(float angle, Matrix* bones) {
  RwMatrixSetIdentity(&bones[0]);
  RwMatrixSetIdentity(&bones[1]);
  const float c = std::cos(angle), s = std::sin(angle);
  bones[1].right = {c, s, 0};
  bones[1].up = {-s, c, 0};
  bones[1].pos = {0, 2, 0};
}

// The bar's vertices in that pose, blended on the main processor.
inline std::vector<Vector3> BarPosed(float angle) {
  Matrix bones[2];
  BarPose(angle, bones);
  const models::Mesh m = BarMesh();
  std::vector<Vector3> out;
  for (size_t v = 0; v < m.vertices.size(); ++v) {
    float w[2];
    BarWeights(int(v / 4), &w[0], &w[1]);
    Vector3 sum{0, 0, 0};
    for (int b = 0; b < 2; ++b) {
      Vector3 p = m.vertices[v];
      if (b == 1) p.y -= 2;  // the inverse bind matrix
      const Matrix& k = bones[b];
      const Vector3 q{p.x * k.right.x + p.y * k.up.x + p.z * k.at.x + k.pos.x,
                      p.x * k.right.y + p.y * k.up.y + p.z * k.at.y + k.pos.y,
                      p.x * k.right.z + p.y * k.up.z + p.z * k.at.z + k.pos.z};
      sum.x += w[b] * q.x, sum.y += w[b] * q.y, sum.z += w[b] * q.z;
    }
    out.push_back(sum);
  }
  return out;
}

}  // namespace skintest
