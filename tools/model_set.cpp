/*
 * Builds simple models, a ball park world and small pictures by arithmetic instead of loading
 * artwork. Shape functions such as Lathe, Box, Ring and Frame2D fill a Mesh, GeometryMake turns it
 * into an engine geometry with its materials and bounding sphere, and SingleAtomic or Unlit wraps
 * that in a clump. StadiumWorld instead collects quads in a worldfile::Source and passes it to
 * WorldBuild, and WearFieldClump fills its geometry directly. A function that creates materials,
 * textures or geometries gives up its own reference only after handing them on, so that order
 * matters.
 */
#include "tools/model_set.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "vevuz/src/baraster.h"
#include "vevuz/src/batextur.h"

namespace models {

namespace {

constexpr float kPi = 3.14159265f;

// The corners go in rows, not around the edge: a and d are opposite, and both triangles share the
// edge b-c. Swapping b and c turns the quad to face the other way, which Frame2D uses.
void Quad(Mesh& m, uint16_t a, uint16_t b, uint16_t c, uint16_t d, uint16_t material) {
  m.triangles.push_back({{a, b, c}, material});
  m.triangles.push_back({{c, b, d}, material});
}

}  // namespace

// A surface of revolution around y: rings of `segments` points with the given radii at
// the given heights; the first and last seam vertex are separate for the texture.
Mesh Lathe(const std::vector<float>& radii, const std::vector<float>& heights, int segments) {
  // Needs as many heights as radii, at least two rings and at least one segment, because v is
  // divided by rings - 1 and the angle by segments. Indices are 16 bits wide, so rings * (segments
  // + 1) must not pass 65536; the ball's 7 rings of 8 segments take 63 vertices.
  Mesh m;
  int rings = int(radii.size());
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s <= segments; ++s) {
      float a = 2 * kPi * float(s) / float(segments);
      m.vertices.push_back({radii[size_t(r)] * std::cos(a), heights[size_t(r)], radii[size_t(r)] * std::sin(a)});
      // The normal points straight away from the axis and ignores the slope of the profile, on end
      // caps too.
      m.normals.push_back({std::cos(a), 0, std::sin(a)});
      m.uvs.push_back({float(s) / float(segments), float(r) / float(rings - 1)});
    }
  }
  for (int r = 0; r + 1 < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      auto at = [&](int rr, int ss) { return uint16_t(rr * (segments + 1) + ss); };
      // A ring of radius exactly 0 is a single point, so its band needs one triangle per segment
      // where other bands need two. The ball gets 8 + 4 * 16 + 8 = 80 triangles. Both cap cases
      // keep the winding that Quad gives.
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
    // Taking the next two axes in cyclic order makes u cross v equal n, so the quad's winding
    // faces outward on the positive side.
    Vector3 u = axes[(f / 2 + 1) % 3], v = axes[(f / 2 + 2) % 3];
    uint16_t base = uint16_t(m.vertices.size());
    for (int k = 0; k < 4; ++k) {
      float su = k & 1 ? 1.0f : -1.0f, sv = k & 2 ? 1.0f : -1.0f;
      // On the negative side the outward direction is reversed; mirroring u reverses the winding
      // with it. Without this, three of the faces would point inward.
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

namespace {

// The offset replaces the new frame's matrix and is relative to the parent; a null parent leaves
// the frame as a root.
Frame* Child(Frame* parent, Vector3 offset) {
  Frame* f = RwFrameMake();
  RwFrameTranslationApply(f, &offset, RwCombineReplace);
  if (parent) RwFrameAddChild(parent, f);
  return f;
}

// Callers keep their own reference to the geometry and release it after attaching. FigureClump
// therefore attaches one limb geometry four times and releases it once.
RpAtomicObj* Attach(RpClumpObj* clump, Frame* frame, RpGeometryObj* g) {
  RpAtomicObj* a = RpAtomicMake();
  RpAtomicGeometrySet(a, g, 0);
  RpAtomicFrameSet(a, frame);
  RpClumpAtomicAdd(clump, a);
  return a;
}

// The texture remains the caller's to release, while the material and geometry made here are
// released here. The whole mesh has one material, so its triangles must use index 0.
RpClumpObj* SingleAtomic(const Mesh& mesh, RwRGBA colour, uint32_t flags, Texture* texture = nullptr) {
  RpMaterialObj* m = MaterialMake(colour);
  if (m && texture) RpMaterialTextureBind(m, texture);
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

// Takes corners in the same row order as Quad and adds four new vertices each time, so
// neighbouring quads can differ in normal. Texture coordinates come from x and z alone, one repeat
// per 16 units: a 40-unit field cell spans 2.5 repeats.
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

// Each texture in the map holds one reference that is dropped here, so pointers returned by Get
// are borrowed and callers must not release them on the map's behalf.
TextureNames::~TextureNames() {
  for (auto& [name, t] : made_)
    if (t) RwTextureRelease(t);
}

// Asking again for the same name returns the same texture. A failed creation is stored too, so
// later calls for that name return null without trying again.
Texture* TextureNames::Get(const char* name) {
  auto it = made_.find(name);
  if (it != made_.end()) return it->second;
  Texture* t = RwTextureMake(RwRasterMake(4, 4, 32, 4));
  if (t) RwTextureNameAssign(t, name);
  made_[name] = t;
  return t;
}

// The mesh's normals and uvs must be as long as its vertices, since one index reads all three.
// Triangle material numbers are positions in materials, whose order is kept in the geometry's
// list. Returns null if the geometry cannot be made; the caller still owns its material references
// either way.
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
  // The sphere is centred on the bounding box and reaches the farthest vertex. For the figure's
  // torso, with half sizes 0.7, 1.1 and 0.4, the centre is the origin and the radius about 1.36.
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
  // The triangle edit is opened and closed only after the triangles and the material list are both
  // filled in; WearFieldClump keeps the same order.
  RpGeometryEditBegin(g, RpGeometryEditTriangles);
  RpGeometryEditEnd(g);
  return g;
}

RpClumpObj* BallClump() {
  std::vector<float> radii, heights;
  for (int r = 0; r <= 6; ++r) {
    float a = kPi * float(r) / 6;
    // The poles are set to exactly 0 because Lathe tests for that, and the sine of a rounded pi is
    // not exactly 0. In between, the steps are 30 degrees: ring 1 has radius 0.06 at height
    // -0.104.
    radii.push_back(r == 0 || r == 6 ? 0.0f : 0.12f * std::sin(a));
    heights.push_back(-0.12f * std::cos(a));
  }
  return SingleAtomic(Lathe(radii, heights, 8), RwRGBA{250, 250, 245, 255}, RpGeometryTristrip);
}

Mesh BatMesh() {
  // Radii and heights pair up by position, from the knob through the thin handle to the barrel.
  // The first two and last two heights are equal, so the zero radii close the ends with flat caps.
  std::vector<float> radii{0.0f, 0.05f, 0.05f, 0.04f, 0.05f, 0.08f, 0.11f, 0.11f, 0.0f};
  std::vector<float> heights{0.0f, 0.0f, 0.05f, 0.4f, 1.2f, 1.9f, 2.4f, 2.8f, 2.8f};
  // The game hangs the bat 1.25 feet along the hand's z axis from the palm and gives its
  // body a box centred on the model: the bat lies along z, centred, knob towards -z, so
  // the hand closes on the handle just above the knob. The lathe turns about y; a quarter
  // turn about x (y to z, z to -y) keeps the triangles' winding.
  Mesh bat = Lathe(radii, heights, 8);
  // With a length of 2.8 the bat runs from z = -1.4 to 1.4. A palm 1.25 behind the centre then
  // holds it 0.15 above the knob end.
  const float half = heights.back() / 2;
  for (Vector3& v : bat.vertices) v = Vector3{v.x, -v.z, v.y - half};
  for (Vector3& n : bat.normals) n = Vector3{n.x, -n.z, n.y};
  return bat;
}

RpClumpObj* BatClump() {
  // The file names the picture; the raster only carries the texture's write.
  Texture* wood = RwTextureMake(RwRasterMake(4, 4, 32, 4));
  // The local texture reference is kept until SingleAtomic has bound it to the material, then
  // released. The white material leaves the wood colours untinted.
  if (wood) RwTextureNameAssign(wood, kBatTexture);
  RpClumpObj* clump = SingleAtomic(BatMesh(), RwRGBA{255, 255, 255, 255}, RpGeometryModulateMaterialColour, wood);
  if (wood) RwTextureRelease(wood);
  return clump;
}

std::vector<uint32_t> BatPicture(int size) {
  std::vector<uint32_t> rgba(size_t(size * size));
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Light pine with darker grain lines running along the bat (u goes round it).
      const float grain = 0.5f + 0.5f * std::sin(float(x) * 1.7f + 0.6f * std::sin(float(y) * 0.4f));
      // Grain runs from 0 to 1, so the shade stays between 1 and 0.78; squaring keeps the dark
      // lines narrow.
      const float shade = 1.0f - 0.22f * grain * grain;
      const auto c = [shade](float v) { return uint32_t(std::lround(v * shade)); };
      // Red sits in the lowest byte and alpha, always 255, in the highest. One shade scales all
      // three colours: at full grain 215, 180 and 120 become 168, 140 and 94.
      rgba[size_t(y * size + x)] = c(215) | c(180) << 8 | c(120) << 16 | 0xFFu << 24;
    }
  return rgba;
}

RpClumpObj* FigureClump() {
  RpMaterialObj* cloth = MaterialMake(RwRGBA{230, 230, 230, 255});
  RpMaterialObj* skin = MaterialMake(RwRGBA{200, 150, 120, 255});
  // Lit, and coloured by their materials.
  RpGeometryObj* limb = GeometryMake(Box({0.2f, 1.4f, 0.2f}), {cloth}, RpGeometryModulateMaterialColour);
  RpGeometryObj* torso = GeometryMake(Box({0.7f, 1.1f, 0.4f}), {cloth}, RpGeometryModulateMaterialColour);
  RpGeometryObj* head = GeometryMake(Box({0.35f, 0.4f, 0.35f}), {skin}, RpGeometryModulateMaterialColour);
  RpClumpObj* clump = RpClumpMake();
  // The hips are the clump's root frame, so moving them moves the whole figure. Offsets add up
  // along the chain: chest at 3.0 + 1.2 = 4.2, neck at 5.7, and the top of the head at 6.1.
  Frame* hips = Child(nullptr, {0, 3.0f, 0});
  RpClumpFrameSet(clump, hips);
  Frame* chest = Child(hips, {0, 1.2f, 0});
  Frame* neck = Child(chest, {0, 1.5f, 0});
  Attach(clump, chest, torso);
  Attach(clump, neck, head);
  const Vector3 limbs[4] = {{-0.4f, -1.5f, 0}, {0.4f, -1.5f, 0}, {-0.9f, 0.2f, 0}, {0.9f, 0.2f, 0}};
  // The first two limbs hang from the hips as legs, reaching from 0.1 to 2.9 above the ground; the
  // other two follow the chest as arms.
  for (int i = 0; i < 4; ++i) Attach(clump, Child(i < 2 ? hips : chest, limbs[i]), limb);
  RpLightObj* light = RpLightMake(RpLightPoint);
  RwRGBAReal warm{1.0f, 0.9f, 0.8f, 1.0f};
  RpLightColourSet(light, &warm);
  RpLightRadiusSet(light, 5.0f);
  // The light sits on the neck's frame, so it travels with the figure.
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
  // The order here fixes the material numbers used by the quads below: 0 grass, 1 dirt, 2 wall, 3
  // stands.
  src.materials = {grass, dirt, wall, stands};
  // The field: home plate at the origin, centre field along +z.
  const float cell = 40.0f;
  // Covers x from -240 to 240 and z from -80 to 440 with 156 square cells.
  for (int i = -6; i < 6; ++i) {
    for (int j = -2; j < 11; ++j) {
      float x = float(i) * cell, z = float(j) * cell;
      float cx = x + cell / 2, cz = z + cell / 2 - 60.0f;
      // A cell is dirt as a whole when its centre lies within 95 feet of the point 60 feet in
      // front of home plate. The cell from (0, 40) has its centre at distance 20 and is dirt; the
      // one from (80, 40) is at 100 and is grass.
      uint16_t m = cx * cx + cz * cz < 95.0f * 95.0f ? 1 : 0;
      WorldQuad(src, {x, 0, z}, {x, 0, z + cell}, {x + cell, 0, z}, {x + cell, 0, z + cell}, {0, 1, 0}, m, dim);
    }
  }
  // The outfield wall: 10 feet high on an arc of 390 feet between the foul lines.
  for (int k = 0; k < 16; ++k) {
    float a0 = -kPi / 4 + kPi / 2 * float(k) / 16, a1 = -kPi / 4 + kPi / 2 * float(k + 1) / 16;
    Vector3 p0{390 * std::sin(a0), 0, 390 * std::cos(a0)}, p1{390 * std::sin(a1), 0, 390 * std::cos(a1)};
    // The normal is taken at the panel's middle angle and points back towards home plate, the same
    // side the corner order faces.
    Vector3 n{-std::sin((a0 + a1) / 2), 0, -std::cos((a0 + a1) / 2)};
    WorldQuad(src, p0, {p0.x, 10, p0.z}, p1, {p1.x, 10, p1.z}, n, 2, dim);
  }
  // The stands: three rising steps behind home plate.
  for (int step = 0; step < 3; ++step) {
    // Each step is a flat band 20 feet deep that starts where the one below ends: radii 80, 100
    // and 120 at heights 6, 12 and 18. The angles from 135 to 225 degrees centre the bands on -z.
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
  // Released only after WorldBuild, because src holds plain pointers to these materials.
  for (RpMaterialObj* m : src.materials) RpMaterialRelease(m);
  return world;
}

// A flat ring (inner radius 0 gives a disc) of `segments` wedges in the plane of the two
// axes (u along x; v along z, or along y when upright), each wedge in the material of
// `group(k)`.
Mesh Ring(float inner, float outer, int segments, bool upright, int (*group)(int)) {
  // Wedges share no vertices, so each can have its own material. With an inner radius of 0 the two
  // inner corners coincide: the first triangle of the wedge has no area and the second fills it.
  Mesh m;
  const Vector3 normal = upright ? Vector3{0, 0, 1} : Vector3{0, 1, 0};
  auto at = [&](float r, float a) {
    const float x = r * std::cos(a), w = r * std::sin(a);
    return upright ? Vector3{x, w, 0} : Vector3{x, 0, w};
  };
  for (int k = 0; k < segments; ++k) {
    const float a0 = 2 * kPi * float(k) / float(segments), a1 = 2 * kPi * float(k + 1) / float(segments);
    const uint16_t base = uint16_t(m.vertices.size());
    for (Vector3 v : {at(inner, a0), at(outer, a0), at(inner, a1), at(outer, a1)}) {
      m.vertices.push_back(v);
      m.normals.push_back(normal);
      // Maps the square around the ring onto the whole texture, so x = -outer gives 0 and x =
      // outer gives 1. An outer radius of 0 would divide by zero and is mapped to the texture's
      // centre instead.
      const float r = outer > 0 ? 1.0f / (2 * outer) : 0.0f;
      m.uvs.push_back({0.5f + v.x * r, 0.5f + (upright ? v.y : v.z) * r});
    }
    const uint16_t g = uint16_t(group ? group(k) : 0);
    // Both windings, so the marker shows from above and below.
    m.triangles.push_back({{base, uint16_t(base + 1), uint16_t(base + 2)}, g});
    m.triangles.push_back({{uint16_t(base + 2), uint16_t(base + 1), uint16_t(base + 3)}, g});
    m.triangles.push_back({{base, uint16_t(base + 2), uint16_t(base + 1)}, g});
    m.triangles.push_back({{uint16_t(base + 2), uint16_t(base + 3), uint16_t(base + 1)}, g});
  }
  return m;
}

// A rectangle outline of width w and height h, bars of thickness t, upright (x-y plane).
Mesh Frame2D(float w, float h, float t) {
  Mesh m;
  auto bar = [&](float x0, float y0, float x1, float y1) {
    const uint16_t base = uint16_t(m.vertices.size());
    for (Vector3 v : {Vector3{x0, y0, 0}, Vector3{x1, y0, 0}, Vector3{x0, y1, 0}, Vector3{x1, y1, 0}}) {
      m.vertices.push_back(v);
      m.normals.push_back({0, 0, 1});
      m.uvs.push_back({0, 0});
    }
    Quad(m, base, uint16_t(base + 1), uint16_t(base + 2), uint16_t(base + 3), 0);
    // The same corners with b and c swapped, so the bar is also visible from behind.
    Quad(m, base, uint16_t(base + 2), uint16_t(base + 1), uint16_t(base + 3), 0);
  };
  const float x = w / 2, y = h / 2;
  // Bars lie inside the w by h outline: top, bottom, left, right. With w = h = 0.5 and t = 0.16,
  // as for DPad, a hole 0.18 wide remains.
  bar(-x, y - t, x, y);
  bar(-x, -y, x, -y + t);
  bar(-x, -y, -x + t, y);
  bar(x - t, -y, x, y);
  return m;
}

// Makes one material per colour, in order, so the mesh's material numbers must be below
// colours.size(). The texture, if given, is bound to each of them and stays the caller's to
// release. Returns null if the geometry cannot be made.
RpClumpObj* Unlit(const Mesh& mesh, const std::vector<RwRGBA>& colours, Texture* texture, bool prelit) {
  std::vector<RpMaterialObj*> materials;
  for (RwRGBA c : colours) {
    materials.push_back(MaterialMake(c));
    if (texture) RpMaterialTextureBind(materials.back(), texture);
  }
  RpGeometryObj* g =
      GeometryMake(mesh, materials, RpGeometryModulateMaterialColour | (prelit ? RpGeometryPrelit : 0u));
  for (RpMaterialObj* m : materials) RpMaterialRelease(m);
  if (!g) return nullptr;
  // GeometryMake sets the light flag on everything it builds, so it has to be cleared afterwards.
  g->flags &= ~RpGeometryLight;
  if (prelit && g->preLitLum != nullptr)
    for (int32_t i = 0; i < g->numVertices; ++i) g->preLitLum[i] = RwRGBA{255, 255, 255, 255};
  RpClumpObj* clump = RpClumpMake();
  RpClumpFrameSet(clump, Child(nullptr, {0, 0, 0}));
  Attach(clump, RpClumpFrameGet(clump), g);
  RpGeometryRelease(g);
  return clump;
}



RpClumpObj* PlayerMarkerClump() {
  // Three groups: outer wedges alternate between the first two colours, the third group
  // is the inner disc.
  Mesh outer = Ring(1.0f, 1.5f, 12, false, [](int k) { return k % 2; });
  Mesh inner = Ring(0.0f, 0.6f, 12, false, [](int) { return 2; });
  // The disc's vertices are appended after the 12 * 4 = 48 of the outer ring, so its triangle
  // indices must be raised by 48 to still point at them.
  const uint16_t base = uint16_t(outer.vertices.size());
  for (size_t i = 0; i < inner.vertices.size(); ++i) {
    outer.vertices.push_back(inner.vertices[i]);
    outer.normals.push_back(inner.normals[i]);
    outer.uvs.push_back(inner.uvs[i]);
  }
  for (auto t : inner.triangles) {
    for (uint16_t& v : t.v) v = uint16_t(v + base);
    outer.triangles.push_back(t);
  }
  return Unlit(outer, {{192, 176, 0, 151}, {31, 112, 255, 158}, {204, 176, 0, 155}});
}

RpClumpObj* BallMarkerClump() { return Unlit(Ring(1.2f, 2.0f, 16, false, nullptr), {{255, 220, 0, 200}}); }

RpClumpObj* BallShadowClump() { return Unlit(Ring(0.0f, 0.45f, 12, false, nullptr), {{20, 20, 20, 150}}); }

// Names are matched exactly, including case, and an unknown name returns null, so the caller must
// check.
RpClumpObj* BatBoxClump(const char* name) {
  const std::string n = name;
  if (n == "SZone") return Unlit(Frame2D(1.42f, 2.0f, 0.04f), {{255, 255, 255, 160}});
  if (n == "StdTarget") return Unlit(Ring(0.28f, 0.35f, 16, true, nullptr), {{255, 255, 255, 220}});
  if (n == "BatCursor3") return Unlit(Ring(0.0f, 0.12f, 8, true, nullptr), {{255, 230, 0, 255}});
  if (n == "PwrTarget") return Unlit(Ring(0.4f, 0.5f, 16, true, nullptr), {{255, 80, 40, 220}});
  if (n == "Flash1" || n == "Flash2" || n == "Flash3") {
    // The last digit sets the size: outer radii of 0.3, 0.4 and 0.5, each ring 0.06 wide.
    const float r = 0.3f + 0.1f * float(n.back() - '1');
    return Unlit(Ring(r - 0.06f, r, 16, true, nullptr), {{180, 32, 32, 255}});
  }
  if (n == "PitchHistory2" || n == "PitchHistory4" || n == "PitchHistory8") {
    // The digit is the width in fifths: 2, 4 and 8 give 0.4, 0.8 and 1.6.
    const float w = 0.2f * float(n.back() - '0');
    return Unlit(Frame2D(w, 0.3f, 0.03f), {{220, 220, 220, 200}});
  }
  if (n == "DPad") return Unlit(Frame2D(0.5f, 0.5f, 0.16f), {{200, 200, 200, 200}});
  if (n.size() == 6 && n.compare(0, 5, "pitch") == 0 && n[5] >= '1' && n[5] <= '7') {
    // The file names the picture; the raster only carries the texture's write.
    Texture* circle = RwTextureMake(RwRasterMake(16, 16, 32, 4));
    if (circle) RwTextureNameAssign(circle, "circle");
    RpClumpObj* c = Unlit(Ring(0.0f, 0.12f, 12, true, nullptr), {{255, 255, 255, 255}}, circle);
    if (circle) RwTextureRelease(circle);
    return c;
  }
  return nullptr;
}

RpClumpObj* WearFieldClump() {
  RpMaterialObj* mud = MaterialMake(RwRGBA{110, 80, 50, 255});
  // Three vertices for each triangle, none shared, so every triangle can be moved and coloured on
  // its own.
  const int32_t vertices = 3072, triangles = 1024;
  RpGeometryObj* g = RpGeometryMake(vertices, triangles,
                                    RpGeometryPositions | RpGeometryPrelit | RpGeometryModulateMaterialColour);
  if (!g) return nullptr;
  RpMorphTargetObj& target = g->morphTarget[0];
  for (int32_t i = 0; i < vertices; ++i) {
    // The three corners of a triangle start on one line, so it has no area until its vertices are
    // moved: vertex 7 belongs to triangle 2 and lies at (1, 0, 0.02). The stored vertex colour
    // also starts with alpha 0.
    target.verts[i] = Vector3{float(i % 3), 0, float(i / 3) * 0.01f};
    g->preLitLum[i] = RwRGBA{255, 255, 255, 0};
  }
  for (int32_t t = 0; t < triangles; ++t)
    g->triangles[t] = RpTriangleObj{{uint16_t(3 * t), uint16_t(3 * t + 1), uint16_t(3 * t + 2)}, 0};
  // The marks go anywhere on the field.
  target.boundingSphere = RwSphere{{0, 0, 0}, 600.0f};
  RpMaterialListAppend(&g->matList, mud);
  RpMaterialRelease(mud);
  RpGeometryEditBegin(g, RpGeometryEditTriangles);
  RpGeometryEditEnd(g);
  RpClumpObj* clump = RpClumpMake();
  RpClumpFrameSet(clump, Child(nullptr, {0, 0, 0}));
  Attach(clump, RpClumpFrameGet(clump), g);
  RpGeometryRelease(g);
  return clump;
}

// Only "ptxClump" gives four hard-edged discs in a 2 x 2 pattern; other names give one soft disc.
// The lumps need a size of at least 2, since the pixel position is taken modulo half of it.
std::vector<uint32_t> ParticlePicture(const char* name, int size) {
  std::vector<uint32_t> rgba(size_t(size * size));
  const bool lumps = std::string(name) == "ptxClump";
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // The distance from the centre of the picture, or of its quarter for the lumps.
      const int q = lumps ? size / 2 : size;
      const float cx = float(x % q) - float(q) / 2 + 0.5f, cy = float(y % q) - float(q) / 2 + 0.5f;
      const float d = std::sqrt(cx * cx + cy * cy) / (float(q) / 2);
      // Dust fades from the centre as 1 - d * d: halfway out alpha is 0.75, stored as 191. Beyond
      // the circle both kinds are fully transparent.
      const float a = d >= 1 ? 0.0f : lumps ? 1.0f : 1.0f - d * d;
      const uint32_t grey = lumps ? 0x40608Cu : 0xFFFFFFu;  // brown lumps, white dust
      rgba[size_t(y * size + x)] = grey | uint32_t(a * 255.0f) << 24;
    }
  return rgba;
}

}  // namespace models
