/*
 * Answers the match rules' questions about a fielder, turning a point or a body's root into a
 * ground heading to the ball, and clears a new holder's pending requests.
 */
#include "motion/role_tasks_least.h"

#include <cmath>

#include "motion/player_motion.h"
#include "sim/ball_manager.h"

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
    // Heading 0 faces +z and pi/2 faces +x; a ball 3 along both axes gives pi/4. A ball exactly on
    // the point gives 0.
    return static_cast<float>(std::atan2(dx, dz));
}

int CActionFielder::DirectionOctantGet(CPlayerMotion*, const Vec3*) {
    octant = 0;
    return octant;
}

void CTaskFielder::HolderReset(CPlayerMotion* body, int slotStateCode) {
    requestWords[0] = 0;
    auto targetReset = [this]() {
        // The target survives while either word is non-zero.
        if (requestWords[1] == 0 && requestWords[2] == 0) {
            targetPoint = Vec3{0.0f, 0.0f, 0.0f};
            targetFlag = 0;
        }
    };
    targetReset();
    if (body && slotStateCode != 407 && slotStateCode != 408) {
        requestWords[3] = 0;
        requestWords[4] = 0;
        targetReset();
    }
}
