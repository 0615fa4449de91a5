// The four umpires and the two base coaches: their action (a stance from a 3 x 3 grid of
// pose keys, and twenty one-shot signals), their task (a command number starts a
// signal; when the signal ends the body goes back to the stance that belongs to it) and
// their six static bodies, stepped by the umpire crew of the match rules.
//
// Kinds: 1, 2, 3 umpires (3 the plate umpire), 4 and 5 the base coaches.
#pragma once
#include <cstdint>

#include "core/vector_math.h"
#include "motion/action.h"
#include "motion/action_table.h"
#include "motion/task.h"

class CBallManager;
class Kinematics;
class ZorUmpire;
struct ZorPlayer;

// ---- the table ----
// The stance grid row of (poseA, poseB); null outside the grid.
const ActionRow2* UmpCoachStanceRowGet(int poseA, int poseB);
// The row of a signal state 2-21 with its key and variant (states 15 and 16: key = the
// flag); null when there is none.
const ActionRow* UmpCoachSignalRowGet(int state, int key, int variant);

class CActionUmpBaseCoach : public CAction {
public:
    void Init() override;
    int32_t Update(float dt) override;

    // A null skeleton is a broken invariant.
    void SkeletonSet(Kinematics* k);
    void StanceStart(int a, int b, ActionDoneCallback cb, void* own);
    // Signal state 2-21; the flag matters for states 15 and 16 only.
    void SignalStart(int signal, int flag, ActionDoneCallback cb, void* own);

    int32_t state = 0;   // 0 after Init, 1 stance, 2-21 signals
    int32_t kind = 0;    // the body's kind
    int32_t poseA = 3;
    int32_t poseB = 3;

private:
    void Play(const ActionRow* row);
};

class CTaskUmpCoach : public CTask {
public:
    static constexpr int kCodes = 22;

    void Init() override;
    void Update(float dt) override;

    void SkeletonSet(Kinematics* k) { action.SkeletonSet(k); }
    // Starts the signal of the first code equal to the command word.
    void Step();
    // The stance that follows the signal that ended (as if it had just ended); returns 1.
    int StanceReturn();
    void ActionDone();
    // Places the body (blend-in 0, turn offset and carrying bits cleared) facing heading.
    void PosSet(const Vec3& point, float heading);
    static int32_t DoneCallback(void* owner);

    CActionUmpBaseCoach action;
    int32_t* command = nullptr;  // the body's command word in the umpire crew
    int32_t codes[kCodes];       // code of each command slot 1-22; -1 after Init
};

struct UmpCoachBody {
    int32_t kind = 0;
    int32_t index = -1;
    int32_t stepped = 0;
    int32_t hidden = 1;
    CTaskUmpCoach task;
    CBallManager* ballManager = nullptr;
    ZorPlayer* coachModel = nullptr;
    ZorUmpire* umpireModel = nullptr;
    Kinematics* skeleton = nullptr;

    static void Clear(UmpCoachBody* b);
    static void Init(UmpCoachBody* b, CBallManager* ball, int kind, int index);
    // Sets the task's skeleton; with the show flag shows the body. The command word is
    // the crew's word for this body (the task's command pointer is set to it).
    static void Bind(UmpCoachBody* b, int show, int32_t* commandWord);
    static void Show(UmpCoachBody* b);
    static void Hide(UmpCoachBody* b);
    static void Update(UmpCoachBody* b, float dt);
};

// The six bodies: 0 and 1 the base coaches (kinds 4 and 5), 2 the plate umpire (kind 3,
// umpire 0), 3 the kind-1 base umpire (umpire 1), 4 and 5 the kind-2 umpires (2 and 3).
constexpr int kUmpCoachBodies = 6;
extern UmpCoachBody g_umpCoachBodies[kUmpCoachBodies];
// Builds the six bodies hidden (start-up, after the player bodies are bound).
void UmpCoachBodiesInit(CBallManager* ball);
// After the match step: every umpire and coach body may step again.
void UmpCoachBodiesReset();
