#include "sim/fielder_body.h"

#include <cstring>

#include "core/data.h"
#include "motion/player_motion.h"

namespace {

constexpr int kBodies = CPlayerMotion::kTeams * CPlayerMotion::kSlots;
FielderTaskWords g_words[kBodies];

int BodyIndex(const CPlayerMotion* body) {
    const CPlayerMotion* first = &g_playerBodies[0][0];
    for (int i = 0; i < kBodies; ++i) {
        if (body == first + i) {
            return i;
        }
    }
    return -1;
}

// Keeps the pad state the task was handed with a steer, a direction or an action.
void PadWordsStore(FielderTaskWords& w, uint16_t held, float angle, float deflection) {
    w.padHeld = held;
    w.padStickAngle = angle;
    w.padStickDeflection = deflection;
}

void SteerHome(FielderTaskWords& w) {
    if (w.pendingReceive[0] == 0 && w.pendingReceive[1] == 0) {
        w.steeringPoint = w.defaultPoint;
    }
}

// A body in the fielder role whose character is animated: its fielder task answers.
bool Animated(CPlayerMotion* body) {
    return body && body->role == BODY_FIELDER && body->fielderTask.action.skeleton && SkelAnimatedBool(&body->skeleton);
}

}  // namespace

FielderTaskWords& FielderWords(CPlayerMotion* body) {
    const int i = BodyIndex(body);
    MY_ASSERT(i >= 0);
    return g_words[i];
}

void FielderWordsReset() { std::memset(g_words, 0, sizeof(g_words)); }

void Body_ThrowReceiverSet(CPlayerMotion* thrower, CPlayerMotion* receiver) {
    FielderWords(thrower).throwReceiver = receiver;
    if (receiver) {
        CPlayerMotion::ThrowReceiverSet(thrower, receiver);
    } else {
        thrower->fielderTask.receiver = nullptr;
    }
}

// An animated receiver answers from his catch animation; a plain skeleton (the rules
// tested alone) takes the throw at his chest, 4 ft above his skeleton.
Vec3 Body_ThrowTargetGet(CPlayerMotion* receiver) {
    if (Animated(receiver)) {
        Vec3 out;
        return *CPlayerMotion::ThrowTargetGet(&out, receiver);
    }
    const Matrix4& root = receiver->skeleton.skel.bones[0];
    return Vec3{root.m[12], root.m[13] + 4.0f, root.m[14]};
}

void Body_TagLink(CPlayerMotion* body, CPlayerMotion* runner) {
    FielderTaskWords& w = FielderWords(body);
    w.tagRunner = runner;
    // The fielder task tags the runner's task; a new link starts a new tag.
    body->fielderTask.runner = runner ? &runner->runnerTask : nullptr;
    body->fielderTask.tagState = -1;
    if (!runner) {
        body->fielderTask.tagRequest = body->fielderTask.tagTouchRequest = 0;
        SteerHome(w);
    }
}

void Body_TagUnlink(CPlayerMotion* body) { Body_TagLink(body, nullptr); }

void Body_TagReceiveExpect(CPlayerMotion* body) {
    FielderTaskWords& w = FielderWords(body);
    w.pendingReceive[0] = 1;
}

// The tag-reach test: an animated fielder stands on the base (he covers it for a force), or
// his tag reached its mark while the runner touched no base.
int Body_TagReachBool(CPlayerMotion* body, int) {
    if (Animated(body)) return body->fielderTask.BaseReadyBool() || body->fielderTask.tagState == 1 ? 1 : 0;
    return FielderWords(body).tagReach != 0 ? 1 : 0;
}

void Body_StallClear(CPlayerMotion* body) {
    FielderTaskWords& w = FielderWords(body);
    w.tagRunner = nullptr;
    w.pendingReceive[0] = w.pendingReceive[1] = 0;
    w.holdWord = 0;
    SteerHome(w);
}

void Body_ReadyStart(CPlayerMotion* body) {
    if (Animated(body)) {
        body->fielderTask.action.ReadyStart(&CTaskFielder::DoneCallback, &body->fielderTask, 0);
    } else {
        body->fielderTask.action.actionNumber = 5;
    }
}

int Body_ArrivedBool(CPlayerMotion* body) { return FielderWords(body).arrived != 0 ? 1 : 0; }

int Body_CatchingBool(CPlayerMotion* body) {
    const int a = body->fielderTask.action.actionNumber;
    return a == 28 || (a == 1 && FielderWords(body).catchWord != 0) ? 1 : 0;
}

void Body_PadSteer(CPlayerMotion* body, uint16_t held, const Vec3* point, float angle, float deflection) {
    FielderTaskWords& w = FielderWords(body);
    w.padSteerCount += 1;
    w.padSteerPoint = *point;
    PadWordsStore(w, held, angle, deflection);
    body->fielderTask.action.steeringTarget = *point;
    if (Animated(body)) body->fielderTask.PadMoveUpdate(held, *point, angle, deflection, 0.5f, 1.5707964f);
}

void Body_PadDirectionUpdate(CPlayerMotion* body, uint16_t held, float angle, float deflection) {
    FielderTaskWords& w = FielderWords(body);
    w.padDirectionCount += 1;
    PadWordsStore(w, held, angle, deflection);
    if (Animated(body)) body->fielderTask.PadDirectionUpdate(held, angle, deflection);
}

void Body_PadActionStart(CPlayerMotion* body, uint16_t held, float angle, float deflection) {
    FielderTaskWords& w = FielderWords(body);
    w.padActionCount += 1;
    PadWordsStore(w, held, angle, deflection);
    if (Animated(body)) body->fielderTask.PadControlUpdate(held, angle, deflection);
}
