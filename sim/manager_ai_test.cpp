/*
 * Puts the manager's static questions to a hand-written match in which rosters, counters, score
 * and settings are plain fields that a test changes between calls. The fixture installs that match
 * and clears the pitchers of record before a test starts, because both are static state that would
 * otherwise carry over. A test sets the situation first and then asks. The tests of wins, losses
 * and saves also depend on the order of their RecordUpdate calls, since an update works from what
 * the one before it left. Many expected values sit on both sides of a limit, so that a shifted
 * threshold shows up.
 */
#include "sim/manager_ai.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The defaults describe a fielder: position 1 is anything but a pitcher, which is position 0. Only
// the two ratings the rules read are kept, one for batting and one for pitching.
struct Player {
    int position = 1;
    int role = 0;
    int throws = 0;
    int bats = 0;
    int ratingA0 = 50;
    int ratingD2 = 50;
    int batGames = 0;
    // Indexed directly by the PIT_ counters, the highest of which is PIT_STAMINA at 25, so a
    // higher counter needs a larger array.
    int pit[26] = {};
};

// Two sides' rosters, players by id, and the match around them.
class ScriptedManagerWorld : public ManagerAIWorldDefault {
public:
    std::vector<Player> players;
    std::vector<int> roster[2][4];
    int settings[104] = {};
    int runs[2] = {0, 0};
    int inning = 1;
    int outs = 0;
    int defense = 1;  // the home side fields in the top half
    int cpu[2] = {1, 1};
    int batter = -1;
    float stamina = 100.0f;
    // Nonzero marks a runner at that base path index. OffenseBasePathBool looks through this
    // array.
    int onIndex[8] = {};
    int request = 0;

    // Setting byte 5 is the number of innings. Left at zero it would distort the rules that
    // measure how much of the game is over or still to come.
    ScriptedManagerWorld() { settings[5] = 9; }

    // The id is the index in the vector, so ids run 0, 1, 2 in the order of adding and remain
    // valid as more players are added.
    int Add(const Player& p) {
        players.push_back(p);
        return static_cast<int>(players.size()) - 1;
    }
    // The reference lasts only until the next Add, which may move the vector's storage. Keep the
    // id and call P again. The id is not range-checked, so -1 must not reach it.
    Player& P(int id) { return players[static_cast<size_t>(id)]; }

    int SettingGet(int byte) override { return settings[byte]; }
    int RosterCountGet(int side, int group) override { return static_cast<int>(roster[side][group].size()); }
    int RosterPlayerGet(int side, int group, int place) override {
        const auto& g = roster[side][group];
        // A place past the end is answered with -1, as the interface promises for empty places.
        return place >= 0 && place < static_cast<int>(g.size()) ? g[static_cast<size_t>(place)] : -1;
    }
    int PositionGet(int id) override { return P(id).position; }
    int PitcherRoleGet(int id) override { return P(id).role; }
    int ThrowHandGet(int id) override { return P(id).throws; }
    int BatHandGet(int id) override { return P(id).bats; }
    // A rating other than the scripted one reads 0, so a choice made from the wrong rating would
    // not give the expected player.
    int RatingAGet(int id, int n) override { return n == 0 ? P(id).ratingA0 : 0; }
    int RatingDGet(int id, int n) override { return n == 2 ? P(id).ratingD2 : 0; }
    int BattingGet(int id, int counter) override { return counter == 0 ? P(id).batGames : 0; }
    int PitchingGet(int id, int counter) override { return P(id).pit[counter]; }
    int RunsGet(int side) override { return runs[side]; }
    int InningGet() override { return inning; }
    int OutsGet() override { return outs; }
    int DefenseSideGet() override { return defense; }
    int OffenseSideGet() override { return 1 - defense; }
    int CpuBool(int side) override { return cpu[side]; }
    int CurrentBatterGet() override { return batter; }
    float PitcherStaminaGet() override { return stamina; }
    // Looks for a runner from index a to index b inclusive, where b = 0 means a alone: (1, 0)
    // looks at index 1, while (1, 3) looks at 1, 2 and 3.
    int OffenseBasePathBool(int a, int b) override {
        for (int i = a; i <= (b == 0 ? a : b); ++i) {
            if (onIndex[i]) return 1;
        }
        return 0;
    }
    int PitchingChangeRequestBool() override { return request; }
};

