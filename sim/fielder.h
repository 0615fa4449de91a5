// The fielding role of a line-up slot. Every slot of both teams owns one; it is the
// active role of the nine fielding slots of the team in the field. Each frame it runs the
// person's movement state and then the side's controller or the computer: the controller
// steers the person, picks the base to throw to and takes over the person who gets the
// ball; the computer decides, for the person who holds the ball, whether to throw, to
// whom and to which base, whether to run to a base or to start a rundown
// (fielder_ai.cpp). Further duties: the infielders' ready stance before each pitch, the
// first baseman's hold of a runner on first, the ball knocked loose from the catcher at
// home, sending fielders off the field and the tag links the play judgement sets.
//
// Slot state codes written: 401 throwing, 403 and 411 pad requests, 404 the receiver holds
// the base for a throw (also the first baseman holding a runner), 405 and 406 the first
// baseman's two receives of a throw to first, 407 linked to a runner for a tag, 412 the
// catcher linked for a tag at home, 413 and 414 the ready stances, 415 going to tag a
// runner standing on a base. Throw speeds travel in miles per hour.
#pragma once

#include "core/vector_math.h"
#include "sim/human.h"

struct PadRecord;

// Event 57, a fielder's throw.
struct FielderThrowEvent {
    int thrower;        // line-up index
    int receiver;       // line-up index
    int base;           // 1-4, 5 a throw to the person
    const Vec3* ball;   // the ball's position, live
    int rundownActive;  // the thrower's rundown word
};

// An evaluation record of the computer's decision.
struct FielderEval {
    int base1, base2, base3;
    float marginA, marginB;
};

// The rundown's evaluation record.
struct FielderRundownEval {
    int base1, base2, path1, base3, path3;
    float marginA, marginB;
    int holdBaseA, holdBaseB;
    float holdMarginB;
};

class CFielder : public CHuman {
public:
    static constexpr int kDecisionKeep = 300;

    CFielder();
    ~CFielder() override {}
    // `state` below names moveState; a copy would bind it to the wrong object.
    CFielder(const CFielder&) = delete;
    CFielder& operator=(const CFielder&) = delete;

    // ---- set-up and per frame ----
    void Init(int positionArg, int slotArg, CTeam* teamArg, CBPlayer* slotPtr, CPlayerMotion* bodyArg);
    void Reset(int side, int index);
    void Update(float dt);
    void Clear();

    // ---- throws and decisions ----
    // 1 thrown, 0 refused. Base 5 throws to the person, not to a base.
    int Throw(int receiver, int base);
    int ThrowToFirst(int stretch);
    // Seconds for the ball over the distance at this person's throwing speed.
    float ThrowTimeGet(float distance) const;
    void Decide(int controllerCall);  // fielder_ai.cpp
    int BusyBool() const;

    // ---- tag links ----
    void TagTargetSet(int runnerSlot);
    void TagReceive(int runnerSlot, int atHome);
    void TagTargetClear(int runnerSlot);
    void TagTargetRelease();
    void RunnerDone(int runnerSlot);
    void TagTargetDrop(int runnerSlot);

    // ---- other operations ----
    void PlayEnd();
    int TagRangeBool(int base);
    void WalkOffStart();
    void ExitCheck();
    void StanceRequestA();
    void StanceRequestB();
    void StanceA();
    void StanceB();
    void FirstBaseStance();

    // ---- fields, in record order ----
    int controlled = 0;
    float padActionTimer = 0.0f;
    float frameStep = 0.0f;
    float catchReleaseRadiusSq = 100.0f;  // fixed
    float stickThreshold = 0.3f;  // stick deflection that counts as a push; fixed
    Vec3 holdPoint{53.0f, 0.0f, -7.1790f};
    int decisionCode = 0;
    FielderEval doublePlay{};
    FielderEval force{};
    FielderEval retouch{};
    FielderEval retouchSecond{};
    int rundownActive = 0;
    int rundownBase = 0;
    int rundownBackFielder = -1;
    int rundownAheadFielder = -1;
    int rundownPath = -1;
    Vec3 rundownPoint{};  // a runner's position noted in a rundown; nothing reads it
    FielderRundownEval rundown{};
    float standRequestA = 0.0f;
    float standRequestB = 0.0f;
    int tagTarget = -1;  // line-up index of the runner linked for a tag
    int padBase = -1;
    float tagReleaseTimer = 0.0f;
    int exitRequested = 0;
    int readyTaken = 0;
    int dropPending = 0;
    int loosePending = 0;
    int dropArmed = 0;
    float dropTimer = 0.0f;
    int dropRunner = -1;  // the runner the collision at home found; kept, nothing reads it
    int leaving = 0;
    int chasing = 0;
    Vec3 chasePoint{};
    float decisionDelay = 0.0f;
    float timeMarginLow = -0.5f;
    float timeMarginMin = 0.6f;
    float spare05 = 0.5f;
    float throwReleaseTime = 1.2f;
    float spare20 = 2.0f;
    float throwExtraTime = 0.7f;

    // How often the walk-off to the spot was started (read by the slot's checks).
    int walkOffCount = 0;  // walk-offs started, for the tests
    // The movement state under the name the team's facing rule reads.
    int& state = moveState;

    // ---- the steps of Update and of the decision, each of which can be driven alone ----
    void DugoutWatch();
    void HomeCollision();
    void IdleStep();
    void HoldingStep();
    void AfterThrowStep();
    void ComputerStep();
    void ControllerStep();
    int ControllerTakeOver(const PadRecord& pad);
    // 1 when the pad asks for a direction (the stick past stickThreshold, or a direction held).
    int PadSteersBool(const PadRecord& pad) const;
    int ControllerSteer(const PadRecord& pad);
    int BallLyingBool();
    static float StickPushGet(const PadRecord& pad);
    int ControllerThrow(const PadRecord& pad);
    void ReadyStanceStep();
    // 1 when this side is not fielding now or has three outs.
    int OffFieldBool() const;
    // 1 while the side's controller steers this person's legs (a pad run).
    int SteeredBool() const;
    // 1 when the ball manager's holder skeleton is this person.
    int HolderBool() const;
    // Puts a throw's receiver on base at target at once, facing the base's covering angle
    // (the pickoff and the steal throw both have the cover there before the ball).
    int UnhurriedThrowBool();
    float HurriedThrowSpeed(float d) const;
    void ThrowWordsSet(CPlayerMotion* receiverBody, int kind, float speed, int atBatterRunner);
    static void ReceiverOnBase(CPlayerMotion* receiver, const Vec3& target, int base);

    // ---- decisions (fielder_ai.cpp) ----
    void RetouchEvaluate();
    void ForceEvaluate();
    void DoublePlayEvaluate();
    void RundownEvaluate();
    void FinalChoice();
    void SettledChoice();
    void Rundown();
    void RundownEnd();
    void DecisionStore(int code);
    void DecisionCarryOut(int controllerCall);
    void OthersSendBack(int base);
    void RundownContinue();
};

// Adds a candidate base with margin m to an evaluation record; threshold is the record's
// comfortable margin. Exposed for the decision tables.
void FielderEvalEnter(FielderEval* e, int base, float m, float threshold);
