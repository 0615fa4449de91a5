/*
 * Moves camera values toward their goals one step per update, and converts the eye between a point
 * and an orbit around the target. The single channel does the motion, and the larger followers
 * pass their settings and updates down to it. In the eight-channel follower, Update first sets the
 * channels' acceleration or gain, then Step advances them and rebuilds the eye form that is not
 * driven. Velocity is per update; t scales only the acceleration.
 */
#include "director/camera_physic.h"

#include <cmath>

namespace {
constexpr float kTwoPi = 6.2831855f;
}

float AngleWrap180(float a) {
  a = std::fmod(a, 360.0f);
  // fmod keeps the sign and leaves less than a full turn, so one correction is enough: 190 becomes
  // -170.
  if (std::fabs(a) > 180.0f) a = a > 0.0f ? a - 360.0f : a + 360.0f;
  return a;
}

float AngleDegToRad(float a) { return AngleWrap180(a) / 360.0f * kTwoPi; }

float AngleRadToDeg(float r) { return AngleWrap180(std::fmod(r, kTwoPi) / kTwoPi * 360.0f); }

int NearZero(float x) { return std::fabs(x) < 0.0001f ? 1 : 0; }

void CPhysic1d::Init(int methodArg, int wrapArg) {
  method = methodArg;
  wrap = wrapArg;
  value = goal = velocity = accel = gain = 0.0f;
}

float CPhysic1d::Distance() const { return std::fabs(value - goal); }

void CPhysic1d::Update(float t) {
  if (wrap == 1) {
    value = AngleWrap180(value);
    goal = AngleWrap180(goal);
  }
  float e = goal - value;
  // Two folded angles can still differ by up to 360, so the error is folded too: 170 to -170 gives
  // -340, which becomes +20.
  if (wrap == 1) e = AngleWrap180(e);
  if (NearZero(e)) {
    velocity = 0.0f;
    value = goal;
    return;
  }
  if (method == 1) {
    value += gain * e;
    return;
  }
  if (method != 0) {
    value = goal;
    return;
  }
  // Accelerate toward the goal and brake so as to stop on it.
  float a = accel * t * t;
  // The floor keeps the division below valid and lets a channel with zero accel or t still creep
  // toward its goal.
  if (a < 0.0001f) a = 0.0001f;
  const float n = velocity / a;
  // n is the number of updates needed to halt. Velocity 3 with a = 1 gives n = 3 and stopping = 9
  // + 4.5 = 13.5. If the error is no larger than that, d becomes 0 and the channel brakes.
  const float stopping = velocity * n + 0.5f * a * n * n;
  float d;
  if (e < 0.0f) {
    d = e < -stopping ? e : 0.0f;
  } else {
    d = e > stopping ? e : 0.0f;
  }
  if (NearZero(d)) {
    if (velocity > 0.0f) {
      // A step that would reach or pass the goal lands on it instead. A brake that ends short
      // leaves velocity 0, and the next update accelerates again.
      if (velocity < std::fabs(e)) {
        velocity -= a;
        if (velocity < 0.0f) velocity = 0.0f;
      } else {
        velocity = 0.0f;
        value = goal;
        return;
      }
    } else if (velocity < 0.0f) {
      if (-velocity < std::fabs(e)) {
        velocity += a;
        if (velocity > 0.0f) velocity = 0.0f;
      } else {
        velocity = 0.0f;
        value = goal;
        return;
      }
    }
  } else if (velocity < d) {
    velocity += a;
    if (velocity > d) velocity = d;
  } else if (velocity > d) {
    velocity -= a;
    if (velocity < d) velocity = d;
  }
  value += velocity;
}

// Only the values combine; the result's goal, velocity and settings are defaults.
CPhysic1d operator+(const CPhysic1d& a, const CPhysic1d& b) {
  CPhysic1d r;
  r.value = a.value + b.value;
  return r;
}

CPhysic1d operator-(const CPhysic1d& a, const CPhysic1d& b) {
  CPhysic1d r;
  r.value = a.value - b.value;
  return r;
}

void CPhysic3d::Update(float t) {
  x.Update(t);
  y.Update(t);
  z.Update(t);
}

void CPhysic3d::SetAccel(float v) {
  accel = v;
  x.SetAccel(v), y.SetAccel(v), z.SetAccel(v);
}

void CPhysic3d::SetGain(float v) {
  gain = v;
  x.SetGain(v), y.SetGain(v), z.SetGain(v);
}

void CPhysic3d::SetMethod(int m) {
  method = m;
  x.SetMethod(m), y.SetMethod(m), z.SetMethod(m);
}

void CPhysic3d::SetWrap(int f) {
  wrap = f;
  x.SetWrap(f), y.SetWrap(f), z.SetWrap(0);
}

void CPhysic3d::Reset() { x.Reset(), y.Reset(), z.Reset(); }
void CPhysic3d::Stop() { x.Stop(), y.Stop(), z.Stop(); }

void CPhysic3d::SetValue(const Vec3& p) {
  x.SetValue(p.x), y.SetValue(p.y), z.SetValue(p.z);
}

