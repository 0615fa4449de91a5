/*
 * Gives a rigid sphere the ball's bounce and drag values, a force from spin, and its field
 * position bits.
 */
#include "sim/ball_cs.h"

#include "sim/ball_field.h"
#include "sim/vec_ops.h"

const float kBallRestitutionByMaterial[kBodyMaterialsMax] = {
    0.4f, 0.4f, 0.3f, 0.3f, 0.53f, 0.35f, 0.63f, 0.3f, 0.3f, 0.4f,
    0.3f, 0.3f, 0.25f, 0.3f, 0.3f, 0.3f, 0.3f, 0.35f, 0.3f,
};

void BallCS::Reset() {
    RigidBody::Reset();
    spinCoefficient = 0.0f;
    spinForce = Vec3{0, 0, 0};
}

void BallCS::SetBall(float radiusArg, float massArg) {
    SetSphere(radiusArg, massArg);
    friction = 0.15f;
    restitution = 0.45f;
    linearDrag = 0.4f;
    angularDrag = 0.8f;
}

// Call after SetBall, which would put restitution back to 0.45 and friction to 0.15.
void BallCS::MatchSettingsApply() {
    restitution = 0.53f;
    linearDrag = 0.19f;
    angularDrag = 0.5f;
    friction = 0.25f;
    materialCount = kBodyMaterialsMax;
    for (int i = 0; i < kBodyMaterialsMax; ++i) restitutionByMaterial[i] = kBallRestitutionByMaterial[i];
}

void BallCS::SpinForce() {
    BodyState& s = Current();
    spinCoefficient = kBallSpinCoefficient;
    // About 6.1e-6 for kBallRadius; the cross product below vanishes when the spin axis lies along
    // the flight.
    float k = spinCoefficient * 0.5f * 3.14159265f * radius * radius * radius;
    spinForce = VScale(VCross(s.angularVelocity, s.velocity), k);
    s.force = VAdd(s.force, spinForce);
}

// Bits are only added here, so old ones last until flags is cleared elsewhere.
void BallCS::Classify() {
    Vec3 p = Position();
    if (BallInFairWedge(p)) flags |= BODY_FAIR_WEDGE;
    if (p.z >= 0.0f) flags |= BODY_HOME_SIDE;
    if (flags & BODY_LODGED) held = 1;  // a lodged ball stays until the ball manager moves it
}
