// The ball model. The match rules place it (held in a hand's bone matrix under a grip
// offset, following its rigid body, or holding still) and read its position; the frame
// render draws it, larger when it would be smaller than 4 pixels on screen, and the draw
// throws up dirt, dust and a wear mark when the ball rises off dirt.
#pragma once
#include "core/vector_math.h"
#include "scene/object.h"

class BallCS;
class Camera;
class PhysicsWorld;

class BallObject : public Object {
public:
    enum Mode : int { MODE_STILL = 0, MODE_HELD = 1, MODE_FOLLOW_BODY = 2 };

    BallObject();
    // The ball's own Create and Render take its world and camera; the model's stay callable.
    using Object::Create;
    using Object::Render;
    int Init() override;
    // The creation slot: asks the ball world for a body and makes it the ball
    // (radius 0.119365834 ft, mass 0.15). 1, or 0 when the world has no room (the model
    // is then drawn where it is placed).
    int Create(PhysicsWorld* ballWorld);
    // Gives the model its clump (a private copy; geometry colours modulated).
    int AttachClump(RpClumpObj* clump) override;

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
    void SetAlpha(int alphaArg) { alpha = alphaArg; }
    // The update slot: recomputes the matrix from what the model follows.
    int Update(float dt) override;
    // Sets the draw scale from the ball's size on the engine camera's screen.
    void ComputeScreenScale(EngineCamera* camera);
    // Draws the ball through the camera (bounce effects at most once a frame).
    int Render(Camera* camera);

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
    int atomicVisible;
    float cameraDistance;  // from the camera at the last draw, as the ball keeps it
    float drawScale;
    Vec3 previousPosition;
};

// The dirt bit of the stadium's surface map at a point (x, z); 0 without a map.
int SurfaceMapDirt(const uint32_t* map, float x, float z);
// -1 no surface (no map, or off the map), 0 grass, 1 dirt.
int SurfaceMapKind(const uint32_t* map, float x, float z);
