// How a chosen pitch becomes the ball manager's pitch path: the tables of break
// directions, difficulty bonuses and fatigue costs that PitchWork::PathSet and
// PitchWork::FatigueApply (sim/pitch_choice.h) read.
#pragma once
#include "core/vector_math.h"

// How a pitch type breaks.
enum PitchBreakKind : int {
    PITCH_BREAK_NONE = 0,    // fast ball, change-up, knuckleball
    PITCH_BREAK_EFFORT = 1,  // scaled by effort and stamina
    PITCH_BREAK_FIXED = 2,   // the slider: the low break less 5 whatever the effort
};

struct PitchTypeInfo {
    const char* name;
    Vec3 breakArmOne;    // direction for throwing-arm code 1
    Vec3 breakOther;     // direction otherwise
    PitchBreakKind kind;
};

// Type 0..7; other values read as the fast ball.
const PitchTypeInfo& PitchTypeInfoGet(int type);
// The difficulty of the pitching side: game setting 12 when its controller number is 0,
// else game setting 11 (0, 1 or 2).
int PitchDifficultyGet(int pitchingController);
// Speed bonus (mph) and quality bonus of a difficulty and pitch type.
float PitchSpeedBonus(int difficulty, int type);
float PitchQualityBonus(int difficulty, int type);
// The low and high fatigue cost of a pitch slot 0..3.
void PitchFatigueCost(int slot, float* lo, float* hi);

// The pitch's figures before the aim: speed range, the two break limits and the break
// at effort g.
struct PitchFigures {
    float vMin, vMax;  // mph
    float e, f, b;     // high break, low break, the stamina-scaled break
    float speed;       // mph at the effort
    float breakSize;   // 0 for no break
};
// From the pitch's type, speed and quality, the difficulty, stamina (0..100), the two
// speed rolls (each 1..4) and the effort g.
PitchFigures PitchFiguresCompute(int type, float v, int quality, int difficulty, float stamina, float rollMax,
                                 float rollMin, float g);
