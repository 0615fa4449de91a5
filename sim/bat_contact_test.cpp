#include "sim/bat_contact.h"
#include "core/game_events.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/event_man.h"
#include "core/league_data.h"
#include "core/pad.h"
#include "core/player_record.h"
#include "core/program.h"
#include "platform/rand.h"
#include "scene/ball_object.h"
#include "sim/ball_manager.h"
#include "sim/ball_path.h"
#include "sim/bat_timing.h"
#include "sim/physics_world.h"

namespace {

// The match as the bat sees it, set by each test.
class FakeView : public BatMatchView {
public:
    int SideHumanBool(int side) override { return human[side & 1]; }
    int PausedBool() override { return 0; }
    int DirectorPhaseGet() override { return 8; }
    PadRecord* PadGet(int) override { return &pad; }
    void PadRumble(int) override { ++rumbles; }
    int BallsGet() override { return 0; }
    int StrikesGet() override { return 0; }
    int BatterIdGet() override { return batterId; }
    int PitcherStaminaGet(float* s) override {
        *s = stamina;
        return hasPitcher;
    }
    int PitchSlotGet() override { return 0; }
    Vec3 PitchAimGet() override { return Vec3{0, 2.5f, 63}; }
    int PitchAwayBool() override { return 0; }
    int BatterAimGet(int bunt, uint16_t* out) override {
        *out = bunt ? buntBits : bits;
        return chosen;
    }
    int OppositeFieldBool() override { return opposite; }

    int human[2] = {0, 0};
    PadRecord pad{};
    int rumbles = 0;
    int batterId = -1;
    float stamina = 100.0f;
    int hasPitcher = 0;
    uint16_t bits = 0, buntBits = 0;
    int chosen = 1;
    int opposite = 0;
};

std::vector<SwingGradeEvent> g_grades;
int GradeSeen(int, const void* payload, uint64_t) {
    g_grades.push_back(*static_cast<const SwingGradeEvent*>(payload));
    return 0;
}

constexpr float kPitchSpeed = 132.0f;  // ft/s, 90 mph, straight down the middle
const Vec3 kZoneCentre{0, 2.5f, 63.0f};

class BatContactTest : public ::testing::Test {
protected:
    void SetUp() override {
        LowMem_ColdStart();
        EventMan::Init();
        EventMan::Subscribe(EVENT_SWING, GradeSeen, 0, 2);
        g_grades.clear();
        BatTiming::ViewSet(&view);
        world.Init();
        ASSERT_EQ(ball.Create(&world), 1);
        bm.Setup(&ball);
        bm.StrikeZoneSet(kZoneCentre, 1.5f, 2.0f);
        plat::SRand(1234);
    }
    void TearDown() override {
        BatTiming::ViewSet(nullptr);
        EventMan::Init();  // the cursor's new-pitch listener points into this fixture
    }

    // A straight pitch along x = 0, y = 2.5 at kPitchSpeed, recorded for one second.
    void PitchRecord() {
        BallPath* path = bm.Path();
        ASSERT_NE(path, nullptr);
        path->Clear();
        for (int i = 0; i < 31; ++i) {
            BallPathSample& s = path->samples[i];
            s = BallPathSample{};
            s.orientation = Quat{0, 0, 0, 1};
            s.time = i * kPathStep;
            s.position = Vec3{0, 2.5f, kPitchSpeed * s.time};
        }
        path->count = 31;
        bm.flags = STATE_IN_PITCH;
    }
    // Path time at which a swing command gives the contact offset c (aim centred,
    // side flag 0: the bat's front edge meets the ball at z = 64.5, bat speed 37.5).
    static float PathTimeForOffset(float c) {
        const float pz = 64.5f - (c - 0.09f) * (37.5f + kPitchSpeed);
        return pz / kPitchSpeed - BatContact::kSampleLead - 0.09f;
    }
    void SwingPlane() { bm.batContact.SwingPlaneSet(&bm, 0, 0.09f, 0.17f, 0.066f, 0.5f, 0.5f); }

