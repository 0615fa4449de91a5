// The scripted half-inning again (a single, a 6-4-3 double play, a home run, a strikeout),
// this time with every body real and animated on the sample animation set: the match steps
// both teams, and the fielder, runner, battery, umpire and coach tasks carry out the plays
// on their own characters; the ball manager flies pitches, batted balls and throws. Only
// where each pitch goes and the batted ball's launch are scripted. The broadcast cameras
// and the instant replay listen to the same events as in the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/event_man.h"
#include "core/game.h"
#include "core/game_events.h"
#include "core/pad.h"
#include "core/player_stats.h"
#include "core/random_lcg.h"
#include "director/director.h"
#include "osd/osd_graphics.h"
#include "scene/ball_object.h"
#include "scene/camera.h"
#include "motion/motion_test_fixture.h"
#include "platform/rand.h"
#include "sim/batter.h"
#include "sim/catcher.h"
#include "sim/fielder_body.h"
#include "sim/inning_test_support.h"
#include "sim/pitcher.h"
#include "vevuz/plugin/collision/rpcoll.h"
#include "sim/stadium_testkit.h"

extern BallObject g_ballObject;

namespace {

using match_test::PlayerOf;
using motiontest::kDt;

constexpr uint16_t kButtonCross = 0x40;  // the swing button

class AnimatedInningTest : public motiontest::MotionTest {
public:  // the inning is played through these
    void RegisterPlugins() override {
        MotionTest::RegisterPlugins();
            ASSERT_TRUE(stadiumkit::PluginsInstall());
    }
    void SetUp() override {
        MotionTest::SetUp();
        g_director.pitchHistory = PitchHistory{};  // no pitches of an earlier at-bat
        Pad::Reset(Pad::Record(0));
        Pad::Reset(Pad::Record(1));
        stadium = stadiumkit::SampleShellRead();
        ASSERT_NE(stadium, nullptr);
        StadiumCollisionWorldSet(stadium);
        RandomLcg_State = 7;
        plat::SRand(11);

        book.Start();
        // The program's cameras and replay, without the rest of the director.
        g_director.WorldSet(DirectorWorld_Program());
        g_director.cameraDirector.Init(nullptr, g_director.WorldGet());
        g_director.instantReplay.Init(&g_director);
        g_ballObject.HoldStill();
        CTeam* d = Defense();
        for (int n = 0; n < 4; ++n) {
            LowMem_Player(PlayerOf(d->side, 0))->PitchSet(n, 0, 90, 50);  // fast balls
        }
        NextBatter();
    }
    void TearDown() override {
        g_director.instantReplay.Detach();
        g_director.cameraDirector.Detach();
        book.Stop();
        StadiumCollisionWorldSet(nullptr);
        if (stadium) RpWorldFree(stadium);
        MotionTest::TearDown();
    }

    // ---- between plays ----
    void NextBatter() {
        BatteryToPlate();
        Offense()->BatterUp();
        b = Offense()->CurrentBatterGet();
        ASSERT_NE(b, nullptr);
        b->computerControlled = 0;  // a person who never presses a button: he takes every pitch
        b->controller = 1;
        pitchIndex = 0;
        pitchInFlight = aimed = swung = false;
        firstFielder = -1;
        hitFrame = fieldedFrame = -1;
    }
    // Between plays, as the game flow does: every fielder back on his spot, the battery in
    // its places for the next pitch, the ball in the pitcher's glove.
    void BatteryToPlate() {
        CTeam* d = Defense();
        d->SpotsPlace();  // every fielder on his spot, his task started afresh
        if (d->slots[1].role != ROLE_CATCHER) d->slots[1].RoleChange(ROLE_CATCHER);
        if (d->slots[0].role != ROLE_PITCHER) d->slots[0].RoleChange(ROLE_PITCHER);
        d->slots[1].requestState = REQUEST_SETTLED;
        c = &d->slots[1].catcher;
        CPlayerMotion::AssignTask(c->body, BODY_CATCHER, nullptr, 1);
        c->RoleStart(d->side);
        p = &d->slots[0].pitcher;
        p->computerControlled = 1;
        g_ballManager.flags = 0;
        g_ballManager.BallToHand(&p->body->skeleton, 0);
        p->PitchPrepare(d->side, 0);  // the pitcher's task starts with the ball in his glove
        d->holderSlot = 0;
    }
    void PlayOver() {
        // As the game flow ends a play: it asks for the automatic replay, then posts the
        // play's end with the answer.
        g_director.instantReplay.PlayEnd(1);
        const int32_t queued = g_director.instantReplay.AutoPendingBool();
        EventMan::Post(EVENT_PLAY_OVER, &queued, 0);
        g_playBall.scorer.AtBatEnd();
        g_playBall.NextPlay();
    }

