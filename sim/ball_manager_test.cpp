#include "sim/ball_manager.h"
#include "core/game_events.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/event_man.h"
#include "core/league_data.h"
#include "director/instant_replay.h"
#include "models/kinematics.h"
#include "models/player_manager.h"
#include "scene/model_layer.h"
#include "platform/rand.h"
#include "scene/ball_object.h"
#include "sim/ball_path.h"
#include "sim/bat_timing.h"
#include "sim/physics_world.h"
#include "sim/play_ball.h"
#include "sim/pitch_setup.h"
#include "vevuz/plugin/collision/rpcoll.h"
#include "sim/stadium_testkit.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Posted {
    int event;
    int deferredDelivery;  // delivered during a flush
    unsigned char payload[36];
};

std::vector<Posted> g_events;
int g_inFlush = 0;

int Record(int event, const void* payload, uint64_t) {
    Posted p{};
    p.event = event;
    p.deferredDelivery = g_inFlush;
    // An immediate post hands over the poster's own record: copy only its size.
    size_t size = 0;
    switch (event) {
        case 30: size = sizeof(BallHitBatterEvent); break;
        case 50: size = sizeof(BallPitchEvent); break;
        case 59: size = sizeof(BallThrowEvent); break;
        case 60: size = sizeof(BallCatchEvent); break;
        case 68: size = sizeof(BallLeftParkEvent); break;
        default: size = sizeof(BallContactEvent); break;
    }
    std::memcpy(p.payload, payload, size);
    g_events.push_back(p);
    return 0;
}

std::vector<uint32_t> g_callbacks;
void FlagsSeen(int64_t user) { g_callbacks.push_back(reinterpret_cast<CBallManager*>(user)->flags); }

class BallManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        EventMan::Init();
        for (int e : {30, 50, 59, 60, 68, 69}) {
            EventMan::Subscribe(e, Record, 0, 2);
        }
        g_events.clear();
        g_callbacks.clear();
        world.Init();
        ASSERT_EQ(ball.Create(&world), 1);
        static_cast<BallCS*>(ball.body)->MatchSettingsApply();
        bm.Setup(&ball);
        bm.callback = FlagsSeen;
        bm.callbackUser = reinterpret_cast<int64_t>(&bm);
        StadiumCollisionWorldSet(nullptr);
    }
    void TearDown() override {
        EventMan::Init();  // the cursor's new-pitch listener points into this fixture
        StadiumCollisionWorldSet(nullptr);
        if (stadium) {
            RpWorldFree(stadium);
        }
        engine.Stop();
    }

    // One frame in the loop's order: deferred events, physics, ball manager.
    void Frame(float dt = kFrame) {
        g_inFlush = 1;
        EventMan::FlushDeferred();
        g_inFlush = 0;
        world.Update(dt);
        bm.Update(dt);
    }

    int Count(int event) const {
        int n = 0;
        for (const Posted& p : g_events) {
            n += p.event == event;
        }
        return n;
    }
    const Posted* Find(int event) const {
        for (const Posted& p : g_events) {
            if (p.event == event) {
                return &p;
            }
        }
        return nullptr;
    }

    void StandardPitch(float speed, float radius) {
        bm.StrikeZoneSet(Vec3{0, 2.5f, 62.757f}, 1.42f, 2.0f);
        bm.InsideWindowSet(Vec3{-1.2f, 3.0f, 62.757f}, 0.5f, 3.0f);
        bm.headsUp = 0.2f;
        bm.PitchSetup(Vec3{0, 6, 5}, Vec3{0, 2.5f, 62.757f}, Vec3{0, 2.5f, 66.0f}, 0, 0, speed, radius);
    }

    void StadiumLoad() {
        ASSERT_TRUE(engine.Start());
        StadiumCollisionWorldSet(nullptr);
        if (stadium) {
            RpWorldFree(stadium);
        }
        stadium = stadiumkit::SampleShellRead();
        ASSERT_NE(stadium, nullptr);
        StadiumCollisionWorldSet(stadium);
    }

    PhysicsWorld world;
    BallObject ball;
    CBallManager bm;
    stadiumkit::EngineScope engine;
    RpWorldObj* stadium = nullptr;
};

// ---- flags and windows --------------------------------------------------------------

TEST(BallTrackTest, CrossingAndPlane) {
    BallTrack w;
    w.Clear();
    EXPECT_FLOAT_EQ(w.Set(Vec3{0, 2, 10}, 2, 2), 3.0f);
    Vec3 c{};
    struct Case {
        Vec3 a, b;
        int inside, plane;
    } cases[] = {
        {{0, 2, 9}, {0, 2, 11}, 1, 1},      // straight through the middle
        {{1, 3, 9}, {1, 3, 11}, 1, 1},      // on the corner: inclusive
        {{2, 2, 9}, {2, 2, 11}, 0, 1},      // beside it
        {{0, 2, 11}, {0, 2, 12}, 0, 0},     // not reaching the plane
        {{0, 2, 11}, {0, 2, 9}, 0, 0},      // moving toward smaller z
        {{0, 2, 9}, {0, 2, 10}, 1, 0},      // ending in the plane: crossing, not plane
    };
    for (const Case& k : cases) {
        EXPECT_EQ(w.Cross(k.a, k.b, &c), k.inside) << k.a.x << " " << k.a.z;
        EXPECT_EQ(w.PlaneCross(k.a, k.b), k.plane);
    }
    w.Cross(Vec3{0, 0, 9}, Vec3{0, 4, 11}, &c);
    EXPECT_FLOAT_EQ(c.y, 2.0f);
}

TEST(BallTrackTest, SegmentClosestPoint) {
    Vec3 out{};
    EXPECT_EQ(SegmentClosestPoint(Vec3{0, 0, 0}, Vec3{0, 0, 0}, Vec3{1, 0, 0}, &out), 0);
    EXPECT_EQ(SegmentClosestPoint(Vec3{0, 0, 0}, Vec3{0, 0, 10}, Vec3{1, 0, 4}, &out), 1);
    EXPECT_FLOAT_EQ(out.z, 4.0f);
    EXPECT_EQ(SegmentClosestPoint(Vec3{0, 0, 0}, Vec3{0, 0, 10}, Vec3{0, 0, 0}, &out), 1);
    EXPECT_EQ(SegmentClosestPoint(Vec3{0, 0, 0}, Vec3{0, 0, 10}, Vec3{1, 0, 12}, &out), 0);
}

