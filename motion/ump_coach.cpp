/*
 * Drives the umpires and base coaches: a command word picks a signal, the signal picks an
 * animation, and its end picks the stance that follows. UmpCoachBodiesInit ties each body to a
 * skeleton and leaves it hidden; Bind then hands skeleton and command word to the task and can
 * show the body. On an update the task compares the word with its codes before stepping the
 * action, whose completion callback leads to ActionDone. Row lookup, action and task share one
 * state numbering, so their switches must agree. UmpCoachBodiesReset has to run between frames, or
 * a body that has stepped stays still.
 */
#include "motion/ump_coach.h"

#include "core/data.h"
#include "models/anim_skel.h"
#include "models/kinematics.h"
#include "models/player_manager.h"
#include "models/zor_umpire.h"

namespace {

// Stance grid, first key poseA (fastest), second poseB.
constexpr ActionTable<ActionRow2, 3, 3> kStance({413, 414, 417, 0, 387, 395, 397, 397, 401});
// Signals with a 0/1 key.
constexpr ActionTable<ActionRow1, 2> kSig2({419, 416});
constexpr ActionTable<ActionRow1, 2> kSig3({420, 418});
constexpr ActionTable<ActionRow1, 2> kSig5({388, 396});
constexpr ActionTable<ActionRow1, 2> kSig7({394, 389});
constexpr ActionTable<ActionRow1, 2> kSig12({390, 412});
constexpr ActionTable<ActionRow1, 2> kSig13({391, 411});
// Signals picked at random (key = variant).
constexpr ActionTable<ActionRow1, 2> kSig10({403, 404});
constexpr ActionTable<ActionRow1, 2> kSig11({399, 400});
// States 15 and 16: variant fastest, then the flag.
constexpr ActionTable<ActionRow2, 2, 2> kSig15({405, 405, 406, 407});
constexpr ActionTable<ActionRow2, 2, 2> kSig16({408, 408, 409, 410});
// The single-row signals.
constexpr ActionTable<ActionRow1, 1> kSig4({415});
constexpr ActionTable<ActionRow1, 1> kSig6({393});
constexpr ActionTable<ActionRow1, 1> kSig8({398});
constexpr ActionTable<ActionRow1, 1> kSig9({402});
constexpr ActionTable<ActionRow1, 1> kSig14({392});
// The -1 row starts no animation: Play skips it but still arms the end, and ActionDone follows
// state 17 with stance (0, 0).
constexpr ActionTable<ActionRow1, 1> kSig17({-1});
constexpr ActionTable<ActionRow1, 1> kSig18({422});
constexpr ActionTable<ActionRow1, 1> kSig19({423});
constexpr ActionTable<ActionRow1, 1> kSig20({425});
constexpr ActionTable<ActionRow1, 1> kSig21({424});

// The four picking operations' memories (0 at start-up).
int32_t g_pick10 = 0, g_pick11 = 0, g_pick15 = 0, g_pick16 = 0;

}  // namespace

// Both poses run from 0 to 2. Pose (2, 0) is entry 2, animation 417; pose (1, 2) is entry 1 + 2 *
// 3 = 7, animation 397.
const ActionRow2* UmpCoachStanceRowGet(int poseA, int poseB) { return kStance.Get(poseA, poseB); }

// States 10 and 11 use only the variant, 15 and 16 use both numbers, the rest only the key. State
// 15 with key 1 and variant 0 reads entry 0 + 1 * 2 = 2, animation 406. An unknown state gives
// null, which Play asserts against.
const ActionRow* UmpCoachSignalRowGet(int state, int key, int variant) {
    switch (state) {
        case 2: return kSig2.Get(key);
        case 3: return kSig3.Get(key);
        case 4: return kSig4.Get(key);
        case 5: return kSig5.Get(key);
        case 6: return kSig6.Get(key);
        case 7: return kSig7.Get(key);
        case 8: return kSig8.Get(key);
        case 9: return kSig9.Get(key);
        case 10: return kSig10.Get(variant);
        case 11: return kSig11.Get(variant);
        case 12: return kSig12.Get(key);
        case 13: return kSig13.Get(key);
        case 14: return kSig14.Get(key);
        case 15: return kSig15.Get(variant, key);
        case 16: return kSig16.Get(variant, key);
        case 17: return kSig17.Get(key);
        case 18: return kSig18.Get(key);
        case 19: return kSig19.Get(key);
        case 20: return kSig20.Get(key);
        case 21: return kSig21.Get(key);
        default: return nullptr;
    }
}

// ---- action ----

