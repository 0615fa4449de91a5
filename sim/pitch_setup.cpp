/*
 * Turns a chosen pitch slot and aim into a flight path on the ball manager and charges the pitcher
 * for it. PathSet reads the pitch from the player record, draws two speed rolls, settles the
 * effort and lets PitchFiguresCompute work out speed and break. It then sets up the path, adds the
 * break and, where asked, shifts the aim against it. FatigueApply comes last, so a pitch is
 * computed with the stamina from before it was thrown.
 */
#include "sim/pitch_setup.h"

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/random_lcg.h"
#include "sim/ball_manager.h"
#include "sim/bat_timing.h"
#include "sim/pitch_choice.h"

namespace {

constexpr float kRoot2 = 0.70710677f;

// Indexed by PitchType, so the rows must keep the order of that enum. The directions have length
// 1, which lets the break size alone set the speed of the break.
const PitchTypeInfo kTypes[8] = {
    {"Fast Ball", {0, 0, 0}, {0, 0, 0}, PITCH_BREAK_NONE},
    {"Sinker", {kRoot2, kRoot2, 0}, {kRoot2, -kRoot2, 0}, PITCH_BREAK_EFFORT},
    {"Curve Ball", {0.866025f, -0.5f, 0}, {0.866025f, 0.5f, 0}, PITCH_BREAK_EFFORT},
    {"Slider", {0.25882f, -0.965926f, 0}, {0.25882f, 0.965926f, 0}, PITCH_BREAK_FIXED},
    {"Slurve", {kRoot2, kRoot2, 0}, {kRoot2, -kRoot2, 0}, PITCH_BREAK_EFFORT},
    {"Splitter", {1, 0, 0}, {1, 0, 0}, PITCH_BREAK_EFFORT},
    {"Change Up", {0, 0, 0}, {0, 0, 0}, PITCH_BREAK_NONE},
    {"Knuckle", {0, 0, 0}, {0, 0, 0}, PITCH_BREAK_NONE},
};

// Rows are difficulty 0 to 2, columns the pitch types. Only the first two types gain speed with
// difficulty.
constexpr float kSpeedBonus[3][8] = {
    {0, 0, 0, 0, 0, 0, -5, 0},
    {4, 4, 0, 0, 0, 0, -5, 0},
    {8, 8, 0, 0, 0, 0, -5, 0},
};
constexpr float kQualityBonus[3] = {0, 0, 10};
// Per pitch slot, not pitch type: the cost at effort 0, then at effort 1.
constexpr float kFatigueCost[4][2] = {{0.5f, 1.0f}, {0.75f, 1.5f}, {0.5f, 1.0f}, {0.75f, 1.5f}};

constexpr int kSettingDifficulty0 = 11;
constexpr int kPitchStamina = 25;
constexpr float kReceiveLead = 1.47f;
// A pitch's break figure (0 to 100, from the pitch's quality, the pitcher's stamina and the
// effort) is a sideways speed in inches per second. Taken as feet per second, a good curve
// would end 10 feet off its line, and a compensated one would be aimed so far wide that the
// release drops its break as a pitch meant to miss the plate.
constexpr float kBreakInchesPerFoot = 12.0f;

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
int ClampIndex(int v, int hi) { return v < 0 ? 0 : (v > hi ? hi : v); }

}  // namespace

// An unknown type falls back to row 0, which has no break.
const PitchTypeInfo& PitchTypeInfoGet(int type) { return kTypes[type >= 0 && type < 8 ? type : 0]; }

int PitchDifficultyGet(int pitchingController) {
    return GetGameSetting(LowMem_Settings(), pitchingController == 0 ? kSettingDifficulty0 + 1 : kSettingDifficulty0);
}

float PitchSpeedBonus(int difficulty, int type) {
    return kSpeedBonus[ClampIndex(difficulty, 2)][ClampIndex(type, 7)];
}

float PitchQualityBonus(int difficulty, int) { return kQualityBonus[ClampIndex(difficulty, 2)]; }

void PitchFatigueCost(int slot, float* lo, float* hi) {
    const int n = ClampIndex(slot, 3);
    *lo = kFatigueCost[n][0];
    *hi = kFatigueCost[n][1];
}

PitchFigures PitchFiguresCompute(int type, float v, int quality, int difficulty, float stamina, float rollMax,
                                 float rollMin, float g) {
    PitchFigures out{};
    const float sf = stamina / 100.0f;
    // Quality 40 gives 0 and 100 gives 1. Lower qualities go negative, and the clamps below hold
    // the limits at 0.
    const float d = (static_cast<float>(quality) - 40.0f) / 60.0f;
    out.vMax = v + rollMax + PitchSpeedBonus(difficulty, type);
    out.vMin = v - rollMin + PitchSpeedBonus(difficulty, type);
    const float qb = PitchQualityBonus(difficulty, type);
    out.e = Clamp(10.0f + 30.0f * d + qb, 0.0f, 100.0f);
    out.f = Clamp(5.0f + 20.0f * d + qb, 0.0f, 100.0f);
    // Stamina sets how far effort can raise the break above f: all the way to e when fresh, hardly
    // at all when spent.
    out.b = out.f + (out.e - out.f) * sf;
    if (out.b == out.f) out.b = out.f + 0.1f;
    out.speed = out.vMin + (out.vMax - out.vMin) * g;
    switch (PitchTypeInfoGet(type).kind) {
        case PITCH_BREAK_EFFORT: out.breakSize = out.f + (out.b - out.f) * g; break;
        case PITCH_BREAK_FIXED: out.breakSize = Clamp(out.f - 5.0f, 0.0f, 100.0f); break;
        default: out.breakSize = 0.0f; break;
    }
    return out;
}

