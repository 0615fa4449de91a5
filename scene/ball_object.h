// The ball model. Least form until the scene's models are built: the matrix the ball is
// drawn with, what it follows (a held bone matrix under a parent matrix, its rigid body,
// or nothing), its alpha and its shown atomic. Nothing is drawn.
#pragma once
#include "core/vector_math.h"

class BallCS;
class PhysicsWorld;

class BallObject {
public:
    enum Mode : int { MODE_STILL = 0, MODE_HELD = 1, MODE_FOLLOW_BODY = 2 };

    BallObject();
    // The creation slot: asks the ball world for a body and makes it the ball
    // (radius 0.119365834 ft, mass 0.15). 1, or 0 when the world has no room.
    int Create(PhysicsWorld* ballWorld);

    // Holds the model in the given matrix (a bone's); with none it follows the body.
    void HoldIn(const Matrix4* bone);
    // Detaches from any holder; from then on the model copies the body's matrix.
    void FollowBody();
    // Detaches and stops the per-frame update; the model keeps its last matrix.
    void HoldStill();
    // Places the model at a matrix.
    void SetMatrix(const Matrix4* m);
    // The model follows this matrix (the grip offset) inside the held bone's matrix.
    void SetParentMatrix(const Matrix4* m);
    void SetAtomicVisible(int index, int on);
    void SetAlpha(int alphaArg);
    // The update slot: recomputes the matrix from what the model follows.
    void Update(float dt);

    // The model's world matrix as it stands now (computed for a held ball).
    Matrix4 WorldMatrix() const;
    Vec3 Position() const;
    // 1 while the model hangs under a holder's matrix.
    int HeldBool() const { return holdMatrix != nullptr; }

    BallCS* body;
    Matrix4 matrix;
    const Matrix4* holdMatrix;
    const Matrix4* parentMatrix;
    int mode;
    int alpha;
    int atomicVisible;
};