    FakeView view;
    PhysicsWorld world;
    BallObject ball;
    CBallManager bm;
};

// ---- Timing ------------------------------------------------------------------------------

TEST(BatGradeTest, FractionBoundaries) {
    struct Case {
        float f;
        int grade;
    };
    const Case cases[] = {
        {2.0f, 0}, {1.0001f, 0}, {1.0f, 1}, {0.76f, 1}, {0.75f, 2}, {0.5f, 2},
        {0.25f, 2}, {0.2499f, 3}, {0.0f, 3}, {-0.0001f, 4}, {-1.0f, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f);
        EXPECT_EQ(BatContact::GradeFromFraction(c.f), c.grade);
    }
}

TEST_F(BatContactTest, SwingQuadFollowsAimAndSide) {
    bm.batContact.SwingPlaneSet(&bm, 0, 0.09f, 0.17f, 0.066f, 1.0f, 0.0f);
    const BatContact& bc = bm.batContact;
    EXPECT_EQ(bc.quadValid, 1);
    // a = 1 shifts the bat 0.8 ft toward +x; b = 0 puts it at the zone's bottom.
    EXPECT_FLOAT_EQ(bc.quad[0].x, 0.05f);
    EXPECT_FLOAT_EQ(bc.quad[1].x, 1.55f);
    EXPECT_FLOAT_EQ(bc.quad[0].y, 1.5f);
    EXPECT_FLOAT_EQ(bc.quad[0].z, 64.0f);
    EXPECT_FLOAT_EQ(bc.quad[1].z, 65.0f);
    EXPECT_FLOAT_EQ(bc.quad[2].z, 62.0f);
    EXPECT_FLOAT_EQ(bc.quad[3].z, 61.0f);
    EXPECT_FLOAT_EQ(bc.quadFarZ, 65.0f);
    EXPECT_FLOAT_EQ(bc.quadNearZ, 61.0f);
    // The side flag swaps the two ends.
    bm.batContact.SwingPlaneSet(&bm, 1, 0.09f, 0.17f, 0.066f, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(bc.quad[0].x, 1.55f);
    EXPECT_FLOAT_EQ(bc.quad[1].x, 0.05f);
    EXPECT_FLOAT_EQ(bc.quad[0].y, 3.5f);
}

TEST_F(BatContactTest, TimingTestGradesTheContactOffset) {
    struct Case {
        float c;        // contact offset the pitch and swing produce
        int accepted;
        int grade;
    };
    const Case cases[] = {
        {0.090f - 0.066f - 0.003f, 0, 4},  // the ball has passed
        {0.090f - 0.066f + 0.003f, 1, 3},  // within the tolerance: clamped to swing start
        {0.100f, 1, 3},
        {0.130f, 1, 2},
        {0.165f, 1, 1},
        {0.170f + 0.066f - 0.003f, 1, 1},  // clamped to swing end
        {0.170f + 0.066f + 0.003f, 0, 0},  // the swing is over
    };
    view.chosen = 1;  // a computer batter with no aim bits always connects inside the zone
    for (const Case& c : cases) {
        SCOPED_TRACE(c.c);
        PitchRecord();
        SwingPlane();
        bm.pathTime = PathTimeForOffset(c.c);
        g_grades.clear();
        EXPECT_EQ(bm.batContact.SwingResolve(&bm, 0), c.accepted);
        EXPECT_EQ(bm.contactAccepted, c.accepted);
        ASSERT_EQ(g_grades.size(), 1u);
        EXPECT_EQ(g_grades[0].zero, 0);
        EXPECT_EQ(g_grades[0].grade, c.grade);
        if (c.accepted) {
            const float clamped = std::fmin(std::fmax(c.c, 0.09f), 0.17f);
            EXPECT_NEAR(bm.batContact.contactOffset, clamped, 1e-4f);
            EXPECT_NEAR(bm.batContact.contactTime, bm.pathTime + 0.033f + clamped, 1e-4f);
            EXPECT_NEAR(bm.batContact.contactPosition.z, kPitchSpeed * bm.batContact.contactTime, 1e-2f);
        }
    }
}

TEST_F(BatContactTest, SwingWithoutAPitchOrSamples) {
    // No pitch in flight: grade 0, nothing launched.
    SwingPlane();
    bm.flags = STATE_BALL_HELD;
    EXPECT_EQ(bm.batContact.SwingResolve(&bm, 0), 0);
    ASSERT_EQ(g_grades.size(), 1u);
    EXPECT_EQ(g_grades[0].grade, 0);
    // A pitch whose path does not reach the far side of the quad yet: grade 4.
    bm.Path()->Clear();
    bm.flags = STATE_IN_PITCH;
    EXPECT_EQ(bm.batContact.SwingResolve(&bm, 0), 0);
    ASSERT_EQ(g_grades.size(), 2u);
    EXPECT_EQ(g_grades[1].grade, 4);
    // The fixed-launch switch accepts whatever happened.
    bm.fixedLaunch = 1;
    EXPECT_EQ(bm.batContact.SwingResolve(&bm, 0), 1);
    EXPECT_EQ(bm.contactAccepted, 1);
}

TEST_F(BatContactTest, ComputerBatterWithoutAChoiceMisses) {
    PitchRecord();
    SwingPlane();
    bm.pathTime = PathTimeForOffset(0.13f);
    view.chosen = 0;
    EXPECT_EQ(bm.batContact.SwingResolve(&bm, 0), 0);
    ASSERT_EQ(g_grades.size(), 1u);
    EXPECT_EQ(g_grades[0].grade, 2);  // the timing was good; the model said no
}

// ---- Launch velocity and presets ---------------------------------------------------------

TEST_F(BatContactTest, ApplyBuildsTheLaunchVelocity) {
    struct Case {
        float h, v, s;
        Vec3 dir;
    };
    const float r = std::sqrt(0.5f);
    const Case cases[] = {
        {0, 0, 1, {0, 0, -1}},          // straight back up the middle
        {90, 0, 1, {-1, 0, 0}},         // toward -x
        {0, 45, 1, {0, r, -r}},
        {-45, 0, 0, {r, 0, -r}},
        {30, 100, 1, {std::cos(1.745329f) * std::sin(0.5235988f), std::sin(1.745329f),
                      -std::cos(1.745329f) * std::cos(0.5235988f)}},  // above 90: H negated
    };
    bm.batContact.contactPosition = Vec3{0.3f, 2.0f, 63.5f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.h);
        bm.batContact.Apply(c.h, c.v, c.s);
        const float speed = 10.0f + (168.67f - 10.0f) * c.s;
        const Vec3 v = bm.batContact.launchVelocity;
        EXPECT_NEAR(v.x, c.dir.x * speed, 1e-3f);
        EXPECT_NEAR(v.y, c.dir.y * speed, 1e-3f);
        EXPECT_NEAR(v.z, c.dir.z * speed, 1e-3f);
        EXPECT_FLOAT_EQ(bm.batContact.contactMatrix.m[12], 0.3f);
        EXPECT_FLOAT_EQ(bm.batContact.contactMatrix.m[14], 63.5f);
        EXPECT_FLOAT_EQ(bm.batContact.contactMatrix.m[15], 0.0f);
        EXPECT_FLOAT_EQ(bm.batContact.savedVelocity.z, v.z);
    }
}

TEST_F(BatContactTest, PresetsReplaceAndRepeatTheLaunch) {
    BatContact& bc = bm.batContact;
    bc.PresetApply(3);
    EXPECT_EQ(bc.presetKind, 3);
    bc.Apply(0, 0, 1);
    EXPECT_FLOAT_EQ(bc.launchVelocity.x, 0.0f);
    EXPECT_FLOAT_EQ(bc.launchVelocity.y, 80.0f);
    EXPECT_FLOAT_EQ(bc.launchVelocity.z, -150.0f);
    EXPECT_FLOAT_EQ(bc.contactMatrix.m[13], BatContact::PresetMatrix(3).m[13]);
    // Kind 19, the last, and kind 1 with its own start matrix.
    bc.presetKind = 19;
    bc.Apply(0, 0, 1);
    EXPECT_FLOAT_EQ(bc.launchVelocity.x, 109.3038f);
    EXPECT_FLOAT_EQ(bc.launchVelocity.z, -166.1936f);
    bc.presetKind = 1;
    bc.Apply(0, 0, 1);
    EXPECT_FLOAT_EQ(bc.launchVelocity.z, -135.0f);
    EXPECT_FLOAT_EQ(bc.contactMatrix.m[13], BatContact::PresetMatrix(1).m[13]);
    // Above 19 the previous launch repeats whatever the angles.
    bc.presetKind = 20;
    bc.Apply(45, 30, 0.5f);
    EXPECT_FLOAT_EQ(bc.launchVelocity.z, -135.0f);
    // Zero or below goes back to normal launches.
    bc.PresetApply(-2);
    EXPECT_EQ(bc.presetKind, 0);
    bc.Apply(0, 0, 0);
    EXPECT_FLOAT_EQ(bc.launchVelocity.z, -10.0f);
}

TEST_F(BatContactTest, ClearResetsTheMaximumSpeed) {
    BatContact::maxSpeed = 100.0f;
    bm.batContact.presetKind = 5;
    bm.batContact.Clear();
    EXPECT_FLOAT_EQ(BatContact::maxSpeed, 168.67f);
    EXPECT_EQ(bm.batContact.presetKind, 0);
    EXPECT_EQ(bm.batContact.quadValid, 0);
    EXPECT_FLOAT_EQ(bm.batContact.contactMatrix.m[0], 1.0f);
}

// ---- Hit model ---------------------------------------------------------------------------

class HitModelTest : public BatContactTest {
protected:
    void SetUp() override {
        BatContactTest::SetUp();
        bt = &bm.batTiming;
        // A human batter with the cursor option on, cursor 1.17 x 0.73 at scale 1 over the
        // zone centre.
        view.human[0] = 1;
        SetGameSetting(LowMem_Settings(), 37, 1);
        bt->battingSide = 0;
        bt->cursorScale = 1.0f;
        bt->cursorPos = kZoneCentre;
    }
    BatTiming* bt = nullptr;
    float h = 0, v = 0, s = 0;
};

TEST_F(HitModelTest, CursorModeVerticalAngleFromHeight) {
    // Rectangle y 2.135 .. 2.865, band 0.125.
    struct Case {
        float y;
        int hit;
        float v;
    };
    const Case cases[] = {
        {2.135f + 0.0365f, 1, -45.0f},    // k = 0.05 -> 100 k - 50
        {2.5f, 1, 0.0f},                  // middle: k = 0.5 -> 80 k - 40
        {2.865f - 0.073f, 1, 32.0f},      // k = 0.9
        {2.865f + 0.0625f, 1, 76.25f},    // half-way into the band above
        {2.135f - 0.0625f, 1, -52.5f},    // half-way into the band below
        {2.865f + 0.13f, 0, 0.0f},        // beyond the band
        {2.135f - 0.13f, 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        EXPECT_EQ(bt->HitModel(0, 0.5f, Vec3{0, c.y, 63}, &h, &v, &s), c.hit);
        if (c.hit) {
            EXPECT_NEAR(v, c.v, 1e-3f);
        }
    }
}

TEST_F(HitModelTest, CursorModeEdges) {
    // Expanded rectangle x from -0.71 to 0.71, in the model's own arithmetic.
    const float hw = 1.17f / 2.0f * 1.0f;
    const float left = (0.0f - hw) - 0.25f / 2.0f, right = (0.0f + hw) + 0.25f / 2.0f;
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(bt->HitModel(0, 0.5f, Vec3{left, 2.5f, 63}, &h, &v, &s), 1);
        EXPECT_GE(h, 22.5f - 8.4375f);  // g = 1: centred on 22.5
        EXPECT_LE(h, 22.5f + 8.4375f);
    }
    EXPECT_EQ(bt->HitModel(0, 0.5f, Vec3{right, 2.5f, 63}, &h, &v, &s), 0);
    EXPECT_EQ(bt->HitModel(0, 0.5f, Vec3{left - 0.001f, 2.5f, 63}, &h, &v, &s), 0);
    // Contact in the side bands rumbles the controller; inside it does not.
    view.rumbles = 0;
    bt->HitModel(0, 0.5f, Vec3{0, 2.5f, 63}, &h, &v, &s);
    EXPECT_EQ(view.rumbles, 0);
    bt->HitModel(0, 0.5f, Vec3{left + 0.01f, 2.5f, 63}, &h, &v, &s);
    EXPECT_EQ(view.rumbles, 1);
}

TEST_F(HitModelTest, TimingSpreadDependsOnTheSide) {
    struct Case {
        int side;
        float f;
        float lo, hi;  // H range: the noise is at most 8.4375 either way
    };
    const Case cases[] = {
        {1, 1.0f, -53.5f, -36.5f},  // early with the side flag: negative
        {1, 0.0f, 36.5f, 53.5f},    // late: positive
        {0, 1.0f, 36.5f, 53.5f},
        {0, 0.0f, -53.5f, -36.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side * 10 + c.f);
        for (int i = 0; i < 10; ++i) {
            ASSERT_EQ(bt->HitModel(c.side, c.f, Vec3{0, 2.5f, 63}, &h, &v, &s), 1);
            EXPECT_GE(h, c.lo);
            EXPECT_LE(h, c.hi);
        }
    }
}

TEST_F(HitModelTest, ZoneModeForTheComputer) {
    view.human[0] = 0;
    view.bits = 0x4;  // fly-ball aim
    for (int i = 0; i < 50; ++i) {
        ASSERT_EQ(bt->HitModel(0, 0.5f, Vec3{0.2f, 2.0f, 63}, &h, &v, &s), 1);
        EXPECT_GE(v, 30.0f);
        EXPECT_LT(v, 45.0f);
        EXPECT_GE(h, -15.0f);
        EXPECT_LT(h, 15.0f);
        EXPECT_GE(s, 0.1f);
        EXPECT_LE(s, 1.2f);
    }
    // Outside the zone widened by the margin (0.25): a miss.
    EXPECT_EQ(bt->HitModel(0, 0.5f, Vec3{0.75f + 0.25f, 2.5f, 63}, &h, &v, &s), 0);
    EXPECT_EQ(bt->HitModel(0, 0.5f, Vec3{0, 1.5f - 0.26f, 63}, &h, &v, &s), 0);
    // Opposite field: fixed angles from the timing.
    view.opposite = 1;
    ASSERT_EQ(bt->HitModel(0, 0.2f, Vec3{0, 2.5f, 63}, &h, &v, &s), 1);
    EXPECT_FLOAT_EQ(h, 47.0f);
    ASSERT_EQ(bt->HitModel(1, 0.2f, Vec3{0, 2.5f, 63}, &h, &v, &s), 1);
    EXPECT_FLOAT_EQ(h, -47.0f);
    ASSERT_EQ(bt->HitModel(0, 0.8f, Vec3{0, 2.5f, 63}, &h, &v, &s), 1);
    EXPECT_FLOAT_EQ(h, -53.0f);
}

TEST_F(HitModelTest, HumanAimButtonsInZoneMode) {
    SetGameSetting(LowMem_Settings(), 37, 0);  // no cursor: zone mode
    struct Case {
        uint16_t held;
        float vlo, vhi;
    };
    const Case cases[] = {
        {kPadUp, 22.5f, 67.5f},
        {kPadDown, -65.0f, 0.0f},
        {kPadUp | kPadDown, 22.5f, 67.5f},  // up cancels down
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        view.pad.buttons = c.held;
        for (int i = 0; i < 20; ++i) {
            ASSERT_EQ(bt->HitModel(0, 0.5f, Vec3{0, 2.5f, 63}, &h, &v, &s), 1);
            EXPECT_GE(v, c.vlo);
            EXPECT_LE(v, c.vhi);
        }
    }
    // Left pulls the ball toward +H by 33.75.
    view.pad.buttons = kPadLeft;
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(bt->HitModel(0, 0.5f, Vec3{0, 2.5f, 63}, &h, &v, &s), 1);
        EXPECT_GE(h, 18.75f);
        EXPECT_LE(h, 48.75f);
    }
}

