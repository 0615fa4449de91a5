// The computer manager's world in the match program: the league data block's game-team
// slots, player records and per-game statistics lines, and the match object.
#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/team_record.h"
#include "sim/manager_ai.h"
#include "sim/pitcher.h"
#include "sim/play_ball.h"
#include "director/director.h"

namespace {

// Holds no data of its own: answers are looked up at the moment of the call, so they follow the
// match as it changes. Reading is not free of side effects, because the lookups below switch the
// current team table and the selected statistics set.
class MatchManagerAIWorld : public ManagerAIWorld {
public:
    int SettingGet(int byte) override { return GetGameSetting(LowMem_Settings(), byte); }

    int RosterCountGet(int side, int group) override {
        const Roster* r = RosterGet(side);
        return r ? r->Count(group) : 0;
    }
    int RosterPlayerGet(int side, int group, int place) override {
        const Roster* r = RosterGet(side);
        if (r == nullptr || place < 0 || place >= r->Count(group)) {
            return -1;
        }
        const int id = r->PlayerInGroup(group, place);
        // Ids outside the player table become -1 as well, so callers have a single value for an
        // empty place.
        return id >= 0 && id < kPlayerCount ? id : -1;
    }

    int PositionGet(int id) override { return Byte(id, PlayerRecord::kPosition); }
    int PitcherRoleGet(int id) override { return Byte(id, PlayerRecord::kPitcherRole); }
    int ThrowHandGet(int id) override { return Byte(id, PlayerRecord::kThrows); }
    int BatHandGet(int id) override { return Byte(id, PlayerRecord::kBats); }
    int RatingAGet(int id, int n) override {
        PlayerRecord* p = LowMem_Player(id);
        // Adding 0 turns the add helper into a read: it returns the rating and leaves it
        // unchanged.
        return p ? PlayerRecord::RatingGroupAAdd(p->Ratings(), n, 0) : 0;
    }
    int RatingDGet(int id, int n) override {
        PlayerRecord* p = LowMem_Player(id);
        return p ? PlayerRecord::RatingGroupDAdd(p->Ratings(), n, 0) : 0;
    }

    int BattingGet(int id, int counter) override {
        PlayerStats* s = GameLine(id);
        return s ? s->Batting(counter) : 0;
    }
    int PitchingGet(int id, int counter) override {
        PlayerStats* s = GameLine(id);
        return s ? s->Pitching(counter) : 0;
    }

    int RunsGet(int side) override { return LineScore::Get(side, 10, LineScore::kRuns); }
    int InningGet() override { return g_playBall.scorer.InningGet(); }
    int OutsGet() override { return g_playBall.scorer.outs; }
    int DefenseSideGet() override {
        CTeam* t = g_playBall.DefenseGet();
        // With no fielding team the answer is side 0, and the batting side falls back to 1, so the
        // two still name different sides.
        return t ? t->side : 0;
    }
    int OffenseSideGet() override {
        CTeam* t = g_playBall.OffenseGet();
        return t ? t->side : 1;
    }
    int CpuBool(int side) override { return (side == 1 ? g_playBall.homeTeam : g_playBall.awayTeam).CpuBool(); }
    int CurrentBatterGet() override {
        CTeam* t = g_playBall.OffenseGet();
        Roster* r = RosterGet(OffenseSideGet());
        if (t == nullptr || r == nullptr) {
            return -1;
        }
        // The batting order yields a line-up place, not a player id, so the roster is asked a
        // second time. A negative place means nobody is up.
        const int place = r->OrderEntry(GetGameSetting(LowMem_Settings(), 22) != 0, t->battingOrderPosition);
        return place >= 0 ? RosterPlayerGet(t->side, 0, place) : -1;
    }
    float PitcherStaminaGet() override {
        CTeam* t = g_playBall.DefenseGet();
        CPitcher* p = t ? t->PitcherGet() : nullptr;
        // With nobody on the mound 100 is answered, so a missing pitcher does not look tired.
        return p ? p->StaminaGet() : 100.0f;
    }
    int OffenseBasePathBool(int a, int b) override {
        CTeam* t = g_playBall.OffenseGet();
        return t ? t->BasePathBool(a, b) : 0;
    }
    // The director's request: its pitcher-worn-out flag.
    int PitchingChangeRequestBool() override { return g_director.pitcherWornOut; }

private:
    // The game-team table stays selected after the call. Code that needs another table must select
    // it again.
    static Roster* RosterGet(int side) {
        // A side's roster is the roster of game-team record 0 (away) or 1 (home); the
        // decisions work on the game-team slots as the current team table.
        TeamTable_Use(TeamTableId::kGameTeams);
        TeamRecord* t = TeamTable_Get(side);
        return t ? &t->roster : nullptr;
    }
    // A missing record reads as 0, which is also a real value: position 0 is a pitcher.
    static int Byte(int id, int offset) {
        const PlayerRecord* p = LowMem_Player(id);
        return p ? p->b[offset] : 0;
    }
    static PlayerStats* GameLine(int id) {
        const PlayerRecord* p = LowMem_Player(id);
        if (p == nullptr) {
            return nullptr;
        }
        // The selection is shared and must come before Get, which returns the line of the selected
        // set. It stays at 2 afterwards.
        PlayerStats::SetSelect(2);  // the per-game lines
        return PlayerStats::Get(p);
    }
};

MatchManagerAIWorld g_matchWorld;

}  // namespace

// The object is static and belongs to this module; callers must not delete it.
ManagerAIWorld* ManagerAIWorld_Program() { return &g_matchWorld; }
