// Actions: the lowest layer of player motion. An action plays one animation at a time on
// a body's skeleton, keeps the body placed and turned while it plays, and tells its owner
// (the role's task) through a completion callback when the animation has ended.
//
// Every start function of every role follows one protocol: set the state, callback and
// owner; look up the role's table row (no row: return 0 and change nothing else); play
// the row's animation with the animation's own blend time; where the role times its
// action read the duration; release the control record; arm the end condition; return
// non-zero. Update steps the state and calls the callback on every frame on which the end
// test holds (the task normally starts the next action from it, re-arming the end).
#pragma once
#include <cstdint>

#include "core/vector_math.h"
#include "models/kinematics.h"
#include "motion/skeleton_pos_set.h"

struct ActionRow;

// A task's completion function: takes the owner, returns what Update returns.
using ActionDoneCallback = int32_t (*)(void* owner);

// The carrying-bone state bits, cleared whenever an action places a skeleton.
constexpr uint32_t SKEL_CARRY_BITS = SKEL_ATTACH_H | SKEL_ATTACH_V;

// The end condition of the current action.
struct ActionEnd {
    Kinematics* skeleton;       // whose animation is watched; null = never ends
    int32_t animation;          // id whose replacement ends the action; -1 none
    int32_t database;
    const TagPrediction* mark;  // ends when the play time reaches its tag time
    int32_t armed;

    static void Clear(ActionEnd* e);
    static void Arm(ActionEnd* e, Kinematics* skeleton, const TagPrediction* mark, int animation, int database);
    static int DoneBool(const ActionEnd* e);
};

class CAction {
public:
    virtual void Init();
    virtual int32_t Update(float dt) = 0;

    // The plain step: the callback (with the owner) when the end test holds, else 0.
    int32_t PlainStep();
    // Plays the row's animation (database 0; a missing row plays nothing) and arms the end
    // for the end of whatever the skeleton then plays.
    void RowPlayToEnd(const ActionRow* row);

    Kinematics* skeleton = nullptr;
    void* owner = nullptr;
    ActionDoneCallback doneCallback = nullptr;
    Vec3 target{0.0f, 0.0f, 0.0f};
    float heading = 0.0f;
    ActionEnd end{};
    TagPrediction prediction{};
    int32_t cpuControlled = 0;

protected:
    CAction() = default;
    ~CAction() = default;  // actions live in static tasks and are never destroyed
};

// Builds the position from a point (w 1) and places the skeleton there.
void SkeletonPlaceAt(Kinematics* skeleton, const Vec3& point);

// The play of the skeleton has completed: the ended bit is set and no stop time holds.
int SkelPlayCompleted(const Kinematics* k);
// No blend runs, the play time t >= 0 and t >= D - L of the animation being played (D its
// duration, L the lead-out of its file info); 0 when it has no file info or no engine
// animation.
int SkelPlayNearEnd(const Kinematics* k);
// Duration of an animation in seconds from its slot (0 for no animation or a plain
// skeleton); a slot without engine animation is a broken invariant.
float AnimDurationGet(const Kinematics* k, int animation, int database);
// 1 for a character made from a model; a plain skeleton (the match rules tested without the
// engine) plays nothing.
int SkelAnimatedBool(const Kinematics* k);
// Plays the animation with its own blend-in time (on an animated character).
void ActionPlay(Kinematics* k, int animation, int database);
// Predicts the tag in the animation as it would play if started now, with the
// animation's own blend-in time; a plain skeleton finds no tag (times -1).
TagPrediction* TagPredict(TagPrediction* out, Kinematics* k, int tag, int animation, int database);
// A tag the data must hold: its absence on an animated character is a broken invariant.
void TagRequired(const TagPrediction& p, const Kinematics* k);
// Sets or clears skeleton state bits.
void SkelFlagSet(Kinematics* k, uint32_t bits, bool on);