    // ---- one frame, in the frame loop's order ----
    void Frame() {
        // On a pitch to be hit the batter's person holds the swing button while it flies;
        // the batter's own swing resolves contact, and the fixed launch decides the flight.
        const bool hitPitch = plan[pitchIndex] == 'H' && !swung;
        if (hitPitch) {
            g_ballManager.fixedLaunch = 1;
            g_ballManager.launchHorizontal = hit.horizontal;
            g_ballManager.launchVertical = hit.vertical;
            g_ballManager.launchSpeed = hit.speed;
        }
        Pad::Record(b->controller)->buttons = hitPitch && pitchInFlight ? kButtonCross : 0;
        g_playBall.Update(kDt);  // the teams step every body
        if (p->stateCode == 500 && !aimed && plan[pitchIndex] != 0) {
            p->pitch.AimSet(g_ballManager.strikeZone.centre, 1.0f);  // every pitch a strike
            aimed = true;
        }
        PlayerManager::Update(kDt);
        PlayerBodiesReset();
        world.Update(kDt);
        g_ballManager.Update(kDt);
        EventMan::FlushDeferred();
        if ((g_ballManager.flags & STATE_IN_PITCH) && g_ballManager.holder == nullptr) pitchInFlight = true;
        // The ball model follows the ball, as the frame loop's ball update does.
        Matrix4 ball{};
        ball.m[0] = ball.m[5] = ball.m[10] = ball.m[15] = 1.0f;
        ball.m[12] = g_ballManager.lastPosition.x, ball.m[13] = g_ballManager.lastPosition.y;
        ball.m[14] = g_ballManager.lastPosition.z;
        g_ballObject.SetMatrix(&ball);
        if (g_ballManager.flags & STATE_IN_HIT) {
            if (!swung) {
                // The director's ball-in-play entry tells the cameras.
                const float words[8] = {ball.m[12], ball.m[13], ball.m[14], 0, 0, 0, 0, 0};
                EventMan::Post(EVENT_BALL_IN_PLAY, words, 0, sizeof words);
                modesInPlay.push_back(-1);
            }
            swung = true;
            g_ballManager.fixedLaunch = 0;
        }
        if (swung && hitFrame == -1) hitFrame = frameCount;
        if (swung && firstFielder == -1 && g_ballManager.holder != nullptr) {
            firstFielder = Defense()->holderSlot;
            fieldedFrame = frameCount;
        }
        frameCount += 1;
        if (g_ballManager.holder != nullptr && pitchInFlight && !swung) {
            pitchIndex += 1;
            pitchInFlight = aimed = false;
        }
        g_director.instantReplay.Update(kDt);
        g_director.cameraDirector.Update(kDt, kDt, 0, g_director.state);
        if (!modesInPlay.empty() && modesInPlay.back() != g_director.cameraDirector.mode) {
            modesInPlay.push_back(g_director.cameraDirector.mode);
        }
        trace.Frame(book);
    }

    using Hit = inning_test::Hit;
    // One at-bat by the plan, then the play is over.
    void AtBat(const char* script, Hit h = {0, 0, 0}) {
        inning_test::PlayAtBat(*this, script, h);
        firstFielders.push_back(firstFielder);
        PlayOver();
    }