TEST(HitSpeedTest, SpeedFactorTerms) {
    struct Case {
        float power, h, v, f;
        int side, bothRight, power2;
        float stamina;
        float s;
    };
    const Case cases[] = {
        {40, 0, 10, 0.5f, 0, 1, 0, 100, 0.72f},            // 0.7 + 0.02 for both guesses
        {100, 0, 10, 0.5f, 0, 1, 0, 100, 1.02f},
        {160, 0, 10, 0.5f, 0, 1, 0, 100, 1.32f},           // extrapolated (capped later)
        {40, 55, 10, 0.5f, 0, 0, 0, 100, 0.7f},            // pull factor 1.0
        {40, 55, 10, 0.5f, 1, 0, 0, 100, 0.56f},           // 0.8 with the side flag
        {40, -55, 10, 0.5f, 0, 0, 0, 100, 0.56f},
        {100, 0, 10, 1.0f, 0, 1, 0, 100, 0.95f + 0.02f},   // late timing factor
        {100, 0, 10, 0.0f, 0, 1, 0, 100, 0.95f + 0.02f},
        {100, 0, 9.9f, 0.5f, 0, 1, 0, 100, 1.0f - 0.076f + 0.02f},
        {100, 0, 10.1f, 0.5f, 0, 1, 0, 100, 1.0f - 0.12957f + 0.02f},
        {100, 0, -40, 0.5f, 0, 1, 0, 100, 1.0f - 0.348f + 0.02f},
        {100, 0, 40, 0.5f, 0, 1, 0, 100, 1.02f},
        {100, 0, 112.5f, 0.5f, 0, 1, 0, 100, 1.0f - 0.565f + 0.02f},
        {100, 0, 10, 0.5f, 0, 0, 1, 100, 0.9f + 0.02f},    // power swing
        {100, 0, 10, 0.5f, 0, 1, 0, 0, 1.02f + 0.04f},     // exhausted pitcher
        {100, 0, 10, 0.5f, 0, 1, 0, 35, 1.02f + 0.02f},
        {100, 0, 10, 0.5f, 0, 1, 0, 70, 1.02f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.power << " " << c.h << " " << c.v << " " << c.f);
        EXPECT_NEAR(HitSpeedFactorBase(c.power, c.h, c.v, c.f, c.side, c.bothRight, c.power2, c.stamina), c.s, 1e-4f);
    }
    // Below -40 degrees: between -0.4 and -0.2.
    for (int i = 0; i < 20; ++i) {
        const float s = HitSpeedFactorBase(100, 0, -50, 0.5f, 0, 1, 0, 100);
        EXPECT_GT(s, 1.0f - 0.4f + 0.02f - 1e-5f);
        EXPECT_LE(s, 1.0f - 0.2f + 0.02f + 1e-5f);
    }
}

