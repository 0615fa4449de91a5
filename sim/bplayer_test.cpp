#include "sim/bplayer.h"

#include <iterator>
#include <vector>

#include "core/event_man.h"
#include "core/game_events.h"
#include "sim/match_test_fixture.h"

namespace {

using match_test::MatchTest;

using BPlayerTest = MatchTest;

TEST_F(BPlayerTest, RoleChangesFollowTheTransitionTable) {
    constexpr int kKeep = 42;  // request state left as it was
    constexpr int kNoTask = 9;  // no body task assigned by the slot
    constexpr int kAny = -1;    // the new role object assigns its own
    // 2->1: the new runner takes the runner task (5) of his body himself.
    struct Case {
        int from, to, request, task;
    } cases[] = {
        {1, 2, kKeep, kAny},    {1, 3, kKeep, kNoTask}, {1, 4, kKeep, kNoTask}, {1, 5, kKeep, kNoTask},
        {2, 1, 6, 5},           {2, 3, kKeep, kNoTask}, {2, 4, kKeep, kNoTask}, {2, 5, kKeep, kNoTask},
        {3, 1, kKeep, kNoTask}, {3, 2, kKeep, kNoTask}, {3, 4, 1, 1},           {3, 5, kKeep, kNoTask},
        {4, 1, 6, kNoTask},     {4, 2, kKeep, kNoTask}, {4, 3, 1, 3},           {4, 5, 1, 2},
        {5, 1, kKeep, kNoTask}, {5, 2, kKeep, kNoTask}, {5, 3, kKeep, kNoTask}, {5, 4, 1, 1},
    };
    for (const Case& c : cases) {
        // Only slot 1 is ever the catcher and only slot 0 the pitcher.
        const bool catcher = c.from == ROLE_CATCHER || c.to == ROLE_CATCHER;
        const bool pitcher = c.from == ROLE_PITCHER || c.to == ROLE_PITCHER;
        // Runner and batter changes happen on the batting side (a new batter makes the
        // fielding side re-align, which must not touch the slot under test).
        const bool batting = (c.from == 1 || c.from == 2) && (c.to == 1 || c.to == 2);
        CBPlayer& b = (batting ? Offense() : Defense())->slots[catcher ? 1 : (pitcher ? 0 : 3)];
        b.role = c.from;
        b.requestState = kKeep;
        b.changePending = 0;
        b.body->role = kNoTask;
        b.body->parked = 1;
        b.runner.basePathIndex = -1;
        b.fielder.tagTarget = 5;
        b.RoleChange(c.to);
        EXPECT_EQ(b.role, c.to) << c.from << "->" << c.to;
        EXPECT_EQ(b.requestState, c.request) << c.from << "->" << c.to;
        EXPECT_EQ(b.changePending, 1) << c.from << "->" << c.to;
        EXPECT_EQ(b.rememberedRole, c.to) << c.from << "->" << c.to;
        EXPECT_EQ(b.body->parked, 0) << c.from << "->" << c.to;
        if (c.task != kAny) {
            EXPECT_EQ(b.body->role, c.task) << c.from << "->" << c.to;
        }
        // Only the batter becoming a runner starts a run from home plate.
        EXPECT_EQ(b.runner.basePathIndex, c.from == 2 && c.to == 1 ? 0 : -1) << c.from << "->" << c.to;
        // The fielder is cleared when the slot leaves the fielder role for runner, catcher or pitcher,
        // and reset (tag target dropped) when the catcher or the pitcher becomes a fielder.
        const bool cleared = (c.from == 4 && c.to != 2) || ((c.from == 3 || c.from == 5) && c.to == 4);
        EXPECT_EQ(b.fielder.tagTarget, cleared ? -1 : 5) << c.from << "->" << c.to;
    }
}

TEST_F(BPlayerTest, SameRoleAndUnknownRoles) {
    CBPlayer& b = Defense()->slots[4];
    b.rememberedRole = 3;
    b.changePending = 1;
    b.RoleChange(ROLE_FIELDER);
    EXPECT_EQ(b.requestState, 1);
    EXPECT_EQ(b.changePending, 0);
    EXPECT_EQ(b.rememberedRole, 3);

    b.role = ROLE_RUNNER;
    b.RoleChange(ROLE_RUNNER);
    EXPECT_EQ(b.requestState, 6);

    b.requestState = 1;
    b.RoleChange(7);  // only remembered
    EXPECT_EQ(b.role, ROLE_RUNNER);
    EXPECT_EQ(b.rememberedRole, 7);
    EXPECT_EQ(b.changePending, 1);
    EXPECT_EQ(b.requestState, 1);
}

TEST_F(BPlayerTest, DeferredChangeRunsOnTheNextRoleStep) {
    CBPlayer& b = Offense()->slots[2];
    b.BatterStart();
    ASSERT_EQ(b.role, ROLE_BATTER);
    b.RoleChangeLater(ROLE_FIELDER);
    EXPECT_EQ(b.role, ROLE_BATTER);
    EXPECT_EQ(b.requestState, 0);
    b.RoleUpdate(0.016f);
    EXPECT_EQ(b.role, ROLE_FIELDER);
    EXPECT_EQ(b.requestState, -1);
    EXPECT_EQ(b.changePending, 1);

    b.RoleChangeLater(ROLE_FIELDER);  // same role: nothing
    EXPECT_EQ(b.requestState, -1);
}

TEST_F(BPlayerTest, FrozenMatchHidesRunnersBattersAndCatchers) {
    CBPlayer& b = Offense()->slots[5];
    g_playBall.freeze = 1;
    for (int role = 1; role <= 5; ++role) {
        b.role = role;
        EXPECT_EQ(b.RoleGet(), role <= 3 ? 0 : role) << role;
    }
    g_playBall.freeze = 0;
    b.role = ROLE_CATCHER;
    EXPECT_EQ(b.RoleGet(), ROLE_CATCHER);
}

TEST_F(BPlayerTest, ReactDelayWaitsForTheFielderRole) {
    // Any role but the fielder's; a runner's step leaves the slot's role alone.
    CBPlayer& b = Defense()->slots[4];
    b.role = ROLE_RUNNER;
    b.body->role = 1;
    b.body->reactFlag = 1;
    b.ReactDelaySet(0.5f);
    EXPECT_EQ(b.body->reactFlag, 0);
    Game_FrameTime = 0.1f;
    for (int i = 0; i < 8; ++i) {
        b.RoleUpdate(0.1f);
    }
    EXPECT_FLOAT_EQ(b.reactTimer, 0.00001f);
    EXPECT_EQ(b.body->reactFlag, 0);
    b.role = ROLE_FIELDER;
    b.RoleUpdate(0.1f);
    EXPECT_EQ(b.body->reactFlag, 1);
}

TEST_F(BPlayerTest, CatcherWithTheBallCoversHomeForARunnerComingIn) {
    CTeam* d = Defense();
    CBPlayer& c = d->slots[1];
    struct Case {
        const char* what;
        int holder, runnerAction, inHit, primary;
        bool covers;
    } cases[] = {
        {"holds the ball, runner stealing home", 1, 15, 0, -1, true},
        {"holds the ball, runner standing", 1, 1, 0, -1, false},
        {"holds the ball on a batted ball", 1, 15, 1, -1, false},
        {"batted ball fielded by another", -1, 0, 1, 5, true},
        {"batted ball he fields himself", -1, 0, 1, 1, false},
        {"no batted ball", -1, 0, 0, 5, false},
    };
    for (const Case& k : cases) {
        c.role = ROLE_CATCHER;
        c.fielder.moveState = 1;
        c.body->fielderTask.action.actionNumber = 5;
        c.body->fielderTask.moveWord = 0;
        match_test::Place(&c.fielder, 0.0f, 30.0f);
        d->holderSlot = k.holder;
        d->coach.primary = k.primary;
        g_ballManager.flags = k.inHit ? uint32_t(STATE_IN_HIT) : 0u;
        CBaserunner* r = match_test::RunnerPut(Offense(), 4, 6);
        r->body->runnerTask.actionNumber = k.runnerAction;
        c.RoleChange(ROLE_FIELDER);
        EXPECT_EQ(c.fielder.moveState == 2, k.covers) << k.what;
        if (k.covers) {
            EXPECT_FLOAT_EQ(c.body->fielderTask.action.steeringTarget.z, 60.604f) << k.what;
        }
        Offense()->slots[4].role = ROLE_FIELDER;
    }
}

// The third out with the ball in the catcher's hands: when the sides change, the other
// team is already in the field, and the catcher leaves his role without looking for runners.
TEST_F(BPlayerTest, CatcherWithTheBallLeavesHisRoleAtTheChangeOfSides) {
    CTeam* d = Defense();
    CBPlayer& c = d->slots[1];
    c.role = ROLE_CATCHER;
    c.fielder.moveState = 1;
    d->holderSlot = 1;
    g_ballManager.flags = 0;
    CTeam* other = Offense();
    other->fielding = 1;
    c.RoleChange(ROLE_FIELDER);
    other->fielding = 0;
    EXPECT_EQ(c.role, ROLE_FIELDER);
    EXPECT_NE(c.fielder.moveState, 2);
    d->holderSlot = -1;
}

// The statistic ids the scorer books, in order.
std::vector<int>& BookedIds() {
    static std::vector<int> ids;
    return ids;
}
int BookedIdSeen(int, const void* payload, uint64_t) {
    BookedIds().push_back(static_cast<const int32_t*>(payload)[0]);
    return 0;
}

// After a foul the batter who ran toward first takes the box again. His return sets up the
// next play, and that set-up must already see him in the box: his at-bat goes on, so
// neither a hit nor an at-bat is booked for him.
TEST_F(BPlayerTest, ABatterBackInTheBoxAfterAFoulIsStillAtBat) {
    CTeam* o = Offense();
    ASSERT_EQ(o->BatterUp(), 1);
    CBPlayer& b = o->slots[o->batterSlot];
    b.RoleChange(ROLE_RUNNER);  // he ran on the foul
    b.batter.strikeoutBooked = 0;
    CScorer& s = g_playBall.scorer;
    s.atBatClosed = 0;
    s.battedBall = 1;
    s.ballDead = 1;
    s.playDecided = 1;
    BookedIds().clear();
    EventMan::Subscribe(EVENT_STAT_BATTING, BookedIdSeen, 0, 2);
    o->BatterReset();
    EventMan::Unsubscribe(EVENT_STAT_BATTING, BookedIdSeen, -1);
    EXPECT_EQ(b.role, ROLE_BATTER);
    EXPECT_TRUE(BookedIds().empty()) << "booked " << BookedIds().size() << " batting statistics, first id "
                                     << BookedIds().front();
    EXPECT_EQ(s.atBatClosed, 0);
}

TEST_F(BPlayerTest, SpotRequestWalksAFielderOffAndSettlesNextFrame) {
    CBPlayer& b = Defense()->slots[6];
    const int walks = b.fielder.walkOffCount;
    b.SpotRequest();
    EXPECT_EQ(b.fielder.walkOffCount, walks + 1);
    EXPECT_EQ(b.requestState, 7);
    b.RoleUpdate(0.016f);
    EXPECT_EQ(b.requestState, 1);
}

// What the batter's task announces as it steps, in order.
std::vector<int>& BatterSteps() {
    static std::vector<int> steps;
    return steps;
}
int BatterStepHeard(int event, const void*, uint64_t) {
    BatterSteps().push_back(event);
    return 0;
}

TEST_F(BPlayerTest, BatterComesUpAndRestarts) {
    CBPlayer& b = Offense()->slots[3];
    b.body->parked = 1;
    b.BatterStart();
    EXPECT_EQ(b.role, ROLE_BATTER);
    EXPECT_EQ(b.requestState, 6);
    EXPECT_EQ(b.body->parked, 0);
    // The restart walks the new batter's task through its approach, settle and practice swings
    // into his stance at once, each step announced, and stands him in the box from wherever
    // he was.
    b.body->skeleton.skel.SetPosition(Vec3{-32.5f, 0.0f, 63.0f});  // on deck
    const int steps[] = {EVENT_BATTER_IN_BOX, EVENT_BATTER_PRACTICE_SWINGS, EVENT_BATTER_STANCE};
    BatterSteps().clear();
    for (int e : steps) EventMan::Subscribe(e, &BatterStepHeard, 0, 2);
    EXPECT_EQ(b.BatterTaskRestart(), 1);
    for (int e : steps) EventMan::Unsubscribe(e, &BatterStepHeard, -1);
    EXPECT_EQ(b.body->role, 4);
    EXPECT_EQ(BatterSteps(), std::vector<int>(std::begin(steps), std::end(steps)));
    const Vec3 box = b.body->batterTask.action.target;
    const Vec3 at = b.body->skeleton.skel.position;
    EXPECT_FLOAT_EQ(at.x, box.x);
    EXPECT_FLOAT_EQ(at.z, box.z);

    b.BatterLeave();
    EXPECT_EQ(b.role, ROLE_FIELDER);
    EXPECT_EQ(b.requestState, -1);
    EXPECT_EQ(b.body->parked, 1);
}

TEST_F(BPlayerTest, ControlReachesEveryRoleAndTheBody) {
    CBPlayer& b = Defense()->slots[2];
    b.ControlSet(0, 1);
    for (CHuman* h : {static_cast<CHuman*>(&b.runner), static_cast<CHuman*>(&b.batter),
                      static_cast<CHuman*>(&b.catcher), static_cast<CHuman*>(&b.fielder),
                      static_cast<CHuman*>(&b.pitcher)}) {
        EXPECT_EQ(h->computerControlled, 0);
        EXPECT_EQ(h->controller, 1);
    }
    EXPECT_EQ(b.body->controlWords[0], 0);
    EXPECT_EQ(b.body->controlWords[1], 0);
}

TEST_F(BPlayerTest, InitBindsTheBodyAndItsTasks) {
    CBPlayer& b = Defense()->slots[7];
    EXPECT_EQ(b.body, CPlayerMotion::GetPlayer(1, 7));
    EXPECT_EQ(b.body->skeleton.slot, 7);
    EXPECT_EQ(b.body->skeleton.team, 1);
    EXPECT_EQ(b.body->runnerTask.commandWord, &b.stateCode);
    EXPECT_EQ(b.body->pitcherTask.command, &b.stateCode);
    EXPECT_EQ(b.body->fielderTask.codes[4], 411);
    EXPECT_EQ(b.body->fielderTask.codes[15], 415);
    EXPECT_EQ(b.playerId, match_test::PlayerOf(1, 7));
    EXPECT_EQ(b.fielder.rosterPlayer, match_test::PlayerOf(1, 7));
}

using BPlayerDeathTest = MatchTest;

TEST_F(BPlayerDeathTest, LeavingTheFielderRoleNeedsTheGameFlow) {
    g_director.gameFlow = nullptr;
    EXPECT_EXIT(Defense()->slots[0].RoleChange(ROLE_PITCHER), testing::ExitedWithCode(1),
                "MY_ASSERT got a release mode assertion");
    g_director.gameFlow = &g_gameFlowMan;
}

}  // namespace

