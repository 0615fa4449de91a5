#include "vevuz/plugin/collision/rpcoll.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

namespace {

constexpr float kCellSize = 64.0f;  // ground cell of the sector ordering

const char* g_firstError = nullptr;
RpCollWorld* g_stadiumWorld = nullptr;

void ErrorRecord(const char* message) {
    if (!g_firstError) g_firstError = message;
}

RpCollV3 Sub(const RpCollV3& a, const RpCollV3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
RpCollV3 Add(const RpCollV3& a, const RpCollV3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
RpCollV3 Scale(const RpCollV3& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float Dot(const RpCollV3& a, const RpCollV3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
RpCollV3 Cross(const RpCollV3& a, const RpCollV3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

RpCollV3 NormalOf(const RpCollV3& a, const RpCollV3& b, const RpCollV3& c) {
    RpCollV3 n = Cross(Sub(b, a), Sub(c, a));
    // A level triangle gets an exactly vertical normal, so that callers can recognise
    // floors by comparing with 1.
    if (n.x == 0.0f && n.z == 0.0f) {
        if (n.y == 0.0f) return {0, 0, 0};
        return {0, n.y > 0 ? 1.0f : -1.0f, 0};
    }
    float len = std::sqrt(Dot(n, n));
    if (!(len > 0.0f)) return {0, 0, 0};
    return Scale(n, 1.0f / len);
}

// Double-sided segment against triangle; the fraction along the segment or -1.
float LineHit(const RpCollV3& s, const RpCollV3& e, const RpCollV3& a, const RpCollV3& b, const RpCollV3& c) {
    RpCollV3 d = Sub(e, s);
    RpCollV3 e1 = Sub(b, a), e2 = Sub(c, a);
    RpCollV3 p = Cross(d, e2);
    float det = Dot(e1, p);
    if (det == 0.0f) return -1.0f;
    float inv = 1.0f / det;
    RpCollV3 t = Sub(s, a);
    // Edges are widened by a hair so that a line through the shared edge of two
    // triangles meets at least one of them despite rounding.
    const float edge = 1e-5f;
    float u = Dot(t, p) * inv;
    if (u < -edge || u > 1.0f + edge) return -1.0f;
    RpCollV3 q = Cross(t, e1);
    float v = Dot(d, q) * inv;
    if (v < -edge || u + v > 1.0f + edge) return -1.0f;
    float f = Dot(e2, q) * inv;
    if (f < 0.0f || f > 1.0f) return -1.0f;
    return f;
}

// Closest point of triangle abc to p.
RpCollV3 ClosestOnTriangle(const RpCollV3& p, const RpCollV3& a, const RpCollV3& b, const RpCollV3& c) {
    RpCollV3 ab = Sub(b, a), ac = Sub(c, a), ap = Sub(p, a);
    float d1 = Dot(ab, ap), d2 = Dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return a;
    RpCollV3 bp = Sub(p, b);
    float d3 = Dot(ab, bp), d4 = Dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return Add(a, Scale(ab, d1 / (d1 - d3)));
    RpCollV3 cp = Sub(p, c);
    float d5 = Dot(ab, cp), d6 = Dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return Add(a, Scale(ac, d2 / (d2 - d6)));
    float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return Add(b, Scale(Sub(c, b), (d4 - d3) / ((d4 - d3) + (d5 - d6))));
    float denom = 1.0f / (va + vb + vc);
    return Add(a, Add(Scale(ab, vb * denom), Scale(ac, vc * denom)));
}

bool BoxMeets(const RpCollSector& s, const RpCollV3& lo, const RpCollV3& hi) {
    return !(hi.x < s.boxMin.x || lo.x > s.boxMax.x || hi.y < s.boxMin.y || lo.y > s.boxMax.y ||
             hi.z < s.boxMin.z || lo.z > s.boxMax.z);
}

}  // namespace

RpCollWorld* RpCollWorldCreate(const RpCollV3* vertices, int32_t vertexCount, const int32_t* indices,
                               const int32_t* materials, int32_t triangleCount) {
    if (!vertices || !indices || vertexCount <= 0 || triangleCount <= 0 || triangleCount > INT32_MAX / 3) {
        ErrorRecord("RpCollWorldCreate: empty triangle list");
        return nullptr;
    }
    for (int32_t i = 0; i < triangleCount * 3; ++i) {
        if (indices[i] < 0 || indices[i] >= vertexCount) {
            ErrorRecord("RpCollWorldCreate: vertex index out of range");
            return nullptr;
        }
    }
    // Sectors are runs of triangles that lie near each other, so that their boxes stay
    // small: triangles are ordered by a coarse ground cell, the few very large ones last.
    std::vector<int32_t> order(triangleCount);
    std::vector<int64_t> key(triangleCount);
    for (int32_t t = 0; t < triangleCount; ++t) {
        const RpCollV3& a = vertices[indices[3 * t]];
        const RpCollV3& b = vertices[indices[3 * t + 1]];
        const RpCollV3& c = vertices[indices[3 * t + 2]];
        float loX = std::fmin(a.x, std::fmin(b.x, c.x)), hiX = std::fmax(a.x, std::fmax(b.x, c.x));
        float loZ = std::fmin(a.z, std::fmin(b.z, c.z)), hiZ = std::fmax(a.z, std::fmax(b.z, c.z));
        order[t] = t;
        if (hiX - loX > 2 * kCellSize || hiZ - loZ > 2 * kCellSize) {
            key[t] = INT64_MAX;
            continue;
        }
        auto cell = [](float v) { return static_cast<int64_t>(std::floor(v / kCellSize)) + (1 << 20); };
        key[t] = cell((loZ + hiZ) * 0.5f) * (int64_t{1} << 24) + cell((loX + hiX) * 0.5f);
    }
    std::stable_sort(order.begin(), order.end(), [&](int32_t x, int32_t y) { return key[x] < key[y]; });
    // Sector starts: every kRpCollSectorTriangles, and where the very large ones begin.
    std::vector<int32_t> starts;
    for (int32_t t = 0; t < triangleCount; ++t) {
        bool bigStarts = key[order[t]] == INT64_MAX && (t == 0 || key[order[t - 1]] != INT64_MAX);
        if (starts.empty() || t - starts.back() >= kRpCollSectorTriangles || bigStarts) starts.push_back(t);
    }
    const int32_t sectorCount = static_cast<int32_t>(starts.size());
    RpCollWorld* w = new (std::nothrow) RpCollWorld{};
    if (!w) {
        ErrorRecord("RpCollWorldCreate: out of memory");
        return nullptr;
    }
    w->vertices = new (std::nothrow) RpCollV3[vertexCount];
    w->indices = new (std::nothrow) int32_t[triangleCount * 3];
    w->normals = new (std::nothrow) RpCollV3[triangleCount];
    w->sectors = new (std::nothrow) RpCollSector[sectorCount];
    if (materials) {
        w->arrays = new (std::nothrow) RpUserDataArray[sectorCount];
        w->materialStore = new (std::nothrow) int32_t[triangleCount];
    }
    if (!w->vertices || !w->indices || !w->normals || !w->sectors || (materials && (!w->arrays || !w->materialStore))) {
        RpCollWorldDestroy(w);
        ErrorRecord("RpCollWorldCreate: out of memory");
        return nullptr;
    }
    w->vertexCount = vertexCount;
    w->triangleCount = triangleCount;
    w->sectorCount = sectorCount;
    std::memcpy(w->vertices, vertices, sizeof(RpCollV3) * vertexCount);
    for (int32_t t = 0; t < triangleCount; ++t) {
        std::memcpy(&w->indices[3 * t], &indices[3 * order[t]], sizeof(int32_t) * 3);
        if (materials) w->materialStore[t] = materials[order[t]];
    }
    for (int32_t t = 0; t < triangleCount; ++t) {
        const int32_t* ix = &w->indices[3 * t];
        w->normals[t] = NormalOf(w->vertices[ix[0]], w->vertices[ix[1]], w->vertices[ix[2]]);
    }
    for (int32_t s = 0; s < sectorCount; ++s) {
        RpCollSector& sec = w->sectors[s];
        sec.firstTriangle = starts[s];
        sec.triangleCount = (s + 1 < sectorCount ? starts[s + 1] : triangleCount) - starts[s];
        sec.boxMin = w->vertices[w->indices[3 * sec.firstTriangle]];
        sec.boxMax = sec.boxMin;
        for (int32_t k = 3 * sec.firstTriangle; k < 3 * (sec.firstTriangle + sec.triangleCount); ++k) {
            const RpCollV3& v = w->vertices[w->indices[k]];
            sec.boxMin = {std::fmin(sec.boxMin.x, v.x), std::fmin(sec.boxMin.y, v.y), std::fmin(sec.boxMin.z, v.z)};
            sec.boxMax = {std::fmax(sec.boxMax.x, v.x), std::fmax(sec.boxMax.y, v.y), std::fmax(sec.boxMax.z, v.z)};
        }
        if (materials) {
            w->arrays[s].count = sec.triangleCount;
            w->arrays[s].ints = w->materialStore + sec.firstTriangle;
            sec.userData = &w->arrays[s];
        } else {
            sec.userData = nullptr;
        }
    }
    return w;
}

void RpCollWorldDestroy(RpCollWorld* world) {
    if (!world) return;
    if (g_stadiumWorld == world) g_stadiumWorld = nullptr;
    delete[] world->vertices;
    delete[] world->indices;
    delete[] world->normals;
    delete[] world->sectors;
    delete[] world->arrays;
    delete[] world->materialStore;
    delete world;
}

RpCollWorld* RpCollWorldVisitAtomicHits(RpCollWorld* world, RpCollPrimitive* primitive, RpCollCallback callback,
                                        void* data) {
    if (!world || !primitive || !callback) {
        ErrorRecord("RpCollWorldVisitAtomicHits: null argument");
        return nullptr;
    }
    RpCollV3 lo, hi;
    if (primitive->kind == RPCOLL_LINE) {
        const RpCollV3 &a = primitive->a, &b = primitive->b;
        lo = {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)};
        hi = {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)};
    } else if (primitive->kind == RPCOLL_SPHERE) {
        if (!(primitive->radius >= 0.0f)) {
            ErrorRecord("RpCollWorldVisitAtomicHits: negative radius");
            return nullptr;
        }
        float r = primitive->radius;
        lo = Sub(primitive->a, {r, r, r});
        hi = Add(primitive->a, {r, r, r});
    } else {
        ErrorRecord("RpCollWorldVisitAtomicHits: unknown primitive");
        return nullptr;
    }
    for (int32_t s = 0; s < world->sectorCount; ++s) {
        RpCollSector* sec = &world->sectors[s];
        if (!BoxMeets(*sec, lo, hi)) continue;
        for (int32_t i = 0; i < sec->triangleCount; ++i) {
            int32_t t = sec->firstTriangle + i;
            const RpCollV3& n = world->normals[t];
            if (n.x == 0.0f && n.y == 0.0f && n.z == 0.0f) continue;
            const int32_t* ix = &world->indices[3 * t];
            const RpCollV3& a = world->vertices[ix[0]];
            const RpCollV3& b = world->vertices[ix[1]];
            const RpCollV3& c = world->vertices[ix[2]];
            float value;
            if (primitive->kind == RPCOLL_LINE) {
                value = LineHit(primitive->a, primitive->b, a, b, c);
                if (value < 0.0f) continue;
            } else {
                RpCollV3 q = ClosestOnTriangle(primitive->a, a, b, c);
                RpCollV3 d = Sub(primitive->a, q);
                float r = primitive->radius;
                if (Dot(d, d) > r * r) continue;
                float dist = Dot(Sub(primitive->a, a), n);
                value = r > 0.0f ? dist / r : 0.0f;
            }
            RpCollTriangle tri;
            tri.normal = n;
            tri.point = a;
            tri.index = i;
            tri.vertex[0] = &a;
            tri.vertex[1] = &b;
            tri.vertex[2] = &c;
            if (!callback(primitive, sec, &tri, value, data)) return world;
        }
    }
    return world;
}

RpUserDataArray* RpUserDataSectorArrayGet(RpCollSector* sector, int32_t n) {
    if (!sector || n != 0) return nullptr;
    return sector->userData;
}

int32_t RpUserDataArrayIntGet(const RpUserDataArray* array, int32_t n) {
    if (!array || n < 0 || n >= array->count) return 0;
    return array->ints[n];
}

const char* RpCollErrorGet() { return g_firstError; }
void RpCollErrorClear() { g_firstError = nullptr; }

RpCollWorld* RpCollStadiumWorldGet() { return g_stadiumWorld; }
void RpCollStadiumWorldSet(RpCollWorld* world) { g_stadiumWorld = world; }