TEST_F(HitModelTest, SpeedFactorIsCappedByTheModel) {
    // A power rating of 160 (impossible in stored data) is held to 1.2.
    const int batter = 10;
    LowMem_Player(batter)->Ratings()[1] = 160;
    view.batterId = batter;
    view.human[0] = 0;
    view.bits = 0x4;
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(bt->HitModel(0, 0.5f, Vec3{0, 2.5f, 63}, &h, &v, &s), 1);
        EXPECT_LE(s, 1.2f);
    }
}

// The contest's swing meets any ball across the zone widened by the margin, at any height,
// and sends it by the timing, the side and the entrant's power: the same draws launch a
// 100 hitter 1/0.7 times as hard as a 40 hitter, always between a tenth and 0.99 of the cap.
TEST_F(HitModelTest, TheContestSendsTheBallByTimingSideAndPowerAlone) {
    ProgramScope contest(kProgramContest);
    struct Place {
        float x, y;
        int hit;
    };
    for (const Place p : {Place{-1.0f, 2.5f, 1}, Place{-1.001f, 2.5f, 0}, Place{0.999f, 2.5f, 1},
                          Place{1.0f, 2.5f, 0}, Place{0.0f, 5.0f, 1}, Place{0.0f, 0.0f, 1}}) {
        EXPECT_EQ(bt->HitModel(0, 0.5f, Vec3{p.x, p.y, 63}, &h, &v, &s), p.hit) << p.x << " " << p.y;
    }
    const int batter = 10;
    view.batterId = batter;
    float launch[2] = {}, vertical[2] = {};
    const int powers[2] = {40, 100};
    for (int i = 0; i < 2; ++i) {
        LowMem_Player(batter)->Ratings()[1] = static_cast<uint8_t>(powers[i]);
        plat::SRand(99);
        ASSERT_EQ(bt->HitModel(0, 0.5f, kZoneCentre, &h, &v, &s), 1);
        launch[i] = s;
        vertical[i] = v;
    }
    EXPECT_EQ(vertical[0], vertical[1]);
    EXPECT_NEAR(launch[1] / launch[0], 1.0f / 0.7f, 1e-4f);
    // Early swings go one way, late ones the other, mirrored by the side flag.
    struct Timing {
        int side;
        float f;
        float lo, hi;
    };
    for (const Timing t : {Timing{0, 0.0f, -60.0f, -30.0f}, Timing{1, 0.0f, 30.0f, 60.0f}, Timing{0, 0.5f, -15.0f, 15.0f},
                           Timing{1, 1.0f, -60.0f, -30.0f}}) {
        SCOPED_TRACE(t.side * 10 + t.f);
        for (int i = 0; i < 50; ++i) {
            ASSERT_EQ(bt->HitModel(t.side, t.f, kZoneCentre, &h, &v, &s), 1);
            EXPECT_GE(h, t.lo);
            EXPECT_LE(h, t.hi);
            EXPECT_GE(v, -67.5f);
            EXPECT_LE(v, 112.5f);
            EXPECT_GE(s, 0.1f);
            EXPECT_LE(s, 0.99f * bt->maxSpeedFactor);
        }
    }
}

