// The umpire crew of the match rules drives the real umpire and base-coach bodies: its
// first commands start their signals, its placing puts the characters on their spots,
// and a queued command waits until the body stands in its stance again.
#include "sim/ump_world.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/event_man.h"
#include "models/anim_skel.h"
#include "models/anim_test_fixture.h"
#include "models/player_manager.h"
#include "models/zor_umpire.h"
#include "scene/model_layer.h"
#include "motion/player_motion.h"
#include "motion/ump_coach.h"
#include "sim/match_test_fixture.h"
#include "sim/ump.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

class UmpWorldTest : public animtest::AnimSampleTest {
protected:
    void SetUp() override {
        EventMan::Init();  // no listener of an earlier test hears this crew's events
        AnimSampleTest::SetUp();
        match_test::MatchSetUp();
        UmpCoachBodiesInit(&g_ballManager);
    }
    void TearDown() override {
        EventMan::Init();  // the crew's listeners point into this fixture
        MotionManager::Release();
        AnimSampleTest::TearDown();
    }
    void Frame() {
        crew.Update(kDt);
        PlayerManager::Update(kDt);
        UmpCoachBodiesReset();
    }
    CUmp crew;
};

TEST_F(UmpWorldTest, TheCrewsFirstCommandsStartTheBodiesSignals) {
    crew.Init();
    for (const UmpCoachBody& b : g_umpCoachBodies) {
        ASSERT_NE(b.skeleton, nullptr);
        EXPECT_EQ(b.hidden, 0);
    }
    Frame();
    // Plate umpire command 8 (signal 9), base umpires command 4 (signal 5), coaches command 2 (signal 3).
    const int expected[kUmpCoachBodies] = {3, 3, 9, 5, 5, 5};
    for (int i = 0; i < kUmpCoachBodies; ++i) EXPECT_EQ(g_umpCoachBodies[i].task.action.state, expected[i]) << i;
    // The crew reads them busy until they stand in their stances.
    UmpWorld* w = UmpWorld_Program();
    EXPECT_EQ(w->StatusGet(0), 0);
    EXPECT_EQ(w->BusyGet(0), 1);
    for (int f = 0; f < 60 * 4; ++f) Frame();
    EXPECT_EQ(w->StatusGet(0), 1);
    EXPECT_EQ(g_umpCoachBodies[2].task.action.state, 1);
}

TEST_F(UmpWorldTest, PlacingPutsTheCharacterOnItsSpotWithItsFacing) {
    crew.Init();
    UmpWorld* w = UmpWorld_Program();
    const Vec3 spot{70.0f, 0.0f, -10.0f};
    w->PosSet(1, spot, 90.0f);
    const Kinematics* k = g_umpCoachBodies[3].skeleton;
    EXPECT_FLOAT_EQ(k->skel.position.x, spot.x);
    EXPECT_FLOAT_EQ(k->skel.position.z, spot.z);
    EXPECT_NEAR(k->skel.heading, 1.5707964f, 1e-4f);
    EXPECT_FLOAT_EQ(w->PosGet(1).x, spot.x);
    w->ModelAlphaSet(4, 0);
    EXPECT_EQ(g_umpCoachBodies[0].coachModel->active, 0);
    w->ModelAlphaSet(4, 255);
    EXPECT_EQ(g_umpCoachBodies[0].coachModel->active, 1);
}

// The crew's alpha reaches the umpire's models as it reaches a coach's: the plate umpire's
// call on a third-out strike-out fades him to 128, half see-through in the batting view,
// not drawn solid in front of it.
TEST_F(UmpWorldTest, AnUmpireIsDrawnWithTheCrewsAlpha) {
    crew.Init();
    UmpWorld* w = UmpWorld_Program();
    for (int channel : {0, 1}) {
        ZorUmpire* u = (channel == 0 ? g_umpCoachBodies[2] : g_umpCoachBodies[3]).umpireModel;
        ASSERT_NE(u, nullptr) << channel;
        // The test's umpires have no models loaded: stand-ins for their levels.
        AttachedModel levels[ZorUmpire::kLevels];
        AttachedModel* kept[ZorUmpire::kLevels];
        for (int l = 0; l < ZorUmpire::kLevels; ++l) kept[l] = u->models[l], u->models[l] = &levels[l];
        for (int alpha : {128, 255, 25, 0}) {
            w->ModelAlphaSet(channel, alpha);
            EXPECT_EQ(u->active, alpha != 0 ? 1 : 0) << channel << " " << alpha;
            for (const AttachedModel& m : levels)
                if (alpha != 0) {
                    EXPECT_EQ(m.alpha, alpha) << channel;
                }
        }
        for (int l = 0; l < ZorUmpire::kLevels; ++l) u->models[l] = kept[l];
    }
}

// At the start of the game the crew hides every umpire and dresses the base umpires for
// their bases (drawing mode 1: cap, no mask) and the plate umpire behind his cage mask
// (mode 0), all at alpha 0 until the crew fades them in; both coaches are hidden too.
TEST_F(UmpWorldTest, BaseUmpiresAreDrawnInModeOneAndThePlateUmpireBehindHisMask) {
    // The test's umpires have no models loaded: stand-ins for their levels and their heads,
    // whose atomics show and hide through the instance's mask.
    AttachedModel levels[4][ZorUmpire::kLevels];
    ClumpInstance heads[4][ZorUmpire::kLevels];
    AttachedModel* keptModels[4][ZorUmpire::kLevels];
    ClumpInstance* keptHeads[4][ZorUmpire::kLevels];
    int someClump = 0;
    for (int u = 0; u < 4; ++u) {
        ZorUmpire* umpire = PlayerManager::GetUmpire(u);
        ASSERT_NE(umpire, nullptr) << u;
        for (int l = 0; l < ZorUmpire::kLevels; ++l) {
            heads[u][l].clump = reinterpret_cast<RpClumpObj*>(&someClump);
            heads[u][l].hasMatrixCopy = 1;
            keptModels[u][l] = umpire->models[l], umpire->models[l] = &levels[u][l];
            keptHeads[u][l] = umpire->heads[l], umpire->heads[l] = &heads[u][l];
        }
    }
    crew.Init();
    for (int u = 0; u < 4; ++u) {
        ZorUmpire* umpire = PlayerManager::GetUmpire(u);
        // Head atomics shown: 0, 1 and 4 behind the mask; 0, 3 and 4 with the cap.
        const uint32_t shown = u == 0 ? 0x13 : 0x19;
        for (int l = 0; l < ZorUmpire::kLevels; ++l) {
            EXPECT_EQ(heads[u][l].atomicMask & 0x3F, shown) << u << " " << l;
            EXPECT_EQ(levels[u][l].alpha, 0) << u << " " << l;
        }
        EXPECT_EQ(umpire->animState, 0) << u;
        for (int l = 0; l < ZorUmpire::kLevels; ++l) {
            umpire->models[l] = keptModels[u][l];
            umpire->heads[l] = keptHeads[u][l];
        }
    }
    for (int coach : {0, 1}) EXPECT_EQ(g_umpCoachBodies[coach].coachModel->alpha, 0) << coach;
}

}  // namespace
