// The pitcher role of line-up index 0. While its slot has the pitcher role it chooses
// the pitch (the computer's rules or the controller), turns it into a pitch path for the
// ball manager, throws pickoffs, the walk pitch and the pitchout, and tells the body's
// pitcher task what to do through the slot's state code. Once the pitcher's part of the
// play is over it asks the slot for the fielder role.
//
// State codes: 0 nothing, 500 set with the chosen pitch, 501 deliver, 505 ready for the
// catcher's return throw, 506 catch the arriving throw, 509/511/510 pickoff to first,
// second, third.
//
// The pitch decisions, the pitch path and the fatigue live in PitchWork (the member
// `pitch`), which also holds the words other code reads: pitchSlot, pitchAway, the aim
// point (aimMatrix row 3), stamina, meterValue, compensateBreak and pitchSpeed.
#pragma once
#include <cstdint>

#include "sim/fielder.h"
#include "sim/pitch_choice.h"

class CBatter;

// Event 51, a pickoff throw.
struct PickoffEvent {
    int32_t base;  // 1 first, 2 second, 3 third
};

class CPitcher : public CFielder {
public:
    // Controller bits.
    static constexpr int kUp = 0x1000, kRight = 0x2000, kDown = 0x4000, kLeft = 0x8000;
    static constexpr int kTriangle = 0x10, kCircle = 0x20, kCross = 0x40, kSquare = 0x80;

    CPitcher() { active = 0; }
    ~CPitcher() override {}

    void Init(int index, int playerId, CTeam* teamArg, CBPlayer* slotPtr, CPlayerMotion* bodyArg);
    void Reset();
    void PitchPrepare(int side, int style);
    void StaminaLoad();
    void DoneSet() { done = 1; }
    void RunnersOnSet();
    void Update(float dt);

    void ComputerUpdate(int* code);
    int PickoffAllowedBool(int base);
    int PickoffThrow(int base);
    void AimReset();
    void AimSteer();
    void StyleSet(int style);
    void TaskStart();
    CBatter* BatterGet();

    // The decisions of PitchWork, on this pitcher's words.
    int PitchChoose();
    void AimChoose();
    float EffortGet();
    int WalkPitchDecide();
    int PitchoutDecide();
    int PickoffChoose(int gate);
    void PathSet();
    void FatigueApply(float effort);

    Vec3 AimGet() const { return pitch.AimGet(); }
    float StaminaGet() const { return pitch.stamina; }

    // ---- fields ----
    int done = 0;
    int ready = 0;
    CPlayerMotion* catcherBody = nullptr;
    int deliveryReserved = 0;  // first word of the body's delivery record; this role never writes it
    int deliveryFlag = 0;
    int deliveryStyle = 0;
    PitchWork pitch;
    int pathSet = 0;
    int meterDone = 0;
    float waitTime = 0.0f;
    float waitReload = 0.0f;
    int stateCode = 0;
    float spare = 0.0f;

    // The computer's delay between the set position and the delivery; one value for both
    // teams' pitchers (only the fielding one uses it).
    static float pitchDelay;

private:
    void WorkSync();
    // The fielding side's pitcher's stamina from his per-game line (counter 25).
    void StaminaRead();
    void CommonSteps(int fromStep, const struct PadRecord* pad);
    void HumanUpdate();
    int SetBool() const;
    int ActionGet() const;
};

// The computer-decision class of the pitcher; the pitch decisions live in CPitcher.
class CPitcherAI : public CHumanAI {
public:
    ~CPitcherAI() override {}
};
