// The batter's task: turns the batter role's commands (the line-up slot's command word,
// compared with the ten codes the role gave it) and the state of the pitch into the
// batter's actions. Between pitches it cycles the batter through settle, practice swings
// and stance; during a pitch he strides, swings, bunts, takes or reacts. Events 25, 26,
// 27, 34 and 35 tell the game where the batter is in that cycle. It also hangs the bat on
// the batter's hand and fades batter and bat out while the catcher throws.
#pragma once
#include <cstdint>
#include <initializer_list>

#include "motion/batter_action.h"
#include "motion/task.h"

class CPlayerMotion;
class CActionPitcher;
class CActionCatcher;
class BatObject;
struct Frame;

class CTaskBatter : public CTask {
public:
    static constexpr int kCodes = 10;

    void Init() override;
    void Update(float dt) override;

    void Start(Kinematics* skeleton, CActionPitcher* pitcher, CActionCatcher* catcher, PlayerSetup* setup,
               CPlayerMotion* bodyArg);
    // The decision step of a frame.
    void Step();
    // Finishes the current action at once (forced: whatever the pitch does).
    void Idle(int force);
    void BatAttach();
    void FadeOut(float time);

    static int32_t DoneCallback(void* task);
    int32_t ActionDone();

    CPlayerMotion* body = nullptr;
    CActionBatter action;
    CActionPitcher* pitcherLink = nullptr;
    CActionCatcher* catcherLink = nullptr;
    BatObject* bat = nullptr;
    Frame* batFrame = nullptr;   // the engine frame of the grip (when the engine runs)
    Matrix4 gripMatrix{};        // the grip offset the bat hangs from under the hand bone
    float fadeTimer = 0.0f;
    int32_t leaveFlag = 0;
    int32_t backOffFlag = 0;
    int32_t stepBackFlag = 0;
    int32_t doneFlag = 0;
    int32_t buntIntent = 0;
    int32_t strideFlag = 0;
    int32_t* command = nullptr;
    int32_t codes[kCodes] = {};

private:
    int CommandIs(int index) const;
    int PitchOnBool() const;
    int PitcherHoldsBool() const;
    void BatUpdate();
    void Fade();
    void StateCommands();
    void BackOff();
};
