// A scripted at-bat from the first pitch to its end: the computer pitcher chooses and
// delivers, the ball manager flies the real pitch, the batter takes it and the scorer
// counts it. The bodies are a script: the pitcher's delivery timeline releases the
// pitch, the catcher's glove takes it at the end of its path and returns it.
#include <set>

#include "core/pad.h"
#include "core/random_lcg.h"
#include "scene/ball_object.h"
#include "sim/ball_cs.h"
#include "sim/batter.h"
#include "sim/battery_body.h"
#include "sim/catcher.h"
#include "sim/match_test_fixture.h"
#include "sim/physics_world.h"
#include "sim/pitcher.h"
#include "vevuz/plugin/collision/rpcoll.h"

namespace {

using match_test::MatchTest;

constexpr float kDt = 1.0f / 60.0f;

class AtBatTest : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        BatteryBodiesClear();
        Pad::Reset(Pad::Record(0));
        Pad::Reset(Pad::Record(1));
        RpCollStadiumWorldSet(nullptr);
        world.Init();
        ASSERT_EQ(ball.Create(&world), 1);
        static_cast<BallCS*>(ball.body)->MatchSettingsApply();
        g_ballManager.Setup(&ball);
        Game_FrameTime = kDt;
        RandomLcg_State = 7;

        CTeam* d = Defense();
        for (int n = 0; n < 4; ++n) {
            LowMem_Player(match_test::PlayerOf(d->side, 0))->PitchSet(n, 0, 90, 50);  // fast balls
        }
        d->slots[1].role = ROLE_CATCHER;
        d->slots[1].requestState = REQUEST_SETTLED;
        c = &d->slots[1].catcher;
        c->RoleStart(d->side);
        d->slots[0].role = ROLE_PITCHER;
        p = &d->slots[0].pitcher;
        p->PitchPrepare(d->side, 0);
        p->computerControlled = 1;
        // The pitcher's hand is at shoulder height on the mound; the catcher's glove behind
        // the plate.
        Matrix4& hand = p->body->skeleton.skel.bones[14];
        hand.m[12] = 0.0f, hand.m[13] = 6.0f, hand.m[14] = 0.0f;
        Matrix4& glove = c->body->skeleton.skel.bones[14];
        glove.m[12] = 0.0f, glove.m[13] = 2.5f, glove.m[14] = 66.0f;
        BallHome();