// Builds a pitcher who has not appeared yet: his games counter stays 0, so he can still be brought
// in. Stamina goes into the per-game counter, which is separate from the world's stamina field for
// the pitcher now on the mound.
Player Pitcher(int role, int stamina, int rating = 50, int throws = 0) {
    Player p;
    p.position = 0;
    p.role = role;
    p.ratingD2 = rating;
    p.throws = throws;
    p.pit[CManagerAI::PIT_STAMINA] = stamina;
    return p;
}

class ManagerAI : public ::testing::Test {
protected:
    // The manager holds a bare pointer to this member, so it must be taken back before the fixture
    // is destroyed.
    ScriptedManagerWorld w;
    int homeStarter = -1, awayStarter = -1;

    void SetUp() override {
        CManagerAI::WorldSet(&w);
        CManagerAI::RecordsClear();
        // Ids follow the order of adding: home starter 0, away starter 1, first away batter 2.
        homeStarter = w.Add(Pitcher(0, 100));
        awayStarter = w.Add(Pitcher(0, 100));
        w.P(homeStarter).pit[CManagerAI::PIT_STARTED] = 1;
        w.P(awayStarter).pit[CManagerAI::PIT_STARTED] = 1;
        // A games count of 1 marks the starters as already used, so no search for a fresh pitcher
        // can return them, even when they are also listed in the rotation.
        w.P(homeStarter).pit[CManagerAI::PIT_GAMES] = 1;
        w.P(awayStarter).pit[CManagerAI::PIT_GAMES] = 1;
        w.roster[1][0].push_back(homeStarter);
        w.roster[0][0].push_back(awayStarter);
        Player b;
        w.batter = w.Add(b);
        // The away line-up now has its pitcher at place 0 and a fielder at place 1. The fielder is
        // up by default, so a pinch-hitting test must put the pitcher at bat itself.
        w.roster[0][0].push_back(w.batter);
    }
    void TearDown() override { CManagerAI::WorldSet(nullptr); }

    // The home side's mound: a pitcher at place 0.
    void OnMound(int side, int id) { w.roster[side][0][0] = id; }
    // Sets only the pitcher's own counters. The score in runs is scripted separately, and the two
    // need not agree.
    void Allowed(int id, int runs, int hits, int walks) {
        w.P(id).pit[CManagerAI::PIT_RUNS] = runs;
        w.P(id).pit[CManagerAI::PIT_HITS] = hits;
        w.P(id).pit[CManagerAI::PIT_WALKS] = walks;
    }
};

// ---- the damage score and the pitching change --------------------------------------

struct DamageCase {
    const char* name;
    int role;
    int runs, hits, walks;
    float score;
};

TEST_F(ManagerAI, DamageScoreAndThePitchingChangeItTriggers) {
    // The expected scores fit weights of 8 a run, 4 a hit and 3 a walk, squared for a reliever.
    // The starter gets 5*8 + 10*4 + 3*3 = 89, one hit off a reliever gives 4*4 = 16, and a run and
    // a hit give 12*12 = 144.
    const DamageCase cases[] = {
        {"starter 5 runs 10 hits 3 walks", 0, 5, 10, 3, 89.0f},
        {"starter untouched", 0, 0, 0, 0, 0.0f},
        {"reliever one hit", 1, 0, 1, 0, 16.0f},
        {"reliever a run and a hit", 2, 1, 1, 0, 144.0f},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        w.P(homeStarter).role = c.role;
        Allowed(homeStarter, c.runs, c.hits, c.walks);
        EXPECT_FLOAT_EQ(CManagerAI::DamageScoreGet(homeStarter), c.score);
        w.stamina = c.score;  // not below: stays in
        EXPECT_EQ(CManagerAI::PitchingChangeBool(), 0);
        // A score of 0 is left out because it would need a negative stamina to fall below it.
        if (c.score > 0.0f) {
            w.stamina = c.score - 0.5f;
            EXPECT_EQ(CManagerAI::PitchingChangeBool(), 1);
        }
        w.stamina = 100.0f;
        // Even at a stamina of 100 a score of 144 calls for a change, so a reliever can be taken
        // out while fully rested.
        EXPECT_EQ(CManagerAI::PitchingChangeBool(), c.score > 100.0f ? 1 : 0);
    }
}