void CPhysic3d::SetGoal(const Vec3& p) { x.SetGoal(p.x), y.SetGoal(p.y), z.SetGoal(p.z); }

float CPhysic3d::Distance() const {
  const float a = x.Distance(), b = y.Distance(), c = z.Distance();
  return std::sqrt(a * a + b * b + c * c);
}

CPhysic3d operator+(const CPhysic3d& a, const CPhysic3d& b) {
  CPhysic3d r;
  r.x = a.x + b.x, r.y = a.y + b.y, r.z = a.z + b.z;
  return r;
}

CPhysic3d operator-(const CPhysic3d& a, const CPhysic3d& b) {
  CPhysic3d r;
  r.x = a.x - b.x, r.y = a.y - b.y, r.z = a.z - b.z;
  return r;
}

Vec3 PointToOrbit(const Vec3& eye, const Vec3& target) {
  const float dx = eye.x - target.x, dy = eye.y - target.y, dz = eye.z - target.z;
  // Azimuth is 0 along +z and grows toward +x. Straight above the target dx and dz are both 0, and
  // atan2 then gives azimuth 0.
  const float h = std::sqrt(dx * dx + dz * dz);
  return Vec3{AngleRadToDeg(std::atan2(dy, h)), AngleRadToDeg(std::atan2(dx, dz)),
              std::sqrt(dx * dx + dy * dy + dz * dz)};
}

Vec3 OrbitToPoint(const Vec3& orbit, const Vec3& target) {
  const float el = AngleDegToRad(orbit.x), az = AngleDegToRad(orbit.y), dist = orbit.z;
  return Vec3{target.x + dist * std::cos(el) * std::sin(az), target.y + dist * std::sin(el),
              target.z + dist * std::cos(el) * std::cos(az)};
}

void CPhysic8d::Reset() {
  target.Reset(), eyePoint.Reset(), eyeOrbit.Reset(), pushIn.Reset(), viewWindow.Reset();
}

void CPhysic8d::Stop() {
  target.Stop(), eyePoint.Stop(), eyeOrbit.Stop(), pushIn.Stop(), viewWindow.Stop();
}

// A new follower has method 0 while its channels default to 1, so this call is what brings them
// into line.
void CPhysic8d::SetMethod(int m) {
  method = m;
  target.SetMethod(m), eyePoint.SetMethod(m), eyeOrbit.SetMethod(m);
  pushIn.SetMethod(m), viewWindow.SetMethod(m);
}

// Only the orbit holds angles, so only it wraps. Nothing is converted here, as Step keeps the
// other form's value current.
void CPhysic8d::SetEyeForm(int f) {
  eyeForm = f;
  target.SetWrap(0), eyePoint.SetWrap(0), eyeOrbit.SetWrap(1);
  pushIn.SetWrap(0), viewWindow.SetWrap(0);
}

void CPhysic8d::SetAccel(float v) {
  accel = v;
  target.SetAccel(v), eyePoint.SetAccel(v), eyeOrbit.SetAccel(v);
  pushIn.SetAccel(v), viewWindow.SetAccel(v);
}

void CPhysic8d::SetGain(float v) {
  gain = v;
  target.SetGain(v), eyePoint.SetGain(v), eyeOrbit.SetGain(v);
  pushIn.SetGain(v), viewWindow.SetGain(v);
}

float CPhysic8d::Distance() const {
  const float t = target.Distance(), e = eyeForm ? eyeOrbit.Distance() : eyePoint.Distance();
  const float p = pushIn.Distance(), w = viewWindow.Distance();
  return std::sqrt(t * t + e * e + p * p + w * w);
}

void CPhysic8d::Update(float t) {
  if (method == 0) {
    const float total = Distance();
    CPhysic1d* all[] = {&target.x,   &target.y,   &target.z,   &pushIn,     &viewWindow, &eyePoint.x,
                        &eyePoint.y, &eyePoint.z, &eyeOrbit.x, &eyeOrbit.y, &eyeOrbit.z};
    if (NearZero(total)) {
      for (CPhysic1d* c : all) c->SetAccel(1.0f);
    } else {
      // Share the acceleration out so that every channel arrives together.
      CPhysic3d& eye = eyeForm ? eyeOrbit : eyePoint;
      CPhysic1d* active[] = {&target.x, &target.y, &target.z, &pushIn, &viewWindow, &eye.x, &eye.y, &eye.z};
      // Distances 3 and 4 make a total of 5, so an accel of 10 gives 6 and 8. A total near 0 must
      // not get here, because it is the divisor.
      for (CPhysic1d* c : active) c->SetAccel(c->Distance() / total * accel);
    }
  } else if (method == 1) {
    SetGain(gain);
  }
  Step(t);
}

void CPhysic8d::Step(float t) {
  // The target moves first because both eye conversions read its value; done later, the derived
  // form would lag one update behind.
  target.Update(t);
  pushIn.Update(t);
  viewWindow.Update(t);
  if (eyeForm == 0) {
    eyePoint.Update(t);
    eyeOrbit.SetValue(CurrentOrbit());
  } else {
    eyeOrbit.Update(t);
    eyePoint.SetValue(CurrentEyePoint());
  }
}
