// What the umpire crew asks of the match around it: the six bodies (four umpires, two base
// coaches) with their umpire-and-coach tasks and models, the director's clock and replays,
// the count, the batting side's runners and every player's position. Every call the crew
// makes outside itself goes through this one object, so the neighbours are reached in one
// place and a test can stand in for them. Every call is pure, so the program's match
// answers each one; UmpWorldDefault answers "nobody" and does nothing.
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
    virtual void TaskStart(int /*channel*/, int32_t* /*commandWord*/) = 0;
    virtual void TaskStep(int /*channel*/, float /*t*/) = 0;
    virtual int StatusGet(int /*channel*/) = 0;  // 1: ready for the next command
    virtual int BusyGet(int /*channel*/) = 0;    // 0: a queued ready stance is dropped
    virtual int AnimIdGet(int /*channel*/) = 0;
    // Puts the body on a point with a facing in degrees (a base umpire is first told to go there).
    virtual void PosSet(int /*channel*/, const Vec3& /*point*/, float /*facingDeg*/) = 0;
    virtual void TargetSet(int /*channel*/, const Vec3& /*point*/) = 0;
    virtual Vec3 PosGet(int /*channel*/) = 0;
    virtual void SkeletonPosSet(int /*channel*/, const Vec3& /*point*/) = 0;
    // The plate umpire's animation record: flags cleared, and each umpire's two speed factors.
    virtual void AnimFlagsClear(int /*channel*/, uint32_t /*mask*/) = 0;
    virtual void AnimFactorsSet(int /*channel*/, float /*a*/, float /*b*/) = 0;

    // ---- models ----
    // Umpires hidden, drawn in mode 1 (the plate umpire in mode 0), coaches hidden, alphas 0.
    virtual void ModelsPrepare() = 0;
    // Shows the channel's model with the alpha, or hides it at 0.
    virtual void ModelAlphaSet(int /*channel*/, int /*alpha*/) = 0;

    // ---- the match ----
    virtual int ReplayBool() = 0;
    virtual int GameOverBool() = 0;
    virtual int BattingViewGet() = 0;  // settings byte 9; 4 "Pitcher Cam"
    virtual int FastPlayBool() = 0;    // settings byte 68
    virtual float DirectorTimeLeftGet() = 0;
    virtual float DirectorStateLengthGet() = 0;
    virtual int StrikesGet() = 0;
    virtual int OutsGet() = 0;
    // Base-path indexes (0-6) of the batting side's runners who stand still; the count.
    virtual int StillRunnersGet(int* /*indexes*/) = 0;
    // A person of the batting side in the runner role on base-path indexes 0-6.
    virtual int RunnerOnPathBool() = 0;
    // Root positions of the twenty players.
    virtual Vec3 PlayerPosGet(int /*i*/) = 0;
};

// A world that stands in for only part of the match (the tests): the match before anybody is
// on the field; it answers "nobody" and does nothing.
class UmpWorldDefault : public UmpWorld {
public:
    // ---- bodies and their tasks ----
    // Starts the channel's task on its command word with the crew's command numbers.
    void TaskStart(int /*channel*/, int32_t* /*commandWord*/) override {}
    void TaskStep(int /*channel*/, float /*t*/) override {}
    int StatusGet(int /*channel*/) override { return 1; }  // 1: ready for the next command
    int BusyGet(int /*channel*/) override { return 0; }    // 0: a queued ready stance is dropped
    int AnimIdGet(int /*channel*/) override { return 0; }
    // Puts the body on a point with a facing in degrees (a base umpire is first told to go there).
    void PosSet(int /*channel*/, const Vec3& /*point*/, float /*facingDeg*/) override {}
    void TargetSet(int /*channel*/, const Vec3& /*point*/) override {}
    Vec3 PosGet(int /*channel*/) override { return Vec3{}; }
    void SkeletonPosSet(int /*channel*/, const Vec3& /*point*/) override {}
    // The plate umpire's animation record: flags cleared, and each umpire's two speed factors.
    void AnimFlagsClear(int /*channel*/, uint32_t /*mask*/) override {}
    void AnimFactorsSet(int /*channel*/, float /*a*/, float /*b*/) override {}

    // ---- models ----
    // Umpires hidden, drawn in mode 1 (the plate umpire in mode 0), coaches hidden, alphas 0.
    void ModelsPrepare() override {}
    // Shows the channel's model with the alpha, or hides it at 0.
    void ModelAlphaSet(int /*channel*/, int /*alpha*/) override {}

    // ---- the match ----
    int ReplayBool() override { return 0; }
    int GameOverBool() override { return 0; }
    int BattingViewGet() override { return 0; }  // settings byte 9; 4 "Pitcher Cam"
    int FastPlayBool() override { return 0; }    // settings byte 68
    float DirectorTimeLeftGet() override { return 0.0f; }
    float DirectorStateLengthGet() override { return 0.0f; }
    int StrikesGet() override { return 0; }
    int OutsGet() override { return 0; }
    // Base-path indexes (0-6) of the batting side's runners who stand still; the count.
    int StillRunnersGet(int* /*indexes*/) override { return 0; }
    // A person of the batting side in the runner role on base-path indexes 0-6.
    int RunnerOnPathBool() override { return 0; }
    // Root positions of the twenty players.
    Vec3 PlayerPosGet(int /*i*/) override { return Vec3{1000.0f, 0.0f, 1000.0f}; }
};

// The program's match.
UmpWorld* UmpWorld_Program();