    RpWorldObj* stadium = nullptr;
    CPitcher* p = nullptr;
    CCatcher* c = nullptr;
    CBatter* b = nullptr;
    const char* plan = "";
    Hit hit{};
    int pitchIndex = 0;
    bool pitchInFlight = false, aimed = false, swung = false;
    int firstFielder = -1;  // the fielding slot that first took the batted ball
    int frameCount = 0, hitFrame = -1, fieldedFrame = -1;  // when the ball was hit and first taken
    std::vector<int> firstFielders;
    std::vector<int> modesInPlay;  // the camera modes after each ball in play (-1 marks it)
    inning_test::StatsBook book;
    inning_test::Trace trace;
};

// The side in the field is played by a controller whose stick nobody touches. The pad steers
// only the fielder a person moves; every other fielder, the one going for the ball included,
// plays by himself as the computer's do: each ball in play is run down, taken by a fielder
// placed for it, and the play ends.
TEST_F(AnimatedInningTest, ControllerSideFieldersRunDownTheBallUnsteered) {
    Defense()->ControlSet(0, 0);
    *Pad::Record(0) = PadRecord{};  // the stick at rest, whatever a test before left in it
    Pad::Reset(Pad::Record(0));
    ASSERT_FALSE(Defense()->CpuFieldingBool());
    bool first = true;
    struct Case {
        const char* name;
        Hit hit;
        std::vector<int> takers;  // fielders placed to take it first
        float seconds;            // from the hit to the first fielder's hands, at most
    } cases[] = {
        {"a line drive into left", {25.0f, 14.0f, 95.0f}, {6}, 9.5f},
        {"a fly into the left-centre gap", {8.0f, 30.0f, 100.0f}, {6, 7}, 8.0f},
        {"a grounder to the right side", {-20.0f, -2.0f, 80.0f}, {2, 3, 8}, 6.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!first) NextBatter();
        first = false;
        p->computerControlled = p->controlledCopy = 1;  // the pitches are the fixture's, as in every at-bat here
        AtBat("H", c.hit);
        ASSERT_NE(hitFrame, -1);
        ASSERT_NE(fieldedFrame, -1) << "nobody took the ball; ball flags 0x" << std::hex << g_ballManager.flags;
        EXPECT_NE(std::find(c.takers.begin(), c.takers.end(), firstFielder), c.takers.end()) << firstFielder;
        EXPECT_LE((fieldedFrame - hitFrame) * kDt, c.seconds);
        // The play ended: somebody holds the ball and every runner stands.
        EXPECT_NE(g_ballManager.holder, nullptr);
        EXPECT_TRUE(Offense()->RunnersStillBool());
    }
}

// The stick of the controller's pad pushed all the way toward a point on the ground, as a
// person sees the field turned with the camera; a null point lets the stick go.
void StickToward(PadRecord* pad, const Vec3& from, const Vec3* to) {
    pad->kind = kPadKindAnalog;
    pad->buttons = pad->pressed = 0;
    if (!to) {
        pad->leftMagnitude = pad->leftAngle = pad->leftX = pad->leftY = 0.0f;
        return;
    }
    const float kPi = 3.14159265f;
    float f = std::atan2(to->x - from.x, to->z - from.z) - g_mainCamera.GetHeading();
    while (f > kPi) f -= 2.0f * kPi;
    while (f < -kPi) f += 2.0f * kPi;
    pad->leftAngle = f >= 0.0f ? kPi - f : -f - kPi;
    pad->leftMagnitude = 1.0f;
    pad->leftX = std::sin(pad->leftAngle);
    pad->leftY = std::cos(pad->leftAngle);
}

// A ball that has rolled to a stop in the outfield and the controller's fielder who has
// reached it. His glove takes a lying ball only from in front, a few feet ahead of him, so a
// person steering straight at it from beside it circled it for good, and one who let go of
// the stick next to it stood there: the play never ended. Now he picks it up either way.
TEST_F(AnimatedInningTest, AControllersFielderPicksUpABallLyingInTheOutfield) {
    Defense()->ControlSet(0, 0);
    PadRecord* pad = Pad::Record(0);
    *pad = PadRecord{};
    Pad::Reset(pad);
    struct Case {
        const char* name;
        float off;    // feet from the ball to the fielder's root as he is placed
        float facing; // his heading against the line from him to the ball (0: at it)
        bool push;    // the stick pushed at the ball every frame; else let go
    } cases[] = {
        {"pushed at it from beside it, running past", 2.5f, 1.5707964f, true},
        {"let go beside it, his back to it", 1.2f, 3.1415926f, false},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!first) NextBatter();
        first = false;
        p->computerControlled = p->controlledCopy = 1;
        plan = "H";
        hit = {-30.0f, 20.0f, 70.0f};  // a blooper that drops in shallow right and rolls on
        // Until the ball lies still, the stick keeps the fielder sent for it away from it.
        Vec3 last{0.0f, -100.0f, 0.0f};
        int still = 0;
        for (int frame = 0; frame < 60 * 40 && still < 15; ++frame) {
            CTeam* d = Defense();
            const int k = d->coach.primary;
            const Vec3 ball = g_ballManager.BallPosition();
            if (swung && k >= 0 && k <= 8) {
                const Vec3 me = d->slots[k].fielder.PosGet();
                const Vec3 away{2.0f * me.x - ball.x, 0.0f, 2.0f * me.z - ball.z};
                StickToward(pad, me, &away);
            } else {
                StickToward(pad, Vec3{}, nullptr);
            }
            Frame();
            still = swung && ball.y < 1.0f && VecDistSq(&ball, &last) < 1.0e-6f ? still + 1 : 0;
            last = ball;
        }
        ASSERT_EQ(still, 15) << "the ball never came to rest; fielder " << Defense()->holderSlot << " holds it";
        ASSERT_EQ(g_ballManager.holder, nullptr) << "fielder " << Defense()->holderSlot << " took it rolling";
        const Vec3 ball = g_ballManager.BallPosition();
        ASSERT_LT(ball.z, -120.0f) << "it stopped in the infield";
        const int k = Defense()->coach.primary;
        ASSERT_GE(k, 6);
        CFielder& f = Defense()->slots[k].fielder;
        ASSERT_EQ(f.controlled, 1);
        // He is put beside the ball, facing as the case says.
        const float a = 0.7f;  // the side of the ball he stands on
        const Vec3 at{ball.x + c.off * std::sin(a), 0.0f, ball.z + c.off * std::cos(a)};
        f.body->skeleton.skel.SetPosition(at);
        AnimSkel::SetHeading(&f.body->skeleton.skel, a + 3.1415926f + c.facing, 1.0f);
        if (!c.push) AnimSkel::SetBlendWeight(&f.body->skeleton.skel, 0.0f);
        int taken = -1;
        for (int frame = 0; frame < 90 && taken < 0; ++frame) {
            const Vec3 me = f.PosGet();
            StickToward(pad, me, c.push ? &ball : nullptr);
            Frame();
            if (g_ballManager.holder) taken = frame;
        }
        StickToward(pad, Vec3{}, nullptr);
        EXPECT_EQ(g_ballManager.holder, &f.body->skeleton);
        EXPECT_GE(taken, 0) << "not picked up within 1.5 s";
        inning_test::PlayAtBat(*this, "", hit);  // the play runs out
        PlayOver();
    }
}

