#include "tools/sample_stadium.h"

#include <cmath>
#include <vector>

#include "tools/coll_tree.h"
#include "tools/model_set.h"
#include "tools/world_writer.h"
#include "vevuz/plugin/collision/rpcoll.h"
#include "vevuz/world/rpworldmod.h"

namespace {

constexpr float kDegToRad = 0.017453292f;
constexpr float kFenceEnd = 50.0f * kDegToRad;  // the fence runs 5 degrees into foul ground
constexpr int kFenceSegments = 20;

struct Builder {
    std::vector<Vector3> v;
    std::vector<int32_t> ix;
    std::vector<int32_t> mat;  // surface id per triangle

    int32_t Vertex(Vector3 p) {
        v.push_back(p);
        return static_cast<int32_t>(v.size() - 1);
    }
    void Tri(int32_t a, int32_t b, int32_t c, int32_t m) {
        ix.push_back(a);
        ix.push_back(b);
        ix.push_back(c);
        mat.push_back(m);
    }
    // Quad a b c d (in order round its edge) with the normal facing `toward` (a point on
    // the wanted side).
    void Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 toward, int32_t m) {
        Vector3 e1{b.x - a.x, b.y - a.y, b.z - a.z}, e2{c.x - a.x, c.y - a.y, c.z - a.z};
        Vector3 n{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
        Vector3 w{toward.x - a.x, toward.y - a.y, toward.z - a.z};
        int32_t ia = Vertex(a), ib = Vertex(b), ic = Vertex(c), id = Vertex(d);
        if (n.x * w.x + n.y * w.y + n.z * w.z >= 0) {
            Tri(ia, ib, ic, m);
            Tri(ia, ic, id, m);
        } else {
            Tri(ia, ic, ib, m);
            Tri(ia, id, ic, m);
        }
    }
};

Vector3 FenceBase(float angle) {
    float d = SampleFenceDistance(angle);
    return {std::sin(angle) * d, 0.0f, kSampleHomeZ - std::cos(angle) * d};
}

Vector3 Up(Vector3 p, float h) { return {p.x, p.y + h, p.z}; }

// Level unit vector away from the field's centre across the ground segment a -> c.
Vector3 Outward(Vector3 a, Vector3 c) {
    float dx = c.x - a.x, dz = c.z - a.z;
    float len = std::sqrt(dx * dx + dz * dz);
    Vector3 out{dz / len, 0.0f, -dx / len};
    float mx = (a.x + c.x) * 0.5f, mz = (a.z + c.z) * 0.5f;
    if (out.x * mx + out.z * mz < 0) out = {-out.x, 0.0f, -out.z};
    return out;
}

// A wall on the ground from a to c, its face toward the field centre, and stands behind
// it rising away from the field. outA and outC lead from the wall's ends to the back of
// the stands (shared with the neighbouring segments, so the stands have no seams).
void WallWithStands(Builder& b, Vector3 a, Vector3 c, Vector3 outA, Vector3 outC, int32_t wallMat,
                    int32_t standsMat) {
    const Vector3 inside{0.0f, 0.0f, 0.0f};
    b.Quad(a, c, Up(c, kSampleWallHeight), Up(a, kSampleWallHeight), inside, wallMat);
    auto back = [&](Vector3 p, Vector3 out) {
        return Vector3{p.x + out.x * kSampleStandsDepth, kSampleWallHeight + kSampleStandsRise,
                        p.z + out.z * kSampleStandsDepth};
    };
    Vector3 above{(a.x + c.x) * 0.5f, 1000.0f, (a.z + c.z) * 0.5f};
    b.Quad(Up(a, kSampleWallHeight), Up(c, kSampleWallHeight), back(c, outC), back(a, outA), above, standsMat);
}

void Pole(Builder& b, Vector3 base) {
    const float h = 0.5f;
    Vector3 c[4] = {{base.x - h, 0, base.z - h}, {base.x + h, 0, base.z - h}, {base.x + h, 0, base.z + h},
                     {base.x - h, 0, base.z + h}};
    for (int i = 0; i < 4; ++i) {
        Vector3 a = c[i], d = c[(i + 1) % 4];
        Vector3 mid{(a.x + d.x) * 0.5f, 0, (a.z + d.z) * 0.5f};
        Vector3 away{mid.x + (mid.x - base.x) * 10, 0, mid.z + (mid.z - base.z) * 10};
        b.Quad(a, d, Up(d, kSamplePoleHeight), Up(a, kSamplePoleHeight), away, kSampleMaterialPole);
    }
}

void Mound(Builder& b) {
    const Vector3 top{0.0f, 0.9166333f, 2.14f};
    const int n = kSampleMoundFacets;
    int32_t it = b.Vertex(top);
    int32_t rim[n];
    for (int i = 0; i < n; ++i) {
        float a = 6.2831853f * i / n;
        rim[i] = b.Vertex({std::sin(a) * 9.0f, 0.0f, 4.14f + std::cos(a) * 9.0f});
    }
    for (int i = 0; i < n; ++i) {
        int32_t a = rim[i], c = rim[(i + 1) % n];
        // Orient upward.
        Vector3 p = b.v[a], q = b.v[c];
        float ny = (p.z - top.z) * (q.x - top.x) - (p.x - top.x) * (q.z - top.z);
        if (ny >= 0) b.Tri(it, a, c, kSampleMaterialMound);
        else b.Tri(it, c, a, kSampleMaterialMound);
    }
}

}  // namespace