TEST_F(BallManagerTest, InitDefaultsAndBodyWindows) {
    EXPECT_FLOAT_EQ(bm.arrivalRadius, 1.0f);
    EXPECT_FLOAT_EQ(bm.elevationCap, 0.2618f);
    EXPECT_EQ(bm.throwKind, 1);
    EXPECT_EQ(bm.stoppedBallEnd, 1);
    EXPECT_FLOAT_EQ(bm.launchSpeed, 40.0f);
    EXPECT_EQ(ball.body->held, 1);
    EXPECT_FLOAT_EQ(bm.BodyWindowReach(), 5.0f);
    for (int i = 0; i < 6; ++i) {
        bm.BodyWindowAdd(Vec3{-1.0f - i, 3, 62}, 1, 1);
    }
    EXPECT_EQ(bm.bodyWindowCount, 5);
    EXPECT_FLOAT_EQ(bm.BodyWindowReach(), 5.0f);  // the sixth (x = -6) was ignored
    bm.BodyWindowsClear();
    EXPECT_EQ(bm.bodyWindowCount, 0);
}

TEST_F(BallManagerTest, HeldTimeCountdownAndPausedVelocity) {
    Kinematics k;
    Kinematics::TableReset();
    k.Init(0, 4);
    ASSERT_EQ(bm.BallToHand(&k, 1), 1);
    EXPECT_EQ(bm.flags, STATE_BALL_HELD);
    EXPECT_EQ(bm.holder, &k);
    bm.catchHint = 0.02f;
    bm.Update(0.016f);
    bm.Update(0.016f);
    EXPECT_NEAR(bm.heldTime, 0.032f, 1e-6f);
    EXPECT_FLOAT_EQ(bm.catchHint, 0.0f);
    // The grip offset: x +0.35 in the hand bone (identity at the origin here).
    EXPECT_NEAR(ball.Position().x, 0.35f, 1e-6f);

    bm.flags = STATE_BALL_HELD | STATE_IN_THROW;
    bm.Update(0.016f);
    EXPECT_EQ(bm.holder, nullptr);
    EXPECT_FLOAT_EQ(bm.heldTime, 0.0f);

    // A paused frame: displacement x 30.30303.
    bm.flags = 0;
    Matrix4 m;
    Matrix4Identity(&m);
    m.m[12] = 1.0f;
    bm.lastPosition = Vec3{0, 0, 0};
    ball.HoldStill();
    ball.SetMatrix(&m);
    bm.Update(0.0f);
    EXPECT_NEAR(bm.velocity.x, 30.30303f, 1e-4f);
}

// A held ball is drawn with its holder's alpha: a batter or fielder fading out does not
// hold an opaque ball. A ball nobody holds, one an umpire holds, one whose holder has no
// model and every ball of an instant replay are opaque.
TEST_F(BallManagerTest, AHeldBallFadesWithItsHolder) {
    Kinematics k;
    Kinematics::TableReset();
    k.Init(1, 4);  // the home side's third baseman
    ZorPlayer* player = PlayerManager::GetPlayer(1, 4);
    // The test's players have no models loaded: stand-ins for their levels.
    AttachedModel levels[ZorPlayer::kLevels];
    AttachedModel* kept[ZorPlayer::kLevels];
    for (int l = 0; l < ZorPlayer::kLevels; ++l) kept[l] = player->models[l], player->models[l] = &levels[l];
    ASSERT_EQ(bm.BallToHand(&k, 0), 1);
    for (int alpha : {255, 200, 128, 40, 0, 255}) {
        player->SetAlpha(alpha);
        bm.Update(kFrame);
        EXPECT_EQ(ball.alpha, alpha);
    }
    player->SetAlpha(90);
    g_instantReplay.kind = 1;
    bm.Update(kFrame);
    EXPECT_EQ(ball.alpha, 255) << "an instant replay";
    g_instantReplay.kind = 0;
    bm.Update(kFrame);
    EXPECT_EQ(ball.alpha, 90);
    // Thrown: the holder goes with the release.
    bm.flags = STATE_IN_THROW;
    bm.Update(kFrame);
    EXPECT_EQ(bm.holder, nullptr);
    EXPECT_EQ(ball.alpha, 255) << "a ball in flight";
    // A holder whose player has no model, and an umpire (no team, no slot).
    for (int l = 0; l < ZorPlayer::kLevels; ++l) player->models[l] = kept[l];
    ASSERT_EQ(bm.BallToHand(&k, 0), 1);
    bm.Update(kFrame);
    EXPECT_EQ(ball.alpha, 255) << "no model";
    Kinematics umpire;
    umpire.Init(-1, -1);
    ASSERT_EQ(bm.BallToHand(&umpire, 0), 1);
    bm.Update(kFrame);
    EXPECT_EQ(ball.alpha, 255) << "an umpire";
    player->SetAlpha(255);
}

// The batting cursor is set up for the side the match has batting: in a home half the home
// side's controller, options and difficulty time the swing.
TEST_F(BallManagerTest, SetupTimesTheMatchsBattingSide) {
    const int difficulties[2] = {GetGameSetting(LowMem_Settings(), 11), GetGameSetting(LowMem_Settings(), 12)};
    SetGameSetting(LowMem_Settings(), 11, 0);  // the away side's difficulty
    SetGameSetting(LowMem_Settings(), 12, 2);  // the home side's
    CTeam& away = g_playBall.awayTeam;
    CTeam& home = g_playBall.homeTeam;
    const int kept[4] = {away.side, away.fielding, home.side, home.fielding};
    away.side = 0;
    home.side = 1;
    struct Case {
        int homeBats;
        int side, difficulty;
    } cases[] = {{1, 1, 2}, {0, 0, 0}};
    for (const Case& c : cases) {
        home.fielding = c.homeBats ? 0 : 1;
        away.fielding = c.homeBats ? 1 : 0;
        bm.Setup(&ball);
        EXPECT_EQ(bm.batTiming.battingSide, c.side) << c.homeBats;
        EXPECT_EQ(bm.batTiming.DifficultyGet(), c.difficulty) << c.homeBats;
        EXPECT_EQ(bm.batTiming.manager, &bm);
    }
    away.side = kept[0], away.fielding = kept[1], home.side = kept[2], home.fielding = kept[3];
    SetGameSetting(LowMem_Settings(), 11, difficulties[0]);
    SetGameSetting(LowMem_Settings(), 12, difficulties[1]);
}

TEST_F(BallManagerTest, HandOperationsOnSkeletonWithoutBones) {
    Kinematics k;
    Kinematics::TableReset();
    k.Init(1, 2);
    k.skel.boneCount = 0;
    bm.receiver = &k;
    bm.flags = STATE_IN_THROW;
    EXPECT_EQ(bm.BallToHand(&k, 0), 0);
    EXPECT_EQ(bm.BallCatch(&k, 0, 1), 0);
    EXPECT_EQ(bm.receiver, nullptr);  // cleared first all the same
    EXPECT_EQ(bm.flags, STATE_IN_THROW);
    EXPECT_EQ(Count(60), 0);
}

