// What the umpire crew asks of the match around it: the six bodies (four umpires, two base
// coaches) with their umpire-and-coach tasks and models, the director's clock and replays,
// the count, the batting side's runners and every player's position. Every call the crew
// makes outside itself goes through this one object, so the neighbours are reached in one
// place and a test can stand in for them. The defaults answer "nobody" and do nothing.
//
// Channels: 0 plate umpire, 1-3 first-, second- and third-base umpires, 4 first-base coach,
// 5 third-base coach.
#pragma once

#include <cstdint>

#include "core/vector_math.h"

class UmpWorld {
public:
    virtual ~UmpWorld() = default;

    // ---- bodies and their tasks ----
    // Starts the channel's task on its command word with the crew's command numbers.
    virtual void TaskStart(int /*channel*/, int32_t* /*commandWord*/) {}
    virtual void TaskStep(int /*channel*/, float /*t*/) {}
    virtual int StatusGet(int /*channel*/) { return 1; }  // 1: ready for the next command
    virtual int BusyGet(int /*channel*/) { return 0; }    // 0: a queued ready stance is dropped
    virtual int AnimIdGet(int /*channel*/) { return 0; }
    // Puts the body on a point with a facing in degrees (a base umpire is first told to go there).
    virtual void PosSet(int /*channel*/, const Vec3& /*point*/, float /*facingDeg*/) {}
    virtual void TargetSet(int /*channel*/, const Vec3& /*point*/) {}
    virtual Vec3 PosGet(int /*channel*/) { return Vec3{}; }
    virtual void SkeletonPosSet(int /*channel*/, const Vec3& /*point*/) {}
    // The plate umpire's animation record: flags cleared, and each umpire's two speed factors.
    virtual void AnimFlagsClear(int /*channel*/, uint32_t /*mask*/) {}
    virtual void AnimFactorsSet(int /*channel*/, float /*a*/, float /*b*/) {}

    // ---- models ----
    // Umpires hidden, drawn in mode 1 (the plate umpire in mode 0), coaches hidden, alphas 0.
    virtual void ModelsPrepare() {}
    // Shows the channel's model with the alpha, or hides it at 0.
    virtual void ModelAlphaSet(int /*channel*/, int /*alpha*/) {}

    // ---- the match ----
    virtual int ReplayBool() { return 0; }
    virtual int GameOverBool() { return 0; }
    virtual int BattingViewGet() { return 0; }  // settings byte 9; 4 "Pitcher Cam"
    virtual float DirectorTimeLeftGet() { return 0.0f; }
    virtual float DirectorStateLengthGet() { return 0.0f; }
    virtual int StrikesGet() { return 0; }
    virtual int OutsGet() { return 0; }
    // Base-path indexes (0-6) of the batting side's runners who stand still; the count.
    virtual int StillRunnersGet(int* /*indexes*/) { return 0; }
    // A person of the batting side in the runner role on base-path indexes 0-6.
    virtual int RunnerOnPathBool() { return 0; }
    // Root positions of the twenty players.
    virtual Vec3 PlayerPosGet(int /*i*/) { return Vec3{1000.0f, 0.0f, 1000.0f}; }
};

// The program's match.
UmpWorld* UmpWorld_Program();
