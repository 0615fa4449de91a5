#include "tools/model_set.h"

#include <algorithm>
#include <cmath>

namespace models {

namespace {

constexpr float kPi = 3.14159265f;

void Quad(Mesh& m, uint16_t a, uint16_t b, uint16_t c, uint16_t d, uint16_t material) {
  m.triangles.push_back({{a, b, c}, material});
  m.triangles.push_back({{c, b, d}, material});
}

// A surface of revolution around y: rings of `segments` points with the given radii at
// the given heights; the first and last seam vertex are separate for the texture.
Mesh Lathe(const std::vector<float>& radii, const std::vector<float>& heights, int segments) {
  Mesh m;
  int rings = int(radii.size());
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s <= segments; ++s) {
      float a = 2 * kPi * float(s) / float(segments);
      m.vertices.push_back({radii[size_t(r)] * std::cos(a), heights[size_t(r)], radii[size_t(r)] * std::sin(a)});
      m.normals.push_back({std::cos(a), 0, std::sin(a)});
      m.uvs.push_back({float(s) / float(segments), float(r) / float(rings - 1)});
    }
  }
  for (int r = 0; r + 1 < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      auto at = [&](int rr, int ss) { return uint16_t(rr * (segments + 1) + ss); };
      if (radii[size_t(r)] == 0) {
        m.triangles.push_back({{at(r, s), at(r + 1, s + 1), at(r + 1, s)}, 0});
      } else if (radii[size_t(r + 1)] == 0) {
        m.triangles.push_back({{at(r, s), at(r, s + 1), at(r + 1, s)}, 0});
      } else {
        Quad(m, at(r, s), at(r, s + 1), at(r + 1, s), at(r + 1, s + 1), 0);
      }
    }
  }
  return m;
}

Mesh Box(Vector3 half) {
  Mesh m;
  const Vector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int f = 0; f < 6; ++f) {
    Vector3 n = axes[f / 2];
    float sign = f % 2 ? -1.0f : 1.0f;
    Vector3 u = axes[(f / 2 + 1) % 3], v = axes[(f / 2 + 2) % 3];
    uint16_t base = uint16_t(m.vertices.size());
    for (int k = 0; k < 4; ++k) {
      float su = k & 1 ? 1.0f : -1.0f, sv = k & 2 ? 1.0f : -1.0f;
      if (sign < 0) su = -su;
      m.vertices.push_back({(n.x * sign + u.x * su + v.x * sv) * half.x, (n.y * sign + u.y * su + v.y * sv) * half.y,
                            (n.z * sign + u.z * su + v.z * sv) * half.z});
      m.normals.push_back({n.x * sign, n.y * sign, n.z * sign});
      m.uvs.push_back({k & 1 ? 1.0f : 0.0f, k & 2 ? 1.0f : 0.0f});
    }
    Quad(m, base, uint16_t(base + 1), uint16_t(base + 2), uint16_t(base + 3), 0);
  }
  return m;
}

Frame* Child(Frame* parent, Vector3 offset) {
  Frame* f = RwFrameMake();
  RwFrameTranslationApply(f, &offset, RwCombineReplace);
  if (parent) RwFrameAddChild(parent, f);
  return f;
}

RpAtomicObj* Attach(RpClumpObj* clump, Frame* frame, RpGeometryObj* g) {
  RpAtomicObj* a = RpAtomicMake();
  RpAtomicGeometrySet(a, g, 0);
  RpAtomicFrameSet(a, frame);
  RpClumpAtomicAdd(clump, a);
  return a;
}

RpClumpObj* SingleAtomic(const Mesh& mesh, RwRGBA colour, uint32_t flags) {
  RpMaterialObj* m = MaterialMake(colour);
  RpGeometryObj* g = GeometryMake(mesh, {m}, flags);
  RpMaterialRelease(m);
  RpClumpObj* clump = RpClumpMake();
  RpClumpFrameSet(clump, Child(nullptr, {0, 0, 0}));
  Attach(clump, RpClumpFrameGet(clump), g);
  RpGeometryRelease(g);
  return clump;
}

RpVertexNormal Packed(Vector3 n) {
  return RpVertexNormal{int8_t(n.x * 127), int8_t(n.y * 127), int8_t(n.z * 127), 0};
}

