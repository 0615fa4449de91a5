// Everything that decides the pitch itself: which of the pitcher's four pitch slots the
// computer throws and where it aims, how hard, the walk pitch, the pitchout and the
// computer's pickoff wish; and, for every pitch of a computer or a person, how the chosen
// pitch becomes the ball manager's pitch path (sim/pitch_setup.cpp) and what it costs the
// pitcher's stamina.
//
// The pitcher role keeps one PitchWork with the words these decisions read and write and
// forwards its own operations to it (CPitcher::PitchChoose -> PitchWork::PitchChoose ...).
#pragma once
#include "core/vector_math.h"

class CBallManager;

// What the pitch decisions ask of the rest of the match. The default answers come from
// the match objects (kept in one place in sim/pitch_choice.cpp); tests install their own.
class PitchMatchView {
public:
    virtual ~PitchMatchView() {}
    virtual int BallsGet();
    virtual int StrikesGet();
    virtual int InningGet();
    // The fielding side's runs minus the batting side's.
    virtual int FieldingLeadGet();
    // The batting team has a runner on a base-path index lo..hi.
    virtual int RunnerOnBool(int lo, int hi);
    // Speed rating (rating 0) of the batting team's runner on lo..hi; -1 none.
    virtual int RunnerSpeedGet(int lo, int hi);
    // Lead-step count of the runner at base-path index n; -1 none.
    virtual int RunnerLeadStepsGet(int n);
    // The batting team's batter: present, his pitchout word, his side flag.
    virtual int BatterPresentBool();
    virtual int BatterPitchoutGet();
    virtual void BatterPitchoutSet(int value);
    virtual int BatterSideFlagGet();
    // Player id at the game flow's current batting-order position; -1 none.
    virtual int BatterOrderPlayerGet();
    // 1 when the batting side has no human controller.
    virtual int OffenseCpuBool();
    // Controller number of the pitching team.
    virtual int PitchingControllerGet();
    // The fifth hidden mode (slow pitches).
    virtual int FifthModeBool();
    // z of the catcher body's receiving point.
    virtual float CatcherReceiveZGet();
    // The match's ball manager.
    virtual CBallManager* BallManagerGet();
};

// Pitch types of the player record's pitch slots.
enum PitchType : int {
    PITCH_FAST_BALL = 0,
    PITCH_SINKER = 1,
    PITCH_CURVE_BALL = 2,
    PITCH_SLIDER = 3,
    PITCH_SLURVE = 4,
    PITCH_SPLITTER = 5,
    PITCH_CHANGE_UP = 6,
    PITCH_KNUCKLE = 7,
};

struct PitchWork {
    // The pitcher's own words (the pitcher role's fields of the same names).
    int rosterPlayer = -1;
    int computerControlled = 0;
    Matrix4 aimMatrix{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};  // last row: aim point, w
    int pitchSlot = 0;
    int pitchAway = 0;
    float meterValue = 0.0f;  // the pitch meter's reading when the human let go
    int compensateBreak = 1;  // 1 when the computer aims a breaking pitch to end at the aim point
    float pitchSpeed = 0.0f;
    float stamina = 100.0f;

    // The computer's choices.
    int PitchChoose();
    void AimChoose();
    float EffortGet();
    int WalkPitchDecide();
    int PitchoutDecide();
    int PickoffChoose(int gate);
    // The chosen pitch becomes the ball manager's pitch path; then the fatigue.
    void PathSet();
    // Takes the pitch's cost at effort g off stamina and writes it to the statistics.
    void FatigueApply(float g);

    Vec3 AimGet() const { return Vec3{aimMatrix.m[12], aimMatrix.m[13], aimMatrix.m[14]}; }
    void AimSet(const Vec3& p, float w);

    static PitchMatchView* View();
    // null restores the match's own view.
    static void ViewSet(PitchMatchView* view);
};

// The count row (0..2) of a count; out-of-range counts are held to the table.
int PitchCountRow(int balls, int strikes);
// The slot the weight walk of a row gives for a draw d (0..99); 4 when none.
int PitchWeightWalk(int row, int d);
// The aim mode of a count (0 anywhere, 1 a strike, 2 off the middle).
int PitchAimMode(int balls, int strikes, int loaded);