// ---- Bunts -------------------------------------------------------------------------------

TEST_F(HitModelTest, BuntStaysSlowAndInRange) {
    bm.targetPoint = Vec3{0, 2.5f, 63};
    for (int human : {0, 1}) {
        view.human[0] = human;
        view.buntBits = 0x2000;
        for (int i = 0; i < 100; ++i) {
            const Vec3 t{-0.6f + 0.012f * i, 2.2f + 0.006f * i, 63};
            if (!bt->BuntModel(t, &h, &v, &s)) continue;
            EXPECT_GE(s, 0.05f);
            EXPECT_LE(s, 0.25f);
            EXPECT_GE(v, -67.7f);
            EXPECT_LE(v, 112.5f);
        }
    }
    // The launch: at most 10 + 0.25 (168.67 - 10) = 49.7 ft/s.
    view.human[0] = 0;
    bm.targetPoint = Vec3{0.1f, 2.6f, 63};
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(bm.batContact.BuntResolve(&bm, 0.42f), 1);
        const Vec3 lv = bm.batContact.launchVelocity;
        EXPECT_LE(std::sqrt(lv.x * lv.x + lv.y * lv.y + lv.z * lv.z), 49.68f);
        EXPECT_FLOAT_EQ(bm.batContact.contactTime, 0.42f);
        EXPECT_FLOAT_EQ(bm.batContact.contactMatrix.m[14], 63.0f);
        EXPECT_FLOAT_EQ(bm.batContact.contactMatrix.m[15], 1.0f);
    }
    // Outside the cursor's x range: no bunt.
    bm.targetPoint = Vec3{1.0f, 2.5f, 63};
    EXPECT_EQ(bm.batContact.BuntResolve(&bm, 0.42f), 0);
    EXPECT_EQ(bm.contactAccepted, 0);
}

