// The umpire crew and the two base coaches. The crew places its six people on their spots
// for the base situation, turns the play's events into commands for their bodies (ready
// stances, strike calls, out and safe calls, fair and foul signals, home-run signals, coach
// signals), queues commands so that a body finishes one animation before the next, fades
// the models in and out, and keeps the base umpires out of the runners' way. The bodies
// and their animations belong to player motion; the crew writes each body's command word
// and reads its status words.
//
// Channels: 0 plate umpire, 1-3 first-, second- and third-base umpires, 4 first-base coach,
// 5 third-base coach.
#pragma once

#include <cstdint>

#include "sim/human.h"
#include "sim/ump_world.h"

class CUmp : public CHuman {
public:
    static constexpr int kChannels = 6;
    static constexpr int kQueueLength = 12;

    // Crew flags.
    enum : uint32_t {
        FLAG_INIT = 0x1,
        FLAG_STEP_ASIDE = 0x2,
        FLAG_PLATE_SAVED = 0x8,
        FLAG_CONTACT = 0x10,
        FLAG_ARMED = 0x20,
        FLAG_SWUNG = 0x40,
        FLAG_FOUL = 0x80,
        FLAG_FAIR = 0x100,
        FLAG_HOME_RUN = 0x200,
        FLAG_HIT_CONTACT = 0x400,
        FLAG_SIGNALLED = 0x800,
        FLAG_PLATE_HIDDEN_ONCE = 0x4000,
        FLAG_SHOWN = 0x8000,
        FLAG_CATCH = 0x10000,
    };

    struct Fade {
        int16_t start, target, current;
        float elapsed, duration;
        int active;
    };
    struct Delayed {
        int armed, started, fade, watchedAnim, command;
    };
    struct Queue {
        int state;   // 0 idle, 1 waiting for the body to be ready
        int status;  // the body's status when the head was issued
        int spare;
        int fade;
        int count;
        int commands[kQueueLength];
    };

    CUmp();
    ~CUmp() override {}

    void WorldSet(UmpWorld* worldArg) { world = worldArg; }

    void Init();
    void Update(float t);
    void SpotsPlace();
    void UmpirePlace(int umpire, int set, int situation);
    void CoachesPlace(int set);
    void FadeStart(int channel, int alpha, float seconds);
    void DelayedSet(int channel, int animId, int command, int fade);
    void QueuePush(int channel, int command);
    void QueueReset(int channel);
    int BaseSituationGet();
    // One event of the play, as the bus delivers it.
    void EventTake(int event, const int32_t* words);

    int32_t commands[kChannels] = {};
    int lastCommand[4] = {};
    Fade fades[kChannels] = {};
    Delayed delayed[kChannels] = {};
    Queue queues[kChannels] = {};
    float plateAlpha = 0.0f;
    uint32_t flags = 0;

private:
    static int OnEvent(int event, const void* payload, uint64_t user);
    static int OnReset(int event, const void* payload, uint64_t user);
    void CrewReset();
    void PlateAlphaRefresh();
    void PlateAlphaNow(int alpha);
    void Issue(int channel, int command, int fade);
    void FreshQueue(int channel, int command);
    int ChannelOfBase(int base) const;

    UmpWorld* world;
};
