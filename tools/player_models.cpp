#include "tools/player_models.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include "tools/skeleton_figure.h"
#include "models/zor_player_info.h"
#include "tools/clump_writer.h"
#include "tools/texdict_writer.h"
#include "tools/model_set.h"
#include "tools/player_set.h"
#include "vevuz/plugin/skin/rpskin.h"
#include "vevuz/src/baraster.h"
#include "vevuz/src/batextur.h"
#include "vevuz/src/rwcore.h"
#include "vevuz/world/rpworld.h"

namespace playerset {
namespace {

uint32_t Rgba(int r, int g, int b, int a = 255) {
  return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24;
}

Vector3 Sub(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vector3 Cross(Vector3 a, Vector3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vector3 Unit(Vector3 a) {
  float l = std::sqrt(Dot(a, a));
  return l > 0 ? Vector3{a.x / l, a.y / l, a.z / l} : a;
}

using Names = models::TextureNames;

// A white material showing the named texture (the texture carries the colour).
RpMaterialObj* Textured(Names& names, const char* texture) {
  RpMaterialObj* m = models::MaterialMake(RwRGBA{255, 255, 255, 255});
  RpMaterialTextureBind(m, names.Get(texture));
  return m;
}

// Every triangle wound counter-clockwise seen from outside (along its vertices' normals).
void Orient(models::Mesh* m, size_t firstTriangle) {
  for (size_t i = firstTriangle; i < m->triangles.size(); ++i) {
    auto& t = m->triangles[i];
    const Vector3 a = m->vertices[t.v[0]], b = m->vertices[t.v[1]], c = m->vertices[t.v[2]];
    const Vector3 n = Cross(Sub(b, a), Sub(c, a));
    const Vector3 out{m->normals[t.v[0]].x + m->normals[t.v[1]].x + m->normals[t.v[2]].x,
                      m->normals[t.v[0]].y + m->normals[t.v[1]].y + m->normals[t.v[2]].y,
                      m->normals[t.v[0]].z + m->normals[t.v[1]].z + m->normals[t.v[2]].z};
    if (Dot(n, out) < 0) std::swap(t.v[1], t.v[2]);
  }
}

// A mesh with per-vertex bones and weights (up to two bones a vertex).
struct Skinned {
  models::Mesh mesh;
  std::vector<std::array<uint8_t, 2>> bones;
  std::vector<std::array<float, 2>> weights;

  // Appends a part on one bone with one material.
  void Add(const models::Mesh& part, int material, int bone) {
    const auto base = uint16_t(mesh.vertices.size());
    const size_t first = mesh.triangles.size();
    for (size_t i = 0; i < part.vertices.size(); ++i) {
      mesh.vertices.push_back(part.vertices[i]);
      mesh.normals.push_back(part.normals[i]);
      mesh.uvs.push_back(part.uvs[i]);
      bones.push_back({uint8_t(bone), rpSKINNOBONE});
      weights.push_back({1.0f, 0.0f});
    }
    for (auto t : part.triangles) {
      for (auto& v : t.v) v = uint16_t(v + base);
      t.material = material;
      mesh.triangles.push_back(t);
    }
    Orient(&mesh, first);
  }
  // Shares the vertices from `first` on between their bone and `other`, half each.
  void Blend(size_t first, size_t count, int other) {
    for (size_t i = first; i < first + count && i < bones.size(); ++i) {
      bones[i][1] = uint8_t(other);
      weights[i] = {0.5f, 0.5f};
    }
  }
};

// A tapered tube from p0 to p1 of elliptical section (radii along two axes across it),
// closed at both ends. Texture u runs once round from `uStart`, v from v0 at p0 to v1 at
// p1; with a stripe angle the texture lies the other way (see below).
models::Mesh Tube(Vector3 p0, Vector3 p1, float a0, float b0, float a1, float b1, int sides, float stripe = -1.0f,
                  float uStart = 0.0f, float v0 = 0.0f, float v1 = 1.0f) {
  models::Mesh m;
  const Vector3 d = Unit(Sub(p1, p0));
  Vector3 e1 = std::fabs(d.x) < 0.9f ? Vector3{1, 0, 0} : Vector3{0, 1, 0};
  e1 = Unit(Sub(e1, Vector3{d.x * Dot(e1, d), d.y * Dot(e1, d), d.z * Dot(e1, d)}));
  const Vector3 e2 = Cross(d, e1);
  for (int ring = 0; ring < 2; ++ring) {
    const Vector3 c = ring ? p1 : p0;
    const float ra = ring ? a1 : a0, rb = ring ? b1 : b0;
    for (int s = 0; s <= sides; ++s) {
      const float t = 6.2831853f * float(s) / float(sides), ca = std::cos(t), sa = std::sin(t);
      m.vertices.push_back({c.x + ra * ca * e1.x + rb * sa * e2.x, c.y + ra * ca * e1.y + rb * sa * e2.y,
                            c.z + ra * ca * e1.z + rb * sa * e2.z});
      m.normals.push_back(Unit({ca * e1.x + sa * e2.x, ca * e1.y + sa * e2.y, ca * e1.z + sa * e2.z}));
      // With a stripe angle the texture's rows run along the tube and its middle row lies
      // at that angle: a trouser stripe.
      if (stripe >= 0.0f) {
        m.uvs.push_back({float(ring), float(s) / float(sides) + 0.5f - stripe / 6.2831853f});
      } else {
        m.uvs.push_back({uStart + float(s) / float(sides), ring ? v1 : v0});
      }
    }
  }
  const int row = sides + 1;
  for (int s = 0; s < sides; ++s) {
    const auto a = uint16_t(s), b = uint16_t(s + 1), c = uint16_t(s + row), e = uint16_t(s + 1 + row);
    m.triangles.push_back({{a, c, b}, 0});
    m.triangles.push_back({{b, c, e}, 0});
  }
  // The end caps: a centre vertex each, facing out along the tube.
  for (int ring = 0; ring < 2; ++ring) {
    const Vector3 c = ring ? p1 : p0;
    const Vector3 n = ring ? d : Vector3{-d.x, -d.y, -d.z};
    const auto centre = uint16_t(m.vertices.size());
    m.vertices.push_back(c);
    m.normals.push_back(n);
    m.uvs.push_back({0.5f, float(ring)});
    for (int s = 0; s < sides; ++s) {
      const auto a = uint16_t(ring * row + s), b = uint16_t(a + 1);
      m.triangles.push_back({{centre, a, b}, 0});
    }
    // Cap triangles face along the tube: their normals follow the cap, not the sides.
    for (size_t i = m.triangles.size() - size_t(sides); i < m.triangles.size(); ++i) {
      auto& t = m.triangles[i];
      const Vector3 x = m.vertices[t.v[0]], y = m.vertices[t.v[1]], z = m.vertices[t.v[2]];
      if (Dot(Cross(Sub(y, x), Sub(z, x)), n) < 0) std::swap(t.v[1], t.v[2]);
    }
  }
  return m;
}

// A tube of Tube's layout with only the chosen end caps: an end inside a ball or meeting
// the next tube of the same width shows nothing, so it is left open.
enum TubeEnds { kOpen = 0, kStartCap = 1, kEndCap = 2 };
models::Mesh Ends(const models::Mesh& tube, int sides, int ends) {
  models::Mesh m;
  const size_t ring = size_t(2 * (sides + 1));
  m.vertices.assign(tube.vertices.begin(), tube.vertices.begin() + long(ring));
  m.normals.assign(tube.normals.begin(), tube.normals.begin() + long(ring));
  m.uvs.assign(tube.uvs.begin(), tube.uvs.begin() + long(ring));
  m.triangles.assign(tube.triangles.begin(), tube.triangles.begin() + 2 * sides);
  for (int cap = 0; cap < 2; ++cap) {
    if (!(ends & (1 << cap))) continue;
    const size_t centre = ring + size_t(cap);
    const auto at = uint16_t(m.vertices.size());
    m.vertices.push_back(tube.vertices[centre]);
    m.normals.push_back(tube.normals[centre]);
    m.uvs.push_back(tube.uvs[centre]);
    for (int s = 0; s < sides; ++s) {
      auto t = tube.triangles[size_t((2 + cap) * sides + s)];
      for (auto& v : t.v)
        if (v == centre) v = at;
      m.triangles.push_back(t);
    }
  }
  return m;
}

// The jersey target's layout, in its pixels (256 x 128): the front panel from the hem (x
// 0) up to the collar (x 96), read with y growing to the player's left; the back panel
// from the collar (x 96) down to the hem (x 256), read with y growing to his right. The
// painted number, name and small number land upright where the club's layout puts them.
constexpr float kJerseyCollarX = 96.0f;
// A spot of plain jersey colour (upper front, clear of the placket and the small number).
constexpr RwTexCoords kPlainJersey{70.0f / 256.0f, 20.0f / 128.0f};

// A tube of the trunk (made by Tube with v from `vHem`-like values: 0 at the collar, 1 at
// the hem) given the two panels' texture coordinates: each side triangle takes its own
// vertices, the back half (angles 0 to pi, from the player's left round to his right) and
// the front half each mapped onto their panel; the end caps show plain colour.
models::Mesh JerseyPanels(const models::Mesh& tube, int sides) {
  models::Mesh out;
  const int row = sides + 1;
  const size_t sideTriangles = size_t(2 * sides);
  for (size_t k = 0; k < tube.triangles.size(); ++k) {
    auto t = tube.triangles[k];
    bool back = false;
    if (k < sideTriangles) {
      int low = row;
      for (uint16_t i : t.v) low = std::min(low, int(i) % row);
      back = 2 * low + 1 < sides;  // the triangle's middle angle below pi
    }
    for (auto& i : t.v) {
      const auto at = uint16_t(out.vertices.size());
      out.vertices.push_back(tube.vertices[i]);
      out.normals.push_back(tube.normals[i]);
      if (k >= sideTriangles) {
        out.uvs.push_back(kPlainJersey);
      } else {
        const float turn = 6.2831853f * float(int(i) % row) / float(sides);
        const float v = tube.uvs[i].v;  // 0 at the collar, 1 at the hem
        float x, y;
        if (back) {
          x = kJerseyCollarX + v * (256.0f - kJerseyCollarX);
          y = 128.0f * (1.0f - turn / 3.1415927f);
        } else {
          x = (1.0f - v) * kJerseyCollarX;
          y = 128.0f * (turn / 3.1415927f - 1.0f);
        }
        out.uvs.push_back({x / 256.0f, y / 128.0f});
      }
      i = at;
    }
    out.triangles.push_back(t);
  }
  return out;
}

models::Mesh PlainJersey(models::Mesh m) {
  for (RwTexCoords& uv : m.uvs) uv = kPlainJersey;
  return m;
}

// Shares the part's vertices at height y between their bone and `other`.
void BlendRing(Skinned* s, size_t first, float y, int other) {
  for (size_t i = first; i < s->mesh.vertices.size(); ++i)
    if (std::fabs(s->mesh.vertices[i].y - y) < 1e-4f) s->Blend(i, 1, other);
}

models::Mesh Ball(Vector3 c, Vector3 r, int segments) {
  return Dome(c, r, 1.5707f, -1.5707f, segments / 2, segments);
}

// The base pose's bone positions in the model (feet on y = 0).
std::array<Vector3, kSkeletonBones> BonePositions() {
  std::array<Vector3, kSkeletonBones> p{};
  for (int i = 0; i < kSkeletonBones; ++i) {
    const Vec3 t = SkeletonDesc::kBasePose[i];
    const int parent = SkeletonDesc::kParent[i];
    const Vector3 at = parent < 0 ? Vector3{0, 0, 0} : p[size_t(parent)];
    p[size_t(i)] = {at.x + t.x, at.y + t.y, at.z + t.z};
  }
  return p;
}

// The skinned geometry of a mesh: each vertex on its bones, bind matrices the inverse of
// the base pose's bone positions.
RpGeometryObj* SkinnedGeometry(const Skinned& s, const std::vector<RpMaterialObj*>& materials) {
  RpGeometryObj* g = models::GeometryMake(s.mesh, materials, RpGeometryModulateMaterialColour);
  if (!g) return nullptr;
  RpSkinObj* skin = RpSkinMake(kSkeletonBones, int32_t(s.mesh.vertices.size()));
  for (size_t v = 0; v < s.bones.size(); ++v)
    for (int k = 0; k < 2; ++k) {
      skin->boneIndices[4 * v + size_t(k)] = s.bones[v][size_t(k)];
      skin->weights[4 * v + size_t(k)] = s.weights[v][size_t(k)];
    }
  const auto pos = BonePositions();
  for (int b = 0; b < kSkeletonBones; ++b) {
    RwMatrixSetIdentity(&skin->inverseMatrices[b]);
    skin->inverseMatrices[b].pos = {-pos[size_t(b)].x, -pos[size_t(b)].y, -pos[size_t(b)].z};
  }
  RpSkinGeometrySkinSet(g, skin);
  return g;
}

// Material slots of the body.
enum { kSkin, kJersey, kSleeves, kPants, kSocks, kShoe, kBodyMaterials };
constexpr const char* kBodyTextures[kBodyMaterials] = {"skin00", "jersey", "sleeves", "pants", "socks", "shoe"};

// Sides of the limbs' tubes (and segments of the balls) by level of detail: a budget of a
// console's characters, the far levels seen at a few dozen pixels high.
int LimbSides(int level) { return level == 0 ? 8 : level == 1 ? 6 : 4; }
// The trunk keeps more sides than the limbs: it carries the jersey's number and name.
int TrunkSides(int level) { return level == 0 ? 10 : level == 1 ? 8 : 6; }

// The body's atomic 0: a figure of tubes and balls over the skeleton. Tube ends hidden in a
// ball or in the next tube stay open; the open ones show the sleeves' and trousers' hems
// and the shoulders' top.
Skinned BodyMesh(int level) {
  const int n = LimbSides(level), trunk = TrunkSides(level);
  const auto p = BonePositions();
  Skinned s;
  auto at = [&](int bone) { return p[size_t(bone)]; };
  // Hips and trunk.
  s.Add(Ball({0, 3.15f, 0}, {0.52f, 0.38f, 0.34f}, n), kPants, 0);
  size_t first = s.mesh.vertices.size();
  // The jersey target round the trunk in its two panels (JerseyPanels), the waist at the
  // hem; the tube's angle 0 lies along +x (the player's left), a quarter turn on is his back.
  s.Add(JerseyPanels(Ends(Tube({0, 3.25f, 0}, {0, 4.3f, 0}, 0.47f, 0.3f, 0.58f, 0.35f, trunk, -1.0f, 0.0f, 1.0f, 0.45f),
                          trunk, kOpen),
                     trunk),
        kJersey, 1);
  BlendRing(&s, first, 3.25f, 0);
  first = s.mesh.vertices.size();
  s.Add(JerseyPanels(Ends(Tube({0, 4.3f, 0}, {0, 4.88f, 0}, 0.58f, 0.35f, 0.46f, 0.28f, trunk, -1.0f, 0.0f, 0.45f, 0.0f),
                          trunk, kEndCap),
                     trunk),
        kJersey, 2);
  BlendRing(&s, first, 4.3f, 1);
  s.Add(Ends(Tube({0, 4.8f, 0}, {0, 5.3f, 0.02f}, 0.14f, 0.14f, 0.13f, 0.13f, n), n, kOpen), kSkin, 3);
  for (int side = 0; side < 2; ++side) {
    const int o = side * 5;  // 5-9 left, 10-14 right
    const float sx = side ? -1.0f : 1.0f;
    s.Add(PlainJersey(Ball({sx * 0.62f, 4.7f, 0}, {0.24f, 0.22f, 0.24f}, n)), kJersey, 5 + o);
    // Upper arm: the sleeve, then bare skin to the elbow.
    const Vector3 sh = at(6 + o), el = at(7 + o), wr = at(8 + o);
    const Vector3 mid{sh.x + (el.x - sh.x) * 0.5f, sh.y, sh.z};
    s.Add(Ends(Tube(sh, mid, 0.2f, 0.2f, 0.18f, 0.18f, n), n, kEndCap), kSleeves, 6 + o);
    s.Add(Ends(Tube(mid, el, 0.15f, 0.15f, 0.13f, 0.13f, n), n, kOpen), kSkin, 6 + o);
    first = s.mesh.vertices.size();
    s.Add(Ends(Tube(el, wr, 0.13f, 0.13f, 0.1f, 0.09f, n), n, kOpen), kSkin, 7 + o);
    s.Blend(first, size_t(n + 1), 6 + o);
    // Legs: trousers to below the knee, then the socks, then the shoe.
    const int l = side * 4;  // 15-18 left, 19-22 right
    const Vector3 hip = at(15 + l), knee = at(16 + l), ankle = at(17 + l), toe = at(18 + l);
    first = s.mesh.vertices.size();
    // The stripe on the outer side: angle 0 lies along +x (the left), pi along -x.
    const float outer = side ? 3.1415927f : 0.0f;
    s.Add(Ends(Tube({hip.x, hip.y + 0.1f, hip.z}, knee, 0.27f, 0.27f, 0.2f, 0.2f, n, outer), n, kOpen), kPants, 15 + l);
    s.Blend(first, size_t(n + 1), 0);
    const Vector3 calf{knee.x, knee.y - 0.45f, knee.z};
    first = s.mesh.vertices.size();
    s.Add(Ends(Tube(knee, calf, 0.2f, 0.2f, 0.17f, 0.17f, n, outer), n, kEndCap), kPants, 16 + l);
    s.Blend(first, size_t(n + 1), 15 + l);
    s.Add(Ends(Tube(calf, ankle, 0.15f, 0.15f, 0.1f, 0.1f, n), n, kOpen), kSocks, 16 + l);
    s.Add(Ball({ankle.x, 0.13f, (ankle.z + toe.z) * 0.5f - 0.05f}, {0.14f, 0.13f, 0.33f}, n), kShoe, 17 + l);
  }
  return s;
}

// The shadow caster's body: the figure's outline in few triangles (it is drawn into a
// small texture and blurred), the head on the head bone included. Level 1 for the near
// levels, 2 for the far.
Skinned CasterMesh(int level) {
  const int limb = level <= 1 ? 4 : 3, trunk = level <= 1 ? 6 : 4;
  const auto p = BonePositions();
  auto at = [&](int bone) { return p[size_t(bone)]; };
  Skinned s;
  s.Add(Ball({0, 3.15f, 0}, {0.52f, 0.38f, 0.34f}, 4), 0, 0);
  size_t first = s.mesh.vertices.size();
  s.Add(Ends(Tube({0, 3.25f, 0}, {0, 4.3f, 0}, 0.47f, 0.3f, 0.58f, 0.35f, trunk), trunk, kOpen), 0, 1);
  BlendRing(&s, first, 3.25f, 0);
  first = s.mesh.vertices.size();
  s.Add(Ends(Tube({0, 4.3f, 0}, {0, 4.88f, 0}, 0.58f, 0.35f, 0.46f, 0.28f, trunk), trunk, kEndCap), 0, 2);
  BlendRing(&s, first, 4.3f, 1);
  const Vector3 head = at(4);
  s.Add(Ball({head.x, head.y + 0.35f, head.z}, {0.36f, 0.45f, 0.38f}, level <= 1 ? 6 : 4), 0, 4);
  for (int side = 0; side < 2; ++side) {
    const int o = side * 5, l = side * 4;
    const Vector3 sh = at(6 + o), el = at(7 + o), wr = at(8 + o);
    s.Add(Ends(Tube({sh.x - (side ? -0.1f : 0.1f), sh.y, sh.z}, el, 0.22f, 0.22f, 0.14f, 0.14f, limb), limb, kOpen), 0,
          6 + o);
    first = s.mesh.vertices.size();
    s.Add(Ends(Tube(el, wr, 0.13f, 0.13f, 0.1f, 0.1f, limb), limb, kOpen), 0, 7 + o);
    s.Blend(first, size_t(limb + 1), 6 + o);
    const Vector3 hip = at(15 + l), knee = at(16 + l), ankle = at(17 + l), toe = at(18 + l);
    first = s.mesh.vertices.size();
    s.Add(Ends(Tube({hip.x, hip.y + 0.1f, hip.z}, knee, 0.27f, 0.27f, 0.2f, 0.2f, limb), limb, kOpen), 0, 15 + l);
    s.Blend(first, size_t(limb + 1), 0);
    first = s.mesh.vertices.size();
    s.Add(Ends(Tube(knee, {ankle.x, 0.1f, ankle.z}, 0.2f, 0.2f, 0.12f, 0.12f, limb), limb, kOpen), 0, 16 + l);
    s.Blend(first, size_t(limb + 1), 15 + l);
    s.Add(Ends(Tube({ankle.x, 0.13f, ankle.z - 0.2f}, {toe.x, 0.13f, toe.z + 0.05f}, 0.12f, 0.12f, 0.12f, 0.12f, limb),
               limb, kOpen),
          0, 17 + l);
  }
  return s;
}

// The gear atomics 1-9.
Skinned GearMesh(int atomic, int level) {
  const int n = LimbSides(level), trunk = TrunkSides(level);
  const auto p = BonePositions();
  Skinned s;
  auto forearmGuard = [&](int elbow, int bone) {
    const Vector3 e = p[size_t(elbow)];
    const float sx = e.x > 0 ? 1.0f : -1.0f;
    s.Add(Tube({e.x - sx * 0.05f, e.y, e.z}, {e.x + sx * 0.45f, e.y, e.z}, 0.16f, 0.16f, 0.14f, 0.14f, n), 0, bone);
  };
  auto shinGuard = [&](int knee, int bone, float length) {
    const Vector3 k = p[size_t(knee)];
    s.Add(Tube({k.x, k.y + 0.15f, k.z + 0.03f}, {k.x, k.y - length, k.z + 0.03f}, 0.21f, 0.22f, 0.18f, 0.2f, n), 0,
          bone);
  };
  auto band = [&](int wrist, int bone) {
    const Vector3 w = p[size_t(wrist)];
    const float sx = w.x > 0 ? 1.0f : -1.0f;
    s.Add(Tube({w.x - sx * 0.25f, w.y, w.z}, {w.x - sx * 0.05f, w.y, w.z}, 0.12f, 0.12f, 0.11f, 0.11f, n), 0, bone);
  };
  switch (atomic) {
    case kRightArmGuard: forearmGuard(12, 12); break;
    case kLeftArmGuard: forearmGuard(7, 7); break;
    // The trunk's gear has the trunk's sides, so that it stays outside the jersey all round.
    case kChestProtector:
      s.Add(Tube({0, 3.45f, 0.06f}, {0, 4.35f, 0.06f}, 0.52f, 0.36f, 0.6f, 0.4f, trunk), 0, 1);
      s.Add(Tube({0, 4.35f, 0.06f}, {0, 4.85f, 0.05f}, 0.6f, 0.4f, 0.48f, 0.32f, trunk), 0, 2);
      break;
    case kShinGuards:
      shinGuard(16, 16, 1.2f);
      shinGuard(20, 20, 1.2f);
      break;
    case kRightLegGuard: shinGuard(20, 20, 0.9f); break;
    case kLeftLegGuard: shinGuard(16, 16, 0.9f); break;
    case kLeftWristBand: band(8, 8); break;
    case kRightWristBand: band(13, 13); break;
    case kChestStrap:
      s.Add(Tube({0, 4.35f, 0}, {0, 4.55f, 0}, 0.63f, 0.39f, 0.62f, 0.38f, trunk), 0, 2);
      break;
    default: break;
  }
  return s;
}

constexpr const char* kGearTextures[kBodyAtomics] = {
    nullptr, "extra00", "extra00", "catcherEqpt", "catcherEqpt", "extra00", "extra00", "WrstBndFld", "WrstBndFld",
    "ChestProStrap"};

RpClumpObj* SkinnedClump(const std::vector<std::pair<Skinned, std::vector<RpMaterialObj*>>>& atomics) {
  SkeletonFigure figure;
  if (!SkeletonFigure::Build(&figure)) return nullptr;
  RpClumpObj* clump = RpClumpMake();
  RpClumpFrameSet(clump, figure.root);
  // Atomics go to the front of the clump's ring: added last to first, atomic 0 comes first.
  for (size_t i = atomics.size(); i-- > 0;) {
    RpGeometryObj* g = SkinnedGeometry(atomics[i].first, atomics[i].second);
    for (RpMaterialObj* m : atomics[i].second) RpMaterialRelease(m);
    RpAtomicObj* a = RpAtomicMake();
    RpAtomicGeometrySet(a, g, 0);
    RpGeometryRelease(g);
    RpAtomicFrameSet(a, figure.root);
    RpClumpAtomicAdd(clump, a);
  }
  return clump;
}

// A clump of rigid parts on one frame, one atomic and one textured material each; atomic i
// is part i.
RpClumpObj* PartsClump(const std::vector<std::pair<models::Mesh, const char*>>& parts) {
  Names names;
  RpClumpObj* clump = RpClumpMake();
  Frame* root = RwFrameMake();
  RpClumpFrameSet(clump, root);
  // Atomics go to the front of the clump's ring: added last to first, part 0 comes first.
  for (size_t i = parts.size(); i-- > 0;) {
    RpMaterialObj* m = Textured(names, parts[i].second);
    RpGeometryObj* g = models::GeometryMake(parts[i].first, {m}, RpGeometryModulateMaterialColour);
    RpMaterialRelease(m);
    RpAtomicObj* a = RpAtomicMake();
    RpAtomicGeometrySet(a, g, 0);
    RpGeometryRelease(g);
    RpAtomicFrameSet(a, root);
    RpClumpAtomicAdd(clump, a);
  }
  return clump;
}

RpClumpObj* Single(const models::Mesh& mesh, const char* texture) { return PartsClump({{mesh, texture}}); }

models::Mesh Joined(const std::vector<models::Mesh>& parts) {
  models::Mesh m;
  for (const models::Mesh& p : parts) {
    const auto base = uint16_t(m.vertices.size());
    const size_t first = m.triangles.size();
    m.vertices.insert(m.vertices.end(), p.vertices.begin(), p.vertices.end());
    m.normals.insert(m.normals.end(), p.normals.begin(), p.normals.end());
    m.uvs.insert(m.uvs.end(), p.uvs.begin(), p.uvs.end());
    for (auto t : p.triangles) {
      for (auto& v : t.v) v = uint16_t(v + base);
      m.triangles.push_back(t);
    }
    Orient(&m, first);
  }
  return m;
}

// ---- pictures --------------------------------------------------------------------------

constexpr int kTones[5][3] = {{236, 196, 166}, {214, 166, 126}, {176, 124, 86}, {128, 86, 58}, {86, 58, 40}};

struct Pic {
  int w, h;
  std::vector<uint8_t> px;
  std::vector<uint32_t> palette;
  void Fill(int x0, int y0, int x1, int y1, uint8_t c) {
    for (int y = std::max(0, y0); y < y1 && y < h; ++y)
      for (int x = std::max(0, x0); x < x1 && x < w; ++x) px[size_t(y) * size_t(w) + size_t(x)] = c;
  }
};

Pic Plain(uint32_t colour, uint32_t stripe = 0, int y0 = 0, int y1 = 0) {
  Pic p{16, 16, std::vector<uint8_t>(256, 0), {colour, stripe ? stripe : colour}};
  p.Fill(0, y0, 16, y1, 1);
  return p;
}

uint32_t Tone(int tone, float f) {
  auto c = [&](int i) { return std::min(255, int(float(kTones[tone][i]) * f)); };
  return Rgba(c(0), c(1), c(2));
}

// The face painted round the head: u runs once round from the front (u = 0 and 1 are the
// middle of the face), v from the crown down.
Pic Face(int tone, int look) {
  static const uint32_t kHair[4] = {Rgba(40, 28, 20), Rgba(95, 60, 30), Rgba(20, 20, 22), Rgba(150, 110, 60)};
  Pic p{128, 128, std::vector<uint8_t>(128 * 128, 0),
        {Tone(tone, 1.0f), Tone(tone, 0.8f), kHair[look & 3], Rgba(245, 245, 240), Rgba(40, 30, 30),
         Tone(tone, 0.6f), Rgba(150, 60, 60)}};
  // Both halves of the face, mirrored about u = 0.
  auto mirrored = [&](int x0, int y0, int x1, int y1, uint8_t c) {
    p.Fill(x0, y0, x1, y1, c);
    p.Fill(128 - x1, y0, 128 - x0, y1, c);
  };
  p.Fill(0, 0, 128, 34, 2);      // hair over the crown
  p.Fill(38, 34, 90, 70, 2);     // and down the back
  mirrored(30, 46, 36, 64, 1);   // the ears' shade
  mirrored(7, 44, 17, 51, 3);    // eyes: whites
  mirrored(10, 45, 14, 51, 4);   // and pupils
  mirrored(6, 39, 18, 42, 2);    // brows
  mirrored(0, 52, 3, 64, 5);     // the nose's shade
  mirrored(0, 72, 8, 76, 6);     // the mouth
  mirrored(0, 84, 10, 90, 1);    // under the chin
  return p;
}

bool Out(const std::string& path, const Pic& p, std::string* error) {
  const std::vector<uint8_t> bytes = PalettedTga(p.w, p.h, p.px, p.palette);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!out) *error = "cannot write " + path;
  return bool(out);
}

}  // namespace

models::Mesh HeadPart(int level, int atomic) {
  const int seg = level == 0 ? 12 : level == 1 ? 8 : 6, rings = level == 0 ? 8 : level == 1 ? 6 : 4;
  const float pi2 = 1.5707963f;
  switch (atomic) {
    case 0: return Dome({0, 0.35f, 0}, {0.33f, 0.42f, 0.36f}, pi2, -pi2, rings, seg);
    case 1:  // the right ear flap of a left-handed batter's helmet
      return Dome({-0.33f, 0.3f, -0.02f}, {0.1f, 0.24f, 0.2f}, pi2, -pi2, 3, seg / 2);
    case 2: return Dome({0.33f, 0.3f, -0.02f}, {0.1f, 0.24f, 0.2f}, pi2, -pi2, 3, seg / 2);
    case 3:  // the batting helmet with a short bill
      return Joined({Dome({0, 0.45f, 0}, {0.39f, 0.36f, 0.41f}, pi2, -0.35f, 4, seg),
                     Dome({0, 0.4f, 0.36f}, {0.3f, 0.03f, 0.15f}, pi2, -pi2, 2, seg)});
    default:  // the cap with its bill
      return Joined({Dome({0, 0.47f, 0.01f}, {0.355f, 0.34f, 0.385f}, pi2, 0.0f, 3, seg),
                     Dome({0, 0.49f, 0.4f}, {0.27f, 0.025f, 0.22f}, pi2, -pi2, 2, seg)});
  }
}

RpClumpObj* HeadClump(int level) {
  const char* textures[5] = {"face", "helmet", "helmet", "helmet", "cap"};
  std::vector<std::pair<models::Mesh, const char*>> parts;
  for (int i = 0; i < 5; ++i) parts.push_back({HeadPart(level, i), textures[i]});
  return PartsClump(parts);
}

RpClumpObj* PlainHeadClump(int level) { return HeadClump(level); }

RpClumpObj* BodyClump(int level) {
  Names names;
  std::vector<std::pair<Skinned, std::vector<RpMaterialObj*>>> atomics;
  std::vector<RpMaterialObj*> body;
  for (const char* t : kBodyTextures) body.push_back(Textured(names, t));
  atomics.push_back({BodyMesh(level), body});
  for (int i = 1; i < kBodyAtomics; ++i) atomics.push_back({GearMesh(i, level), {Textured(names, kGearTextures[i])}});
  return SkinnedClump(atomics);
}

RpClumpObj* UmpireBodyClump(int level) {
  Names names;
  // Navy shirt and sleeves, grey trousers; the chest protector swells the shirt in front.
  static const char* const kUmpire[kBodyMaterials] = {"skin00", "UmpUni", "UmpUni", "UmpPants", "UmpPants", "shoe"};
  std::vector<RpMaterialObj*> body;
  for (const char* t : kUmpire) body.push_back(Textured(names, t));
  const int n = LimbSides(level);
  Skinned chest;
  chest.Add(Ball({0, 4.25f, 0.12f}, {0.56f, 0.52f, 0.34f}, n), 0, 2);
  return SkinnedClump({{BodyMesh(level), body}, {chest, {Textured(names, "UmpUni")}}});
}

RpClumpObj* UmpireHeadClump(int level) {
  const int seg = level == 0 ? 12 : level == 1 ? 8 : 6, rings = level == 0 ? 8 : level == 1 ? 6 : 4;
  const float pi2 = 1.5707963f;
  // The mask's front: a grille of thin bars across the face.
  auto grille = [&](float z, float width) {
    std::vector<models::Mesh> bars;
    for (int b = 0; b < 3; ++b) {
      const float y = 0.2f + 0.13f * float(b);
      bars.push_back(Tube({-width, y, z}, {width, y, z}, 0.025f, 0.025f, 0.025f, 0.025f, 4));
    }
    bars.push_back(Tube({0, 0.1f, z}, {0, 0.5f, z}, 0.025f, 0.025f, 0.025f, 0.025f, 4));
    bars.push_back(Dome({0, 0.3f, z - 0.07f}, {width + 0.03f, 0.3f, 0.08f}, pi2, -pi2, 3, seg));  // the pad
    return Joined(bars);
  };
  return PartsClump({
      {Dome({0, 0.35f, 0}, {0.33f, 0.42f, 0.36f}, pi2, -pi2, rings, seg), "UmpFace00"},
      // 1: the caged mask with its straps (umpires; catchers without the hockey mask).
      {Joined({grille(0.42f, 0.26f), Tube({-0.34f, 0.45f, 0}, {0.34f, 0.45f, 0}, 0.03f, 0.3f, 0.03f, 0.3f, seg)}), "cage"},
      // 2: the catcher's hockey-style mask.
      {Joined({Dome({0, 0.42f, 0.02f}, {0.4f, 0.46f, 0.42f}, pi2, -0.9f, 5, seg), grille(0.44f, 0.22f)}), "cmask2"},
      // 3: the umpire's other mask: a plain frame.
      {Joined({grille(0.42f, 0.28f)}), "UmpMask"},
      // 4: the umpire's cap.
      {Joined({Dome({0, 0.47f, 0.01f}, {0.355f, 0.34f, 0.385f}, pi2, 0.0f, 3, seg),
               Dome({0, 0.49f, 0.36f}, {0.22f, 0.025f, 0.14f}, pi2, -pi2, 2, seg)}),
       "UmpUni"},
      // 5: the catcher's helmet, worn backwards.
      {Joined({Dome({0, 0.47f, 0.0f}, {0.37f, 0.34f, 0.4f}, pi2, 0.0f, 3, seg),
               Dome({0, 0.49f, -0.38f}, {0.22f, 0.025f, 0.12f}, pi2, -pi2, 2, seg)}),
       "UmpMask"},
  });
}

bool UmpireTexDict(std::vector<uint8_t>* out, std::string* error) {
  char tmpl[] = "/tmp/umptex.XXXXXX";
  if (!mkdtemp(tmpl)) {
    *error = "no temporary folder";
    return false;
  }
  const std::pair<const char*, Pic> pics[] = {
      {"UmpMask", Plain(Rgba(30, 30, 34), Rgba(70, 70, 75), 6, 10)},
      {"cmask2", Plain(Rgba(40, 40, 44), Rgba(120, 120, 125), 7, 9)},
      {"strap", Plain(Rgba(25, 22, 20))},
      {"cage", Plain(Rgba(60, 60, 64), Rgba(150, 150, 155), 7, 9)},
      {"UmpUni", Plain(Rgba(24, 30, 58), Rgba(40, 48, 80), 7, 9)},
      {"UmpPants", Plain(Rgba(110, 112, 118), Rgba(90, 92, 98), 7, 9)},
      {"UmpFace00", Face(2, 2)},
  };
  std::vector<texdict::Source> sources;
  bool ok = true;
  for (const auto& [name, pic] : pics) {
    ok = ok && Out(std::string(tmpl) + "/" + name + ".tga", pic, error);
    sources.push_back({name, "", 0x1101, false});
  }
  ok = ok && texdict::Build(tmpl, sources, out, error);
  std::filesystem::remove_all(tmpl);
  return ok;
}

RpClumpObj* ShadowClump(int level) {
  return SkinnedClump({{CasterMesh(level), {models::MaterialMake(RwRGBA{20, 20, 20, 255})}}});
}

RpClumpObj* HandClump(int kind, int level) {
  const int n = level == 0 ? 8 : level == 1 ? 6 : 4;
  const bool left = kind == kLeftHand || kind == kLeftMitt || kind == kCatcherMittLeft;
  const float sx = left ? 1.0f : -1.0f;  // the arm runs along +x on the left
  switch (kind) {
    case kRightHand:
    case kLeftHand:
      // The palm and fingers from the wrist to the tip, the thumb forward.
      return Single(Joined({Ball({-sx * 0.17f, 0, 0}, {0.19f, 0.09f, 0.13f}, n),
                            Ball({-sx * 0.2f, 0, 0.12f}, {0.08f, 0.05f, 0.06f}, n)}),
                    "hand00");
    case kRightMitt:
    case kLeftMitt:
      return Single(Joined({Ball({-sx * 0.12f, 0.02f, 0}, {0.32f, 0.12f, 0.28f}, n),
                            Ball({sx * 0.05f, 0.02f, 0.2f}, {0.14f, 0.09f, 0.12f}, n)}),
                    "Glove00");
    default:
      return Single(Ball({-sx * 0.1f, 0.02f, 0}, {0.36f, 0.16f, 0.36f}, n), "GloveCtch00");
  }
}

bool PlayerPicturesWrite(const std::string& folder, std::vector<std::string>* names, std::string* error) {
  std::vector<std::pair<std::string, Pic>> pics;
  for (int t = 0; t < 5; ++t) {
    pics.push_back({"skin0" + std::to_string(t), Plain(Tone(t, 1.0f))});
    pics.push_back({"hand0" + std::to_string(t), Plain(Tone(t, 0.95f), Tone(t, 0.8f), 12, 16)});
  }
  const uint32_t gloves[3] = {Rgba(120, 70, 35), Rgba(30, 25, 22), Rgba(190, 140, 80)};
  for (int g = 0; g < 3; ++g) {
    pics.push_back({"Glove0" + std::to_string(g), Plain(gloves[g], Rgba(60, 35, 20), 7, 9)});
    pics.push_back({"GloveCtch0" + std::to_string(g), Plain(gloves[g], Rgba(200, 40, 40), 0, 3)});
  }
  const uint32_t bats[4] = {Rgba(215, 180, 120), Rgba(120, 70, 40), Rgba(35, 30, 30), Rgba(190, 150, 100)};
  for (int b = 0; b < 4; ++b) pics.push_back({"Bat0" + std::to_string(b), Plain(bats[b])});
  Pic face = Face(1, 0);
  pics.push_back({"face", face});
  pics.push_back({"shoe", Plain(Rgba(25, 25, 28), Rgba(230, 230, 230), 9, 11)});
  pics.push_back({"socks", Plain(Rgba(30, 32, 60), Rgba(235, 235, 235), 2, 4)});
  // The uniform's names in neutral grey: a club's dictionary replaces them on its players.
  const uint32_t grey = Rgba(200, 200, 200), dark = Rgba(90, 90, 95);
  for (const char* n : {"jersey", "sleeves", "pants", "pantshi", "cap", "helmet", "WrstBndFld", "WrstBndBat",
                        "BatGlove", "extra00", "catcherEqpt", "ChestProStrap"})
    pics.push_back({n, Plain(grey, dark, 6, 10)});
  for (auto& [name, pic] : pics) {
    if (!Out(folder + "/" + name + ".tga", pic, error)) return false;
    names->push_back(name);
  }
  return true;
}

bool PlayerTexDict(std::vector<uint8_t>* out, std::string* error) {
  char tmpl[] = "/tmp/playertex.XXXXXX";
  if (!mkdtemp(tmpl)) {
    *error = "no temporary folder";
    return false;
  }
  std::vector<std::string> names;
  bool ok = PlayerPicturesWrite(tmpl, &names, error);
  std::vector<texdict::Source> sources;
  for (const std::string& n : names) sources.push_back({n, "", 0x1101, false});
  ok = ok && texdict::Build(tmpl, sources, out, error);
  std::filesystem::remove_all(tmpl);
  return ok;
}

std::vector<uint8_t> FaceRaw(int tone, int look) {
  const Pic p = Face(tone < 0 || tone > 4 ? 0 : tone, look);
  std::vector<uint8_t> out;
  auto put = [&](int32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(uint32_t(v) >> (8 * i)));
  };
  put(128), put(128), put(128);
  for (int i = 0; i < 256; ++i) {
    const uint32_t c = size_t(i) < p.palette.size() ? p.palette[size_t(i)] : 0;
    // Colours of 8 bits a channel, alpha at most 128 as the console keeps it.
    out.push_back(uint8_t(c)), out.push_back(uint8_t(c >> 8)), out.push_back(uint8_t(c >> 16));
    out.push_back(uint8_t(0x80));
  }
  out.insert(out.end(), p.px.begin(), p.px.end());
  return out;
}

std::vector<uint8_t> HeadBin(RpClumpObj* clump) {
  std::vector<uint8_t> out;
  auto put = [&](const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    out.insert(out.end(), b, b + n);
  };
  std::vector<RpAtomicObj*> atomics;
  for (RwLink* l = clump->atomicList.next; l != &clump->atomicList; l = l->next)
    atomics.push_back(RpAtomicFromClumpLink(l));
  const int32_t magic = 99, count = int32_t(atomics.size());
  put(&magic, 4), put(&count, 4);
  for (RpAtomicObj* a : atomics) {
    const RpGeometryObj* g = a->geometry;
    const int32_t n = g->numVertices;
    put(&n, 4);
    put(g->morphTarget[0].verts, size_t(n) * 12);
    put(g->morphTarget[0].normals, size_t(n) * 12);
    put(g->texCoords[0], size_t(n) * 8);
  }
  return out;
}

std::vector<uint8_t> HeadBinShaped(int level, int shape) {
  static const Vector3 kScale[kHeadShapes] = {{1, 1, 1}, {1.06f, 0.96f, 1.03f}, {0.94f, 1.04f, 0.97f}};
  RpClumpObj* c = HeadClump(level);
  if (!c) return {};
  const Vector3 k = kScale[shape < 0 || shape >= kHeadShapes ? 0 : shape];
  RpGeometryObj* g = RpAtomicFromClumpLink(c->atomicList.next)->geometry;
  for (int32_t i = 0; i < g->numVertices; ++i) {
    Vector3& v = g->morphTarget[0].verts[i];
    v = {v.x * k.x, v.y * k.y, v.z * k.z};
  }
  std::vector<uint8_t> out = HeadBin(c);
  RpClumpFree(c);
  return out;
}

bool PlayerFolders::Init() {
  for (int level = 0; level < 2; ++level)
    for (int shape = 0; shape < kHeadShapes; ++shape) {
      heads_[level][shape] = HeadBinShaped(level, shape);
      if (heads_[level][shape].empty()) return false;
    }
  return true;
}

std::vector<DataFile> PlayerFolders::Files(const uint8_t* playerData, int id) {
  ZorPlayerInfo info;
  info.GeneratePlayerProfile(playerData);
  const std::string folder = info.headFolder;
  const int tone = info.skinTone < 5 ? info.skinTone : 0, look = id % 4, shape = id % kHeadShapes;
  if (faces_[tone][look].empty()) faces_[tone][look] = FaceRaw(tone, look);
  float scales[2];  // the body scale, then the height scale
  ZorScaleCompute(info.Height(), info.Weight(), &scales[1], &scales[0]);
  const auto* b = reinterpret_cast<const uint8_t*>(scales);
  return {{folder + "head01.bin", heads_[0][shape]},
          {folder + "head02.bin", heads_[1][shape]},
          {folder + "face.raw", faces_[tone][look]},
          {folder + "info.bin", std::vector<uint8_t>(b, b + 8)}};
}

std::vector<DataFile> ModelFiles() {
  std::vector<DataFile> out;
  bool ok = true;
  auto clump = [&](RpClumpObj* c, const std::string& path) {
    ok = ok && c;
    if (!c) return;
    out.push_back({path, clumpfile::ClumpBytes(c)});
    ok = ok && !out.back().bytes.empty();
    RpClumpFree(c);
  };
  auto headBin = [&](int level, const std::string& path) {
    RpClumpObj* c = HeadClump(level);
    ok = ok && c;
    if (!c) return;
    out.push_back({path, HeadBin(c)});
    RpClumpFree(c);
  };
  const std::string models = "data/models/", heads = "data/heads/";
  for (int n = 1; n <= 3; ++n) {
    const std::string num = "0" + std::to_string(n);
    clump(BodyClump(n - 1), models + "body" + num + ".dff");
    clump(HandClump(kRightHand, n - 1), models + "hand_r" + num + ".dff");
    clump(HandClump(kRightMitt, n - 1), models + "mitt_r" + num + ".dff");
    clump(HandClump(kLeftHand, n - 1), models + "hand_l" + num + ".dff");
    clump(HandClump(kLeftMitt, n - 1), models + "mitt_l" + num + ".dff");
    clump(HandClump(kCatcherMittLeft, n - 1), models + "CatcherMitt_L" + num + ".dff");
    clump(HandClump(kCatcherMittRight, n - 1), models + "CatcherMitt_R" + num + ".dff");
  }
  for (int n = 1; n <= 3; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "ump%02d.dff", n);
    clump(UmpireBodyClump(n - 1), models + name);
    std::snprintf(name, sizeof name, "umphead%02d.dff", n);
    clump(UmpireHeadClump(n - 1), models + name);
  }
  clump(ShadowClump(1), models + "shadow.dff");
  clump(ShadowClump(2), models + "shadow02.dff");
  clump(PlainHeadClump(2), models + "head03.dff");
  clump(HeadClump(0), heads + "RootHead/head01.dff");
  clump(HeadClump(1), heads + "RootHead/head02.dff");
  out.push_back({heads + "Error/face.raw", FaceRaw(1, 0)});
  const char* variants[3] = {"n", "m", "g"};
  for (int tone = 0; tone < 5; ++tone) {
    for (int v = 0; v < 3; ++v)
      out.push_back({heads + "Custom/face_s" + std::to_string(tone) + "_" + variants[v] + ".raw", FaceRaw(tone, v)});
    for (int level : {0, 1}) {
      char name[40];
      std::snprintf(name, sizeof name, "Custom/Head%02d_s%d.bin", level + 1, tone);
      headBin(level, heads + name);
    }
  }
  // The base coaches: a face, both heads and the body scale file each.
  const struct {
    const char* folder;
    int tone, look;
    float body, height;
  } coaches[2] = {{"coach1_base", 1, 1, 0.89f, 0.92f}, {"coach2_base", 2, 2, 0.93f, 1.0f}};
  for (const auto& c : coaches) {
    const std::string folder = heads + c.folder + "/";
    headBin(0, folder + "head01.bin");
    headBin(1, folder + "head02.bin");
    out.push_back({folder + "face.raw", FaceRaw(c.tone, c.look)});
    const float scales[2] = {c.body, c.height};
    const auto* b = reinterpret_cast<const uint8_t*>(scales);
    out.push_back({folder + "info.bin", std::vector<uint8_t>(b, b + 8)});
  }
  if (!ok) out.clear();
  return out;
}

}  // namespace playerset
