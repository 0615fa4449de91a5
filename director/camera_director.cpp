#include "director/camera_director.h"

#include <cmath>

#include "director/shot_bank.h"
#include "scene/camera.h"
#include "vevuz/src/baframe.h"
#include "vevuz/src/plcore/bamatrix.h"

namespace {
float Length(const Vec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
Vec3 Unit(const Vec3& v) {
  const float len = Length(v);
  return len != 0.0f ? Vec3{v.x / len, v.y / len, v.z / len} : v;
}
}  // namespace

bool CameraDirector::FrameRows(const Vec3& e, const Vec3& target, float pushIn, Vec3 rows[4]) {
  const Vec3 f = Unit(Vec3{target.x - e.x, target.y - e.y, target.z - e.z});
  const Vec3 eye{e.x + pushIn * f.x, e.y + pushIn * f.y, e.z + pushIn * f.z};
  const Vec3 at = Unit(Vec3{target.x - eye.x, target.y - eye.y, target.z - eye.z});
  const Vec3 right = Unit(Vec3{at.z, 0.0f, -at.x});
  const Vec3 up = Unit(Vec3{at.y * right.z - at.z * right.y, at.z * right.x - at.x * right.z,
                            at.x * right.y - at.y * right.x});
  if (Length(right) == 0.0f || Length(up) == 0.0f || !std::isfinite(eye.x + eye.y + eye.z)) return false;
  rows[0] = right, rows[1] = up, rows[2] = at, rows[3] = eye;
  return true;
}

void CameraDirector::Init(MainCamera* cameraArg) {
  camera = cameraArg;
  replayWord = 0;
  recorder.Init();
  ShotBanksInit();
  g_stepInBank.Init();
  g_homeRunBank.Init();
  fixedShot.eyeForm = 0;
  fixedShot.method = 1;
  fixedShot.gain = 0.1f;
  fixedShot.eye = kFixedEye;
  fixedShot.target = kFixedTarget;
  fixedShot.pushIn = 0.0f;
  fixedShot.viewWindow = camera ? camera->GetViewWindow() : 0.3f;
  rig.SetView(&fixedShot, nullptr);
  StepCameraRig(0.0f, 0.0f);
}

void CameraDirector::Update(float playerStep) { StepCameraRig(0.0f, playerStep); }

void CameraDirector::StepCameraRig(float t, float playerStep) {
  recorder.clock += playerStep;
  rig.Update(t);
  const CPhysic8d& o = rig.outputFollower;
  Vec3 e = o.eyePoint.GetValue(), target = o.target.GetValue();
  float s = o.pushIn.value, w = o.viewWindow.value;
  if (recorder.recording) recorder.RecordFrame(e, target, s, w);
  if (recorder.playing) recorder.Play(t, e, target, s, w);
  if (!camera) return;
  camera->SetViewWindow(w);
  Vec3 rows[4];
  // An eye straight above, below or on the target gives no axes: the last matrix stays.
  if (!FrameRows(e, target, s, rows)) return;
  const Vec3 &right = rows[0], &up = rows[1], &at = rows[2], &eye = rows[3];
  camera->at = at;
  Frame* frame = camera->GetFrame();
  if (!frame) return;
  Matrix m{};
  m.right = Vector3{right.x, right.y, right.z};
  m.up = Vector3{up.x, up.y, up.z};
  m.at = Vector3{at.x, at.y, at.z};
  m.pos = Vector3{eye.x, eye.y, eye.z};
  m.flags = RwMatrixOrthonormal;
  RwFrameMatrixApply(frame, &m, RwCombineReplace);
  RwFrameDirtyMark(frame);
}