// ---- pitches ------------------------------------------------------------------------

TEST_F(BallManagerTest, PitchSetsFlagsInOrderToStrikeAndEnd) {
    StandardPitch(90.0f, 1.0f);
    const float target = bm.PitchRelease();
    EXPECT_EQ(bm.flags, STATE_IN_PITCH);
    ASSERT_EQ(Count(50), 1);
    float posted;
    std::memcpy(&posted, Find(50)->payload, 4);
    EXPECT_FLOAT_EQ(posted, 90.0f);
    EXPECT_NEAR(target, (62.757f - 5.0f) / (90.0f * 1.4666667f), 1e-4f);

    int frames = 0;
    while (!(bm.flags & (STATE_HIT_END | STATE_PASSED_END)) && frames < 120) {
        Frame();
        ++frames;
    }
    ASSERT_EQ(bm.flags, STATE_IN_PITCH | STATE_HIT_END);

    // Order of first appearance in the callbacks.
    auto firstWith = [](uint32_t bit) {
        for (size_t i = 0; i < g_callbacks.size(); ++i) {
            if (g_callbacks[i] & bit) {
                return static_cast<int>(i);
            }
        }
        return -1;
    };
    const int heads = firstWith(STATE_HEADS_UP);
    const int zone = firstWith(STATE_STRIKE_ZONE_IN);
    const int passed = firstWith(STATE_PASSED_TARGET);
    const int strike = firstWith(STATE_STRIKE);
    const int end = firstWith(STATE_HIT_END);
    ASSERT_GE(heads, 0);
    ASSERT_GE(zone, 0);
    ASSERT_GE(passed, 0);
    ASSERT_GE(strike, 0);
    ASSERT_GE(end, 0);
    EXPECT_LT(heads, zone);
    EXPECT_LE(zone, passed);
    EXPECT_LT(passed, end);
    EXPECT_LT(strike, end);
    EXPECT_EQ(g_callbacks.back(), STATE_IN_PITCH | STATE_HIT_END);
    // Each callback added exactly one bit until the end replaced the word; the 0x200 and
    // 0x400 marks are never left in the word.
    for (size_t i = 0; i + 1 < g_callbacks.size(); ++i) {
        EXPECT_NE(g_callbacks[i], g_callbacks[i + 1]);
    }
    EXPECT_EQ(bm.flags & (STATE_STRIKE_ZONE_IN | STATE_STRIKE_ZONE_PLANE), 0u);
    // The crossing became the plate point; the ball rests at the end point.
    EXPECT_NEAR(bm.platePoint.z, 62.757f, 1e-3f);
    EXPECT_NEAR(std::fabs(bm.platePoint.y - 2.5f), 0.0f, 1.0f);
    EXPECT_NEAR(ball.Position().z, bm.endPoint.z, 1e-4f);
    EXPECT_EQ(bm.contactAccepted, 0);

    // Paused frames add nothing twice.
    const size_t seen = g_callbacks.size();
    Frame(0.0f);
    Frame(0.0f);
    EXPECT_EQ(g_callbacks.size(), seen);
}

// The catcher's listener takes the pitch at the target mark: the rest of that frame's
// pitch step leaves the held ball alone, so the catcher keeps it.
Kinematics* g_catcherHand = nullptr;
void CatchAtTarget(int64_t user) {
    CBallManager* m = reinterpret_cast<CBallManager*>(user);
    if (m->flags & STATE_PASSED_TARGET) m->BallCatch(g_catcherHand, 0, 0);
}

TEST_F(BallManagerTest, APitchCaughtInItsCallbackStaysHeld) {
    Kinematics catcher;
    Kinematics::TableReset();
    catcher.Init(0, 1);
    g_catcherHand = &catcher;
    StandardPitch(90.0f, 1.0f);
    bm.callback = CatchAtTarget;
    bm.PitchRelease();
    for (int i = 0; i < 120 && !(bm.flags & STATE_BALL_HELD); ++i) Frame();
    ASSERT_EQ(bm.flags, STATE_BALL_HELD);
    Frame();
    Frame();
    EXPECT_EQ(bm.flags, STATE_BALL_HELD);
    EXPECT_EQ(bm.holder, &catcher);
    EXPECT_GT(bm.heldTime, 0.0f);
    g_catcherHand = nullptr;
}

TEST_F(BallManagerTest, PitchPassedEndWhenItNeverArrives) {
    StandardPitch(85.0f, 0.0f);  // no arrival radius: the ball flies on
    bm.PitchRelease();
    for (int i = 0; i < 60 && !(bm.flags & STATE_PASSED_END); ++i) {
        Frame();
    }
    EXPECT_EQ(bm.flags, STATE_IN_PITCH | STATE_PASSED_END);
    EXPECT_GT(bm.pathTime, bm.endTime + 0.032f);
}

TEST_F(BallManagerTest, HitBatterReportsOnlyTheHit) {
    StandardPitch(90.0f, 1.0f);
    // A body window in the strike zone's plane: both are crossed in the same frame.
    bm.BodyWindowAdd(Vec3{0, 2.5f, 62.757f}, 3.0f, 6.0f);
    bm.PitchRelease();
    for (int i = 0; i < 60 && !(bm.flags & STATE_HIT_BATTER); ++i) {
        Frame();
    }
    ASSERT_EQ(bm.flags, STATE_IN_PITCH | STATE_HIT_BATTER);
    ASSERT_EQ(Count(30), 1);
    BallHitBatterEvent e;
    std::memcpy(&e, Find(30)->payload, sizeof(e));
    EXPECT_NEAR(e.crossing.z, 62.757f, 1e-3f);
    for (uint32_t f : g_callbacks) {
        EXPECT_EQ(f & STATE_STRIKE_ZONE_IN, 0u);
    }
    // The ball is a free body moving back toward the pitcher, in real time: the pitch's
    // prediction stopped with the hit, so after the frame it rests on the batter each
    // frame moves it one frame's way, no further.
    EXPECT_FLOAT_EQ(ball.body->Current().velocity.z, -10.0f);
    EXPECT_EQ(ball.body->held, 0);
    EXPECT_EQ(world.predictedBody, nullptr);
    const int recorded = world.paths[0].count;
    const size_t seen = g_callbacks.size();
    Frame();
    const Vec3 before = ball.body->Position();
    Frame();
    EXPECT_EQ(g_callbacks.size(), seen);
    EXPECT_NEAR(ball.body->Position().z - before.z, -10.0f * kFrame, 0.05f);
    EXPECT_EQ(world.paths[0].count, recorded);
}

