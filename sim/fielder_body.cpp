#include "sim/fielder_body.h"

#include "motion/player_motion.h"
#include "sim/play_ball.h"

namespace {

// A body in the fielder role whose character is animated: its fielder task answers.
bool Animated(CPlayerMotion* body) {
    return body && body->role == BODY_FIELDER && body->fielderTask.action.skeleton && SkelAnimatedBool(&body->skeleton);
}

// Drops the look at the runner; the look itself goes when nothing else is looked at.
void RunnerLookDrop(CTaskFielder& task) {
    task.lookAtRunner = 0;
    if (!task.lookAtBall && !task.lookAtReceiver) {
        task.action.lookPoint = Vec3{0.0f, 0.0f, 0.0f};
        task.action.looking = 0;
    }
}

}  // namespace

void Body_ThrowReceiverSet(CPlayerMotion* thrower, CPlayerMotion* receiver) {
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
    CTaskFielder& task = body->fielderTask;
    // The fielder task tags the runner's task and keeps an eye on him; a new link starts a
    // new tag.
    task.runner = runner ? &runner->runnerTask : nullptr;
    task.tagState = -1;
    if (runner) {
        task.lookAtRunner = 1;
    } else {
        task.tagRequest = task.tagTouchRequest = 0;
        RunnerLookDrop(task);
    }
}

void Body_TagUnlink(CPlayerMotion* body) { Body_TagLink(body, nullptr); }

void Body_TagReceiveExpect(CPlayerMotion* body) { body->fielderTask.pendingReceive[0] = 1; }

// The tag-reach test: an animated fielder stands on the base (he covers it for a force), or
// his tag reached its mark while the runner touched no base. A plain skeleton reaches the
// base within 3 ft of its covering point.
int Body_TagReachBool(CPlayerMotion* body, int base) {
    if (Animated(body)) return body->fielderTask.BaseReadyBool() || body->fielderTask.tagState == 1 ? 1 : 0;
    const Vec3 p = body->skeleton.skel.position;
    const Vec3 b = g_playBall.BaseTargetGet(base, 0);
    return VecDistSqXZ(&p, &b) < 9.0f ? 1 : 0;
}

void Body_StallClear(CPlayerMotion* body) {
    Body_TagUnlink(body);
    CTaskFielder& task = body->fielderTask;
    task.pendingReceive[0] = task.pendingReceive[1] = 0;
    task.holdWord = 0;
}

void Body_ReadyStart(CPlayerMotion* body) {
    if (Animated(body)) {
        body->fielderTask.action.ReadyStart(&CTaskFielder::DoneCallback, &body->fielderTask, 0);
    } else {
        body->fielderTask.action.actionNumber = 5;
    }
}

int Body_ArrivedBool(CPlayerMotion* body) { return body->skeleton.skel.arrived != 0 ? 1 : 0; }

int Body_CatchingBool(CPlayerMotion* body) {
    const CActionFielder& a = body->fielderTask.action;
    return a.actionNumber == 28 || (a.actionNumber == 1 && a.catchWord != 0) ? 1 : 0;
}

void Body_PadSteer(CPlayerMotion* body, uint16_t held, const Vec3* point, float angle, float deflection) {
    body->fielderTask.action.steeringTarget = *point;
    if (Animated(body)) body->fielderTask.PadMoveUpdate(held, *point, angle, deflection, 0.5f, 1.5707964f);
}

void Body_PadDirectionUpdate(CPlayerMotion* body, uint16_t held, float angle, float deflection) {
    if (Animated(body)) body->fielderTask.PadDirectionUpdate(held, angle, deflection);
}

void Body_PadActionStart(CPlayerMotion* body, uint16_t held, float angle, float deflection) {
    if (Animated(body)) body->fielderTask.PadControlUpdate(held, angle, deflection);
}
