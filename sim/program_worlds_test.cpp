// The program's own worlds connect the scorer, the game flow and the pitch choice to the
// people of the match: each hook reaches the right team's person, coach or ball word.
#include <gtest/gtest.h>

#include "core/game_flow.h"
#include "core/league_data.h"
#include "core/player_stats.h"
#include "director/instant_replay.h"
#include "models/player_manager.h"
#include "models/zor_umpire.h"
#include "osd/osd_graphics.h"
#include "scene/scoreboard.h"
#include "sim/baserunner.h"
#include "sim/coach_world.h"
#include "sim/batter.h"
#include "sim/field_spots.h"
#include "sim/fielder_body.h"
#include "sim/manager_ai.h"
#include "sim/match_test_fixture.h"
#include "sim/pitch_choice.h"
#include "sim/pitcher.h"
#include "sim/runner_world.h"
#include "sim/scorer_world.h"
#include "sim/ump_world.h"

namespace {

using match_test::MatchTest;
using match_test::PlayerOf;

class ProgramWorldsTest : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        w = ScorerWorld_Program();
    }
    ScorerWorld* w = nullptr;
};

TEST_F(ProgramWorldsTest, BatterAndPitcherHooks) {
    Offense()->BatterUp();
    CBatter* b = Offense()->CurrentBatterGet();
    ASSERT_NE(b, nullptr);
    // A new pitch opens the strikeout booking of the batter in the box.
    b->strikeoutBooked = 1;
    w->BatterReady();
    EXPECT_EQ(b->strikeoutBooked, 0);
    EXPECT_EQ(w->BatterStruckOutBool(), 0);
    b->strikeoutBooked = 1;
    EXPECT_EQ(w->BatterStruckOutBool(), 1);
    // The end of a play tells the fielding side's pitcher, not the batting side's.
    CPitcher* p = Defense()->slots[0].PitcherGet();
    CPitcher* other = Offense()->slots[0].PitcherGet();
    p->done = other->done = 0;
    w->PitcherPlayFinished();
    EXPECT_EQ(p->done, 1);
    EXPECT_EQ(other->done, 0);
}

TEST_F(ProgramWorldsTest, CoachHooksReachTheFieldingSidesCoach) {
    CCoach& c = Defense()->coach;
    CCoach& them = Offense()->coach;
    g_playBall.scorer.battedBall = 1;
    c.foulFly = 1;
    c.catchOnFly = 1;
    c.foulTime = 2.5f;
    them.foulFly = 1;
    EXPECT_EQ(w->CoachFoulFlyBool(), 1);
    EXPECT_FLOAT_EQ(w->CoachFoulTimeGet(), 2.5f);
    w->CoachFoulFlyClear();
    EXPECT_EQ(c.foulFly, 0);
    EXPECT_EQ(c.catchOnFly, 0);
    EXPECT_EQ(them.foulFly, 1);
    EXPECT_EQ(w->CoachFoulFlyBool(), 0);
    // The covers go back to their default table.
    for (int& k : c.cover) k = -1;
    w->CoversDefault();
    EXPECT_EQ(c.cover[1], 2);
    EXPECT_EQ(c.cover[3], 4);
    EXPECT_EQ(c.cover[4], 1);
}

// The scorer's repositioning reaches the fielding side's manager: with a runner on first
// and nobody out the infield plays in and the first baseman holds the runner, light or full.
TEST_F(ProgramWorldsTest, RepositionAlignsTheFieldingSide) {
    for (int full : {0, 1}) {
        SCOPED_TRACE(full);
        FieldSpots::InfieldDepthSet(Defense()->side, 0);
        FieldSpots::HoldSet(Defense()->side, nullptr, -45.0f);
        match_test::RunnerPut(Offense(), 3, 1);
        g_playBall.scorer.outs = 0;
        w->Reposition(full);
        EXPECT_EQ(FieldSpots::InfieldDepthGet(Defense()->side), 1);
        EXPECT_EQ(FieldSpots::holdOn, 1);
    }
}