TEST_F(BallManagerTest, InsideWindowHighOrLow) {
    struct Case {
        float windowY;
        uint32_t bit;
    } cases[] = {{1.0f, STATE_INSIDE_PITCH_HIGH}, {5.0f, STATE_INSIDE_PITCH_LOW}};
    for (const Case& k : cases) {
        SetUp();
        StandardPitch(90.0f, 1.0f);
        bm.InsideWindowSet(Vec3{0, k.windowY, 62.0f}, 2.0f, 10.0f);
        bm.PitchRelease();
        for (int i = 0; i < 60 && !(bm.flags & (STATE_HIT_END | STATE_PASSED_END)); ++i) {
            Frame();
        }
        bool seen = false;
        for (uint32_t f : g_callbacks) {
            seen = seen || (f & k.bit);
        }
        EXPECT_TRUE(seen) << k.windowY;
    }
}

TEST_F(BallManagerTest, PitchReleaseClampsWideAndFixedPitches) {
    struct Case {
        int fixed;
        float targetX, speed;
        float expectSpeed;
    } cases[] = {
        {0, 2.5f, 130.0f, 110.0f},  // wide: break cleared, speed clamped
        {0, 2.5f, 40.0f, 60.0f},
        {0, 0.5f, 40.0f, 40.0f},    // over the plate: as set
        {1, 0.0f, 70.0f, 90.0f},    // fixed fastball
    };
    for (const Case& k : cases) {
        SetUp();
        bm.InsideWindowSet(Vec3{1.5f, 3, 62.757f}, 0.5f, 3);  // batter on the +x side
        bm.PitchSetup(Vec3{0, 6, 5}, Vec3{k.targetX, 2.5f, 62.757f}, Vec3{k.targetX, 2.5f, 66}, k.fixed, 1, k.speed,
                      1.0f);
        bm.breakVelocity = Vec3{3, 0, 0};
        bm.PitchRelease();
        EXPECT_FLOAT_EQ(bm.lastPitchSpeed, k.expectSpeed);
        if (k.fixed || k.targetX > 2.0f) {
            EXPECT_EQ(bm.jitter, 0);
            EXPECT_FLOAT_EQ(bm.breakVelocity.x, 0.0f);
        }
    }
}

TEST_F(BallManagerTest, PitchPlatePredictMatchesTheReleasedPath) {
    StandardPitch(88.0f, 1.0f);
    bm.breakVelocity = Vec3{2.0f, 0, 0};
    Vec3 plate{};
    bm.PitchPlatePredict(&plate);
    EXPECT_NEAR(plate.z, 62.757f, 0.5f);
    EXPECT_GT(plate.x, 0.3f);  // the break moved it
    EXPECT_EQ(world.predictedBody, nullptr);
    Vec3 brk{};
    bm.PitchBreakPredict(&brk);
    EXPECT_GT(brk.x, 0.3f);
    EXPECT_FLOAT_EQ(bm.breakVelocity.x, 2.0f);  // restored
}

// Where the pitch crosses the strike zone's plane, as the pitch step reports it.
Vec3 g_crossing{};
int g_crossed = 0;
void CrossingSeen(int64_t user) {
    const CBallManager* m = reinterpret_cast<CBallManager*>(user);
    if (m->flags & (STATE_STRIKE_ZONE_IN | STATE_STRIKE_ZONE_PLANE)) {
        g_crossing = m->crossingPoint;
        g_crossed = 1;
    }
}

// The set-up predicts the plate from the ball in the glove; the ball leaves the hand higher
// and to the side. Once released, the plate point is where the pitch really crosses.
TEST_F(BallManagerTest, PlatePointAfterReleaseIsWhereThePitchCrosses) {
    struct Case {
        const char* kind;
        int type;        // pitch type: its break direction (PitchTypeInfoGet)
        float brk;       // break, inches per second
        float speed;     // mph
        Vec3 aim;
        int fixed, jitter;
        float tolerance;  // feet
    } cases[] = {
        {"fast ball", 0, 0.0f, 95.0f, {0.0f, 2.5f, 63.0f}, 0, 0, 0.05f},
        {"curve low outside", 1, 30.0f, 76.0f, {0.6f, 1.8f, 63.0f}, 0, 0, 0.05f},
        {"slider high inside", 3, 12.0f, 85.0f, {-0.7f, 3.3f, 63.0f}, 0, 0, 0.05f},
        {"sinker", 4, 25.0f, 88.0f, {0.3f, 2.0f, 63.0f}, 0, 0, 0.05f},
        {"screwball", 5, 25.0f, 80.0f, {-0.3f, 2.8f, 63.0f}, 0, 0, 0.05f},
        {"change-up", 6, 0.0f, 72.0f, {0.5f, 2.2f, 63.0f}, 0, 0, 0.05f},
        {"knuckleball (laid-down path)", 7, 0.0f, 68.0f, {0.0f, 2.6f, 63.0f}, 0, 1, 0.05f},
        {"wide, speed clamped", 2, 30.0f, 120.0f, {2.5f, 3.0f, 63.0f}, 0, 0, 0.05f},
        {"walk pitch", 0, 0.0f, 80.0f, {3.0f, 5.0f, 63.0f}, 1, 0, 0.05f},
    };
    Matrix4 glove, hand;
    Matrix4Identity(&glove);
    Matrix4Identity(&hand);
    glove.m[12] = 1.19f, glove.m[13] = 2.89f, glove.m[14] = 3.88f;   // at the chest in the set
    hand.m[12] = -2.13f, hand.m[13] = 6.35f, hand.m[14] = 4.28f;     // at the release
    for (const Case& k : cases) {
        SCOPED_TRACE(k.kind);
        bm.StrikeZoneSet(Vec3{0, 2.5f, 63.0f}, 1.42f, 2.0f);
        bm.InsideWindowSet(Vec3{-1.2f, 3.0f, 63.0f}, 0.5f, 3.0f);
        bm.headsUp = 0.5f;
        bm.PitchSetup(Vec3{0, 6, 0}, k.aim, Vec3{k.aim.x, k.aim.y, 66.0f}, k.fixed, k.jitter, k.speed, 1.0f);
        const Vec3 dir = PitchTypeInfoGet(k.type).breakOther;
        bm.breakVelocity = VScale(dir, k.brk / 12.0f);
        ball.HoldIn(&glove);
        Vec3 predicted{};
        bm.PitchPlatePredict(&predicted);
        ball.HoldIn(&hand);
        bm.callback = CrossingSeen;
        g_crossed = 0;
        bm.PitchRelease();
        const Vec3 released = bm.platePoint;
        for (int i = 0; i < 120 && !g_crossed && (bm.flags & STATE_IN_PITCH); ++i) {
            Frame();
        }
        bm.callback = FlagsSeen;
        ASSERT_TRUE(g_crossed);
        EXPECT_NEAR(released.x, g_crossing.x, k.tolerance);
        EXPECT_NEAR(released.y, g_crossing.y, k.tolerance);
        EXPECT_NEAR(released.z, g_crossing.z, k.tolerance);
        // What the glove's prediction would have told the batter (not for the knuckleball,
        // whose release draws its flutter, nor for the walk pitch, released without break
        // at a fixed speed).
        if (!k.jitter && !k.fixed && k.aim.x <= 2.0f) {
            EXPECT_GT(std::fabs(predicted.y - g_crossing.y), 0.1f);
        }
    }
}

