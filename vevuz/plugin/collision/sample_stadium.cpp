#include "vevuz/plugin/collision/sample_stadium.h"

#include <cmath>
#include <vector>

namespace {

constexpr float kDegToRad = 0.017453292f;
constexpr float kFenceEnd = 50.0f * kDegToRad;  // the fence runs 5 degrees into foul ground
constexpr int kFenceSegments = 20;

struct Builder {
    std::vector<RpCollV3> v;
    std::vector<int32_t> ix;
    std::vector<int32_t> mat;

    int32_t Vertex(RpCollV3 p) {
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
    void Quad(RpCollV3 a, RpCollV3 b, RpCollV3 c, RpCollV3 d, RpCollV3 toward, int32_t m) {
        RpCollV3 e1{b.x - a.x, b.y - a.y, b.z - a.z}, e2{c.x - a.x, c.y - a.y, c.z - a.z};
        RpCollV3 n{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
        RpCollV3 w{toward.x - a.x, toward.y - a.y, toward.z - a.z};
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

RpCollV3 FenceBase(float angle) {
    float d = SampleFenceDistance(angle);
    return {std::sin(angle) * d, 0.0f, kSampleHomeZ - std::cos(angle) * d};
}

RpCollV3 Up(RpCollV3 p, float h) { return {p.x, p.y + h, p.z}; }

// Level unit vector away from the field's centre across the ground segment a -> c.
RpCollV3 Outward(RpCollV3 a, RpCollV3 c) {
    float dx = c.x - a.x, dz = c.z - a.z;
    float len = std::sqrt(dx * dx + dz * dz);
    RpCollV3 out{dz / len, 0.0f, -dx / len};
    float mx = (a.x + c.x) * 0.5f, mz = (a.z + c.z) * 0.5f;
    if (out.x * mx + out.z * mz < 0) out = {-out.x, 0.0f, -out.z};
    return out;
}

// A wall on the ground from a to c, its face toward the field centre, and stands behind
// it rising away from the field. outA and outC lead from the wall's ends to the back of
// the stands (shared with the neighbouring segments, so the stands have no seams).
void WallWithStands(Builder& b, RpCollV3 a, RpCollV3 c, RpCollV3 outA, RpCollV3 outC, int32_t wallMat,
                    int32_t standsMat) {
    const RpCollV3 inside{0.0f, 0.0f, 0.0f};
    b.Quad(a, c, Up(c, kSampleWallHeight), Up(a, kSampleWallHeight), inside, wallMat);
    auto back = [&](RpCollV3 p, RpCollV3 out) {
        return RpCollV3{p.x + out.x * kSampleStandsDepth, kSampleWallHeight + kSampleStandsRise,
                        p.z + out.z * kSampleStandsDepth};
    };
    RpCollV3 above{(a.x + c.x) * 0.5f, 1000.0f, (a.z + c.z) * 0.5f};
    b.Quad(Up(a, kSampleWallHeight), Up(c, kSampleWallHeight), back(c, outC), back(a, outA), above, standsMat);
}

void Pole(Builder& b, RpCollV3 base) {
    const float h = 0.5f;
    RpCollV3 c[4] = {{base.x - h, 0, base.z - h}, {base.x + h, 0, base.z - h}, {base.x + h, 0, base.z + h},
                     {base.x - h, 0, base.z + h}};
    for (int i = 0; i < 4; ++i) {
        RpCollV3 a = c[i], d = c[(i + 1) % 4];
        RpCollV3 mid{(a.x + d.x) * 0.5f, 0, (a.z + d.z) * 0.5f};
        RpCollV3 away{mid.x + (mid.x - base.x) * 10, 0, mid.z + (mid.z - base.z) * 10};
        b.Quad(a, d, Up(d, kSamplePoleHeight), Up(a, kSamplePoleHeight), away, kSampleMaterialPole);
    }
}

void Mound(Builder& b) {
    const RpCollV3 top{0.0f, 0.9166333f, 2.14f};
    const int n = 8;
    int32_t it = b.Vertex(top);
    int32_t rim[n];
    for (int i = 0; i < n; ++i) {
        float a = 6.2831853f * i / n;
        rim[i] = b.Vertex({std::sin(a) * 9.0f, 0.0f, 4.14f + std::cos(a) * 9.0f});
    }
    for (int i = 0; i < n; ++i) {
        int32_t a = rim[i], c = rim[(i + 1) % n];
        // Orient upward.
        RpCollV3 p = b.v[a], q = b.v[c];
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

RpCollWorld* RpCollSampleStadiumCreate() {
    Builder b;
    // Field floor: exactly level, so the ball's stadium tests leave it to the ground test.
    const float f = 600.0f;
    b.Quad({-f, 0, -f}, {f, 0, -f}, {f, 0, f}, {-f, 0, f}, {0, 10, 0}, kSampleMaterialField);
    Mound(b);

    // The closed ring of walls: left foul wall, outfield fence, right foul wall, backstop.
    const float backZ = kSampleHomeZ + kSampleBackstopDistance;
    RpCollV3 cornerL{-90.0f, 0.0f, backZ}, cornerR{90.0f, 0.0f, backZ};
    std::vector<RpCollV3> ring;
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
    std::vector<RpCollV3> segOut(m), vertOut(m);
    for (size_t i = 0; i < m; ++i) segOut[i] = Outward(ring[i], ring[(i + 1) % m]);
    for (size_t i = 0; i < m; ++i) {
        RpCollV3 s0 = segOut[(i + m - 1) % m], s1 = segOut[i];
        RpCollV3 o{s0.x + s1.x, 0.0f, s0.z + s1.z};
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

    return RpCollWorldCreate(b.v.data(), static_cast<int32_t>(b.v.size()), b.ix.data(), b.mat.data(),
                             static_cast<int32_t>(b.mat.size()));
}
