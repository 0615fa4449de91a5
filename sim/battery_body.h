// The battery's side of the player bodies: the words of a body's pitcher, catcher and
// batter tasks that the pitcher, catcher and batter roles write and read, and the few
// body operations they call (delivery tests, catch points, the batter's fade and
// refresh, the batter set-up).
//
// The bodies in motion/ do not carry these words yet. Until they do, each body's set
// lives in a table here, addressed by the body's team and slot, and every role reaches
// its body's task words through this file only. A body's task (or a test playing one)
// writes the words a task owns: action states, the finished-action kind, the delivery
// clock.
//
// Also here: the few words of the director and overlay the roles read that those
// neighbours do not offer yet (pitch-meter countdown, overlay panel, at-bat pitch log).
#pragma once
#include <cstdint>

#include "core/vector_math.h"

class CPlayerMotion;

// The 48-byte player set-up a batter body takes (built from a roster player record).
struct BatterSetup {
    int32_t build;       // 0..4 from the record's build code
    int32_t capped;      // one value capped at 25
    int32_t side;        // batting side: 0 or 1
    int32_t rosterId;    // the roster player id
    Vec3 position;       // the batting team's waiting point
    int32_t classWord;   // 0..4, PlayerSetup class
    int32_t spare[4];
};
static_assert(sizeof(BatterSetup) == 48);

struct BatteryBodyWords {
    // ---- pitcher task ----
    int32_t pitcherCodes[12];  // the state codes the task answers, in its order
    int32_t delivery[3];       // reserved, flag, style
    int runnersOn;             // 1: work from the set position with runners on base
    float pitcherThrowSpeed;   // mph
    Vec3 pitcherThrowTarget;   // the receiver's catch point of a pickoff
    int pitcherAction;         // 8/9 set, 10/11 deliveries, 12, 15, 17/18 receiving
    float deliveryTime;        // seconds spent in the current delivery action
    float deliveryLength;      // length of that action's animation, seconds
    // ---- catcher task ----
    int32_t catcherCodes[9];   // slot states 300..308
    float catcherThrowSpeed;   // mph
    Vec3 catcherCatchPoint;    // the receiver's catch point of a steal throw
    int catcherThrowBase;
    // ---- batter task ----
    int32_t batterCodes[10];   // 200..209
    float cursorAim[2];        // x, y (0..1)
    int batterSide;            // the task's batting side
    int buntWord;
    int finishedKind;          // the kind of the action the task has just finished, 0 none
    int swingBlocked;          // non-zero: the task refuses a swing now
    int batterAction;          // the current action number (15..18: squared to bunt)
    float fadeSeconds;         // the last fade call's seconds (-1 never called)
    int fadeCalls;
    int refreshCount;
    BatterSetup setup;         // the set-up copied to the body
};

// The task words of a body; a null body gets a scratch record that nobody reads.
BatteryBodyWords& BatteryBody(CPlayerMotion* body);
// Clears every body's words (at match start and in tests).
void BatteryBodiesClear();

// ---- pitcher task ----
// 1 while the pitcher's action is one of the two deliveries (10, 11).
int PitcherDeliveryBool(CPlayerMotion* body);
// 1 in the second delivery (11) with at most 0.45 s left of it.
int PitcherDeliveryEndingBool(CPlayerMotion* body);
// 1 in the set position (8, 9) while the ball manager's holder is this body's skeleton.
int PitcherSetHoldingBool(CPlayerMotion* body);
// Stores the receiver's catch point for a throw toward point as the pitcher's target.
void PitcherTargetSet(const Vec3& point, CPlayerMotion* pitcher, CPlayerMotion* receiver);

// ---- catcher task ----
// Stores the receiver's catch point in the catcher task; returns it in out.
void CatcherTargetSet(Vec3* out, CPlayerMotion* catcherBody, CPlayerMotion* receiver);

// ---- batter task ----
// Hides the batter body at once and fades it back in over the last 2 s of the seconds
// (2 when 0).
void BatterFade(CPlayerMotion* body, float seconds);
void BatterRefresh(CPlayerMotion* body);

// The player set-up of a roster player; opposingThrows is the opposing pitcher's
// throwing-arm code (a switch hitter bats on the other side).
void BatterSetupFromRoster(BatterSetup* setup, int playerId, int opposingThrows);

// ---- the words of neighbours not built yet ----
struct BatteryNeighbourWords {
    float pitchMeterCountdown;       // the director's pitch meter, seconds
    int overlayHasController[2];     // an overlay panel of that side has the controller
    // The at-bat pitch log: the pitch slot and the plate point of each earlier pitch.
    static constexpr int kLogMax = 16;
    int logCount;
    int logSlot[kLogMax];
    Vec3 logPlate[kLogMax];
};
extern BatteryNeighbourWords g_batteryNeighbours;