TEST_F(BallManagerTest, JitteredPitchUsesTheCannedPath) {
    StandardPitch(80.0f, 1.0f);
    bm.jitter = 1;
    const float t = bm.PitchRelease();
    // Laid down, not predicted: no prediction runs and the time is the straight flight
    // to the jittered aim (within a third of a foot of the end point).
    EXPECT_EQ(world.predictedBody, nullptr);
    const float straight = std::sqrt(61.0f * 61.0f + 3.5f * 3.5f) / (80.0f * 1.4666667f);
    EXPECT_NEAR(t, straight, 0.01f);
    ASSERT_GE(bm.Path()->count, 2);
    EXPECT_NEAR(bm.Path()->samples[0].position.z, 5.0f, 0.01f);
    for (int i = 0; i < 60 && !(bm.flags & (STATE_HIT_END | STATE_PASSED_END)); ++i) {
        Frame();
    }
    EXPECT_TRUE(bm.flags & (STATE_HIT_END | STATE_PASSED_END));
}

TEST_F(BallManagerTest, PathQueriesAnswerFromTheRecord) {
    StandardPitch(90.0f, 1.0f);
    const float target = bm.PitchRelease();
    Vec3 p{};
    EXPECT_EQ(bm.TargetPosGet(&p), 0);  // nothing recorded yet
    for (int i = 0; i < 20 && !bm.RecordedTo(target); ++i) {
        Frame();
    }
    ASSERT_EQ(bm.TargetPosGet(&p), 1);
    EXPECT_NEAR(p.z, 62.757f, 0.2f);
    const BallPath* path = bm.Path();
    // Position at a sample's time is the sample.
    bm.PathPosAt(&p, 3 * 0.033f);
    EXPECT_FLOAT_EQ(p.z, path->samples[3].position.z);
    Vec3 q{};
    bm.PathPosGet(&q, 3 * 0.033f - bm.pathTime);
    EXPECT_NEAR(q.z, p.z, 1e-3f);
    // The apex is the highest sample.
    bm.PathApexGet(&p);
    for (int i = 0; i < path->count; ++i) {
        EXPECT_LE(path->samples[i].position.y, p.y);
    }
    // The ball is nearest the plate at the target time.
    EXPECT_NEAR(bm.ClosestApproachTime(Vec3{0, 2.5f, 62.757f}) + bm.pathTime, target, 0.04f);
    EXPECT_FLOAT_EQ(bm.CatchTimeFind(Vec3{0, 0, 62}, 0.0f, 10.0f, 0.0f), -1.0f);
    // A catcher at the plate can have it when it arrives.
    const float c = bm.CatchTimeFind(Vec3{0, 0, 62.757f}, 20.0f, 10.0f, 0.0f);
    EXPECT_GT(c, 0.0f);
    EXPECT_LT(c + bm.pathTime, target + 0.1f);
    Vec3 v{};
    bm.PathVelocityGet(&v);
    EXPECT_NEAR(v.z, 90.0f * 1.4666667f, 3.0f);
}

TEST_F(BallManagerTest, PathTimeToPointBendsTheRestOfThePath) {
    StandardPitch(90.0f, 1.0f);
    bm.PitchRelease();
    world.predictionBudget = 0.0f;  // a record that lags: one step a frame
    Frame();
    Frame();
    Frame();
    Frame();
    Frame();
    const BallPath* path = bm.Path();
    ASSERT_GT(path->count, 4);
    const Vec3 before1 = path->samples[1].position;
    const Vec3 glove{0.5f, 3.0f, 60.0f};
    // The look-ahead reaches past the record: the record's end is drawn onto the glove.
    EXPECT_FLOAT_EQ(bm.PathTimeToPoint(glove, 0.5f), -1.0f);
    const Vec3 last = path->samples[path->count - 1].position;
    EXPECT_FLOAT_EQ(last.x, glove.x);
    EXPECT_FLOAT_EQ(last.z, glove.z);
    // What lies behind the path time stays as it was flown.
    EXPECT_FLOAT_EQ(path->samples[1].position.z, before1.z);
    EXPECT_FLOAT_EQ(path->samples[1].position.y, before1.y);
}

TEST_F(BallManagerTest, AcceptedSwingLaunchesAtTheContactTime) {
    struct Case {
        int fixedLaunch;
        float contactTime;
    } cases[] = {{0, 0.2f}, {1, 5.0f}};
    for (const Case& k : cases) {
        SetUp();
        StandardPitch(90.0f, 1.0f);
        bm.PitchRelease();
        bm.contactAccepted = 1;
        bm.fixedLaunch = static_cast<uint8_t>(k.fixedLaunch);
        bm.batContact.contactTime = k.contactTime;
        bm.batContact.launchVelocity = Vec3{0, 30, -100};
        Matrix4Identity(&bm.batContact.contactMatrix);
        bm.batContact.contactMatrix.m[12] = 0;
        bm.batContact.contactMatrix.m[13] = 3;
        bm.batContact.contactMatrix.m[14] = 62;
        int frames = 0;
        while (!(bm.flags & STATE_IN_HIT) && frames < 60) {
            Frame();
            ++frames;
        }
        ASSERT_EQ(bm.flags & STATE_IN_HIT, STATE_IN_HIT);
        EXPECT_EQ(bm.flags & STATE_BATTER_HIT_BALL, 0u);
        bool sawBatterHit = false;
        for (uint32_t f : g_callbacks) {
            sawBatterHit = sawBatterHit || f == (STATE_BATTER_HIT_BALL | STATE_IN_HIT);
        }
        EXPECT_TRUE(sawBatterHit);
        if (k.fixedLaunch) {
            EXPECT_EQ(frames, 1);
        } else {
            EXPECT_GE(bm.pathTime, 0.0f);
            EXPECT_EQ(frames, static_cast<int>(std::ceil(0.2f / kFrame - 1e-3f)));
            EXPECT_NEAR(bm.launchSpeed, std::sqrt(30.0f * 30.0f + 100.0f * 100.0f) * 0.6818182f, 1e-3f);
        }
    }
}

