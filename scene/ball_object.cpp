#include "scene/ball_object.h"

#include <cmath>
#include <initializer_list>

#include "core/button_sequence.h"
#include "scene/camera.h"
#include "scene/particles.h"
#include "scene/world.h"
#include "sim/ball_cs.h"
#include "sim/physics_world.h"
#include "vevuz/src/baimmedi.h"
#include "vevuz/src/plcore/bavector.h"

namespace {
constexpr int32_t kStateTextureAddress = 2, kStateDepthTest = 6, kStateDepthWrite = 8, kStateSrcBlend = 10,
                  kStateDestBlend = 11, kStateVertexAlpha = 12, kStateCull = 20;
void* V(intptr_t v) { return reinterpret_cast<void*>(v); }

// Screen point of a world point through the camera's view matrix; false off screen.
bool OnScreen(const EngineCamera* camera, Vector3 p, float* x, float* z) {
  Vector3 v;
  RwVec3PointsTransform(&v, &p, 1, &camera->viewMatrix);
  *z = v.z;
  if (!(v.z > 0.5f && v.z < 500.0f)) return false;
  *x = 640.0f * v.x / v.z;
  const float y = 448.0f * v.y / v.z;
  return *x > 0 && *x < 640 && y > 0 && y < 448;
}
}  // namespace

BallObject::BallObject() { Init(); }

int BallObject::Init() {
    Object::Init();
    body = nullptr;
    Matrix4Identity(&matrix);
    holdMatrix = parentMatrix = nullptr;
    // Still until the ball manager says otherwise; the rules read the position from the
    // first frame on.
    mode = MODE_STILL;
    atomicVisible = 0;
    cameraDistance = 0.0f;
    drawScale = 1.0f;
    previousPosition = Vec3{0.0f, 10.0f, 0.0f};
    return 1;
}

int BallObject::Create(PhysicsWorld* ballWorld) {
    body = ballWorld ? ballWorld->AddBall() : nullptr;
    if (!body) {
        return 0;
    }
    body->SetBall(kBallRadius, kBallMass);
    return 1;
}

int BallObject::AttachClump(RpClumpObj* clump) {
    const int shown = atomicVisible;
    if (!Object::AttachClump(clump)) return 0;
    ClumpSetAtomicFlags(instance->clump, RpGeometryModulateMaterialColour);
    instance->SetAtomicVisible(0, shown);
    Update(0.0f);
    return 1;
}

