#include "director/camera_view.h"

#include <algorithm>
#include <cmath>

#include "core/diamond.h"

Vec3 CCameraViewTracking::HomePlate() {
  const Vec4& h = Field::Points[Field::kHome];
  return Vec3{h.x, h.y, h.z};
}

float HeadingOf(Vec3 d) {
  const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  if (len != 0.0f) d = Vec3{d.x / len, d.y / len, d.z / len};
  return AngleRadToDeg(static_cast<float>(std::atan2(static_cast<double>(d.x), static_cast<double>(d.z))));
}

void CCameraView::StandardPlace(CPhysic8d& follower, const Vec3& orbitEye) {
  if (follower.eyeForm != 0) {
    follower.SetOrbitGoal(orbitEye);
  } else {
    follower.SetEyeGoal(eye);
  }
  follower.SetPushInGoal(pushIn);
  follower.SetViewWindowGoal(viewWindow);
}

void CCameraViewFixed::Aim(CPhysic8d& f) { f.SetTargetGoal(tracked ? *tracked : target); }
void CCameraViewFixed::Place(CPhysic8d& f) { StandardPlace(f, eye); }
void CCameraViewDolly::Aim(CPhysic8d& f) { f.SetTargetGoal(tracked ? *tracked : target); }
void CCameraViewDolly::Place(CPhysic8d& f) { StandardPlace(f, eye); }
void CCameraViewBaseCam::Aim(CPhysic8d& f) { f.SetTargetGoal(tracked ? *tracked : target); }
void CCameraViewBaseCam::Place(CPhysic8d& f) { StandardPlace(f, eye); }

void CCameraViewBaseCam::SetLine(const Vec3& to, const Vec3& from) {
  eye.y = HeadingOf(Vec3{to.x - from.x, to.y - from.y, to.z - from.z});
}

// The ball is followed at half its height, so a high fly stays in the picture.
void CCameraViewHomeRun::Aim(CPhysic8d& f) {
  f.SetTargetGoal(tracked ? Vec3{tracked->x, 0.5f * tracked->y, tracked->z} : target);
}
void CCameraViewHomeRun::Place(CPhysic8d& f) { StandardPlace(f, eye); }

void CCameraViewCloseUps::Aim(CPhysic8d& f) {
  f.SetTargetGoal(tracked ? Vec3{tracked->x + target.x, tracked->y + target.y, tracked->z + target.z} : target);
}
void CCameraViewCloseUps::Place(CPhysic8d& f) { StandardPlace(f, Vec3{eye.x, eye.y + azimuthOffset, eye.z}); }

// The shot looks at the followed object's ground point from a fixed height, which frames a
// runner or a ground ball; a fly ball would climb out of the top of the picture while the
// camera watched its shadow, so the look-at point rises with anything above that height.
void CCameraViewTracking::Aim(CPhysic8d& f) {
  const Vec3& p = *trackedPoint;
  f.SetTargetGoal(Vec3{p.x + target.x, std::max(target.y, p.y), p.z + target.z});
}

void CCameraViewTracking::Place(CPhysic8d& f) {
  if (f.eyeForm != 0) {
    Vec3 orbit = eye;
    if (kind == 3) HitBallOrbit(f, orbit);
    if (kind == 4) FieldingOrbit(f, orbit);
    f.SetOrbitGoal(orbit);
  }
  f.SetPushInGoal(pushIn);
  f.SetViewWindowGoal(viewWindow);
}

void CCameraViewTracking::HitBallOrbit(CPhysic8d& f, Vec3& orbit) {
  const Vec3 t = f.target.GetValue();
  const Vec3 h = HomePlate();
  workElevation = eye.x;
  workDistance = eye.z;
  // Pull back once the ball is deep.
  f.pushIn.SetGain(0.025f);
  const float gx = t.x - h.x, gz = t.z - h.z;
  pushIn = std::sqrt(gx * gx + gz * gz) > 275.0f ? -50.0f : 0.0f;
  const float az = HeadingOf(Vec3{h.x - t.x, h.y - t.y, h.z + 2.0f - t.z});
  f.eyeOrbit.y.SetGain(0.025f);
  workAzimuth = (az > -45.0f && az < 45.0f) ? az : az * azimuthScale;
  orbit = Vec3{workElevation, workAzimuth, workDistance};
}

void CCameraViewTracking::FieldingOrbit(CPhysic8d& f, Vec3& orbit) {
  const Vec3 t = f.target.GetValue();
  const Vec3 h = HomePlate();
  workElevation = eye.x;
  workDistance = eye.z;
  const float az = HeadingOf(Vec3{h.x - t.x, h.y - t.y, h.z - t.z});
  f.eyeOrbit.y.SetGain(t.z < -50.0f ? 0.05f : 0.025f);
  if (az > -45.0f && az < 45.0f) {
    workAzimuth = (t.z < -10.0f && std::fabs(az) > 37.5f) ? az : 0.0f;
  } else {
    const float az2 = HeadingOf(Vec3{h.x - t.x, h.y - t.y, h.z + 4.0f - t.z});
    workAzimuth = (t.z > -10.0f && az2 > -50.0f && az2 < 50.0f) ? 0.0f : az;
  }
  orbit = Vec3{workElevation, workAzimuth, workDistance};
}