// A batted ball flies with drag whenever in the pitch's flight it was hit: the pitch's
// drag-free flight must not pass to it.
TEST_F(BallManagerTest, BattedBallCarriesTheSameHitEarlyOrLate) {
    float carry[2] = {0, 0};
    const int pitchFrames[2] = {0, 20};
    for (int c = 0; c < 2; ++c) {
        SetUp();
        StandardPitch(90.0f, 1.0f);
        bm.PitchRelease();
        for (int i = 0; i < pitchFrames[c]; ++i) Frame();
        ASSERT_EQ(bm.flags & STATE_IN_HIT, 0u);
        bm.contactAccepted = 1;
        bm.fixedLaunch = 1;
        bm.randomLaunch = 0;
        bm.launchHorizontal = 0.0f;
        bm.launchVertical = 28.0f;
        bm.launchSpeed = 100.0f;
        Frame();
        ASSERT_EQ(bm.flags & STATE_IN_HIT, STATE_IN_HIT);
        const Vec3 start = bm.strikeZone.centre;
        float highest = 0.0f;
        for (int i = 0; i < 900; ++i) {
            Frame();
            const Vec3 p = ball.Position();
            highest = std::max(highest, p.y);
            if (highest > 20.0f && p.y < start.y) {
                carry[c] = std::sqrt((p.x - start.x) * (p.x - start.x) + (p.z - start.z) * (p.z - start.z));
                break;
            }
        }
        SCOPED_TRACE(c);
        EXPECT_GT(carry[c], 300.0f);
        EXPECT_LT(carry[c], 420.0f);  // without drag it would carry well over 500 ft
    }
    EXPECT_NEAR(carry[0], carry[1], 5.0f);
}

// ---- swing and bunt through the manager ----------------------------------------------------

// A computer batter who has chosen, with no aim bits: his swings and bunts connect.
class ChosenBatterView : public BatMatchView {
public:
    int SideHumanBool(int) override { return 0; }
    int PausedBool() override { return 0; }
    int DirectorPhaseGet() override { return 8; }
    int BatterIdGet() override { return -1; }
    int PitcherStaminaGet(float*) override { return 0; }
    int BatterAimGet(int, uint16_t* bits) override {
        *bits = 0;
        return 1;
    }
    int OppositeFieldBool() override { return 0; }
};

class BallManagerSwingTest : public BallManagerTest {
protected:
    void SetUp() override {
        LowMem_ColdStart();
        BallManagerTest::SetUp();
        BatTiming::ViewSet(&view);
        plat::SRand(99);
    }
    void TearDown() override {
        BatTiming::ViewSet(nullptr);
        BallManagerTest::TearDown();
    }
    // Frames until the ball is batted; the number of frames, or -1.
    int FramesUntilHit(int limit) {
        for (int i = 1; i <= limit; ++i) {
            Frame();
            if (bm.flags & STATE_IN_HIT) {
                return i;
            }
        }
        return -1;
    }
    ChosenBatterView view;
};

TEST_F(BallManagerSwingTest, SwingPlaneAndResolveReachTheContactRecord) {
    bm.SwingPlaneSet(1, 0.09f, 0.17f, 0.066f, 0.5f, 0.5f);
    EXPECT_EQ(bm.batContact.manager, &bm);
    EXPECT_EQ(bm.batContact.side, 1);
    EXPECT_FLOAT_EQ(bm.batContact.swingStart, 0.09f);
    EXPECT_FLOAT_EQ(bm.batContact.swingEnd, 0.17f);
    EXPECT_FLOAT_EQ(bm.batContact.tolerance, 0.066f);
    EXPECT_EQ(bm.batContact.quadValid, 1);
    // No pitch in flight: nothing to hit, and the fixed-launch switch accepts anyway.
    bm.flags = STATE_BALL_HELD;
    bm.contactAccepted = 1;
    EXPECT_EQ(bm.SwingResolve(1), 0);
    EXPECT_EQ(bm.contactAccepted, 0);
    bm.fixedLaunch = 1;
    EXPECT_EQ(bm.SwingResolve(1), 1);
    EXPECT_EQ(bm.contactAccepted, 1);
}

// The batter's swing during a real pitch: the first swing command whose timing connects
// is accepted, and the pitch step launches the ball at the contact time.
TEST_F(BallManagerSwingTest, ASwingThatConnectsLaunchesThePitch) {
    StandardPitch(90.0f, 1.0f);
    bm.SwingPlaneSet(0, 0.09f, 0.17f, 0.066f, 0.5f, 0.5f);
    bm.PitchRelease();
    int accepted = 0;
    for (int i = 0; i < 60 && !accepted && !(bm.flags & STATE_IN_HIT); ++i) {
        accepted = bm.SwingResolve(0);
        if (!accepted) {
            Frame();
        }
    }
    ASSERT_EQ(accepted, 1);
    EXPECT_EQ(bm.contactAccepted, 1);
    const float contactTime = bm.batContact.contactTime;
    EXPECT_GT(contactTime, bm.pathTime);
    const Vec3 v = bm.batContact.launchVelocity;
    ASSERT_GT(FramesUntilHit(60), 0);
    EXPECT_GE(bm.pathTime, 0.0f);
    EXPECT_NEAR(bm.launchSpeed, std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z) * 0.6818182f, 1e-3f);
    bool sawBatterHit = false;
    for (uint32_t f : g_callbacks) {
        sawBatterHit = sawBatterHit || f == (STATE_BATTER_HIT_BALL | STATE_IN_HIT);
    }
    EXPECT_TRUE(sawBatterHit);
}

TEST_F(BallManagerSwingTest, ABuntMeetsThePitchAtItsTargetPoint) {
    StandardPitch(80.0f, 1.0f);
    bm.PitchRelease();
    const float t = 0.25f;
    ASSERT_EQ(bm.BuntResolve(t), 1);
    EXPECT_EQ(bm.contactAccepted, 1);
    EXPECT_FLOAT_EQ(bm.batContact.contactTime, t);
    EXPECT_FLOAT_EQ(bm.batContact.contactMatrix.m[12], bm.targetPoint.x);
    EXPECT_FLOAT_EQ(bm.batContact.contactMatrix.m[13], bm.targetPoint.y);
    EXPECT_FLOAT_EQ(bm.batContact.contactMatrix.m[14], bm.targetPoint.z);
    EXPECT_FLOAT_EQ(bm.batContact.contactMatrix.m[15], 1.0f);
    const int frames = FramesUntilHit(60);
    EXPECT_EQ(frames, static_cast<int>(std::ceil(0.25f / kFrame - 1e-3f)));
    EXPECT_LE(bm.launchSpeed, 49.7f * 0.6818182f) << "a bunt stays slow";
    // A bunt the model refuses (the batter has not chosen) launches nothing.
    SetUp();
    StandardPitch(80.0f, 1.0f);
    bm.PitchRelease();
    struct Undecided : ChosenBatterView {
        int BatterAimGet(int, uint16_t*) override { return 0; }
    } undecided;
    BatTiming::ViewSet(&undecided);
    EXPECT_EQ(bm.BuntResolve(0.25f), 0);
    EXPECT_EQ(bm.contactAccepted, 0);
    EXPECT_EQ(FramesUntilHit(60), -1);
    BatTiming::ViewSet(nullptr);
}

