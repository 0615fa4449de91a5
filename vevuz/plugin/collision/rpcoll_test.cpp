#include "vevuz/plugin/collision/rpcoll.h"

#include <gtest/gtest.h>

#include <vector>

#include "vevuz/plugin/collision/sample_stadium.h"

namespace {

struct Hit {
    int32_t index;
    int32_t material;
    float value;
    RpCollV3 normal;
};

struct Collected {
    std::vector<Hit> hits;
    int stopAfter = 1000;
};

RpCollTriangle* Collect(RpCollPrimitive*, RpCollSector* sector, RpCollTriangle* tri, float value, void* data) {
    auto* c = static_cast<Collected*>(data);
    c->hits.push_back({tri->index, RpUserDataArrayIntGet(RpUserDataSectorArrayGet(sector, 0), tri->index), value,
                       tri->normal});
    return static_cast<int>(c->hits.size()) >= c->stopAfter ? nullptr : tri;
}

// A vertical wall in the plane z = 0 facing +z (x -5..5, y 0..10) and a floor at y = 0.
struct WallFixture : ::testing::Test {
    void SetUp() override {
        RpCollErrorClear();
        const RpCollV3 v[] = {{-5, 0, 0}, {5, 0, 0}, {5, 10, 0}, {-5, 10, 0},
                              {-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
        const int32_t ix[] = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6};
        const int32_t mat[] = {4, 4, 0, 0};
        world = RpCollWorldCreate(v, 8, ix, mat, 4);
        ASSERT_NE(world, nullptr);
    }
    void TearDown() override { RpCollWorldDestroy(world); }
    RpCollWorld* world = nullptr;
};

TEST_F(WallFixture, LineReportsFractionNormalAndMaterial) {
    RpCollPrimitive line{RPCOLL_LINE, {1, 5, 4}, {1, 5, -4}, 0};
    Collected c;
    ASSERT_EQ(RpCollWorldVisitAtomicHits(world, &line, Collect, &c), world);
    ASSERT_EQ(c.hits.size(), 1u);
    EXPECT_NEAR(c.hits[0].value, 0.5f, 1e-6);
    EXPECT_EQ(c.hits[0].material, 4);
    EXPECT_FLOAT_EQ(c.hits[0].normal.z, 1.0f);
    // From behind the wall too: both sides count.
    RpCollPrimitive back{RPCOLL_LINE, {1, 5, -4}, {1, 5, 4}, 0};
    c.hits.clear();
    RpCollWorldVisitAtomicHits(world, &back, Collect, &c);
    EXPECT_EQ(c.hits.size(), 1u);
}

TEST_F(WallFixture, LevelFloorHasExactlyVerticalNormal) {
    RpCollPrimitive line{RPCOLL_LINE, {0.3f, 1, 2.7f}, {0.3f, -1, 2.7f}, 0};
    Collected c;
    RpCollWorldVisitAtomicHits(world, &line, Collect, &c);
    ASSERT_EQ(c.hits.size(), 1u);
    EXPECT_EQ(c.hits[0].normal.y, 1.0f);
    EXPECT_EQ(c.hits[0].normal.x, 0.0f);
}

TEST_F(WallFixture, SphereValueIsSignedDistanceOverRadius) {
    struct Case {
        RpCollV3 centre;
        float radius;
        size_t hits;
        float value;
    } cases[] = {
        {{3, 2, 0.5f}, 1.0f, 1, 0.5f},    // in front of the wall
        {{3, 2, -0.25f}, 0.5f, 1, -0.5f}, // behind it
        {{3, 2, 2.0f}, 1.0f, 0, 0},       // out of reach
        {{6, 5, 0.1f}, 1.0f, 0, 0},       // beside the wall's edge, more than r away
    };
    for (const Case& k : cases) {
        RpCollPrimitive s{RPCOLL_SPHERE, k.centre, {0, 0, 0}, k.radius};
        Collected c;
        RpCollWorldVisitAtomicHits(world, &s, Collect, &c);
        ASSERT_EQ(c.hits.size(), k.hits) << k.centre.z;
        if (k.hits) {
            EXPECT_NEAR(c.hits[0].value, k.value, 1e-5);
        }
    }
}

TEST_F(WallFixture, CallbackReturningNullStopsTheVisit) {
    RpCollPrimitive s{RPCOLL_SPHERE, {0, 0.2f, 0.2f}, {0, 0, 0}, 1.0f};
    Collected all;
    RpCollWorldVisitAtomicHits(world, &s, Collect, &all);
    ASSERT_GE(all.hits.size(), 2u);
    Collected one;
    one.stopAfter = 1;
    RpCollWorldVisitAtomicHits(world, &s, Collect, &one);
    EXPECT_EQ(one.hits.size(), 1u);
}

TEST(RpColl, BadInputIsRefusedAndTheFirstErrorKept) {
    RpCollErrorClear();
    const RpCollV3 v[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const int32_t bad[] = {0, 1, 3};
    EXPECT_EQ(RpCollWorldCreate(v, 3, bad, nullptr, 1), nullptr);
    const char* first = RpCollErrorGet();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(RpCollWorldCreate(v, 0, bad, nullptr, 1), nullptr);
    EXPECT_EQ(RpCollErrorGet(), first);

    const int32_t ok[] = {0, 1, 2};
    RpCollWorld* w = RpCollWorldCreate(v, 3, ok, nullptr, 1);
    ASSERT_NE(w, nullptr);
    RpCollPrimitive p{7, {0, 0, 0}, {0, 0, 0}, 1};
    EXPECT_EQ(RpCollWorldVisitAtomicHits(w, &p, Collect, nullptr), nullptr);
    RpCollPrimitive neg{RPCOLL_SPHERE, {0, 0, 0}, {0, 0, 0}, -1};
    EXPECT_EQ(RpCollWorldVisitAtomicHits(w, &neg, Collect, nullptr), nullptr);
    // No materials given: the sector carries no user data.
    EXPECT_EQ(RpUserDataSectorArrayGet(&w->sectors[0], 0), nullptr);
    EXPECT_EQ(RpUserDataArrayIntGet(nullptr, 0), 0);
    RpCollWorldDestroy(w);
}

TEST(RpColl, TrianglesAreIndexedWithinTheirSector) {
    // 70 small level triangles in a row: sectors of 16, the fifth starts at 64.
    std::vector<RpCollV3> v;
    std::vector<int32_t> ix, mat;
    for (int i = 0; i < 70; ++i) {
        float x = i * 2.0f;
        v.push_back({x, 0, 0});
        v.push_back({x + 1, 0, 0});
        v.push_back({x, 0, -1});
        ix.insert(ix.end(), {3 * i, 3 * i + 1, 3 * i + 2});
        mat.push_back(100 + i);
    }
    RpCollWorld* w = RpCollWorldCreate(v.data(), static_cast<int32_t>(v.size()), ix.data(), mat.data(), 70);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->sectorCount, 5);
    RpCollPrimitive line{RPCOLL_LINE, {2 * 66 + 0.2f, 1, -0.2f}, {2 * 66 + 0.2f, -1, -0.2f}, 0};
    Collected c;
    RpCollWorldVisitAtomicHits(w, &line, Collect, &c);
    ASSERT_EQ(c.hits.size(), 1u);
    EXPECT_EQ(c.hits[0].index, 2);
    EXPECT_EQ(c.hits[0].material, 166);
    RpCollWorldDestroy(w);
}

TEST(RpCollSampleStadium, HasItsSurfacesWhereExpected) {
    RpCollWorld* w = RpCollSampleStadiumCreate();
    ASSERT_NE(w, nullptr);
    struct Case {
        RpCollV3 a, b;
        int material;
    } cases[] = {
        // Centre field: the fence 400 ft from home plate.
        {{0, 5, kSampleHomeZ - 390}, {0, 5, kSampleHomeZ - 410}, kSampleMaterialFence},
        // Over the centre-field fence into the stands.
        {{0, 20, kSampleHomeZ - 405}, {0, 0, kSampleHomeZ - 405}, kSampleMaterialHomeRunStands},
        // Behind home plate: backstop and the net above it.
        {{0, 5, kSampleHomeZ + 50}, {0, 5, kSampleHomeZ + 70}, kSampleMaterialBackstop},
        {{0, 20, kSampleHomeZ + 50}, {0, 20, kSampleHomeZ + 70}, kSampleMaterialNet},
    };
    for (const Case& k : cases) {
        RpCollPrimitive line{RPCOLL_LINE, k.a, k.b, 0};
        Collected c;
        RpCollWorldVisitAtomicHits(w, &line, Collect, &c);
        bool found = false;
        for (const Hit& h : c.hits) found |= h.material == k.material;
        EXPECT_TRUE(found) << k.material;
    }
    EXPECT_FLOAT_EQ(SampleFenceDistance(0.0f), kSampleFenceCentre);
    EXPECT_FLOAT_EQ(SampleFenceDistance(0.7853982f), kSampleFenceLine);
    RpCollStadiumWorldSet(w);
    EXPECT_EQ(RpCollStadiumWorldGet(), w);
    RpCollWorldDestroy(w);  // destroying the stadium's world forgets it
    EXPECT_EQ(RpCollStadiumWorldGet(), nullptr);
}

}  // namespace
