// The computer manager on the real league data block: rosters of the game-team slots,
// player record bytes and the per-game statistics lines.
#include <gtest/gtest.h>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/team_record.h"
#include "sim/manager_ai.h"

namespace {

class ManagerAIWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        LowMem_ColdStart();
        LineScore::Clear();
        CManagerAI::WorldSet(ManagerAIWorld_Program());
        CManagerAI::RecordsClear();
        TeamTable_Use(TeamTableId::kGameTeams);
    }
    void TearDown() override { CManagerAI::WorldSet(nullptr); }

    // A pitcher with a per-game line (game line n) on the home side's group.
    int Pitcher(int id, int group, int place, int role, int ratingD2, int stamina, int throws, int line) {
        PlayerRecord* p = LowMem_Player(id);
        p->b[PlayerRecord::kPosition] = 0;
        p->b[PlayerRecord::kPitcherRole] = static_cast<uint8_t>(role);
        p->b[PlayerRecord::kThrows] = static_cast<uint8_t>(throws);
        PlayerRecord::RatingGroupDAdd(p->Ratings(), 2, ratingD2 - PlayerRecord::RatingGroupDAdd(p->Ratings(), 2, 0));
        PlayerStats* s = LowMem_GameLine(line);
        PlayerStats::Clear(s);
        p->StatsLinkSet(2, LowMem_PtrToAddr(s));
        s->PitchingAdd(CManagerAI::PIT_STAMINA, stamina);
        EXPECT_EQ(TeamTable_Get(1)->roster.Insert(group, id, place), 1);
        return id;
    }
};

TEST_F(ManagerAIWorldTest, ReadsRostersRecordsAndGameLinesOfTheBlock) {
    const int starter = Pitcher(10, 0, 0, 0, 60, 90, 0, 25);
    const int setup = Pitcher(11, 3, 0, 1, 50, 100, 1, 26);
    const int closer = Pitcher(12, 3, 1, 2, 70, 100, 0, 27);
    PlayerStats* line = LowMem_GameLine(25);
    line->PitchingAdd(CManagerAI::PIT_RUNS, 2);
    line->PitchingAdd(CManagerAI::PIT_HITS, 5);
    line->PitchingAdd(CManagerAI::PIT_WALKS, 1);
    EXPECT_EQ(CManagerAI::SidePitcherGet(1), starter);
    EXPECT_FLOAT_EQ(CManagerAI::DamageScoreGet(starter), 39.0f);
    EXPECT_EQ(CManagerAI::BullpenBestGet(1, 1, 1), setup);
    EXPECT_EQ(CManagerAI::BullpenBestGet(1, 0, 2), closer);
    EXPECT_EQ(CManagerAI::BullpenBestGet(0, 0, 2), -1);  // the away side has nobody
    LowMem_GameLine(27)->PitchingAdd(CManagerAI::PIT_GAMES, 1);
    EXPECT_EQ(CManagerAI::BullpenBestGet(1, 0, 2), -1);
    EXPECT_EQ(PlayerStats::Selected(), 2);

    // Winner and loser from the line score's runs totals.
    EXPECT_EQ(CManagerAI::WinnerSideGet(), -1);
    LineScore::Count(0, 3, LineScore::kRuns, 2);
    EXPECT_EQ(CManagerAI::WinnerSideGet(), 0);
    EXPECT_EQ(CManagerAI::LoserSideGet(), 1);

    // Win qualification reads outs pitched and the innings setting.
    line->PitchingAdd(CManagerAI::PIT_STARTED, 1);
    line->PitchingAdd(CManagerAI::PIT_OUTS, 13);
    EXPECT_EQ(CManagerAI::WinQualifiedGet(starter), -1);
    SetGameSetting(LowMem_Settings(), 5, 5);
    EXPECT_EQ(CManagerAI::WinQualifiedGet(starter), starter);
}

}  // namespace
