// The scripted half-inning again (a single, a 6-4-3 double play, a home run, a strikeout),
// this time with every body real and animated on the sample animation set: the match steps
// both teams, and the fielder, runner, battery, umpire and coach tasks carry out the plays
// on their own characters; the ball manager flies pitches, batted balls and throws. Only
// where each pitch goes and the batted ball's launch are scripted.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/event_man.h"
#include "core/pad.h"
#include "core/player_stats.h"
#include "core/random_lcg.h"
#include "motion/motion_test_fixture.h"
#include "platform/rand.h"
#include "sim/batter.h"
#include "sim/battery_neighbours.h"
#include "sim/catcher.h"
#include "sim/fielder_body.h"
#include "sim/inning_test_support.h"
#include "sim/pitcher.h"
#include "vevuz/plugin/collision/rpcoll.h"
#include "sim/stadium_testkit.h"

namespace {

using match_test::PlayerOf;
using motiontest::kDt;

constexpr uint16_t kButtonCross = 0x40;  // the swing button

class AnimatedInningTest : public motiontest::MotionTest {
public:  // the inning is played through these
    void RegisterPlugins() override {
        MotionTest::RegisterPlugins();
        ASSERT_TRUE(RpWorldModulesInstall());
        ASSERT_TRUE(stadiumkit::PluginsInstall());
    }
    void SetUp() override {
        MotionTest::SetUp();
        BatteryNeighboursClear();
        FielderWordsReset();
        Pad::Reset(Pad::Record(0));
        Pad::Reset(Pad::Record(1));
        stadium = stadiumkit::SampleShellRead();
        ASSERT_NE(stadium, nullptr);
        StadiumCollisionWorldSet(stadium);
        RandomLcg_State = 7;
        plat::SRand(11);

        book.Start();
        CTeam* d = Defense();
        for (int n = 0; n < 4; ++n) {
            LowMem_Player(PlayerOf(d->side, 0))->PitchSet(n, 0, 90, 50);  // fast balls
        }
        NextBatter();
    }
    void TearDown() override {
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
        if (g_ballManager.flags & STATE_IN_HIT) {
            swung = true;
            g_ballManager.fixedLaunch = 0;
        }
        if (swung && firstFielder == -1 && g_ballManager.holder != nullptr) firstFielder = Defense()->holderSlot;
        if (g_ballManager.holder != nullptr && pitchInFlight && !swung) {
            pitchIndex += 1;
            pitchInFlight = aimed = false;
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
    std::vector<int> firstFielders;
    inning_test::StatsBook book;
    inning_test::Trace trace;
};

TEST_F(AnimatedInningTest, SingleDoublePlayRunAndThirdOut) {
    // The grounder goes straight at the shortstop, who fields it himself.
    inning_test::PlayInning(*this, {{25.0f, 14.0f, 95.0f}, {15.0f, -1.0f, 85.0f}, {0.0f, 35.0f, 110.0f}});
    inning_test::ExpectInningEnded(book);
    // The first fielder to take each ball in play: the left fielder ran the single down,
    // the shortstop fielded the grounder.
    ASSERT_GE(firstFielders.size(), 2u);
    EXPECT_EQ(firstFielders[0], 6);
    EXPECT_EQ(firstFielders[1], 5);
}

}  // namespace
