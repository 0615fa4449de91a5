#include "motion/player_motion.h"

#include <cmath>
#include <cstring>

#include "models/player_manager.h"
#include "motion/skeleton_pos_set.h"
#include "sim/ball_manager.h"
#include "sim/scorer.h"

CPlayerMotion g_playerBodies[CPlayerMotion::kTeams][CPlayerMotion::kSlots];

float CActionFielder::BallHeadingGet(CPlayerMotion* body, const Vec3* point) {
    Vec3 from{0.0f, 0.0f, 0.0f};
    if (point) {
        steeringTarget = *point;
        steeringSet = 1;
        from = *point;
    } else if (body) {
        const Matrix4& root = body->skeleton.skel.bones[0];
        from = Vec3{root.m[12], root.m[13], root.m[14]};
    }
    const Vec3 ball = g_ballManager.BallPosition();
    double dx = ball.x - from.x;
    double dz = ball.z - from.z;
    const double len = std::sqrt(dx * dx + dz * dz);
    if (len > 0.0) {
        dx /= len;
        dz /= len;
    }
    return static_cast<float>(std::atan2(dx, dz));
}

int CActionFielder::DirectionOctantGet(CPlayerMotion*, const Vec3*) {
    octant = 0;
    return octant;
}

void CTaskFielder::HolderReset(CPlayerMotion* body, int slotStateCode) {
    requestWords[0] = 0;
    auto targetReset = [this]() {
        if (requestWords[1] == 0 && requestWords[2] == 0) {
            targetPoint = Vec3{0.0f, 0.0f, 0.0f};
            targetFlag = 0;
        }
    };
    targetReset();
    if (body && body->actionPending == 0 && slotStateCode != 407 && slotStateCode != 408) {
        requestWords[3] = 0;
        requestWords[4] = 0;
        targetReset();
    }
}

CPlayerMotion* CPlayerMotion::GetPlayer(int team, int slot) {
    if (team < 0 || team >= kTeams || slot < 0 || slot >= kSlots) {
        return nullptr;
    }
    return &g_playerBodies[team][slot];
}

void CPlayerMotion::BodiesBuild() {
    for (int team = 0; team < kTeams; ++team) {
        for (int slot = 0; slot < kSlots; ++slot) {
            CPlayerMotion& body = g_playerBodies[team][slot];
            std::memset(static_cast<void*>(&body), 0, sizeof(body));
            body.skeleton.Init(team, slot);
        }
    }
}

CTask* CPlayerMotion::TaskGet(int role) {
    switch (role) {
        case 1: return &fielder;
        case 2: return &pitcher;
        case 3: return &catcher;
        case 4: return &batter;
        case 5: return &runner;
        default: return nullptr;
    }
}

void CPlayerMotion::AssignTask(CPlayerMotion* body, int role, const Vec3* place, int flag) {
    if (!body) {
        return;
    }
    body->activeTask = role;
    float o = (static_cast<float>(body->speedRating) - 40.0f) / 59.0f;
    o = o < 0.0f ? 0.0f : (o > 1.0f ? 1.0f : o);
    float speed = role == 5 ? 2.0f * o + 16.75f : 3.0f * o + 13.0f;
    if (body->skeleton.slot == 0) {
        speed = 14.5f;
    }
    body->baseSpeed = speed;
    body->runSpeed = speed;
    body->skeleton.skel.rootVelocity = Vec3{0.0f, 0.0f, speed};
    body->skeleton.skel.runPlayRate = 1.0f;
    if (role == 1 && place) {
        const Vec4 p{place->x, place->y, place->z, 1.0f};
        SkeletonPosSet(&body->skeleton, &p);
    }
    body->assignCount += 1;
    body->lastAssignFlag = flag;
}

int CPlayerMotion::TaskIdle(CPlayerMotion* body, int flag) {
    // The director's idle switch is never on in the least form.
    if (!body || flag == 0) {
        return 0;
    }
    body->idleCount += 1;
    return 1;
}

int CPlayerMotion::Show(CPlayerMotion* body) {
    if (body) {
        body->parked = 0;
        PlayerManager::SetPlayerActive(body->skeleton.team, body->skeleton.slot, 1);
    }
    return 4;
}

void CPlayerMotion::Hide(CPlayerMotion* body, int) {
    if (body) {
        body->parked = 1;
        PlayerManager::SetPlayerActive(body->skeleton.team, body->skeleton.slot, 0);
    }
}

void CPlayerMotion::Update(CPlayerMotion* body, float) {
    if (!body) {
        return;
    }
    body->updateCount += 1;
    body->updateStamp = ++g_leastStepSeq;
    CTask* task = body->TaskGet(body->activeTask);
    if (task && task->stateCode && *task->stateCode != 0) {
        task->lastTaken = *task->stateCode;
        *task->stateCode = 0;
    }
}