        for (int slot = 0; slot < 10; ++slot) {
            LowMem_Player(match_test::PlayerOf(Offense()->side, slot))->AttrSet(40, 72);  // six feet
        }
        Offense()->BatterUp();
        b = Offense()->CurrentBatterGet();
        b->computerControlled = 0;  // a person who never presses a button: he takes every pitch
        b->controller = 1;
        b->body->batter.taskState = 32;
    }
    void TearDown() override { g_ballManager.Init(); }

    void BallHome() {
        g_ballManager.BallToHand(&p->body->skeleton, 0);
        Defense()->holderSlot = 0;
    }

    // The bodies: take the codes the roles wrote and play their actions.
    void BodiesStep() {
        BatteryBodyWords& pt = BatteryBody(p->body);
        int32_t& pitcherCode = Defense()->slots[0].stateCode;
        // The task acts on a code only from the state it belongs to: 500 from idle, 501 in
        // the set.
        if (pitcherCode == 500 && pt.pitcherAction == 0) {
            pt.pitcherAction = 8;
            // The script decides where this pitch goes.
            const BallTrack& zone = g_ballManager.strikeZone;
            const bool strike = plan[pitchIndex] == 'S';
            p->pitch.AimSet(strike ? zone.centre : Vec3{0.0f, zone.upper.y + 2.5f, zone.centre.z}, 1.0f);
        } else if (pitcherCode == 501 && pt.pitcherAction == 8) {
            pt.pitcherAction = 10;
            pt.deliveryTime = 0.0f;
            released = false;
        }
        if (pt.pitcherAction == 10 || pt.pitcherAction == 11) {
            pt.deliveryTime += kDt;
            if (pt.pitcherAction == 10 && pt.deliveryTime >= 0.3f) {
                pt.pitcherAction = 11;
                pt.deliveryTime = 0.0f;
                pt.deliveryLength = 0.8f;
            } else if (pt.pitcherAction == 11 && !released && pt.deliveryTime >= 0.3f) {
                g_ballManager.PitchRelease();  // the delivery timeline lets the ball go
                Defense()->holderSlot = -1;
                released = true;
            } else if (pt.pitcherAction == 11 && pt.deliveryTime >= pt.deliveryLength) {
                pt.pitcherAction = 0;
            }
        }
        int32_t& batterCode = b->slot->stateCode;
        if (batterCode != 0) {
            batterCodes.insert(batterCode);
        }
        if (batterCode == 200 && b->body->batter.taskState == 32) {
            b->body->batter.taskState = 33;  // ready to swing
        }
        if (released && g_ballManager.holder == nullptr &&
            (g_ballManager.flags & (STATE_HIT_END | STATE_PASSED_END))) {
            g_ballManager.BallCatch(&c->body->skeleton, 1, 1);
            Defense()->holderSlot = 1;
            b->body->batter.taskState = 4;  // the pitch is past: back to the ready stance
            pitchIndex += 1;
            returnTimer = 0.5f;
        }
        if (pitcherCode == 505 && Defense()->holderSlot == 1) {
            returnTimer -= kDt;
            if (returnTimer <= 0.0f) {
                BallHome();
                pt.pitcherAction = 0;
                b->body->batter.taskState = 32;
            }
        }
        pitcherCode = 0;
        batterCode = 0;
        c->slot->stateCode = 0;
    }

    void Frame() {
        p->Update(kDt);
        c->Update(kDt);
        if (b->inBox) {
            b->Update(kDt);
        }
        BodiesStep();
        world.Update(kDt);
        g_ballManager.Update(kDt);
    }

    // Plays until the script's pitches are thrown and the ball is back, or the at-bat ends.
    void Play(const char* script) {
        plan = script;
        const int pitches = static_cast<int>(std::char_traits<char>::length(script));
        for (int frame = 0; frame < 60 * 60 && !b->atBatOver; ++frame) {
            Frame();
            if (pitchIndex >= pitches && Defense()->holderSlot == 0) {
                break;
            }
        }
    }

    PhysicsWorld world;
    BallObject ball;
    CPitcher* p = nullptr;
    CCatcher* c = nullptr;
    CBatter* b = nullptr;
    const char* plan = "";
    int pitchIndex = 0;
    bool released = false;
    float returnTimer = 0.0f;
    std::set<int> batterCodes;
};

TEST_F(AtBatTest, ThreeCalledStrikesStrikeHimOut) {
    Play("SSS");
    EXPECT_EQ(pitchIndex, 3);
    EXPECT_EQ(g_playBall.scorer.balls, 0);
    EXPECT_EQ(b->atBatOver, 1);
    EXPECT_TRUE(batterCodes.count(200));  // told of every pitch
    EXPECT_TRUE(batterCodes.count(204));
    EXPECT_EQ(b->strikeoutBooked, 1);
    EXPECT_EQ(g_playBall.scorer.strikeout, 1);
    EXPECT_EQ(g_playBall.scorer.outs, 1);
}

TEST_F(AtBatTest, FourBallsWalkHim) {
    Play("BSBBB");
    EXPECT_EQ(pitchIndex, 5);
    EXPECT_EQ(g_playBall.scorer.walkInProgress, 1);
    EXPECT_EQ(b->atBatOver, 1);
    EXPECT_TRUE(batterCodes.count(205));
    EXPECT_EQ(g_playBall.scorer.strikeout, 0);
    EXPECT_EQ(g_playBall.scorer.outs, 0);
}

TEST_F(AtBatTest, CountFollowsEachPitch) {
    Play("SB");
    EXPECT_EQ(pitchIndex, 2);
    EXPECT_EQ(g_playBall.scorer.strikes, 1);
    EXPECT_EQ(g_playBall.scorer.balls, 1);
    EXPECT_EQ(b->atBatOver, 0);
    // The ball came back to the pitcher, who asked for it (505) after the catch.
    EXPECT_EQ(Defense()->holderSlot, 0);
}

}  // namespace