void WorldQuad(worldfile::Source& src, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 n, uint16_t material,
               RwRGBA colour) {
  uint16_t base = uint16_t(src.vertices.size());
  for (Vector3 p : {a, b, c, d}) {
    src.vertices.push_back(p);
    src.normals.push_back(Packed(n));
    src.colours.push_back(colour);
    src.uvs.push_back({p.x / 16, p.z / 16});
  }
  src.triangles.push_back({{base, uint16_t(base + 1), uint16_t(base + 2)}, material});
  src.triangles.push_back({{uint16_t(base + 2), uint16_t(base + 1), uint16_t(base + 3)}, material});
}

}  // namespace

RpMaterialObj* MaterialMake(RwRGBA colour) {
  RpMaterialObj* m = RpMaterialMake();
  if (m) m->colour = colour;
  return m;
}

RpGeometryObj* GeometryMake(const Mesh& mesh, const std::vector<RpMaterialObj*>& materials, uint32_t flags) {
  uint32_t format = flags | RpGeometryPositions | RpGeometryNormals | RpGeometryTextured | RpGeometryLight;
  RpGeometryObj* g = RpGeometryMake(int32_t(mesh.vertices.size()), int32_t(mesh.triangles.size()), format);
  if (!g) return nullptr;
  RpMorphTargetObj& target = g->morphTarget[0];
  BoundingBox box{};
  for (size_t i = 0; i < mesh.vertices.size(); ++i) {
    target.verts[i] = mesh.vertices[i];
    target.normals[i] = mesh.normals[i];
    g->texCoords[0][i] = mesh.uvs[i];
    if (i == 0) RwBBoxInitialize(&box, &mesh.vertices[0]);
    else RwBBoxAddPoint(&box, &mesh.vertices[i]);
  }
  Vector3 c{(box.sup.x + box.inf.x) / 2, (box.sup.y + box.inf.y) / 2, (box.sup.z + box.inf.z) / 2};
  float radius = 0;
  for (const Vector3& v : mesh.vertices) {
    Vector3 d{v.x - c.x, v.y - c.y, v.z - c.z};
    radius = std::max(radius, RwVec3Length(&d));
  }
  target.boundingSphere = RwSphere{c, radius};
  for (size_t i = 0; i < mesh.triangles.size(); ++i) {
    const auto& t = mesh.triangles[i];
    g->triangles[i] = RpTriangleObj{{t.v[0], t.v[1], t.v[2]}, int16_t(t.material)};
  }
  for (RpMaterialObj* m : materials) RpMaterialListAppend(&g->matList, m);
  RpGeometryEditBegin(g, RpGeometryEditTriangles);
  RpGeometryEditEnd(g);
  return g;
}

RpClumpObj* BallClump() {
  std::vector<float> radii, heights;
  for (int r = 0; r <= 6; ++r) {
    float a = kPi * float(r) / 6;
    radii.push_back(r == 0 || r == 6 ? 0.0f : 0.12f * std::sin(a));
    heights.push_back(-0.12f * std::cos(a));
  }
  return SingleAtomic(Lathe(radii, heights, 8), RwRGBA{250, 250, 245, 255}, RpGeometryTristrip);
}

RpClumpObj* BatClump() {
  std::vector<float> radii{0.0f, 0.05f, 0.05f, 0.04f, 0.05f, 0.08f, 0.11f, 0.11f, 0.0f};
  std::vector<float> heights{0.0f, 0.0f, 0.05f, 0.4f, 1.2f, 1.9f, 2.4f, 2.8f, 2.8f};
  return SingleAtomic(Lathe(radii, heights, 8), RwRGBA{150, 100, 50, 255}, RpGeometryModulateMaterialColour);
}