void BallObject::HoldIn(const Matrix4* bone) {
    holdMatrix = bone;
    mode = bone ? MODE_HELD : MODE_FOLLOW_BODY;
    if (bone) {
        // The hand carries the ball: its body stays where it is until the next launch.
        if (body) body->held = 1;
        // The ball moves to the hand: the camera distance of the last draw changes with it.
        const float dx = bone->m[12] - matrix.m[12], dy = bone->m[13] - matrix.m[13], dz = bone->m[14] - matrix.m[14];
        cameraDistance -= std::sqrt(dx * dx + dy * dy + dz * dz);
        // The hand's matrix belongs to the holder's skeleton and is not scaled here: the
        // ball's own drawn matrix carries the draw scale (Update).
    }
    matrix = WorldMatrix();
    Update(0.0f);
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

void BallObject::SetMatrix(const Matrix4* m) {
    matrix = *m;
    Update(0.0f);
}

void BallObject::SetParentMatrix(const Matrix4* m) { parentMatrix = m; }

void BallObject::SetAtomicVisible(int index, int on) {
    atomicVisible = on;
    Object::SetAtomicVisible(index, on);
}

int BallObject::Update(float) {
    matrix = WorldMatrix();
    if (!loaded) return 0;
    // The drawn matrix carries the draw scale on its axes; the position the rules read
    // does not.
    Matrix drawn = EngineMatrixFrom(matrix.m, 0);
    for (Vector3* axis : {&drawn.right, &drawn.up, &drawn.at}) *axis = Vector3{axis->x * drawScale, axis->y * drawScale, axis->z * drawScale};
    instance->SetMatrix(&drawn);
    return 1;
}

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

void BallObject::ComputeScreenScale(EngineCamera* camera) {
    // The fifth hidden mode draws the ball four times larger; its measured length grows
    // with it before the 4-pixel minimum is applied.
    const float base = ButtonSequences_Modes[4].active ? 4.0f : 1.0f;
    drawScale = base;
    Frame* f = ClumpFrame();
    if (!camera || !f) return;
    const Vector3 p = f->modelling.pos;
    Vector3 axis = camera->viewMatrix.right;
    if (RwVec3Unit(&axis, &axis) == 0.0f) return;
    const Vector3 q{p.x + 0.3f * axis.x, p.y + 0.3f * axis.y, p.z + 0.3f * axis.z};
    float x0 = 0, z0 = 0, x1 = 0, z1 = 0;
    const bool a = OnScreen(camera, p, &x0, &z0), b = OnScreen(camera, q, &x1, &z1);
    if (!a && !b) return;
    const float d = base * std::sqrt((x1 - x0) * (x1 - x0) + (z1 - z0) * (z1 - z0));
    if (d > 0 && d < 4.0f) drawScale = base * 4.0f / d;
}

int BallObject::Render(Camera* camera) {
    EngineCamera* ec = camera ? camera->GetEngineCamera() : nullptr;
    Frame* eyeFrame = ec ? RwCameraFrameGet(ec) : nullptr;
    if (eyeFrame) {
        const Vec3 p = Position();
        // The ball just rose off the ground: dirt, dust and a mark when it left dirt.
        if (previousPosition.y < 0.3f && p.y > 0.3f && World::SurfaceAt(p.x, p.z) == 0) {
            const Vec3 v{p.x - previousPosition.x, p.y - previousPosition.y, p.z - previousPosition.z};
            PTXClump::Instance()->Emit(p, v, 0, 1.5f);
            PTXPuff::Instance()->Emit(p, v, 0, 0.5f, 1000.0f);
            FieldWear::Instance()->Add(3, p, v, 0, 0.5f, 1.0f);
        }
        previousPosition = p;
        const Vector3 e = eyeFrame->modelling.pos;
        cameraDistance = std::sqrt((p.x - e.x) * (p.x - e.x) + (p.y - e.y) * (p.y - e.y) + (p.z - e.z) * (p.z - e.z));
    }
    const float before = drawScale;
    ComputeScreenScale(ec);
    if (drawScale != before) Update(0.0f);
    int32_t cull = 0;
    RwDrawStateFetch(kStateCull, &cull);
    RwDrawStatePut(kStateCull, V(2));
    RwDrawStatePut(kStateSrcBlend, V(5));
    RwDrawStatePut(kStateDestBlend, V(6));
    RwDrawStatePut(kStateTextureAddress, V(1));
    RwDrawStatePut(kStateDepthTest, V(1));
    RwDrawStatePut(kStateDepthWrite, V(1));
    RwDrawStatePut(kStateVertexAlpha, V(0));
    const int drawn = Object::Render(ec);
    RwDrawStatePut(kStateCull, V(cull));
    return drawn;
}

int SurfaceMapKind(const uint32_t* map, float x, float z) {
    if (!map) return -1;
    const float fx = (x + 1.0f) * 0.512f + 128.0f, fz = (z + 113.0f) * 0.512f + 128.0f;
    if (!(fx >= 0 && fx <= 255 && fz >= 0 && fz <= 255)) return -1;
    const int ix = int(fx), iz = int(fz);
    return int((map[iz * 8 + ix / 32] >> (31 - ix % 32)) & 1u);
}

int SurfaceMapDirt(const uint32_t* map, float x, float z) { return SurfaceMapKind(map, x, z) == 1 ? 1 : 0; }