float SampleFenceDistance(float angle) {
    float c = std::cos(2.0f * angle);
    if (c < 0) c = 0;
    return kSampleFenceLine + (kSampleFenceCentre - kSampleFenceLine) * c;
}

SampleStadiumSoup SampleStadiumTriangles() {
    Builder b;
    // Field floor: exactly level, so the ball's stadium tests leave it to the ground test;
    // in squares, so that a query near the ground meets few floor triangles.
    const float f = 600.0f, cell = 50.0f;
    for (float x = -f; x < f; x += cell) {
        for (float z = -f; z < f; z += cell) {
            b.Quad({x, 0, z}, {x + cell, 0, z}, {x + cell, 0, z + cell}, {x, 0, z + cell}, {0, 10, 0},
                   kSampleMaterialField);
        }
    }
    Mound(b);

    // The closed ring of walls: left foul wall, outfield fence, right foul wall, backstop.
    const float backZ = kSampleHomeZ + kSampleBackstopDistance;
    Vector3 cornerL{-90.0f, 0.0f, backZ}, cornerR{90.0f, 0.0f, backZ};
    std::vector<Vector3> ring;
    std::vector<int32_t> wallMat, standsMat;
    ring.push_back(cornerL);
    wallMat.push_back(kSampleMaterialFoulWall);
    standsMat.push_back(kSampleMaterialStands);
    for (int i = 0; i <= kFenceSegments; ++i) {
        ring.push_back(FenceBase(-kFenceEnd + 2 * kFenceEnd * i / kFenceSegments));
        bool fence = i < kFenceSegments;
        wallMat.push_back(fence ? kSampleMaterialFence : kSampleMaterialFoulWall);
        standsMat.push_back(fence ? kSampleMaterialHomeRunStands : kSampleMaterialStands);
    }
    ring.push_back(cornerR);
    wallMat.push_back(kSampleMaterialBackstop);
    standsMat.push_back(kSampleMaterialStands);
    const size_t m = ring.size();
    std::vector<Vector3> segOut(m), vertOut(m);
    for (size_t i = 0; i < m; ++i) segOut[i] = Outward(ring[i], ring[(i + 1) % m]);
    for (size_t i = 0; i < m; ++i) {
        Vector3 s0 = segOut[(i + m - 1) % m], s1 = segOut[i];
        Vector3 o{s0.x + s1.x, 0.0f, s0.z + s1.z};
        float len = std::sqrt(o.x * o.x + o.z * o.z);
        vertOut[i] = {o.x / len, 0.0f, o.z / len};
    }
    for (size_t i = 0; i < m; ++i) {
        size_t j = (i + 1) % m;
        WallWithStands(b, ring[i], ring[j], vertOut[i], vertOut[j], wallMat[i], standsMat[i]);
    }
    // The net above the backstop: the ball flies through it.
    b.Quad(Up(cornerL, kSampleWallHeight), Up(cornerR, kSampleWallHeight), Up(cornerR, kSampleNetHeight),
           Up(cornerL, kSampleNetHeight), {0, 0, 0}, kSampleMaterialNet);

    // Foul poles on the lines at the fence.
    const float line = 45.0f * kDegToRad;
    Pole(b, FenceBase(-line));
    Pole(b, FenceBase(line));

    return SampleStadiumSoup{std::move(b.v), std::move(b.ix), std::move(b.mat)};
}