void CActionUmpBaseCoach::Init() {
    state = 0;
    kind = 0;
    // 3 lies outside the stance grid and fails every poseA test in SignalStart, so signal 2 given
    // before any stance takes key 1, animation 416.
    poseA = 3;
    poseB = 3;
}

int32_t CActionUmpBaseCoach::Update(float) { return PlainStep(); }

void CActionUmpBaseCoach::SkeletonSet(Kinematics* k) {
    MY_ASSERT(k != nullptr);
    skeleton = k;
}

void CActionUmpBaseCoach::Play(const ActionRow* row) {
    MY_ASSERT(row != nullptr);
    if (skeleton && row->animation >= 0) {
        ActionPlay(skeleton, row->animation, 0);
    }
    ActionEnd::Arm(&end, skeleton, nullptr, -1, 0);
}

// State 1 is where a chain comes to rest, since ActionDone starts nothing after it. The poses are
// stored because the next signal may choose its animation by poseA.
void CActionUmpBaseCoach::StanceStart(int a, int b, ActionDoneCallback cb, void* own) {
    state = 1;
    doneCallback = cb;
    owner = own;
    poseA = a;
    poseB = b;
    Play(UmpCoachStanceRowGet(a, b));
    if (skeleton) {
        AnimSkel::SetAttachBone(&skeleton->skel, 22, 0);
    }
}

void CActionUmpBaseCoach::SignalStart(int signal, int flag, ActionDoneCallback cb, void* own) {
    state = signal;
    doneCallback = cb;
    owner = own;
    int key = 0;
    int variant = 0;
    switch (signal) {
        case 2: key = poseA == 2 ? 0 : 1; break;
        case 3: key = poseA == 2 ? 1 : 0; break;
        case 5: key = poseA == 2 ? 1 : 0; break;
        case 7: key = poseA == 0 ? 0 : 1; break;
        // Kind 1 has its own animations here, 390 and 391; the other kinds get 412 and 411.
        case 12:
        case 13: key = kind == 1 ? 0 : 1; break;
        // The draw's memory is file-level, so all bodies giving this signal share it.
        case 10: variant = VariantDraw(&g_pick10, 2); break;
        case 11: variant = VariantDraw(&g_pick11, 2); break;
        case 15:
        case 16:
            // The flag replaces the stance's poseA because ActionDone reads it when the signal
            // ends: 2 chains into signal 5, 0 goes straight to a stance.
            poseA = flag ? 2 : 0;
            key = flag ? 1 : 0;
            variant = VariantDraw(signal == 15 ? &g_pick15 : &g_pick16, 2);
            break;
        default: break;
    }
    Play(UmpCoachSignalRowGet(signal, key, variant));
    if (signal == 2 && skeleton) {
        AnimSkel::SetAttachBone(&skeleton->skel, 22, 0);
    }
}

// ---- task ----

void CTaskUmpCoach::Init() {
    action.Init();
    command = nullptr;
    for (int32_t& c : codes) c = -1;
}

int32_t CTaskUmpCoach::DoneCallback(void* owner) {
    static_cast<CTaskUmpCoach*>(owner)->ActionDone();
    return 0;
}

void CTaskUmpCoach::Step() {
    if (!command) {
        return;
    }
    // Slots count from 1 and the first matching code wins. The word is not cleared here, so a code
    // left standing restarts its signal on every step.
    for (int slot = 1; slot <= kCodes; ++slot) {
        if (codes[slot - 1] != *command) {
            continue;
        }
        int signal = 0;
        int flag = 0;
        // Slots 1 to 13 give signals 2 to 14. Slots 14 to 17 give 15, 16, 15, 16, the first two
        // with flag 0 and the last two with flag 1. From slot 18 on the signal is one less, so 18
        // gives 17.
        if (slot <= 13) {
            signal = slot + 1;
        } else if (slot <= 17) {
            signal = slot == 14 || slot == 16 ? 15 : 16;
            flag = slot >= 16 ? 1 : 0;
        } else {
            signal = slot - 1;
        }
        action.SignalStart(signal, flag, &DoneCallback, this);
        return;
    }
}

void CTaskUmpCoach::Update(float dt) {
    Step();
    action.Update(dt);
}

// Ends the current signal early by taking the step its completion would take; in states 0 and 1
// nothing changes.
int CTaskUmpCoach::StanceReturn() {
    ActionDone();
    return 1;
}

