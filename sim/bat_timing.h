// The batting side's model of how hard the next pitch is to hit: the batting cursor a
// player steers over the strike zone and its size (the hitting window, scaled by
// difficulty, count, matchup, guesses and the pitcher's stamina), the location and pitch
// guesses, the power swing, the batter-against-pitcher matchup and the batters' hot and
// cold streaks. One lives inside the ball manager and steps from its update. The hit and
// bunt models (defined with the bat contact) read all of it.
#pragma once
#include <cstdint>

#include "core/vector_math.h"

class CBallManager;
struct PadRecord;
struct PlayerRecord;
struct PlayerStats;

// What the batting model asks of the rest of the match. The default answers come from
// the match objects (sim/bat_timing.cpp keeps those reads in one place); tests install
// their own.
class BatMatchView {
public:
    virtual ~BatMatchView() {}
    // 1 when the side's computer-control word is 0 (a person bats).
    virtual int SideHumanBool(int side);
    virtual int PausedBool();
    virtual int DirectorPhaseGet();
    // The controller record of the side; null when none.
    virtual PadRecord* PadGet(int side);
    // The short vibration of the side's controller (honours its vibration option).
    virtual void PadRumble(int side);
    virtual int BallsGet();
    virtual int StrikesGet();
    // Roster player id of the batting team's current batter; -1 none.
    virtual int BatterIdGet();
    // The fielding pitcher object: 1 and its stamina (0..100) when there is one.
    virtual int PitcherStaminaGet(float* stamina);
    // The fielding pitcher's chosen pitch slot, aim point and walk-pitch/pitchout word.
    virtual int PitchSlotGet();
    virtual Vec3 PitchAimGet();
    virtual int PitchAwayBool();
    // The computer batter's aim bits for a swing (bunt 0) or a bunt (bunt 1): 0 when
    // there is no batter object or it has not chosen.
    virtual int BatterAimGet(int bunt, uint16_t* bits);
    // The computer batter hits to the opposite field.
    virtual int OppositeFieldBool();
    // The side whose controller and options time the swing when the model is given `side`:
    // the match's batting side; the home-run contest's entrant's own pad whatever side.
    virtual int BattingSideGet(int side) { return side; }
};

class BatTiming {
public:
    static constexpr float kScaleMin = 0.15625f;
    static constexpr float kGuessRight = 1.333f;
    static constexpr float kGuessWrong = 0.75f;

    // Guess states.
    enum { GUESS_NONE = 0, GUESS_MADE = 1, GUESS_RIGHT = 2, GUESS_WRONG = 3 };

    void Init();
    void Setup(CBallManager* managerArg, int side);
    void BattingTeamSet(int side);
    // The per-frame input step from the ball manager's update; the cursor moves over the
    // players' frame (the player manager's stored step), whatever dt the caller has.
    void FrameStep(float dt);
    void WindowCompute();
    void MatchupCompute();
    void StreakUpdate(int endOfGame);
    void PitchGuessJudge();
    void LocationGuessJudge();
    int CursorOptionBool() const;

    // Event 47: a new pitch is coming.
    void NewPitch();

    // The hit model: 1 and the horizontal angle, vertical angle and speed factor, or 0
    // for a miss. f is the contact fraction, p the contact position.
    int HitModel(int sideFlag, float f, const Vec3& p, float* h, float* v, float* s);
    // The bunt model at the pitch's target point t.
    int BuntModel(const Vec3& t, float* h, float* v, float* s);

    // Both guesses right for this pitch.
    int BothGuessesRightBool() const {
        return locationGuess == GUESS_RIGHT && pitchGuess == GUESS_RIGHT;
    }
    int DifficultyGet() const;

    // The view every instance asks; never null.
    static BatMatchView* View();
    // null restores the match's own view.
    static void ViewSet(BatMatchView* view);

    float cursorMargin;
    float cursorWidth;
    float cursorHeight;  // 0.73 feet; fixed
    float maxSpeedFactor;
    float spare;
    Vec3 cursorPos;
    float cursorScale;
    float matchup;
    float modeFactor;
    int hot;
    int streakBatter;
    int rememberedHits;
    int rememberedAtBats;
    CBallManager* manager;
    float aimX;
    float aimY;
    int battingSide;
    int guessInput;
    int powerSwing;
    int cursorLock;
    int locationGuess;
    int pitchGuess;
    int locationBits;
    int guessedSlot;
    int granularity;

private:
    static int NewPitchHandler(int event, const void* payload, uint64_t user);
    void PowerSwingPost();
    void StreakStart(int gameType);
    void StreakJudge(int gameType);
    void StreakSeasonClose();
    // The fielding side's pitcher record (place 0 of its game roster); null none.
    PlayerRecord* FieldingPitcher() const;
    uint16_t HumanAimBits() const;
};

// The hit model's speed factor before its noise term and limits: power rating, pull,
// timing, vertical-angle, guess or power-swing and tired-pitcher terms (stamina 100 when
// the fielding side has no pitcher). Below -40 degrees the vertical term draws one
// uniform number.
float HitSpeedFactorBase(float power, float h, float v, float f, int sideFlag, int bothRight, int powerSwing,
                         float stamina);

// Roster player id at place 0 of a side's game-team roster; -1 none.
int GameTeamPitcherId(int side);
// The per-game line (set 2) and the season line (set 1) of a player id; null when none.
PlayerStats* GameLineOf(int playerId);
PlayerStats* SeasonLineOf(int playerId);
