// A physics world: up to five rigid bodies stepped together against the ground, the
// mound and the stadium, with a time-budgeted prediction that records the ball's flight
// ahead into a BallPath. The match keeps two static worlds (bats and ball).
#pragma once
#include <cstdint>
#include <optional>

#include "sim/ball_cs.h"
#include "sim/ball_path.h"
#include "sim/net_plane.h"
#include "sim/physics_contact.h"
#include "sim/rigid_body.h"

constexpr int kWorldBodiesMax = 5;
constexpr int kWorldContactPool = 20;
constexpr int kWorldContactsPerPass = 19;  // a detection pass hands out at most 19
constexpr float kPredictBudgetThrow = 0.002f;   // pitches and throws
constexpr float kPredictBudgetHit = 0.016f;     // batted balls
// Processor time charged for one simulated prediction step when the host runs
// deterministically (no real clock), so that the same run records the same path. One step
// of the one ball costs the console some tens of microseconds; charged at half a
// millisecond, a batted ball that rolled took seconds of play to record, and the fielders
// were only sent after it.
constexpr double kPredictStepCost = 0.00005;

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Empties the body slots and the contact pool, forcesPending 1, no prediction,
    // both paths empty.
    void Init();
    // A new body owned by the world (Reset, world set); null when five are held.
    RigidBody* AddRigidBody();
    BallCS* AddBall();

    // Once per frame: a prediction frame when one is armed, else Step(dt).
    void Update(float dt);
    // One update by dt with bisection to the contact time.
    void Step(float dt);
    // One frame of the armed prediction: 1 to go on next frame, 0 finished.
    int Predict();
    // Arms a prediction of `body` into path 0 (emptied) with a per-frame budget.
    void PredictionArm(RigidBody* body, float budget);
    // Stops the armed prediction where it stands: the recorded path keeps what it holds and
    // the world steps in real time again.
    void PredictionStop();

    void ApplyForces();
    // Contact detection of one sub-step (ball_contacts.cpp).
    void DetectContacts();
    void ResolveContacts();
    void PushOut(float factor);
    // The next pool record, or null when the pass has handed out its 19.
    PhysicsContact* ContactTake();
    // Fills the world's one net slot with a net facing +z (the batting-practice net).
    void NetAdd(const Vec3& position, float height, float width);

    RigidBody* bodies[kWorldBodiesMax];
    int bodyCount;
    PhysicsContact contactPool[kWorldContactPool];
    int contactsUsed;
    int collisionState;
    int penetrationAllowed;
    int forcesPending;
    RigidBody* predictedBody;
    float predictionBudget;
    int predictionPath;  // the path the prediction records into; every arming starts at 0
    BallPath paths[2];
    // Empty unless the home-run contest put its net here; an empty slot is never tested.
    std::optional<NetPlane> net;

private:
    // Storage the bodies are built in: no heap.
    alignas(BallCS) unsigned char store_[kWorldBodiesMax][sizeof(BallCS)];
    void BodiesDestroy();
};

// Seconds of processor time a prediction frame has used so far: the host's wall clock
// (plat::WallSeconds, start given in its seconds) in real-time mode; in deterministic
// mode steps x kPredictStepCost.
double PredictElapsed(double startSeconds, int steps);