void CTaskUmpCoach::ActionDone() {
    auto stance = [this](int a, int b) { action.StanceStart(a, b, &DoneCallback, this); };
    auto align = [this]() {
        if (action.skeleton) AnimSkel::AlignToTarget(&action.skeleton->skel);
    };
    // The state is still that of the action that ended; starting the next one overwrites it.
    switch (action.state) {
        case 2: case 18: case 19: case 20: stance(0, 0); break;
        case 3: case 21: stance(1, 0); break;
        case 4: stance(2, 0); break;
        case 5: case 14: stance(0, 1); break;
        case 6: stance(1, 1); break;
        case 7: stance(2, 1); break;
        case 8: case 10: case 11: stance(2, 2); break;
        case 9: stance(0, 2); break;
        case 12: case 13: stance(0, 1); align(); break;
        case 15: case 16:
            // With poseA still 2, signal 5 takes key 1, animation 396, and its own end then leads
            // to stance (0, 1).
            if (action.poseA == 2) {
                action.SignalStart(5, 0, &DoneCallback, this);
            } else {
                stance(0, 1);
            }
            break;
        case 17: stance(0, 0); align(); break;
        default: break;  // 0 and 1: nothing follows
    }
}

void CTaskUmpCoach::PosSet(const Vec3& point, float heading) {
    Kinematics* k = action.skeleton;
    if (!k) {
        return;
    }
    k->skel.blendTime = 0.0f;
    AnimSkel::ClearTurnOffset(&k->skel);
    SkelFlagSet(k, SKEL_CARRY_BITS, false);
    SkeletonPlaceAt(k, point);
    AnimSkel::SetHeading(&k->skel, heading, 1.0f);
}

// ---- bodies ----

UmpCoachBody g_umpCoachBodies[kUmpCoachBodies];

void UmpCoachBody::Clear(UmpCoachBody* b) {
    b->kind = 0;
    b->index = -1;
    b->stepped = 0;
    b->hidden = 1;
    b->task.Init();
    b->ballManager = nullptr;
    b->coachModel = nullptr;
    b->umpireModel = nullptr;
    b->skeleton = nullptr;
}

void UmpCoachBody::Init(UmpCoachBody* b, CBallManager* ball, int kind, int index) {
    // Clearing comes first because it re-initialises the task, which would wipe the action's kind
    // set below.
    Clear(b);
    if (!ball) {
        __builtin_trap();
    }
    b->kind = kind;
    b->ballManager = ball;
    b->index = index;
    b->task.action.kind = kind;
    if (kind >= 1 && kind <= 3) {
        MY_ASSERT(index <= 3);
        b->skeleton = PlayerManager::GetUmpireKinematics(index);
        b->umpireModel = PlayerManager::GetUmpire(index);
    } else {
        b->coachModel = PlayerManager::CoachModel(kind == 4 ? 0 : 1);
        b->skeleton = b->coachModel ? b->coachModel->kin : nullptr;
    }
    Hide(b);
}

void UmpCoachBody::Bind(UmpCoachBody* b, int show, int32_t* commandWord) {
    // A coach whose model was not found passes Init with a null skeleton but traps here.
    if (!b->ballManager || !b->skeleton) {
        __builtin_trap();
    }
    // A null word keeps the one bound before.
    if (commandWord) {
        b->task.command = commandWord;
    }
    b->task.SkeletonSet(b->skeleton);
    if (show) {
        Show(b);
    }
}

void UmpCoachBody::Show(UmpCoachBody* b) {
    if (b->skeleton) b->skeleton->inactive = 0;
    if (b->coachModel) b->coachModel->active = 1;
    if (b->umpireModel) b->umpireModel->active = 1;
    b->hidden = 0;
}

void UmpCoachBody::Hide(UmpCoachBody* b) {
    if (b->skeleton) b->skeleton->inactive = 1;
    if (b->coachModel) b->coachModel->active = 0;
    b->hidden = 1;
}

void UmpCoachBody::Update(UmpCoachBody* b, float dt) {
    // A hidden body is not marked as stepped, so it can still step if shown later in the same
    // frame.
    if (b->stepped || b->hidden) {
        return;
    }
    b->stepped = 1;
    b->task.Update(dt);
}

void UmpCoachBodiesInit(CBallManager* ball) {
    // Pairs of kind and umpire index; coaches, kinds 4 and 5, have no index and carry -1.
    static constexpr int kKinds[kUmpCoachBodies][2] = {{4, -1}, {5, -1}, {3, 0}, {1, 1}, {2, 2}, {2, 3}};
    for (int i = 0; i < kUmpCoachBodies; ++i) {
        UmpCoachBody::Init(&g_umpCoachBodies[i], ball, kKinds[i][0], kKinds[i][1]);
    }
}

void UmpCoachBodiesReset() {
    for (UmpCoachBody& b : g_umpCoachBodies) b.stepped = 0;
}
