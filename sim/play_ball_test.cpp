/*
 * Checks the match rules by driving the one global g_playBall and reading its public state: who
 * runs each side, the batting order's range, the change of sides, the covering points of the
 * bases, the order of steps within a frame and the reset before a play. The tests write settings,
 * scorer phases or runners straight into that state, call the method under test and compare. The
 * object outlives a single test and GameInit leaves some of its fields alone, so coverSide and the
 * worlds of the scorer and umpires are put back by hand.
 */
#include "sim/play_ball.h"

#include "sim/match_test_fixture.h"

namespace {

using match_test::MatchSetUp;
using match_test::MatchTest;
using match_test::Settings;

using PlayBallTest = MatchTest;

// A side run by the computer takes the number of the controller that plays the other side. In the
// "controller 2 away" row the away team gets controller 1, and the computer's home team copies
// that 1. When both pads choose the away side, the check of the second pad runs later and
// overwrites 0 with 1.
TEST(PlayBallSetUp, ControllersDecideWhoPlaysWhichSide) {
    struct Case {
        const char* what;
        int pad1, pad2;
        int awayCpu, awayCtl, homeCpu, homeCtl;
    } cases[] = {
        {"nobody plays", 2, 2, 1, 0, 1, 0},
        {"controller 1 at home", 1, 2, 1, 0, 0, 0},
        {"controller 2 away", 2, 0, 0, 1, 1, 1},
        {"both on the away side: the later rule wins", 0, 0, 0, 1, 1, 1},
        {"one each", 0, 1, 0, 0, 0, 1},
        {"one each, the other way", 1, 0, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        Settings s;
        s.pad1 = c.pad1;
        s.pad2 = c.pad2;
        MatchSetUp(s);
        EXPECT_EQ(g_playBall.awayComputer, c.awayCpu) << c.what;
        EXPECT_EQ(g_playBall.awayTeam.CpuBool(), c.awayCpu) << c.what;
        EXPECT_EQ(g_playBall.awayTeam.controller, c.awayCtl) << c.what;
        EXPECT_EQ(g_playBall.homeComputer, c.homeCpu) << c.what;
        EXPECT_EQ(g_playBall.homeTeam.controller, c.homeCtl) << c.what;
        // One fielder stands for the team here: the flag has to get past homeComputer, through the
        // team's Init, down to the players.
        EXPECT_EQ(g_playBall.homeTeam.slots[3].fielder.computerControlled, c.homeCpu) << c.what;
    }
}

// With byte 45 set and game type 0, GameInit ignores the pad bytes and compares byte 48 with the
// two clubs. Here 48 holds 7, the away club, so the home team gets controller 1 and the away team
// 0.
TEST(PlayBallSetUp, ControllerSetUpLeavesBothSidesToTheComputer) {
    match_test::LeagueSetUp(Settings{});
    MotionManager::Init(&g_ballManager);
    uint8_t* bytes = LowMem_Settings();
    SetGameSetting(bytes, 45, 1);
    SetGameSetting(bytes, 1, 0);
    SetGameSetting(bytes, 2, 7);   // away club
    SetGameSetting(bytes, 3, 12);  // home club
    SetGameSetting(bytes, 48, 7);
    // In the other branch this 0 would give the away side to the first controller; awayComputer
    // staying 1 shows that the byte was not used.
    SetGameSetting(bytes, 40, 0);
    g_playBall.GameInit();
    EXPECT_EQ(g_playBall.awayComputer, 1);
    EXPECT_EQ(g_playBall.homeComputer, 1);
    EXPECT_EQ(g_playBall.homeTeam.controller, 1);
    EXPECT_EQ(g_playBall.awayTeam.controller, 0);
}

TEST(PlayBallSetUp, LineupRangesFollowTheDesignatedHitterRule) {
    for (int dh : {0, 1}) {
        Settings s;
        s.dh = dh;
        MatchSetUp(s);
        EXPECT_EQ(g_playBall.designatedHitter, dh);
        EXPECT_EQ(g_playBall.LineupFirstGet(1), dh);
        EXPECT_EQ(g_playBall.LineupLastGet(1), dh ? 9 : 8);
        EXPECT_EQ(g_playBall.LineupFirstGet(0), 0);
        EXPECT_EQ(g_playBall.LineupLastGet(0), 8);
        // A freeze moves only the start of the range: with the designated hitter on, the batting
        // side goes from 1-9 to 0-9.
        g_playBall.freeze = 1;
        EXPECT_EQ(g_playBall.LineupFirstGet(1), 0);
        EXPECT_EQ(g_playBall.LineupLastGet(1), dh ? 9 : 8);
        g_playBall.freeze = 0;
    }
}

TEST_F(PlayBallTest, SidesSwitchAfterTheTopOfTheFirst) {
    CTeam& away = g_playBall.awayTeam;
    CTeam& home = g_playBall.homeTeam;
    // A runner on the path gives the queries something to find, so their zeros below come from the
    // freeze and not from empty bases.
    match_test::RunnerPut(&away, 4, 3);
    g_playBall.SidesSwitch(1);  // without a start: nothing
    EXPECT_EQ(home.fielding, 1);

    g_playBall.SidesSwitch(0);
    EXPECT_EQ(g_playBall.freeze, 1);
    EXPECT_EQ(away.BasePathBool(3, 0), 0);  // people queries answer none while frozen
    EXPECT_EQ(away.slots[4].RoleGet(), 0);
    EXPECT_EQ(home.fielding, 1);  // nothing else changes yet

    // This has to be set before phase 1, which takes the old fielding team off the field only when
    // halfInning is not 0.
    g_playBall.scorer.halfInning = 1;  // the scorer has moved on to the bottom half
    g_playBall.scorer.halfInningEnded = 1;
    g_playBall.SidesSwitch(1);
    EXPECT_EQ(g_playBall.freeze, 0);
    EXPECT_EQ(g_playBall.scorer.halfInningEnded, 0);
    EXPECT_EQ(away.fielding, 1);
    EXPECT_EQ(home.fielding, 0);
    EXPECT_EQ(g_playBall.DefenseGet(), &away);
    EXPECT_EQ(g_playBall.OffenseGet(), &home);
    // The new fielding team: pitcher on the mound with the ball, the others on their spots.
    EXPECT_EQ(away.slots[0].role, ROLE_PITCHER);
    EXPECT_EQ(g_ballManager.holder, &away.slots[0].body->skeleton);
    EXPECT_EQ(away.slots[4].role, ROLE_FIELDER);
    const Vec3& spot = FieldSpots::spots[0][6];
    EXPECT_FLOAT_EQ(away.slots[6].fielder.PosGet().x, spot.x);
    // Slot 9 lies outside the 0-8 range of a fielding side, so its body stays parked.
    EXPECT_EQ(away.slots[9].body->parked, 1);
    // The new batting team waits in its dugout.
    EXPECT_EQ(home.slots[3].body->parked, 1);
    EXPECT_EQ(home.slots[3].requestState, REQUEST_FRESH);
    // The people queries answer again.
    match_test::RunnerPut(&home, 2, 1);
    EXPECT_EQ(home.BasePathBool(1, 0), 1);

    // And back after the bottom half.
    g_playBall.SidesSwitch(0);
    // Phase 0 has just recorded that the away team was fielding, so phase 1 now treats home as the
    // side that was batting.
    g_playBall.scorer.halfInning = 2;
    g_playBall.SidesSwitch(1);
    EXPECT_EQ(home.fielding, 1);
    EXPECT_EQ(away.fielding, 0);
}

// The values for first and second base hold only with no runner to hold, no live play and a
// coverSide above 0.
TEST_F(PlayBallTest, BaseTargetPoints) {
    struct Case {
        int type;
        float x, z, angle;
    } cases[] = {
        {0, 0.201f, 60.604f, -142.0f},
        {4, 0.201f, 60.604f, -142.0f},
        {1, 62.546f, -0.211f, -135.0f},
        {2, 1.233f, -63.909f, -45.0f},
        {3, -64.269f, -0.228f, 90.0f},
    };
    for (const Case& c : cases) {
        const Vec3& p = g_playBall.BaseTargetGet(c.type, 0);
        EXPECT_FLOAT_EQ(p.x, c.x) << c.type;
        EXPECT_FLOAT_EQ(p.y, 0.0f) << c.type;
        EXPECT_FLOAT_EQ(p.z, c.z) << c.type;
        EXPECT_FLOAT_EQ(g_playBall.BaseAngleGet(c.type), c.angle) << c.type;
        EXPECT_FLOAT_EQ(g_playBall.BaseTargetXGet(c.type, 0), c.x) << c.type;
        EXPECT_FLOAT_EQ(g_playBall.BaseTargetZGet(c.type, 0), c.z) << c.type;
    }
    const Vec3& home4 = g_playBall.BaseTargetGet(4, 1);
    const Vec3& home0 = g_playBall.BaseTargetGet(0, 1);
    EXPECT_EQ(home4.x, home0.x);
    EXPECT_EQ(home4.z, home0.z);
    EXPECT_EQ(g_playBall.BaseTargetYGet(2, 1), g_baserunnerPositions[2].y);
}

TEST_F(PlayBallTest, SecondBaseIsCoveredFromTheFieldersSide) {
    Defense()->slots[5].fielder.body->skeleton.skel.SetPosition(Vec3{-30.0f, 0.0f, -40.0f});
    g_playBall.CoverSideSet(5);
    // The fielder's raw x is stored, but only its sign counts: anything not above 0 gives x -1.233
    // and angle 45.
    EXPECT_FLOAT_EQ(g_playBall.coverSide, -30.0f);
    const Vec3& p = g_playBall.BaseTargetGet(2, 0);
    EXPECT_FLOAT_EQ(p.x, -1.233f);
    EXPECT_FLOAT_EQ(p.z, -63.909f);
    EXPECT_FLOAT_EQ(g_playBall.BaseAngleGet(2), 45.0f);
    // GameInit does not reset coverSide, so a leftover -30 would mirror the second base point that
    // other tests expect.
    g_playBall.coverSide = 1.0f;
}

TEST_F(PlayBallTest, FirstBaseHoldDependsOnRunnersAndTheFirstBasemansArm) {
    CTeam* o = Offense();
    PlayerRecord* firstBaseman = LowMem_Player(Defense()->slots[2].fielder.rosterPlayer);
    ASSERT_NE(firstBaseman, nullptr);
    struct Case {
        const char* what;
        int runnerIndex;  // -1 none
        // The liveBall column feeds scorer.throwPlay, while live picks the play phase. In a live
        // play throwPlay alone decides the hold, and runningBack matters only when there is no
        // throw play; otherwise a runner at path index 1 or 2 is enough.
        int arm, live, liveBall, runningBack;
        float x, z, angle;
    } cases[] = {
        {"bases empty", -1, 1, 0, 0, 0, 62.546f, -0.211f, -135.0f},
        {"runner on first, arm 1", 1, 1, 0, 0, 0, 62.382f, 1.551f, -85.531f},
        {"runner leading off, other arm", 2, 0, 0, 0, 0, 60.923f, 1.313f, -152.461f},
        {"live throw play", -1, 1, 1, 1, 0, 62.382f, 1.551f, -85.531f},
        {"live, runner back to first", 2, 1, 1, 0, 1, 63.632f, 1.071f, -135.0f},
        {"live, runner going on", 2, 1, 1, 0, 0, 62.546f, -0.211f, -135.0f},
    };
    for (const Case& c : cases) {
        // Takes the runner of the previous row off the path, so that a row with -1 starts without
        // one.
        o->slots[3].role = ROLE_FIELDER;
        if (c.runnerIndex >= 0) {
            match_test::RunnerPut(o, 3, c.runnerIndex)->runningBack = c.runningBack;
        }
        firstBaseman->b[PlayerRecord::kThrows] = static_cast<uint8_t>(c.arm);
        // Phase 3 counts as live only while the game flow's playState is not 10, so these rows
        // also rely on that state.
        g_playBall.scorer.playPhase = c.live ? 3 : 4;
        g_playBall.scorer.throwPlay = c.liveBall;
        const Vec3& p = g_playBall.BaseTargetGet(1, 0);
        EXPECT_FLOAT_EQ(p.x, c.x) << c.what;
        EXPECT_FLOAT_EQ(p.z, c.z) << c.what;
        EXPECT_FLOAT_EQ(g_playBall.BaseAngleGet(1), c.angle) << c.what;
    }
}

TEST_F(PlayBallTest, BaseTypesOutsideTheTableAreRefused) {
    // A copy, not a reference, since a reference would follow a stray write and the comparison at
    // the end would still pass.
    const Vec3 before = g_playBall.coverPoints[3];
    // 5 is the first index past the tables, as valid types end at 4.
    for (int type : {-1, 5, 1000}) {
        const Vec3& p = g_playBall.BaseTargetGet(type, 0);
        EXPECT_EQ(p.x, 0.0f);
        EXPECT_EQ(p.z, 0.0f);
        EXPECT_EQ(g_playBall.BaseTargetGet(type, 1).x, 0.0f);
        EXPECT_EQ(g_playBall.BaseTargetYGet(type, 1), 0.0f);
        g_playBall.BaseTargetCompute(type);
    }
    EXPECT_EQ(g_playBall.coverPoints[3].x, before.x);
}

// Which of the two teams' bodies had been stepped in this frame when the scorer and the
// umpires first asked their worlds something: a step shows a body whose reshow is pending,
// parked or not.
struct TeamsStepped {
    // -1 means that the world was not asked at all, which fails both the 0 and the 1 expected
    // below.
    int defense = -1, offense = -1;
};
CPlayerMotion* DefenseBody() { return g_playBall.DefenseGet()->slots[8].body; }
CPlayerMotion* OffenseBody() { return g_playBall.OffenseGet()->slots[0].body; }
TeamsStepped Stepped() { return {DefenseBody()->reshowPending == 0, OffenseBody()->reshowPending == 0}; }
struct ScorerWatch : ScorerWorldDefault {
    int HolderSlotGet() override {
        seen = Stepped();
        return -1;
    }
    void BatteryNextPitch() override {}
    TeamsStepped seen;
};
struct UmpiresWatch : UmpWorldDefault {
    int ReplayBool() override {
        seen = Stepped();
        return 1;  // a replay: the crew steps no further
    }
    TeamsStepped seen;
};

TEST_F(PlayBallTest, UpdateStepsFieldingTeamScorerBattingTeamThenUmpires) {
    ScorerWatch scorer;
    UmpiresWatch umpires;
    g_playBall.scorer.WorldSet(&scorer);
    g_playBall.umpires.WorldSet(&umpires);
    for (float dt : {0.016f, 0.0f}) {
        scorer.seen = umpires.seen = TeamsStepped{};
        // Both marks are raised before the step, so a cleared one proves that this frame's Update
        // reached that team.
        DefenseBody()->reshowPending = OffenseBody()->reshowPending = 1;
        const uint64_t frames = g_playBall.frameCount;
        g_playBall.Update(dt);
        PlayerBodiesReset();  // as the frame loop does after the match step
        EXPECT_EQ(g_playBall.frameCount, frames + 1);
        EXPECT_EQ(g_playBall.frameTimeStep, dt);
        EXPECT_EQ(scorer.seen.defense, 1) << dt;
        // The batting team must still be waiting when the scorer asks; a 1 here would mean that it
        // moved before the frame was judged.
        EXPECT_EQ(scorer.seen.offense, 0) << dt;
        EXPECT_EQ(umpires.seen.defense, 1) << dt;
        EXPECT_EQ(umpires.seen.offense, 1) << dt;
    }
    // The watchers are locals of this test, so the global match must let go of them before they
    // are destroyed.
    g_playBall.scorer.WorldSet(ScorerWorld_Program());
    g_playBall.umpires.WorldSet(UmpWorld_Program());
}

TEST_F(PlayBallTest, NextPlayResetsTheFieldersUnlessFrozen) {
    CFielder& f = Defense()->slots[4].fielder;
    // The frozen round comes first, so the loop ends with freeze back at 0.
    for (int frozen : {1, 0}) {
        g_playBall.freeze = frozen;
        // These values differ from what a reset leaves behind: if PitchReset is skipped, moveState
        // stays 1 and atSpotWide 0, and if it runs they become 2 and 1.
        f.moveState = 1;
        f.atSpotWide = 0;
        f.body->fielderTask.action.actionNumber = 5;
        f.body->fielderTask.moveWord = 0;
        match_test::Place(&f, 200.0f, 200.0f);
        g_playBall.NextPlay();
        EXPECT_EQ(f.moveState, frozen ? 1 : 2) << frozen;
        EXPECT_EQ(f.atSpotWide, frozen ? 0 : 1) << frozen;
    }
}

}  // namespace