TEST_F(AnimatedInningTest, SingleDoublePlayRunAndThirdOut) {
    // The grounder goes straight at the shortstop, who fields it himself.
    inning_test::PlayInning(*this, {{25.0f, 14.0f, 95.0f}, {15.0f, -1.0f, 85.0f}, {0.0f, 35.0f, 110.0f}});
    inning_test::ExpectInningEnded(book);
    // The first fielder to take each ball in play: the left fielder ran the single down,
    // the shortstop fielded the grounder.
    ASSERT_GE(firstFielders.size(), 2u);
    EXPECT_EQ(firstFielders[0], 6);
    EXPECT_EQ(firstFielders[1], 5);

    // The cameras: each ball in play is followed by the tracking shots (mode 4); the home
    // run goes on to its own sequence (mode 11).
    std::vector<std::vector<int>> plays;
    for (int m : modesInPlay) {
        if (m == -1) {
            plays.emplace_back();
        } else if (!plays.empty()) {
            plays.back().push_back(m);
        }
    }
    ASSERT_EQ(plays.size(), 3u);
    auto has = [](const std::vector<int>& v, int m) { return std::find(v.begin(), v.end(), m) != v.end(); };
    EXPECT_EQ(plays[0].front(), CAMERA_BASE_PLAYS);
    EXPECT_FALSE(has(plays[0], CAMERA_HOME_RUN));
    EXPECT_TRUE(has(plays[2], CAMERA_HOME_RUN));

    // The replay: the home run (priority 10) took the highlight from the single (9) and
    // kept its take through the strikeout that followed.
    InstantReplay& r = g_director.instantReplay;
    ASSERT_TRUE(r.HighlightReadyBool());
    // 9 for a fair ball, 1 for the one-run lead it gave the batting side, 1 for the home run.
    EXPECT_EQ(r.highlight.priority, 11);
    EXPECT_NE(r.recordTake, r.highlight.take);
    // The game ends (recording stops) and the highlight is played back: the ball passes
    // through its recorded positions.
    EventMan::Post(EVENT_GAME_OVER, nullptr, 0, 0);
    r.Start(2, 1);
    ASSERT_EQ(r.kind, 2);
    float lowest = 1e9f, highest = -1e9f;
    int posed = 0;
    for (int frame = 0; frame < 60 * 60 && !r.done; ++frame) {
        OSDGraphics::Update(0, kDt);
        r.Update(kDt);
        g_director.cameraDirector.Update(kDt, kDt, 0, g_director.state);
        if (r.sequenceStep != 2) continue;
        Matrix4 expected;
        ASSERT_TRUE(InstantReplay::Interpolate(r.ball[r.highlight.take], r.clock, &expected));
        EXPECT_FLOAT_EQ(g_ballObject.matrix.m[12], expected.m[12]);
        EXPECT_FLOAT_EQ(g_ballObject.matrix.m[14], expected.m[14]);
        lowest = std::min(lowest, expected.m[14]);
        highest = std::max(highest, expected.m[14]);
        ++posed;
    }
    EXPECT_EQ(r.done, 1);
    EXPECT_GT(posed, 100);
    // From the plate to beyond the centre-field wall.
    EXPECT_GT(highest - lowest, 300.0f);
}

}  // namespace