// A batting-side slot waiting off the field is put on a base at once: a runner standing on
// it (his body shown, in its runner task, at the base's runner point), counted on that base
// by his team. A slot in any other role is left alone.
TEST_F(BPlayerTest, ASlotOffTheFieldIsPutOnABaseAtOnce) {
    CBPlayer& batter = Offense()->slots[1];
    batter.BatterStart();
    for (int base = 1; base <= 3; ++base) {
        CBPlayer& b = Offense()->slots[3 + base];
        b.DugoutSend();
        ASSERT_EQ(b.role, ROLE_FIELDER);
        b.body->parked = 1;
        ASSERT_EQ(b.RunnerPlace(base), 1) << base;
        EXPECT_EQ(b.role, ROLE_RUNNER) << base;
        EXPECT_EQ(b.requestState, REQUEST_OFFENSE) << base;
        EXPECT_EQ(b.body->parked, 0) << base;
        EXPECT_EQ(b.body->role, 5) << base;
        const CBaserunner& r = b.runner;
        EXPECT_EQ(r.active, 1) << base;
        EXPECT_EQ(r.basePathIndex, 2 * base - 1) << base;
        EXPECT_EQ(r.onBase, base) << base;
        EXPECT_EQ(r.targetBase, base + 1) << base;
        EXPECT_EQ(r.runState, 17) << base;
        const Vec3 at = b.runner.PosGet(), want = g_playBall.BaseTargetGet(base, 1);
        EXPECT_NEAR(at.x, want.x, 1e-3f) << base;
        EXPECT_NEAR(at.z, want.z, 1e-3f) << base;
        EXPECT_EQ(b.body->runnerTask.commandCodes[0], 100) << base;
        EXPECT_EQ(Offense()->BasePathBool(2 * base - 1, 0), 1) << base;
    }
    // The batter, a runner and a base outside 1-3 are refused.
    EXPECT_EQ(batter.RunnerPlace(1), 0);
    EXPECT_EQ(batter.role, ROLE_BATTER);
    EXPECT_EQ(Offense()->slots[4].RunnerPlace(2), 0);
    EXPECT_EQ(Offense()->slots[4].runner.basePathIndex, 1);
    CBPlayer& off = Offense()->slots[8];
    off.DugoutSend();
    EXPECT_EQ(off.RunnerPlace(4), 0);
    EXPECT_EQ(off.role, ROLE_FIELDER);
}