TEST_F(ManagerAI, UserManagedSideOnlyAnswersTheDirectorsRequest) {
    // A score of 89 against a stamina of 10 would make the computer change pitchers, so the 0
    // expected below can only come from the side being user-managed.
    Allowed(homeStarter, 5, 10, 3);
    w.stamina = 10.0f;
    w.cpu[1] = 0;
    EXPECT_EQ(CManagerAI::UserManagedBool(1), 1);
    EXPECT_EQ(CManagerAI::PitchingChangeBool(), 0);
    w.request = 1;
    EXPECT_EQ(CManagerAI::PitchingChangeBool(), 1);
}

TEST_F(ManagerAI, NonPitcherOnTheMoundIsAlwaysChanged) {
    // Stamina is 100 and nothing has been allowed, so the position alone causes the change.
    w.P(homeStarter).position = 6;
    EXPECT_EQ(CManagerAI::PitchingChangeBool(), 1);
}

TEST_F(ManagerAI, UserClubModeKeepsTheMatchObjectsPairingOfSidesAndClubBytes) {
    w.settings[1] = 0;
    w.settings[45] = 1;
    w.settings[2] = 7;   // the away club
    w.settings[3] = 12;  // the home club
    // Bytes 47 and 48 hold the users' clubs. Club 7 in byte 2 matches byte 47, which makes side 1
    // user-managed; club 12 in byte 3 matches neither byte, so side 0 is left to the computer.
    w.settings[47] = 7;
    w.settings[48] = 255;
    w.defense = 1;  // home fields
    // The home side is compared with byte 2, the away side with byte 3.
    EXPECT_EQ(CManagerAI::UserManagedBool(1), 1);
    EXPECT_EQ(CManagerAI::UserManagedBool(0), 0);
    w.settings[1] = 4;  // spring training: the computer flags decide
    // Both computer flags are still 1, so the club match that counted a moment ago no longer has
    // any effect.
    EXPECT_EQ(CManagerAI::UserManagedBool(1), 0);
}

// ---- relief -----------------------------------------------------------------------

TEST_F(ManagerAI, LateInningReliefForTheStarter) {
    const int setup = w.Add(Pitcher(1, 100));
    const int closer = w.Add(Pitcher(2, 100));
    w.roster[1][3] = {setup, closer};
    w.inning = 9;
    // Two runs allowed is the least that brings late relief here; the same lead of 4 with one run
    // allowed, further down, asks for nobody.
    Allowed(homeStarter, 2, 0, 0);
    w.runs[1] = 4;  // leads by 4
    EXPECT_EQ(CManagerAI::ReliefNeededGet(), 2);
    EXPECT_EQ(CManagerAI::ReliefPitcherChoose(), closer);
    w.runs[1] = 2;  // leads by 2
    EXPECT_EQ(CManagerAI::ReliefNeededGet(), 1);
    EXPECT_EQ(CManagerAI::ReliefPitcherChoose(), setup);
    w.inning = 6;
    EXPECT_EQ(CManagerAI::ReliefNeededGet(), -1);
    w.inning = 9;
    Allowed(homeStarter, 1, 0, 0);
    w.runs[1] = 4;
    EXPECT_EQ(CManagerAI::ReliefNeededGet(), -1);
    // Only a closer: the rule that asks for role 1 first falls back to role 2.
    w.roster[1][3] = {closer};
    Allowed(homeStarter, 2, 0, 0);
    w.runs[1] = 2;
    EXPECT_EQ(CManagerAI::ReliefNeededGet(), 2);
}

TEST_F(ManagerAI, RelieverWhoIsNotASetupManNeverCallsForRelief) {
    const int mopUp = w.Add(Pitcher(2, 100));
    const int closer = w.Add(Pitcher(2, 100));
    w.P(mopUp).pit[CManagerAI::PIT_GAMES] = 1;
    w.roster[1][3] = {closer};
    OnMound(1, mopUp);
    w.inning = 9;
    w.runs[1] = 2;
    // Set by hand because a save situation needs a potential winner and no RecordUpdate has run.
    // With a lead of 2 in the ninth the situation is then real, so only the role of the man on the
    // mound separates the two answers.
    CManagerAI::RecordGet(1)->potentialWinner = homeStarter;
    EXPECT_EQ(CManagerAI::ReliefNeededGet(), -1);
    w.P(mopUp).role = 1;  // a set-up man in a save situation
    EXPECT_EQ(CManagerAI::ReliefNeededGet(), 2);
}

