// The ball's rigid body: a sphere with the spin (Magnus) force and the per-update
// position flags.
#pragma once
#include "sim/rigid_body.h"

constexpr float kBallRadius = 0.119365834f;  // ft
constexpr float kBallMass = 0.15f;
constexpr float kBallSpinCoefficient = 0.0023f;

// Restitution of the ball per surface material id 0..18 (17 is the ground and mound),
// given to the ball by the match's equipment set-up.
extern const float kBallRestitutionByMaterial[kBodyMaterialsMax];

class BallCS : public RigidBody {
public:
    BallCS() { Reset(); }
    ~BallCS() override = default;
    void Reset() override;

    // Sphere of the given radius and mass with the ball's own friction, restitution
    // and drag.
    void SetBall(float radiusArg, float massArg);
    // The match's ball: restitution 0.53, linear drag 0.19, angular drag 0.5,
    // friction 0.25, the 19-entry material table. Does not hold the body.
    void MatchSettingsApply();
    // Adds the spin force of the current state to its force accumulator.
    void SpinForce();
    // Sets BODY_FAIR_WEDGE and BODY_HOME_SIDE from the current position; a lodged
    // ball becomes held.
    void Classify();

    float spinCoefficient;
    Vec3 spinForce;
};