TEST_F(ProgramWorldsTest, BallDownMarkIsTheBallManagersLowFlag) {
    // A ball picked up after it came down is no catch in the air.
    g_ballManager.lowFlag = 0;
    EXPECT_EQ(w->BallDownMarkGet(), 0);
    g_ballManager.lowFlag = 1;
    EXPECT_EQ(w->BallDownMarkGet(), 1);
    g_ballManager.lowFlag = 0;
}

TEST_F(ProgramWorldsTest, TagHooksLinkTheHoldersFielder) {
    match_test::RunnerPut(Offense(), 3, 4);
    CFielder& f = Defense()->slots[4].fielder;
    ASSERT_EQ(Defense()->slots[4].role, ROLE_FIELDER);
    CPlayerMotion* runnerBody = Offense()->slots[3].body;
    w->TagTargetSet(4, 3, 0);
    EXPECT_EQ(f.tagTarget, 3);
    EXPECT_EQ(f.body->fielderTask.runner, &runnerBody->runnerTask);
    // At second base the task is only linked; the runner is not the tag target.
    w->TagTargetSet(4, 3, 1);
    EXPECT_EQ(f.tagTarget, -1);
    EXPECT_EQ(f.body->fielderTask.runner, &runnerBody->runnerTask);
    w->TagReceive(4, 3, 0);
    EXPECT_EQ(f.tagTarget, 3);
    EXPECT_EQ(Defense()->slots[4].stateCode, 407);
    // A base out of the fielder's reach is no tag range.
    match_test::Place(&f, 0.0f, 0.0f);
    f.lastPosition = f.PosGet();
    EXPECT_EQ(w->TagRangeBool(4, 1), 0);
}