TEST_F(ManagerAI, BestPitcherByRatingStaminaAndHand) {
    const int a = w.Add(Pitcher(1, 50, 60, 1));   // 3000, 6000 against key 1
    const int b = w.Add(Pitcher(1, 100, 40, 0));  // 4000
    const int c = w.Add(Pitcher(1, 100, 40, 0));  // 4000, later: loses the tie
    const int used = w.Add(Pitcher(1, 100, 99, 0));
    // At 99 * 100 = 9900 he would beat the others, so the expected answers prove that a pitcher
    // who has already appeared is passed over.
    w.P(used).pit[CManagerAI::PIT_GAMES] = 1;
    w.roster[1][3] = {used, a, b, c};
    EXPECT_EQ(CManagerAI::BullpenBestGet(1, 0, 1), b);
    EXPECT_EQ(CManagerAI::BullpenBestGet(1, 1, 1), a);
    EXPECT_EQ(CManagerAI::BullpenBestGet(1, 0, 2), -1);
    // Tired bullpen: nobody; the choice falls to the rotation.
    for (int id : {a, b, c}) w.P(id).pit[CManagerAI::PIT_STAMINA] = 0;
    // With no stamina left the product of rating and stamina is 0, and a product of 0 is never
    // chosen.
    EXPECT_EQ(CManagerAI::BullpenBestGet(1, 0, 1), -1);
    const int spot = w.Add(Pitcher(0, 80));
    w.roster[1][2] = {homeStarter, spot};
    // The rotation is the last resort. The home starter stands first in it but has already
    // appeared, so the unused man behind him is taken.
    EXPECT_EQ(CManagerAI::ReliefPitcherChoose(), spot);
    EXPECT_EQ(CManagerAI::AnyRelieverBool(1), 1);
    w.roster[1][2] = {homeStarter};
    EXPECT_EQ(CManagerAI::ReliefPitcherChoose(), -1);
    EXPECT_EQ(CManagerAI::AnyRelieverBool(1), 0);
}

// ---- pinch hitters ----------------------------------------------------------------