// The contest's bunt ignores the cursor: its angles come from the aim, at any height the
// match's cursor would refuse.
TEST_F(HitModelTest, TheContestBuntTakesItsAnglesFromTheAimAlone) {
    ProgramScope contest(kProgramContest);
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(bt->BuntModel(Vec3{0, 2.865f + 0.07f, 63}, &h, &v, &s), 1);
        EXPECT_GE(h, -33.75f);
        EXPECT_LE(h, 33.75f);
        EXPECT_GE(v, -5.0f);
        EXPECT_LE(v, 30.0f);
        EXPECT_GE(s, 0.1f);
        EXPECT_LE(s, 0.25f);
    }
}

TEST_F(HitModelTest, BuntCursorHeights) {
    // Human, cursor on, not locked: V from the height; band a quarter of the margin.
    struct Case {
        float y;
        int ok;
        float v;
    };
    const Case cases[] = {
        {2.135f + 0.073f, 1, -40.5f},
        {2.865f - 0.073f, 1, -4.5f},
        {2.865f + 0.03125f, 1, 12.5f},
        {2.135f - 0.03125f, 1, -33.75f},
        {2.865f + 0.07f, 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        EXPECT_EQ(bt->BuntModel(Vec3{0, c.y, 63}, &h, &v, &s), c.ok);
        if (c.ok) {
            EXPECT_NEAR(v, c.v, 1e-3f);
        }
    }
}

}  // namespace
