// Test set-up shared by the match tests: a league block with two game teams of ten
// players each and a plain batting order, the twenty player bodies, the director's
// reference to the game flow, dugout boxes, and a match set up from the settings bytes.
#pragma once

#include <gtest/gtest.h>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/team_record.h"
#include "director/director.h"
#include "core/game.h"
#include "core/game_flow.h"
#include "models/kinematics.h"
#include "motion/player_motion.h"
#include "motion/player_motion.h"
#include "sim/ball_manager.h"
#include "sim/field_spots.h"
#include "sim/play_ball.h"

namespace match_test {

// Player ids: side s, slot i plays id 100 + 20 s + i.
inline int PlayerOf(int side, int slot) { return 100 + 20 * side + slot; }

struct Settings {
    int dh = 0;
    int pad1 = 2;  // byte 40: side of controller 1 (0 away, 1 home, 2 none)
    int pad2 = 2;  // byte 41
};

inline void LeagueSetUp(const Settings& s) {
    LowMem_ColdStart();
    uint8_t* bytes = LowMem_Settings();
    SetGameSetting(bytes, 22, s.dh);
    SetGameSetting(bytes, 40, s.pad1);
    SetGameSetting(bytes, 41, s.pad2);
    SetGameSetting(bytes, 45, 0);
    SetGameSetting(bytes, 17, 0);
    for (int side = 0; side < 2; ++side) {
        Roster& r = LowMem_GameTeam(side)->roster;
        r.Clear();
        for (int slot = 0; slot < 10; ++slot) {
            r.Insert(0, PlayerOf(side, slot), slot);
        }
        for (int p = 0; p < 9; ++p) {
            r.LineupSlotOfPositionSet(p, s.dh ? p + 1 : p);
        }
    }
    // Dugout boxes: the home team's on the third-base side, the away team's on first.
    const float home[6] = {-40.0f, 0.0f, 50.0f, -30.0f, 0.0f, 60.0f};
    const float away[6] = {30.0f, 0.0f, 50.0f, 40.0f, 0.0f, 60.0f};
    for (int k = 0; k < 6; ++k) {
        PosInfo::stadium.homeDugout[k] = home[k];
        PosInfo::stadium.awayDugout[k] = away[k];
    }
}

inline void MatchSetUp(const Settings& s = Settings{}) {
    LeagueSetUp(s);
    Kinematics::TableReset();
    MotionManager::Init(&g_ballManager);
    g_ballManager.holder = nullptr;
    g_ballManager.flags = 0;
    g_director.gameFlow = &g_gameFlowMan;
    g_gameFlowMan.playState = 0;
    g_gameFlowMan.sideRetired = 0;  // an inning played by a test before has not ended this one
    Game_FrameTime = 1.0f / 60.0f;
    FieldSpots::Reset();
    FieldSpots::HoldClear();
    g_playBall.GameInit();
    // Kept from play to play and not reset by a new game: the value a fresh process starts
    // with, so that a test does not see the side a test before it left.
    g_playBall.coverSide = 1.0f;
    PlayerBodiesReset();  // the set-up ends a frame: every body may step
}

// Places a person's body at a ground point at once.
inline void Place(CHuman* h, float x, float z) {
    h->body->skeleton.skel.SetPosition(Vec3{x, 0.0f, z});
}

// Makes a batting-team slot a runner on a base-path index.
inline CBaserunner* RunnerPut(CTeam* team, int slot, int index) {
    CBPlayer& b = team->slots[slot];
    b.role = ROLE_RUNNER;
    b.runner.basePathIndex = index;
    // A runner just put on the path has neither a steal nor a hold on, whatever a test
    // before this one left in the slot's record.
    b.runner.stealFlag = 0;
    b.runner.holdFlag = 0;
    return &b.runner;
}

class MatchTest : public ::testing::Test {
protected:
    void SetUp() override { MatchSetUp(); }
    CTeam* Defense() { return g_playBall.DefenseGet(); }
    CTeam* Offense() { return g_playBall.OffenseGet(); }
    // A fielder of the fielding team, standing still in its ready action of the fielder task.
    CFielder* Fielder(int slot) {
        CFielder* f = Defense()->slots[slot].FielderGet();
        f->moveState = 1;
        f->body->fielderTask.moveWord = 0;
        f->body->fielderTask.action.actionNumber = 5;
        return f;
    }
};

}  // namespace match_test