// ---- throws -------------------------------------------------------------------------

TEST_F(BallManagerTest, ThrowReachesItsTargetAndPostsRelease) {
    Kinematics thrower;
    Kinematics::TableReset();
    thrower.Init(0, 6);
    for (Matrix4& m : thrower.skel.bones) {
        m.m[12] = -150;
        m.m[13] = 5;
        m.m[14] = -180;
    }
    ASSERT_EQ(bm.BallToHand(&thrower, 1), 1);
    const Vec3 target{0, 4, -63.6f};
    bm.ThrowSetup(Vec3{0, 0, 0}, target, nullptr, 1, 80.0f, 1.5f);
    bm.headsUp = 0.5f;
    ASSERT_EQ(bm.Release(), 1);
    EXPECT_EQ(bm.flags, STATE_IN_THROW);
    ASSERT_EQ(Count(59), 1);
    BallThrowEvent e;
    std::memcpy(&e, Find(59)->payload, sizeof(e));
    EXPECT_EQ(e.team1, 0);
    EXPECT_EQ(e.slot, 6);
    EXPECT_NEAR(e.start.x, -149.65f, 1e-3f);  // the hand with its grip offset
    EXPECT_FLOAT_EQ(e.speed, 80.0f);
    for (int i = 0; i < 300 && !(bm.flags & (STATE_HIT_END | STATE_PASSED_END)); ++i) {
        Frame();
    }
    EXPECT_EQ(bm.flags, STATE_IN_THROW | STATE_HIT_END);
    const Vec3 at = ball.Position();
    EXPECT_NEAR(at.x, target.x, 1.5f);
    EXPECT_NEAR(at.z, target.z, 1.5f);
    bool heads = false;
    for (uint32_t f : g_callbacks) {
        heads = heads || (f & STATE_HEADS_UP);
    }
    EXPECT_TRUE(heads);
}

TEST_F(BallManagerTest, ThrowAtSpeedZeroIsRefused) {
    Kinematics k;
    Kinematics::TableReset();
    k.Init(0, 3);
    bm.BallToHand(&k, 1);
    bm.ThrowSetup(Vec3{0, 5, 0}, Vec3{60, 4, 0}, nullptr, 1, 0.0f, 1.0f);
    EXPECT_EQ(bm.Release(), 0);
    EXPECT_EQ(bm.flags, STATE_BALL_HELD);
    EXPECT_EQ(bm.holder, &k);
    EXPECT_EQ(Count(59), 0);
    EXPECT_FLOAT_EQ(bm.FielderRelease(Vec3{0, 5, 0}, Vec3{60, 4, 0}, nullptr, 0.0f, 1.0f), -1.0f);
    EXPECT_EQ(bm.flags, STATE_BALL_HELD);
    // With a launch speed request the throw goes at that total speed.
    bm.launchSpeedRequest = 60.0f;
    EXPECT_EQ(bm.Release(), 1);
    EXPECT_GT(bm.speed, 0.0f);
    EXPECT_LE(bm.speed, 60.0f);
    EXPECT_EQ(bm.flags, STATE_IN_THROW);
}

TEST_F(BallManagerTest, FielderReleaseIsCappedAndStoresTheReceiver) {
    Kinematics receiver;
    Kinematics::TableReset();
    receiver.Init(1, 2);
    const float t = bm.FielderRelease(Vec3{0, 5, -200}, Vec3{0, 4, 60}, &receiver, 70.0f, 1.0f);
    EXPECT_GT(t, 0.0f);
    EXPECT_EQ(bm.receiver, &receiver);
    EXPECT_EQ(bm.flags, STATE_IN_THROW);
    EXPECT_EQ(bm.shortThrow, 1);  // a long throw flattened to 15 degrees
    BallThrowEvent e;
    std::memcpy(&e, Find(59)->payload, sizeof(e));
    EXPECT_EQ(e.team1, 1);  // no holder
    EXPECT_EQ(e.slot, 0);
}

TEST_F(BallManagerTest, CatchCancelsQueuedContactsAndPostsTheCatch) {
    Kinematics fielder;
    Kinematics::TableReset();
    fielder.Init(0, 1);
    BallContactEvent c{};
    c.kind = 2;
    EventMan::Post(EVENT_BALL_CONTACT, &c, 1);
    EventMan::Post(EVENT_BALL_LEFT_PARK, &c, 1);
    bm.flags = STATE_IN_THROW;
    bm.speed = 77.0f;
    ASSERT_EQ(bm.BallCatch(&fielder, 1, 1), 1);
    EXPECT_EQ(bm.flags, STATE_BALL_HELD);
    ASSERT_EQ(Count(60), 1);
    BallCatchEvent e;
    std::memcpy(&e, Find(60)->payload, sizeof(e));
    EXPECT_EQ(e.slot, 1);
    EXPECT_EQ(e.position, &fielder.skel.position);
    EXPECT_FLOAT_EQ(e.speed, 77.0f);
    Frame();
    EXPECT_EQ(Count(69), 0);
    EXPECT_EQ(Count(68), 0);
    EXPECT_NEAR(ball.Position().x, -0.4f, 1e-6f);  // glove grip
}

// ---- batted balls against the sample stadium ------------------------------------------