RpWorldObj* SampleStadiumWorld() {
    SampleStadiumSoup b = SampleStadiumTriangles();
    // One material per surface id, coloured for drawing.
    static const RwRGBA kColours[kSampleMaterialStands + 1] = {
        {60, 140, 60, 255},   {200, 200, 200, 255}, {70, 50, 40, 255},  {20, 70, 40, 255},
        {20, 90, 50, 255},    {150, 110, 70, 255},  {230, 220, 40, 255}, {128, 128, 128, 255},
        {128, 128, 128, 255}, {128, 128, 128, 255}, {128, 128, 128, 255}, {110, 110, 125, 255},
        {120, 120, 130, 255}};
    worldfile::Source src;
    for (const RwRGBA& c : kColours) src.materials.push_back(models::MaterialMake(c));
    std::vector<int32_t> vertexSurface(b.v.size(), 0);
    for (size_t t = 0; t < b.surface.size(); ++t) {
        for (int k = 0; k < 3; ++k) vertexSurface[size_t(b.ix[3 * t + size_t(k)])] = b.surface[t];
    }
    for (size_t i = 0; i < b.v.size(); ++i) {
        src.vertices.push_back(b.v[i]);
        src.colours.push_back(kColours[vertexSurface[i]]);
        src.uvs.push_back({b.v[i].x / 16, b.v[i].z / 16});
    }
    for (size_t t = 0; t < b.surface.size(); ++t) {
        src.triangles.push_back({{uint16_t(b.ix[3 * t]), uint16_t(b.ix[3 * t + 1]), uint16_t(b.ix[3 * t + 2])},
                                 uint16_t(b.surface[t])});
    }
    RpWorldObj* world = worldfile::WorldBuild(src);
    for (RpMaterialObj* m : src.materials) RpMaterialRelease(m);
    // Without the plugins the world has no collision data to carry.
    if (world && RwExtensionOffsetFind(RpWorldSectorRegistryGet(), rwID_COLLISPLUGIN) >= 0 &&
        !colltree::WorldCollisionAdd(world)) {
        RpWorldFree(world);
        return nullptr;
    }
    return world;
}

RpWorldObj* WorldThroughBytes(RpWorldObj* made) {
    if (!made) return nullptr;
    std::vector<uint8_t> bytes = worldfile::WorldBytes(made);
    RpWorldFree(made);
    StreamMemory memory{bytes.data(), uint32_t(bytes.size())};
    Stream* s = RwStreamBind(RwStreamKindMemory, RwStreamRead, &memory);
    if (!s) return nullptr;
    RpWorldObj* world = nullptr;
    if (RwStreamChunkSeek(s, 0x0B, nullptr, nullptr)) world = RpWorldChunkRead(s);
    RwStreamUnbind(s, nullptr);
    return world;
}

RpWorldObj* SampleStadiumShellRead() { return WorldThroughBytes(SampleStadiumWorld()); }