// The judgement reads a runner's base from the runner himself: the base he touches, or
// the one he runs to, which may be the base he left; of two on one base, the later.
TEST_F(ProgramWorldsTest, RunnerBaseAndTheOccupantOfASharedBase) {
    struct Case {
        const char* what;
        int index, onBase, targetBase;
        int base;
    } cases[] = {
        {"on second", 3, 2, 2, 2},
        {"running on to third", 4, 0, 3, 3},
        {"heading back to second", 4, 0, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CBaserunner* r = match_test::RunnerPut(Offense(), 3, c.index);
        r->onBase = c.onBase;
        r->targetBase = c.targetBase;
        EXPECT_EQ(w->RunnerBaseGet(3), c.base);
    }
    CBaserunner* a = match_test::RunnerPut(Offense(), 3, 3);
    CBaserunner* b = match_test::RunnerPut(Offense(), 4, 3);
    a->timeAtBase = 4.0f;
    b->timeAtBase = 0.5f;
    EXPECT_EQ(w->BaseOccupantGet(3), 4);
    a->timeAtBase = 0.2f;
    EXPECT_EQ(w->BaseOccupantGet(3), 3);
}

// The coach's chase words reach the fielder's body task before his chase move.
TEST_F(ProgramWorldsTest, TheCoachsChaseWordsReachTheFieldersTask) {
    CoachWorld* cw = CoachWorld_ForTeam(Defense(), Offense());
    CTaskFielder& task = Defense()->slots[5].body->fielderTask;
    task.chaseRequest = 7;
    task.chaseFlag = 0;
    cw->FielderChaseSet(5);
    EXPECT_EQ(task.chaseRequest, 0);
    EXPECT_EQ(task.chaseFlag, 1);
}

TEST_F(ProgramWorldsTest, PitchersOfRecordPassThroughTheGameRosters) {
    LineScore::Clear();
    LineScore::Count(1, 1, LineScore::kRuns, 2);  // the home side leads 2-0
    EXPECT_EQ(w->WinnerSideGet(), 1);
    EXPECT_EQ(w->LoserSideGet(), 0);
    EXPECT_EQ(w->FirstPitcherGet(1), PlayerOf(1, 0));
    EXPECT_EQ(w->FirstPitcherGet(0), PlayerOf(0, 0));
    EXPECT_EQ(w->PitchersUsedGet(1), LowMem_GameTeam(1)->roster.PitchersUsed());
    // The two starters are the pitchers of record: the win to the home side's, the loss to
    // the away side's; no save, no blown save.
    CManagerAI::RecordsClear();
    EXPECT_EQ(w->RecordPitcherGet(1), PlayerOf(1, 0));
    EXPECT_EQ(w->RecordPitcherGet(2), PlayerOf(0, 0));
    EXPECT_EQ(w->RecordPitcherGet(0), -1);
    EXPECT_EQ(w->RecordPitcherGet(3), -1);
    EXPECT_EQ(w->RecordPitcherGet(7), -1);
    LineScore::Clear();
    EXPECT_EQ(w->WinnerSideGet(), -1);
    EXPECT_EQ(w->RecordPitcherGet(1), -1);
}

// A starter who left for a pinch hitter in the last half his side batted is its one
// pitcher: the complete game is his, not the pinch hitter's in the pitcher's place.
TEST_F(ProgramWorldsTest, OnePitcherAfterAPinchHitterIsTheStarterOnTheBench) {
    Roster& r = LowMem_GameTeam(0)->roster;
    const int starter = PlayerOf(0, 0), pinch = 190;
    ASSERT_GE(r.Insert(1, pinch, -1), 1);
    for (int id : {starter, pinch}) {
        PlayerStats* line = LowMem_GameLine(id == starter ? 0 : 1);
        PlayerStats::Clear(line);
        LowMem_Player(id)->StatsLinkSet(2, LowMem_PtrToAddr(line));
    }
    LowMem_GameLine(0)->PitchingAdd(0, 1);
    EXPECT_EQ(w->FirstPitcherGet(0), starter);
    ASSERT_EQ(r.SwapIndices(0, 10), 1);  // the pinch hitter bats in the pitcher's place
    EXPECT_EQ(r.PlayerAt(0), pinch);
    EXPECT_EQ(w->PitchersUsedGet(0), 1);
    EXPECT_EQ(w->FirstPitcherGet(0), starter);
}

TEST_F(ProgramWorldsTest, GameFlowSeesTheBallHolderAndBusyRunners) {
    GameFlowWorld* gw = GameFlowWorld_Program();
    g_ballManager.holder = nullptr;
    EXPECT_EQ(gw->HolderNumberGet(), -1);
    EXPECT_EQ(gw->HolderTaskGet(), 0);
    CPlayerMotion* catcher = Defense()->slots[1].body;
    g_ballManager.holder = &catcher->skeleton;
    catcher->role = 3;
    EXPECT_EQ(gw->HolderNumberGet(), 1);
    EXPECT_EQ(gw->HolderTaskGet(), 3);
    EXPECT_EQ(gw->CatcherHoldsBallBool(), 1);
    EXPECT_EQ(gw->PitcherReceiverHoldsBallBool(), 1);  // the pitch reached the catcher
    g_ballManager.holder = &Defense()->slots[0].body->skeleton;
    EXPECT_EQ(gw->HolderNumberGet(), 0);
    EXPECT_EQ(gw->CatcherHoldsBallBool(), 0);
    EXPECT_EQ(gw->PitcherReceiverHoldsBallBool(), 0);
    g_ballManager.holder = nullptr;
    g_ballManager.homeRunWord = 1;
    EXPECT_EQ(gw->HomeRunDecisionGet(), 1);
    g_ballManager.homeRunWord = 0;

    struct Case {
        int task, action, parked;
        int busy;
    } cases[] = {{5, 11, 0, 1}, {5, 13, 0, 1}, {5, 14, 0, 0}, {5, 12, 1, 0}, {1, 12, 0, 0}};
    CPlayerMotion* body = Offense()->slots[4].body;
    for (const Case& k : cases) {
        body->role = k.task;
        body->runnerTask.actionNumber = k.action;
        body->parked = k.parked;
        EXPECT_EQ(gw->RunnerBusyBool(), k.busy) << k.task << " " << k.action << " " << k.parked;
    }
    body->role = 0;
    body->runnerTask.actionNumber = 0;
    body->parked = 0;
}

// The game flow follows the fielding pitcher's pitch through his words and his body's
// pitcher task; between plays the scorer puts the ball back into the battery's hands.
TEST_F(ProgramWorldsTest, GameFlowFollowsThePitcherAndTheBallGoesBackToTheBattery) {
    GameFlowWorld* gw = GameFlowWorld_Program();
    CPitcher* p = Defense()->slots[0].PitcherGet();
    CPitcher* other = Offense()->slots[0].PitcherGet();
    p->ready = 0;
    other->ready = 1;
    EXPECT_EQ(gw->PitchInProgressBool(), 0);
    p->ready = 1;
    p->stateCode = 500;
    EXPECT_EQ(gw->PitchInProgressBool(), 1);
    EXPECT_EQ(gw->PitcherActionWordGet(), 500);
    Defense()->slots[0].body->pitcherTask.action.state = 9;
    EXPECT_EQ(gw->PitcherTaskStateGet(), 9);
    p->done = 1;
    EXPECT_EQ(gw->PitcherLivePlayGet(), 1);
    gw->LivePlayClear();
    EXPECT_EQ(p->done, 0);

    g_ballManager.holder = nullptr;
    w->BallToPitcherHand();
    EXPECT_EQ(g_ballManager.holder, &Defense()->slots[0].body->skeleton);
    w->BallToCatcherHand();
    EXPECT_EQ(g_ballManager.holder, &Defense()->slots[1].body->skeleton);
    w->PitcherTakesBall();
    EXPECT_EQ(g_ballManager.holder, &Defense()->slots[0].body->skeleton);
    EXPECT_EQ(Defense()->ballHandlerSlot, 0);
    gw->BallToBattingPitcher();  // a home-run ball fetched from the stands
    EXPECT_EQ(g_ballManager.holder, &Offense()->slots[0].body->skeleton);
    g_ballManager.holder = nullptr;
    g_ballManager.flags = 0;
}

// A foul ball: the batter who had set off for first is back in the box once the dead
// ball's pause is over.
TEST_F(ProgramWorldsTest, AfterAFoulTheBatterTakesTheBoxAgain) {
    Offense()->BatterUp();
    const int slot = Offense()->batterSlot;
    ASSERT_GE(slot, 0);
    Offense()->slots[slot].RoleChange(ROLE_RUNNER);
    ASSERT_EQ(Offense()->slots[slot].role, ROLE_RUNNER);
    w->BatterToBox();
    EXPECT_EQ(Offense()->slots[slot].role, ROLE_BATTER);
    EXPECT_EQ(w->BatterInBoxBool(), 1);
}

// Ball four with runners on first and third: only the forced runner is sent on.
TEST_F(ProgramWorldsTest, AWalkSendsTheForcedRunnersOn) {
    Offense()->BatterUp();
    ASSERT_NE(Offense()->CurrentBatterGet(), nullptr);
    CBaserunner* first = match_test::RunnerPut(Offense(), 6, 1);
    CBaserunner* third = match_test::RunnerPut(Offense(), 7, 5);
    first->targetBase = 1;
    third->targetBase = 3;
    g_playBall.scorer.PitchStart();  // ball four is a pitch: the runners are taken at it
    g_playBall.scorer.walkInProgress = 1;
    w->RunnersTakeBases();
    EXPECT_EQ(first->targetBase, 2);
    EXPECT_EQ(third->targetBase, 3);
    g_playBall.scorer.walkInProgress = 0;
}

TEST_F(ProgramWorldsTest, PitchChoiceSeesTheRunnersLeadSteps) {
    PitchMatchView* view = PitchWork::View();
    EXPECT_EQ(view->RunnerLeadStepsGet(2), -1);  // nobody there
    CBaserunner* r = match_test::RunnerPut(Offense(), 6, 2);
    r->leadSteps = 2;
    EXPECT_EQ(view->RunnerLeadStepsGet(2), 2);
    EXPECT_EQ(view->RunnerLeadStepsGet(4), -1);
}

// Every change of the count reaches the stadium scoreboard's rows (which ignore balls from 5
// and strikes or outs from 4) and asks the overlay to redraw its count panel.
TEST_F(ProgramWorldsTest, TheCountReachesTheScoreboardAndTheCountPanel) {
    CScorer& sc = g_playBall.scorer;
    Scoreboard::Reset();
    struct Case {
        void (CScorer::*set)(int);
        int value;
        const int* row;
        int shown;
    } cases[] = {
        {&CScorer::BallsSet, 3, &Scoreboard::balls, 3},   {&CScorer::BallsSet, 4, &Scoreboard::balls, 4},
        {&CScorer::BallsSet, 5, &Scoreboard::balls, 4},   {&CScorer::StrikesSet, 2, &Scoreboard::strikes, 2},
        {&CScorer::StrikesSet, 4, &Scoreboard::strikes, 2}, {&CScorer::OutsSet, 3, &Scoreboard::outs, 3},
        {&CScorer::OutsSet, 4, &Scoreboard::outs, 3},     {&CScorer::OutsSet, 0, &Scoreboard::outs, 0},
    };
    for (const Case& k : cases) {
        (sc.*k.set)(k.value);
        EXPECT_EQ(*k.row, k.shown) << k.value;
    }
    sc.StrikesSet(1);
    const int before = OSDGraphics::countRedraws;
    sc.SwingStrikeAdd();
    EXPECT_EQ(OSDGraphics::countRedraws, before + 1);
    EXPECT_EQ(Scoreboard::strikes, sc.strikes);
}

// The answers the rules read come from the bodies, the runners, the fielding side's coach,
// the pause word and the instant replay.
TEST_F(ProgramWorldsTest, QueriesReadTheBodiesRunnersCoachPauseAndReplay) {
    GameFlowWorld* gw = GameFlowWorld_Program();
    CPlayerMotion* catcher = Defense()->slots[1].body;
    catcher->role = BODY_CATCHER;
    catcher->catcherTask.action.state = 8;  // standing with the ball
    EXPECT_EQ(w->BodyMotionStateGet(kScorerDefense, 1), 8);
    EXPECT_EQ(gw->CatcherTaskWordGet(), 8);
    catcher->catcherTask.action.state = 1;
    EXPECT_EQ(gw->CatcherTaskWordGet(), 1);
    catcher->role = BODY_FIELDER;
    catcher->fielderTask.action.state = 5;
    EXPECT_EQ(w->BodyMotionStateGet(kScorerDefense, 1), 5);

    CBaserunner* r = match_test::RunnerPut(Offense(), 6, 2);
    struct Case {
        int holdFlag, burst;
    } cases[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (const Case& k : cases) {
        r->holdFlag = k.holdFlag;
        r->burstActive = k.burst;
        EXPECT_EQ(w->RunnerOnOwnBool(6), k.holdFlag);
        EXPECT_EQ(w->RunnerPendingStopBool(6), k.burst);
        EXPECT_EQ(w->RunnerOnOwnBool(5), 0);  // no runner there
    }
    r->burstActive = 0;

    Defense()->coach.primary = 7;
    Offense()->coach.primary = 3;
    EXPECT_EQ(w->AssignedFielderGet(), 7);
    EXPECT_EQ(gw->TrackedFielderSlotGet(), 7);
    Defense()->coach.primary = -1;
    EXPECT_EQ(gw->TrackedFielderSlotGet(), -1);

    for (int word : {0, 1, 2}) {
        OSDGraphics::pauseWord = word;
        EXPECT_EQ(w->PausedBool(), word == 1 ? 1 : 0) << word;
    }
    OSDGraphics::pauseWord = 0;
    g_instantReplay.done = 0;
    EXPECT_EQ(gw->ReplayDoneBool(), 0);
    g_instantReplay.done = 1;
    EXPECT_EQ(gw->ReplayDoneBool(), 1);
    EXPECT_EQ(gw->ReplayAutoPendingBool(), g_instantReplay.AutoPendingBool());
    EXPECT_EQ(gw->ReplayHighlightPendingBool(), g_instantReplay.HighlightReadyBool());
}

// Between pitches the fielding side's slots react again and lose the per-play mark a force
// at second left; slot 0 goes back to the fielder role and takes its command word.
TEST_F(ProgramWorldsTest, PitchAndRoleHooksReachTheFieldingSlots) {
    CBPlayer& third = Defense()->slots[4];
    w->ForceOutMark(4);
    EXPECT_EQ(third.fielder.fielderFlag, 1);
    third.body->reactFlag = 0;
    w->PrePitchSet();
    EXPECT_EQ(third.fielder.fielderFlag, 0);
    EXPECT_EQ(third.body->reactFlag, 1);
    third.body->reactFlag = 0;
    w->FieldingSlotsReady();
    EXPECT_EQ(third.body->reactFlag, 1);
    w->FieldersReady();
    for (int s = 2; s <= 8; ++s) EXPECT_EQ(Defense()->slots[s].fielder.standRequestA, 1.0f) << s;

    Defense()->slots[0].RoleChange(ROLE_PITCHER);
    ASSERT_EQ(Defense()->slots[0].role, ROLE_PITCHER);
    w->RoleSet(kScorerDefense, 0, ROLE_FIELDER);
    EXPECT_EQ(Defense()->slots[0].role, ROLE_FIELDER);
    w->RoleCommand(kScorerDefense, 0, -11);
    EXPECT_EQ(Defense()->slots[0].stateCode, -11);
    EXPECT_EQ(w->LastFieldingSlotGet(), Defense()->LineupLastGet(0));

    Defense()->playState = 5;
    w->PlayStateClear();
    EXPECT_EQ(Defense()->playState, 0);
}

// The next play: the fielders are readied (tag links gone) and walk to their spots, or,
// frozen or after three outs, stop where they stand. A slot sent back alone walks too.
TEST_F(ProgramWorldsTest, NextPlayPositionsOrIdlesTheFielders) {
    struct Case {
        bool position;
        int moveState;
    } cases[] = {{true, 2}, {false, 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.position);
        for (int s = 2; s <= 8; ++s) {
            CFielder& f = Defense()->slots[s].fielder;
            match_test::Place(&f, 5.0f * s, -120.0f);  // far from every spot
            f.moveState = 0;
            f.tagTarget = 3;
        }
        if (k.position) {
            w->FieldersPosition();
        } else {
            w->FieldersIdle();
        }
        for (int s = 2; s <= 8; ++s) {
            const CFielder& f = Defense()->slots[s].fielder;
            EXPECT_EQ(f.moveState, k.moveState) << s;
            EXPECT_EQ(f.tagTarget, k.position ? -1 : 3) << s;
        }
    }
    CFielder& first = Defense()->slots[2].fielder;
    first.moveState = 0;
    w->FielderSpotReturn(2);
    EXPECT_EQ(first.moveState, 2);
}

// An out lets the fielders go of the runner put out; the third out sends the batting side's
// runners off the field, clears the fielding side's play state and disarms the catcher.
TEST_F(ProgramWorldsTest, OutsReachTheFieldersRunnersAndCatcher) {
    CScorer& sc = g_playBall.scorer;
    match_test::RunnerPut(Offense(), 3, 4);
    CBaserunner* trail = match_test::RunnerPut(Offense(), 5, 1);
    CBaserunner* other = match_test::RunnerPut(Offense(), 7, 3);
    CFielder& third = Defense()->slots[4].fielder;
    third.TagTargetSet(3);
    ASSERT_EQ(third.tagTarget, 3);
    sc.outs = 0;
    ASSERT_EQ(sc.OutRecord(3), 1);
    EXPECT_EQ(third.tagTarget, -1);
    EXPECT_NE(trail->runState, 7);  // the inning goes on for the others
    EXPECT_NE(other->runState, 7);

    Defense()->slots[1].RoleChange(ROLE_CATCHER);
    ASSERT_EQ(Defense()->slots[1].role, ROLE_CATCHER);
    Defense()->slots[1].catcher.armed = 1;
    Defense()->playState = 5;
    sc.outs = 2;
    ASSERT_EQ(sc.OutRecord(5), 1);
    EXPECT_EQ(sc.outs, 3);
    EXPECT_EQ(Defense()->playState, 0);
    EXPECT_EQ(Defense()->slots[1].catcher.armed, 0);
    EXPECT_EQ(other->runState, 7);  // heading for the dugout
    EXPECT_EQ(other->basePathIndex, -1);
    for (int s = 2; s <= 8; ++s) {
        const CFielder& f = Defense()->slots[s].fielder;
        EXPECT_TRUE(f.exitRequested || f.leaving) << s;
    }
}

// The runners read the fielding pitcher's delivery clock only while he delivers (his action
// 11); the umpire crew waits during a replay and leaves its factors on the umpire models.
TEST_F(ProgramWorldsTest, RunnerAndUmpireWorldsReadThePitcherReplayAndModels) {
    RunnerWorld* rw = RunnerWorld_Program();
    CPlayerMotion* pitcher = Defense()->slots[0].body;
    struct Case {
        int role, state;
        float elapsed, seen;
    } cases[] = {{BODY_PITCHER, 11, 0.4f, 0.4f}, {BODY_PITCHER, 10, 0.4f, -1.0f}, {BODY_FIELDER, 11, 0.4f, -1.0f}};
    for (const Case& k : cases) {
        pitcher->role = k.role;
        pitcher->pitcherTask.action.state = k.state;
        pitcher->pitcherTask.action.elapsed = k.elapsed;
        EXPECT_FLOAT_EQ(rw->DeliveryElapsedGet(), k.seen) << k.role << " " << k.state;
        if (k.seen < 0.0f) {
            EXPECT_FLOAT_EQ(rw->DeliveryLeftGet(), -1.0f) << k.role << " " << k.state;
        }
    }
    pitcher->role = BODY_FIELDER;
    pitcher->pitcherTask.action.state = 0;
    OSDGraphics::panels.playerStatus = 1;
    EXPECT_EQ(rw->StatusPanelShownBool(), 1);
    OSDGraphics::panels.playerStatus = 0;
    EXPECT_EQ(rw->StatusPanelShownBool(), 0);

    UmpWorld* uw = UmpWorld_Program();
    for (int mode : {0, 2}) {
        g_instantReplay.kind = mode;
        EXPECT_EQ(uw->ReplayBool(), mode != 0 ? 1 : 0);
    }
    g_instantReplay.kind = 0;
    ZorUmpire* third = PlayerManager::GetUmpire(3);
    ASSERT_NE(third, nullptr);
    third->animState = 5;
    uw->AnimFactorsSet(3, 0.925f, 1.0f);
    EXPECT_FLOAT_EQ(third->animFactors[0], 0.925f);
    EXPECT_FLOAT_EQ(third->animFactors[1], 1.0f);
    EXPECT_EQ(third->animState, 0);
}

}  // namespace