TEST_F(ManagerAI, PinchHitForThePitcherLateWhenBehind) {
    // The away side bats; its pitcher is up.
    w.batter = awayStarter;
    w.inning = 7;
    w.runs[1] = 3;
    const int reliever = w.Add(Pitcher(1, 100));
    w.roster[0][3] = {reliever};
    Player lefty, switcher, same;
    lefty.ratingA0 = 60;
    lefty.bats = 1;
    switcher.ratingA0 = 45;
    switcher.bats = 2;
    same.ratingA0 = 70;
    same.bats = 0;
    const int l = w.Add(lefty), s = w.Add(switcher), m = w.Add(same);
    w.roster[0][1] = {m, s, l};
    w.P(homeStarter).throws = 0;
    EXPECT_EQ(CManagerAI::PinchHitBool(), 1);
    EXPECT_EQ(CManagerAI::PinchHitterChoose(), l);  // 80 over 70 and 65
    // One game counted means he has been used, so the choice moves to the next best, 70 over 65.
    w.P(l).batGames = 1;
    EXPECT_EQ(CManagerAI::PinchHitterChoose(), m);

    // Apart from the last row, each row breaks a single condition, so a failure points at the rule
    // concerned. The home side still has 3 runs, which makes 3 away runs a tie.
    struct Case {
        const char* name;
        int inning, awayRuns, batterIsPitcher, bench, relievers;
        int expected;
    } cases[] = {
        {"sixth inning", 6, 0, 1, 1, 1, 0},
        {"tied", 8, 3, 1, 1, 1, 0},
        {"designated hitter bats", 8, 0, 0, 1, 1, 0},
        {"bench used up", 8, 0, 1, 0, 1, 0},
        {"no pitcher to come in", 8, 0, 1, 1, 0, 0},
        {"all true", 8, 0, 1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.inning = c.inning;
        w.runs[0] = c.awayRuns;
        w.batter = c.batterIsPitcher ? awayStarter : w.roster[0][0][1];
        for (int id : {l, s, m}) w.P(id).batGames = c.bench ? 0 : 1;
        // The away rotation is empty, so a reliever without stamina leaves nobody to pitch after
        // the pinch hitter.
        w.P(reliever).pit[CManagerAI::PIT_STAMINA] = c.relievers ? 100 : 0;
        EXPECT_EQ(CManagerAI::PinchHitBool(), c.expected);
    }
}

// ---- save situations and the pitchers of record ------------------------------------

TEST_F(ManagerAI, SaveSituationTable) {
    // Type 0 needs the tying run on base, at bat or on deck: with one man on, a lead of 3 is
    // covered by runner, batter and next batter. Type 1 is a lead of up to three with a full
    // inning to get. Type 3 needs nine outs left: two out in the sixth leaves 10, the start of the
    // seventh 9, the start of the eighth only 6.
    struct Case {
        const char* name;
        int winner, inning, outs, lead, onBase;
        int expected;
    } cases[] = {
        {"no potential winner", 0, 9, 0, 3, 0, -1},
        {"three-run lead, ninth, one out", 1, 9, 1, 3, 0, -1},
        {"three-run lead, ninth, nobody out", 1, 9, 0, 3, 0, 1},
        {"tying run on deck", 1, 9, 2, 2, 0, 0},
        {"tying run on base", 1, 9, 2, 3, 1, 0},
        {"long relief in the sixth", 1, 6, 2, 6, 0, 3},
        {"seventh, nobody out", 1, 7, 0, 6, 0, 3},
        {"eighth, big lead", 1, 8, 0, 6, 0, -1},
        {"trailing", 1, 9, 0, -1, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CManagerAI::RecordGet(1)->potentialWinner = c.winner ? homeStarter : -1;
        w.inning = c.inning;
        w.outs = c.outs;
        w.runs[0] = 2;
        w.runs[1] = 2 + c.lead;
        w.onIndex[1] = c.onBase;
        EXPECT_EQ(CManagerAI::SaveSituationGet(), c.expected);
    }
}

TEST_F(ManagerAI, WinLossAndSaveThroughAGame) {
    w.P(homeStarter).pit[CManagerAI::PIT_OUTS] = 21;
    w.P(awayStarter).pit[CManagerAI::PIT_OUTS] = 24;
    // Top of the 1st: nothing yet.
    CManagerAI::RecordUpdate();
    EXPECT_EQ(CManagerAI::RecordGet(1)->currentPitcher, homeStarter);
    EXPECT_EQ(CManagerAI::RecordGet(0)->currentPitcher, awayStarter);
    // The home side leads 4-1 when it comes to bat... and later, fielding in the 9th,
    // brings in its closer with nobody out.
    w.runs[1] = 4;
    w.runs[0] = 1;
    w.defense = 0;  // home bats
    CManagerAI::RecordUpdate();
    EXPECT_EQ(CManagerAI::RecordGet(1)->potentialWinner, homeStarter);
    EXPECT_EQ(CManagerAI::RecordGet(0)->potentialLoser, awayStarter);
    w.defense = 1;
    w.inning = 9;
    const int closer = w.Add(Pitcher(2, 100));
    OnMound(1, closer);
    // The update must follow the change on the mound, since it compares the man there with the
    // pitcher it recorded before. A lead of 3 with nobody out in the ninth makes this type 1.
    CManagerAI::RecordUpdate();
    EXPECT_EQ(CManagerAI::RecordGet(1)->saveCandidate, closer);
    EXPECT_EQ(CManagerAI::RecordGet(1)->saveType, 1);
    EXPECT_EQ(CManagerAI::WinnerSideGet(), 1);
    EXPECT_EQ(CManagerAI::LoserSideGet(), 0);
    EXPECT_EQ(CManagerAI::WinningPitcherGet(), homeStarter);
    EXPECT_EQ(CManagerAI::LosingPitcherGet(), awayStarter);
    EXPECT_EQ(CManagerAI::SavePitcherGet(), -1);  // type 1 needs 3 outs
    w.P(closer).pit[CManagerAI::PIT_OUTS] = 3;
    EXPECT_EQ(CManagerAI::SavePitcherGet(), closer);
    EXPECT_EQ(CManagerAI::BlownSavePitcherGet(), -1);
}

TEST_F(ManagerAI, BlownSaveAndTheTieThatClearsThePotentialDecisions) {
    w.P(homeStarter).pit[CManagerAI::PIT_OUTS] = 24;
    w.runs[1] = 3;
    w.runs[0] = 1;
    w.inning = 9;
    CManagerAI::RecordUpdate();
    EXPECT_EQ(CManagerAI::RecordGet(1)->potentialWinner, homeStarter);
    const int closer = w.Add(Pitcher(2, 100));
    OnMound(1, closer);
    CManagerAI::RecordUpdate();
    EXPECT_EQ(CManagerAI::RecordGet(1)->saveType, 0);  // tying run at bat
    // The away side ties it: blown save, every potential decision cleared.
    w.runs[0] = 3;
    // The closer must already be recorded as save candidate when the score is tied, otherwise
    // there would be no save to blow.
    CManagerAI::RecordUpdate();
    EXPECT_EQ(CManagerAI::RecordGet(1)->blownSavePitcher, closer);
    EXPECT_EQ(CManagerAI::RecordGet(1)->saveCandidate, -1);
    EXPECT_EQ(CManagerAI::RecordGet(1)->potentialWinner, -1);
    EXPECT_EQ(CManagerAI::RecordGet(0)->potentialLoser, -1);
    EXPECT_EQ(CManagerAI::WinnerSideGet(), -1);
    EXPECT_EQ(CManagerAI::WinningPitcherGet(), -1);
    EXPECT_EQ(CManagerAI::LosingPitcherGet(), -1);
    EXPECT_EQ(CManagerAI::SavePitcherGet(), -1);
    // The blown save is on record but is not reported while the score is tied. Once a side leads,
    // the same record is answered.
    EXPECT_EQ(CManagerAI::BlownSavePitcherGet(), -1);
    // The away side goes ahead: the home closer is in line for the loss, the away
    // starter (who pitched enough) for the win.
    w.runs[0] = 4;
    w.defense = 0;
    CManagerAI::RecordUpdate();
    EXPECT_EQ(CManagerAI::RecordGet(1)->potentialLoser, closer);
    // His outs counter is still 0 here, so he gets the win as his side's pitcher of record and not
    // by qualifying as a starter.
    EXPECT_EQ(CManagerAI::RecordGet(0)->potentialWinner, awayStarter);
    EXPECT_EQ(CManagerAI::BlownSavePitcherGet(), closer);
}

TEST_F(ManagerAI, LeadLostWithSaveTypeThreeRecordsNoBlownSave) {
    PitchersOfRecord* home = CManagerAI::RecordGet(1);
    CManagerAI::RecordUpdate();
    // Type and candidate are planted directly, after an update has recorded the pitchers. The away
    // side then scores, and the save fields must stay as they were.
    home->saveType = 3;
    home->saveCandidate = homeStarter;
    w.runs[0] = 2;
    CManagerAI::RecordUpdate();
    EXPECT_EQ(home->saveType, 3);
    EXPECT_EQ(home->saveCandidate, homeStarter);
    EXPECT_EQ(home->blownSavePitcher, -1);
}

TEST_F(ManagerAI, WinQualificationNeedsAStartAndEnoughOuts) {
    // A starter needs 15 outs, five innings, in a game of nine. In a game of five, 12 outs are
    // enough, but in one of six they are not. A pitcher who did not start never qualifies, even
    // with 27 outs.
    struct Case {
        int started, outs, innings;
        bool qualifies;
    } cases[] = {
        {1, 15, 9, true}, {1, 14, 9, false}, {0, 27, 9, false}, {1, 12, 5, true}, {1, 11, 5, false}, {1, 12, 6, false},
    };
    for (const Case& c : cases) {
        w.P(homeStarter).pit[CManagerAI::PIT_STARTED] = c.started;
        w.P(homeStarter).pit[CManagerAI::PIT_OUTS] = c.outs;
        w.settings[5] = c.innings;
        EXPECT_EQ(CManagerAI::WinQualifiedGet(homeStarter), c.qualifies ? homeStarter : -1)
            << c.started << " " << c.outs << " " << c.innings;
    }
}

TEST_F(ManagerAI, StarterShortOfQualifyingLeavesTheWinToThePitcherOfRecord) {
    w.P(homeStarter).pit[CManagerAI::PIT_OUTS] = 6;
    w.runs[1] = 1;
    CManagerAI::RecordUpdate();
    // He is the pitcher of record: the fallback names him all the same.
    EXPECT_EQ(CManagerAI::RecordGet(1)->potentialWinner, homeStarter);
    const int reliever = w.Add(Pitcher(1, 100));
    OnMound(1, reliever);
    // Removes the win already credited to the starter. The update at 0-0 then makes the reliever
    // the pitcher of record before his side goes ahead, so the win falls to him.
    CManagerAI::RecordsClear();
    w.runs[1] = 0;
    CManagerAI::RecordUpdate();
    w.runs[1] = 1;
    CManagerAI::RecordUpdate();
    EXPECT_EQ(CManagerAI::RecordGet(1)->potentialWinner, reliever);
}

}  // namespace
