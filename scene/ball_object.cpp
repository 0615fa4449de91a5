#include "scene/ball_object.h"

#include "sim/ball_cs.h"
#include "sim/physics_world.h"

BallObject::BallObject()
    : body(nullptr), matrix{}, holdMatrix(nullptr), parentMatrix(nullptr), mode(MODE_STILL), alpha(255),
      atomicVisible(0) {
    Matrix4Identity(&matrix);
}

int BallObject::Create(PhysicsWorld* ballWorld) {
    body = ballWorld ? ballWorld->AddBall() : nullptr;
    if (!body) {
        return 0;
    }
    body->SetBall(kBallRadius, kBallMass);
    return 1;
}

void BallObject::HoldIn(const Matrix4* bone) {
    holdMatrix = bone;
    mode = bone ? MODE_HELD : MODE_FOLLOW_BODY;
    matrix = WorldMatrix();
}

void BallObject::FollowBody() {
    holdMatrix = nullptr;
    parentMatrix = nullptr;
    mode = MODE_FOLLOW_BODY;
}

void BallObject::HoldStill() {
    holdMatrix = nullptr;
    parentMatrix = nullptr;
    mode = MODE_STILL;
}

void BallObject::SetMatrix(const Matrix4* m) { matrix = *m; }

void BallObject::SetParentMatrix(const Matrix4* m) { parentMatrix = m; }

void BallObject::SetAtomicVisible(int, int on) { atomicVisible = on; }

void BallObject::SetAlpha(int alphaArg) { alpha = alphaArg; }

void BallObject::Update(float) { matrix = WorldMatrix(); }

Matrix4 BallObject::WorldMatrix() const {
    if (mode == MODE_HELD && holdMatrix) {
        if (!parentMatrix) {
            return *holdMatrix;
        }
        Matrix4 out;
        Matrix4Multiply(&out, parentMatrix, holdMatrix);
        return out;
    }
    if (mode == MODE_FOLLOW_BODY && body) {
        return body->Current().pose;
    }
    return matrix;
}

Vec3 BallObject::Position() const {
    Matrix4 m = WorldMatrix();
    return Vec3{m.m[12], m.m[13], m.m[14]};
}
