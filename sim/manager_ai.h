// The computer manager: the bench decisions of a side that no user manages (when to take
// the pitcher out and whom to bring in, when to pinch-hit for the pitcher and with whom),
// and, for both sides, the pitchers in line for the win, the loss, the save and the blown
// save. It decides and answers; the director carries out the substitutions and keeps the
// pitchers of record current by calling RecordUpdate. No random number is drawn.
//
// Sides: 0 away, 1 home. Roster groups: 0 line-up (place 0 the pitcher's), 1 bench,
// 2 starting rotation, 3 bullpen. Counters are those of the per-game statistics set.
// Every answer of nobody or no side is -1.
#pragma once

#include <cstdint>

// What the computer manager reads of the league data and the match. Every call is pure, so
// the program's match answers each one.
class ManagerAIWorld {
public:
    virtual ~ManagerAIWorld() = default;

    virtual int SettingGet(int /*byte*/) = 0;
    // Player id at a roster place of a side, -1 when empty; places beyond the group's count
    // are empty.
    virtual int RosterCountGet(int /*side*/, int /*group*/) = 0;
    virtual int RosterPlayerGet(int /*side*/, int /*group*/, int /*place*/) = 0;
    // Player record bytes.
    virtual int PositionGet(int /*id*/) = 0;
    virtual int PitcherRoleGet(int /*id*/) = 0;
    virtual int ThrowHandGet(int /*id*/) = 0;
    virtual int BatHandGet(int /*id*/) = 0;
    virtual int RatingAGet(int /*id*/, int /*n*/) = 0;
    virtual int RatingDGet(int /*id*/, int /*n*/) = 0;
    // Per-game counters.
    virtual int BattingGet(int /*id*/, int /*counter*/) = 0;
    virtual int PitchingGet(int /*id*/, int /*counter*/) = 0;
    // The match.
    virtual int RunsGet(int /*side*/) = 0;  // game totals of the line score
    virtual int InningGet() = 0;
    virtual int OutsGet() = 0;
    virtual int DefenseSideGet() = 0;
    virtual int OffenseSideGet() = 0;
    virtual int CpuBool(int /*side*/) = 0;
    virtual int CurrentBatterGet() = 0;  // the batting side's player id now up
    virtual float PitcherStaminaGet() = 0;  // the fielding team's pitcher object
    virtual int OffenseBasePathBool(int /*a*/, int /*b*/) = 0;
    virtual int PitchingChangeRequestBool() = 0;  // the director's request
};

// A world that stands in for only part of the match (the tests): the match before anybody is
// on the field; it answers "nobody" and does nothing.
class ManagerAIWorldDefault : public ManagerAIWorld {
public:
    int SettingGet(int /*byte*/) override { return 0; }
    // Player id at a roster place of a side, -1 when empty; places beyond the group's count
    // are empty.
    int RosterCountGet(int /*side*/, int /*group*/) override { return 0; }
    int RosterPlayerGet(int /*side*/, int /*group*/, int /*place*/) override { return -1; }
    // Player record bytes.
    int PositionGet(int /*id*/) override { return 0; }
    int PitcherRoleGet(int /*id*/) override { return 0; }
    int ThrowHandGet(int /*id*/) override { return 0; }
    int BatHandGet(int /*id*/) override { return 0; }
    int RatingAGet(int /*id*/, int /*n*/) override { return 0; }
    int RatingDGet(int /*id*/, int /*n*/) override { return 0; }
    // Per-game counters.
    int BattingGet(int /*id*/, int /*counter*/) override { return 0; }
    int PitchingGet(int /*id*/, int /*counter*/) override { return 0; }
    // The match.
    int RunsGet(int /*side*/) override { return 0; }  // game totals of the line score
    int InningGet() override { return 1; }
    int OutsGet() override { return 0; }
    int DefenseSideGet() override { return 0; }
    int OffenseSideGet() override { return 1; }
    int CpuBool(int /*side*/) override { return 1; }
    int CurrentBatterGet() override { return -1; }  // the batting side's player id now up
    float PitcherStaminaGet() override { return 100.0f; }  // the fielding team's pitcher object
    int OffenseBasePathBool(int /*a*/, int /*b*/) override { return 0; }
    int PitchingChangeRequestBool() override { return 0; }  // the director's request
};

// The pitchers of record of one side: player ids, -1 none.
struct PitchersOfRecord {
    int32_t currentPitcher;
    int32_t pitcherOfRecord;
    int32_t potentialWinner;
    int32_t potentialLoser;
    int32_t saveCandidate;
    int32_t saveType;  // -1 none, 0, 1 or 3
    int32_t blownSavePitcher;
};
static_assert(sizeof(PitchersOfRecord) == 28);

class CManagerAI {
public:
    // Per-game counters read here.
    enum : int {
        BAT_GAMES = 0,
        PIT_GAMES = 0,
        PIT_STARTED = 1,
        PIT_HITS = 15,
        PIT_RUNS = 19,
        PIT_WALKS = 21,
        PIT_OUTS = 24,
        PIT_STAMINA = 25,
    };

    static void WorldSet(ManagerAIWorld* worldArg);
    static ManagerAIWorld* WorldGet();
    // Both sides' records back to -1 (the match program's start).
    static void RecordsClear();
    static PitchersOfRecord* RecordGet(int side);  // null outside 0-1

    static int UserManagedBool(int fielding);
    static int PitchingChangeBool();
    static int ReliefNeededGet();
    static int ReliefPitcherChoose();
    static int RotationBestGet(int side, int key);
    static int BullpenBestGet(int side, int key, int role);
    static int AnyRelieverBool(int side);
    static int BenchUnusedBool(int side);
    static int PinchHitBool();
    static int PinchHitterChoose();
    static int SaveSituationGet();
    static void RecordUpdate();
    static int WinQualifiedGet(int player);
    static int WinnerSideGet();
    static int LoserSideGet();
    static int WinningPitcherGet();
    static int LosingPitcherGet();
    static int SavePitcherGet();
    static int BlownSavePitcherGet();

    // Helpers the questions share.
    static float DamageScoreGet(int pitcher);
    static int SidePitcherGet(int side);
    // The settings byte holding the club of a side in user-club mode.
    static int UserClubByteGet(int side);
};

// The match's world of the computer manager (league data block and match object).
ManagerAIWorld* ManagerAIWorld_Program();
