/*
 * Makes a camera shot current and works out each frame's camera as the moving shot plus a
 * shrinking offset. SetView snaps the shot follower onto the new view, and ApplyPreset stores how
 * far the last output lies from it. Update then advances both followers and writes their sum to
 * the output follower. The target is settled before the eye, because eye point and eye orbit are
 * converted into each other around it.
 */
#include "director/camera_rig.h"

// Constant-initialised, so shots built by other static initialisers may use them.
MotionPreset g_motionPresets[7] = {{1, 1, 0.1f},   {1, 1, 0.001f},  {1, 1, 0.01f}, {1, 1, 0.004f},
                                   {1, 1, 0.0075f}, {1, 1, 0.075f}, {0, 1, 0.1f}};

namespace {
void AddValues(CPhysic3d& out, const CPhysic3d& a, const CPhysic3d& b) {
  out.SetValue(Vec3{a.x.value + b.x.value, a.y.value + b.y.value, a.z.value + b.z.value});
}
void SubValues(CPhysic3d& out, const CPhysic3d& a, const CPhysic3d& b) {
  out.SetValue(Vec3{a.x.value - b.x.value, a.y.value - b.y.value, a.z.value - b.z.value});
}
}  // namespace

// The view must not be null here, though Update accepts a rig without one. The rig keeps the
// pointer, so the view must outlive its use.
void CCameraPhysic::SetView(CCameraView* newView, const MotionPreset* preset) {
  view = newView;
  CPhysic8d& s = shotFollower;
  s.Reset();
  s.Stop();
  s.SetEyeForm(view->eyeForm);
  s.SetMethod(view->method);
  s.SetAccel(view->gain);
  s.SetGain(view->gain);
  view->Aim(s);
  // Place may read the target's current value, as the tracking orbits do, so the target has to
  // reach its goal first.
  s.target.SetValue(s.target.GetGoal());
  view->Place(s);
  s.pushIn.SetValue(s.pushIn.goal);
  s.viewWindow.SetValue(s.viewWindow.goal);
  if (s.eyeForm == 0) {
    s.eyePoint.SetValue(s.eyePoint.GetGoal());
    s.eyeOrbit.SetValue(s.CurrentOrbit());
    s.eyeOrbit.SetGoal(s.eyeOrbit.GetValue());
  } else {
    s.eyeOrbit.SetValue(s.eyeOrbit.GetGoal());
    s.eyePoint.SetValue(s.CurrentEyePoint());
    s.eyePoint.SetGoal(s.eyePoint.GetValue());
  }
  blendFollower.Reset();
  if (preset) ApplyPreset(*preset);
}

void CCameraPhysic::ApplyPreset(const MotionPreset& preset) {
  CPhysic8d& b = blendFollower;
  b.SetEyeForm(preset.eyeForm);
  b.SetMethod(preset.method);
  b.SetAccel(preset.gain);
  b.SetGain(preset.gain);
  // The blend starts at where the camera is now, seen from the new shot; its goals stay 0.
  SubValues(b.target, outputFollower.target, shotFollower.target);
  // An output push-in of 10 and a new shot at 4 store 6, so the sum still starts at 10.
  b.pushIn.SetValue(outputFollower.pushIn.value - shotFollower.pushIn.value);
  b.viewWindow.SetValue(outputFollower.viewWindow.value - shotFollower.viewWindow.value);
  SubValues(b.eyePoint, outputFollower.eyePoint, shotFollower.eyePoint);
  SubValues(b.eyeOrbit, outputFollower.eyeOrbit, shotFollower.eyeOrbit);
}

void CCameraPhysic::Update(float t) {
  CPhysic8d &s = shotFollower, &b = blendFollower, &o = outputFollower;
  b.Update(t);
  if (view) view->Aim(s);
  s.target.Update(t);
  AddValues(o.target, b.target, s.target);
  if (view) view->Place(s);
  s.pushIn.Update(t);
  s.viewWindow.Update(t);
  o.pushIn.SetValue(b.pushIn.value + s.pushIn.value);
  o.viewWindow.SetValue(b.viewWindow.value + s.viewWindow.value);
  if (s.eyeForm == 0) {
    s.eyePoint.Update(t);
    s.eyeOrbit.SetValue(s.CurrentOrbit());
    s.eyeOrbit.SetGoal(PointToOrbit(s.eyePoint.GetGoal(), s.target.GetGoal()));
  } else {
    s.eyeOrbit.Update(t);
    s.eyePoint.SetValue(s.CurrentEyePoint());
    s.eyePoint.SetGoal(OrbitToPoint(s.eyeOrbit.GetGoal(), s.target.GetGoal()));
  }
  // The blend's own eye form decides whether the offset is added to points or to orbits; the other
  // form is then derived around the output target summed above.
  if (b.eyeForm == 0) {
    AddValues(o.eyePoint, b.eyePoint, s.eyePoint);
    o.eyeOrbit.SetValue(PointToOrbit(o.eyePoint.GetValue(), o.target.GetValue()));
  } else {
    AddValues(o.eyeOrbit, b.eyeOrbit, s.eyeOrbit);
    o.eyePoint.SetValue(OrbitToPoint(o.eyeOrbit.GetValue(), o.target.GetValue()));
  }
}