void PitchWork::PathSet() {
    PitchMatchView* view = View();
    CBallManager* bm = view->BallManagerGet();
    BatTiming& bt = bm->batTiming;
    bt.PitchGuessJudge();
    bt.LocationGuessJudge();

    if (pitchAway) {
        pitchSlot = 0;
        aimMatrix.m[12] = view->BatterSideFlagGet() ? -3.0f : 3.0f;
        aimMatrix.m[13] = 5.0f;
    }
    // Without a record the pitch becomes type 0 with speed and quality 0.
    const PlayerRecord* record = LowMem_Player(rosterPlayer);
    const int type = record ? record->PitchType(pitchSlot) : 0;
    float v = record ? static_cast<float>(record->PitchSpeed(pitchSlot)) : 0.0f;
    const int quality = record ? record->PitchQuality(pitchSlot) : 0;
    // Applied before the rolls and the bonus: 78 becomes 47.8.
    if (view->FifthModeBool()) v = v / 10.0f + 40.0f;
    const float rollMax = RandomLcg_Range(1.0f, 4.0f);
    const float rollMin = RandomLcg_Range(1.0f, 4.0f);
    const int difficulty = PitchDifficultyGet(view->PitchingControllerGet());
    float g = computerControlled ? EffortGet() : (0.9f - meterValue) * 0.9f;

    const BallTrack& zone = bm->strikeZone;
    // This has to come before the figures are computed, since the effort of 0 feeds both speed and
    // fatigue.
    if (bt.cursorLock) {
        AimSet(zone.centre, 0.0f);
        compensateBreak = 1;
        g = 0.0f;
    }
    const PitchFigures fig = PitchFiguresCompute(type, v, quality, difficulty, stamina, rollMax, rollMin, g);
    pitchSpeed = fig.speed;

    const Vec3 start{0.0f, 6.0f, 0.0f};
    const float endZ = view->CatcherReceiveZGet() - kReceiveLead;
    Vec3 aim = AimGet();
    const int jitter = type == PITCH_KNUCKLE ? 1 : 0;
    bm->PitchSetup(start, aim, Vec3{aim.x, aim.y, endZ}, pitchAway, jitter, fig.speed, 1.0f);

    if (fig.breakSize != 0.0f) {
        const PitchTypeInfo& info = PitchTypeInfoGet(type);
        const Vec3 dir = record && record->Attr(PlayerRecord::kThrows) == 1 ? info.breakArmOne : info.breakOther;
        const float feetPerSecond = fig.breakSize / kBreakInchesPerFoot;
        const Vec3 breakVelocity{dir.x * feetPerSecond, dir.y * feetPerSecond, dir.z * feetPerSecond};
        bm->breakVelocity = breakVelocity;
        // A person's pitch is compensated only while the cursor is locked.
        if ((computerControlled && compensateBreak) || bt.cursorLock) {
            Vec3 off;
            bm->PitchBreakPredict(&off);
            // If the break carries the ball 0.9 to one side, an aim of 0.2 becomes -0.7 and the
            // ball ends near 0.2.
            aim = Vec3{aim.x - off.x, aim.y - off.y, aim.z - off.z};
            AimSet(aim, aimMatrix.m[15]);
            bm->PitchSetup(start, aim, Vec3{aim.x, aim.y, endZ}, pitchAway, 0, fig.speed, 1.0f);
            // PitchSetup leaves the path without break, so the break is written again after the
            // second call.
            bm->breakVelocity = breakVelocity;
            // Only the stored aim is held near the zone; the path was already set up with the full
            // shift.
            aimMatrix.m[12] = Clamp(aimMatrix.m[12], zone.centre.x - 1.0f, zone.centre.x + 1.0f);
            aimMatrix.m[13] = Clamp(aimMatrix.m[13], zone.centre.y - 1.5f, zone.centre.y + 1.5f);
        }
    }

    bm->headsUp = 0.5f;
    Vec3 plate;
    bm->PitchPlatePredict(&plate);
    FatigueApply(g);
}

void PitchWork::FatigueApply(float g) {
    PlayerRecord* record = LowMem_Player(rosterPlayer);
    const float r = record ? static_cast<float>(PlayerRecord::RatingGroupDAdd(record->Ratings(), 0, 0)) : 40.0f;
    float lo, hi;
    PitchFatigueCost(pitchSlot, &lo, &hi);
    const float c = lo + (hi - lo) * g;
    // The factor falls from 2 at rating 40 to 1 at 99. A missing record counts as 40 and tires
    // fastest on this scale.
    stamina -= c * (2.0f - (r - 40.0f) / 59.0f);
    if (stamina < 0.0f) stamina = 0.0f;
    PlayerStats::SetSelect(2);
    if (PlayerStats* line = PlayerStats::Get(record)) {
        // Adding the difference makes the entry equal to the current whole stamina, whatever it
        // held before.
        line->PitchingAdd(kPitchStamina, static_cast<int>(stamina) - line->Pitching(kPitchStamina));
    }
}