RpClumpObj* FigureClump() {
  RpMaterialObj* cloth = MaterialMake(RwRGBA{230, 230, 230, 255});
  RpMaterialObj* skin = MaterialMake(RwRGBA{200, 150, 120, 255});
  // Lit, and coloured by their materials.
  RpGeometryObj* limb = GeometryMake(Box({0.2f, 1.4f, 0.2f}), {cloth}, RpGeometryModulateMaterialColour);
  RpGeometryObj* torso = GeometryMake(Box({0.7f, 1.1f, 0.4f}), {cloth}, RpGeometryModulateMaterialColour);
  RpGeometryObj* head = GeometryMake(Box({0.35f, 0.4f, 0.35f}), {skin}, RpGeometryModulateMaterialColour);
  RpClumpObj* clump = RpClumpMake();
  Frame* hips = Child(nullptr, {0, 3.0f, 0});
  RpClumpFrameSet(clump, hips);
  Frame* chest = Child(hips, {0, 1.2f, 0});
  Frame* neck = Child(chest, {0, 1.5f, 0});
  Attach(clump, chest, torso);
  Attach(clump, neck, head);
  const Vector3 limbs[4] = {{-0.4f, -1.5f, 0}, {0.4f, -1.5f, 0}, {-0.9f, 0.2f, 0}, {0.9f, 0.2f, 0}};
  for (int i = 0; i < 4; ++i) Attach(clump, Child(i < 2 ? hips : chest, limbs[i]), limb);
  RpLightObj* light = RpLightMake(RpLightPoint);
  RwRGBAReal warm{1.0f, 0.9f, 0.8f, 1.0f};
  RpLightColourSet(light, &warm);
  RpLightRadiusSet(light, 5.0f);
  RwObjectFrameSet(light, neck);
  RpClumpLightAdd(clump, light);
  for (RpGeometryObj* g : {limb, torso, head}) RpGeometryRelease(g);
  RpMaterialRelease(cloth);
  RpMaterialRelease(skin);
  return clump;
}

RpWorldObj* StadiumWorld() {
  worldfile::Source src;
  // Lit and coloured by the materials; the vertices' own light is a dim grey, so the sun and
  // the ambient light show on it.
  src.flags = RpGeometryLight | RpGeometryModulateMaterialColour;
  RwRGBA dim{48, 48, 48, 255};
  RpMaterialObj* grass = MaterialMake(RwRGBA{60, 140, 60, 255});
  RpMaterialObj* dirt = MaterialMake(RwRGBA{150, 110, 70, 255});
  RpMaterialObj* wall = MaterialMake(RwRGBA{20, 70, 40, 255});
  RpMaterialObj* stands = MaterialMake(RwRGBA{120, 120, 130, 255});
  src.materials = {grass, dirt, wall, stands};
  // The field: home plate at the origin, centre field along +z.
  const float cell = 40.0f;
  for (int i = -6; i < 6; ++i) {
    for (int j = -2; j < 11; ++j) {
      float x = float(i) * cell, z = float(j) * cell;
      float cx = x + cell / 2, cz = z + cell / 2 - 60.0f;
      uint16_t m = cx * cx + cz * cz < 95.0f * 95.0f ? 1 : 0;
      WorldQuad(src, {x, 0, z}, {x, 0, z + cell}, {x + cell, 0, z}, {x + cell, 0, z + cell}, {0, 1, 0}, m, dim);
    }
  }
  // The outfield wall: 10 feet high on an arc of 390 feet between the foul lines.
  for (int k = 0; k < 16; ++k) {
    float a0 = -kPi / 4 + kPi / 2 * float(k) / 16, a1 = -kPi / 4 + kPi / 2 * float(k + 1) / 16;
    Vector3 p0{390 * std::sin(a0), 0, 390 * std::cos(a0)}, p1{390 * std::sin(a1), 0, 390 * std::cos(a1)};
    Vector3 n{-std::sin((a0 + a1) / 2), 0, -std::cos((a0 + a1) / 2)};
    WorldQuad(src, p0, {p0.x, 10, p0.z}, p1, {p1.x, 10, p1.z}, n, 2, dim);
  }
  // The stands: three rising steps behind home plate.
  for (int step = 0; step < 3; ++step) {
    float r0 = 80.0f + 20.0f * float(step), h = 6.0f * float(step + 1);
    for (int k = 0; k < 8; ++k) {
      float a0 = kPi * 0.75f + kPi / 2 * float(k) / 8, a1 = kPi * 0.75f + kPi / 2 * float(k + 1) / 8;
      Vector3 p0{r0 * std::sin(a0), h, r0 * std::cos(a0)}, p1{r0 * std::sin(a1), h, r0 * std::cos(a1)};
      Vector3 q0{(r0 + 20) * std::sin(a0), h, (r0 + 20) * std::cos(a0)};
      Vector3 q1{(r0 + 20) * std::sin(a1), h, (r0 + 20) * std::cos(a1)};
      WorldQuad(src, p0, q0, p1, q1, {0, 1, 0}, 3, dim);
    }
  }
  RpWorldObj* world = worldfile::WorldBuild(src);
  for (RpMaterialObj* m : src.materials) RpMaterialRelease(m);
  return world;
}

}  // namespace models