TEST_F(BallManagerTest, DebugLaunchPresetsAgainstTheSampleStadium) {
    struct Case {
        const char* name;
        float h, v, mph;  // degrees, degrees, miles per hour
        uint32_t decided;
        int homeRun, groundRuleDouble;  // event 68, -1 when none is expected
    } cases[] = {
        {"home run", 0, 35, 110, STATE_HOME_RUN, 1, 0},
        {"ground-rule double", 0, 52, 110, STATE_GROUND_RULE_DOUBLE | STATE_HIT_GROUND | STATE_FAIR_BALL, 0, 1},
        {"foul", 60, 5, 60, STATE_FOUL_BALL | STATE_HIT_GROUND, -1, -1},
        {"fair", 0, 5, 60, STATE_FAIR_BALL | STATE_HIT_GROUND, -1, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        SetUp();
        StadiumLoad();
        bm.DebugLaunch(Vec3{0, 3, 62}, k.h * 0.017453292f, k.v * 0.017453292f, k.mph);
        EXPECT_EQ(bm.flags, STATE_IN_HIT);
        const BallContactEvent* firstGround = nullptr;
        for (int i = 0; i < 900 && !Count(68); ++i) {
            Frame();
        }
        EXPECT_EQ(bm.flags & k.decided, k.decided);
        const uint32_t others = (STATE_HOME_RUN | STATE_GROUND_RULE_DOUBLE | STATE_FOUL_BALL | STATE_FAIR_BALL) &
                                ~k.decided;
        EXPECT_EQ(bm.flags & others, 0u);
        if (k.homeRun >= 0) {
            ASSERT_EQ(Count(68), 1);
            BallLeftParkEvent e;
            std::memcpy(&e, Find(68)->payload, sizeof(e));
            EXPECT_EQ(e.homeRun, k.homeRun);
            EXPECT_EQ(e.groundRuleDouble, k.groundRuleDouble);
            EXPECT_EQ(e.foul, 0);
            EXPECT_TRUE(bm.flags & STATE_LEFT_PARK);
            const Vec4& at = k.homeRun ? bm.homeRunPoint : bm.groundRuleDoublePoint;
            EXPECT_LT(at.z, -250.0f);
            EXPECT_EQ(k.homeRun ? bm.homeRunWord : bm.groundRuleDoubleDecision, 1);
        } else {
            EXPECT_EQ(Count(68), 0);
            EXPECT_EQ(bm.foulWord, (k.decided & STATE_FOUL_BALL) ? 1 : 0);
            EXPECT_TRUE(bm.flags & ((k.decided & STATE_FOUL_BALL) ? STATE_SITTING_FOUL : STATE_SITTING_FAIR));
        }
        if (k.decided & STATE_HIT_GROUND) {
            // The first ground contact was reported as event 69, kind 64, once the ball came down.
            for (const Posted& p : g_events) {
                if (p.event == 69 && !firstGround) {
                    firstGround = reinterpret_cast<const BallContactEvent*>(p.payload);
                }
            }
            ASSERT_NE(firstGround, nullptr);
            EXPECT_EQ(firstGround->kind, BALL_CONTACT_GROUND);
            EXPECT_LT(firstGround->position.y, 1.0f);
            EXPECT_EQ(bm.hitMarks & STATE_HIT_GROUND, STATE_HIT_GROUND);
            EXPECT_NEAR(bm.predictedGroundPoint.w, bm.firstGroundPoint.w, 1e-6f);
        }
    }
}

// Choppers: balls hit down into the ground a few feet in front of the plate, 90 ft/s at 20 to
// 65 degrees below level from 3 ft up, 30 degrees off the line to second base (clear of the
// mound). The figures were worked by hand from the ball's physics in closed form: flight under
// gravity (32 ft/s2) and linear drag (0.19 of the velocity every second) until the ball's
// lowest point meets the ground; the ground's impulse gives back 35 % of the downward speed
// (1.35 times that speed over the mass) and friction takes 0.25 ft/s off the sliding speed;
// the hop climbs to its apex and comes down again. The recorded path steps 0.033 s at a time,
// velocity before position, so its hop tops out up to half a foot lower and lands within a
// foot and a half of the closed form. The steepest chopper comes down within the launch's
// unrecorded first 0.04 s: its first sample carries that ground contact.
TEST_F(BallManagerTest, ChoppersBounceAsWorkedByHand) {
    struct Case {
        float v;        // degrees below level
        float impulse;  // of the first bounce over the ball's mass, ft/s
        float apex;     // height of the hop's top, ft
        float land2;    // the hop's landing, ft from the launch point along the ground
    } cases[] = {
        {-20, 1.35f * 33.12f, 2.13f, 62.51f},
        {-35, 1.35f * 52.84f, 5.10f, 77.18f},
        {-50, 1.35f * 69.73f, 8.61f, 75.17f},
        {-65, 1.35f * 82.15f, 11.73f, 56.00f},
    };
    const Vec3 from{0, 3, 62};
    auto along = [&](const Vec3& p) { return std::hypot(p.x - from.x, p.z - from.z); };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.v);
        SetUp();
        bm.DebugLaunch(from, 30.0f * 0.017453292f, k.v * 0.017453292f, 90.0f / 1.4666667f);
        for (int i = 0; i < 150; ++i) Frame();
        const BallPath* path = bm.Path();
        std::vector<const BallPathSample*> ground;
        float top = 0.0f;
        for (int i = 0; i < path->count && ground.size() < 2; ++i) {
            const BallPathSample& q = path->samples[i];
            if (!ground.empty()) top = std::max(top, q.position.y);
            if (q.flags & BODY_HIT_FIELD) ground.push_back(&q);
        }
        ASSERT_EQ(ground.size(), 2u);
        EXPECT_LT(ground[0]->time, 0.07f);
        EXPECT_NEAR(ground[0]->impulse / kBallMass, k.impulse, 0.015f * k.impulse);
        EXPECT_LE(top, k.apex);
        EXPECT_GT(top, k.apex - 0.6f);
        EXPECT_NEAR(along(ground[1]->position), k.land2, 1.5f);
        EXPECT_EQ(bm.flags & STATE_HIT_GROUND, STATE_HIT_GROUND);
    }
}

TEST_F(BallManagerTest, CatchingABattedBallDropsItsQueuedEvents) {
    StadiumLoad();
    bm.DebugLaunch(Vec3{0, 3, 62}, 0.0f, 35.0f * 0.017453292f, 110.0f);
    Kinematics fielder;
    Kinematics::TableReset();
    fielder.Init(0, 7);
    for (int i = 0; i < 90; ++i) {
        Frame();
    }
    BallContactEvent c{};
    EventMan::Post(EVENT_BALL_CONTACT, &c, 1);
    ASSERT_EQ(bm.BallCatch(&fielder, 0, 1), 1);
    BallCatchEvent e;
    std::memcpy(&e, Find(60)->payload, sizeof(e));
    // Four times the distance of the last half second, in mph.
    Vec3 now, earlier;
    bm.PathPosAt(&now, bm.pathTime);
    bm.PathPosAt(&earlier, bm.pathTime - 0.5f);
    const float d = std::sqrt((now.x - earlier.x) * (now.x - earlier.x) + (now.y - earlier.y) * (now.y - earlier.y) +
                              (now.z - earlier.z) * (now.z - earlier.z));
    EXPECT_NEAR(e.speed, 4.0f * d * 0.6818182f, 1e-3f);
    EXPECT_GT(e.speed, 30.0f);
    Frame();
    EXPECT_EQ(Count(69), 0);
    EXPECT_EQ(bm.flags, STATE_BALL_HELD);
}

}  // namespace
