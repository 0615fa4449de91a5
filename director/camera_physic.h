// Motion followers: values that move toward a goal a little on every update. The camera
// rig owns three eight-channel followers; the camera views set their goals.
#pragma once

#include <cstdint>

#include "core/vector_math.h"

// The common base of the views, the rig and the followers.
class CPhysicBase {};

// Angles in degrees folded into [-180, 180].
float AngleWrap180(float a);
float AngleDegToRad(float a);
float AngleRadToDeg(float r);
int NearZero(float x);

class CPhysic1d : public CPhysicBase {
 public:
  CPhysic1d() = default;
  virtual ~CPhysic1d() = default;
  CPhysic1d(const CPhysic1d&) = default;
  CPhysic1d& operator=(const CPhysic1d&) = default;

  void Init(int methodArg, int wrapArg);
  void Update(float t);
  void SetAccel(float x) { accel = x > 0.0f ? x : 0.0f; }
  void SetGain(float x) { gain = x > 0.0f ? x : 0.0f; }
  void SetMethod(int m) { method = m; }
  void SetWrap(int w) { wrap = w; }
  void Reset() { value = goal = 0.0f; }
  void Stop() { velocity = 0.0f; }
  void SetValue(float v) { value = v; }
  void SetGoal(float g) { goal = g; }
  float Distance() const;

  int32_t method = 1;  // 0 accelerate and brake, 1 proportional step, other: jump
  int32_t wrap = 0;    // 1: angles in degrees
  float value = 0.0f;
  float goal = 0.0f;
  float velocity = 0.0f;
  float accel = 0.0f;
  float gain = 0.0f;
};
CPhysic1d operator+(const CPhysic1d& a, const CPhysic1d& b);
CPhysic1d operator-(const CPhysic1d& a, const CPhysic1d& b);

class CPhysic3d : public CPhysicBase {
 public:
  CPhysic3d() = default;
  virtual ~CPhysic3d() = default;
  CPhysic3d(const CPhysic3d&) = default;
  CPhysic3d& operator=(const CPhysic3d&) = default;

  void Update(float t);
  void SetAccel(float x);
  void SetGain(float x);
  void SetMethod(int m);
  // x and y get the flag; z (a distance in the orbit form) never wraps.
  void SetWrap(int f);
  void Reset();
  void Stop();
  void SetValue(const Vec3& p);
  void SetValues(const Vec3& p) { SetValue(p); }
  void SetGoal(const Vec3& p);
  Vec3 GetValue() const { return Vec3{x.value, y.value, z.value}; }
  Vec3 GetGoal() const { return Vec3{x.goal, y.goal, z.goal}; }
  float Distance() const;

  int32_t method = 0;
  int32_t wrap = 0;
  float accel = 0.0f;
  float gain = 0.0f;
  CPhysic1d x, y, z;
};
CPhysic3d operator+(const CPhysic3d& a, const CPhysic3d& b);
CPhysic3d operator-(const CPhysic3d& a, const CPhysic3d& b);

// Orbit triples are (elevation, azimuth, distance) in degrees, degrees, feet about a target.
Vec3 PointToOrbit(const Vec3& eye, const Vec3& target);
Vec3 OrbitToPoint(const Vec3& orbit, const Vec3& target);

class CPhysic8d : public CPhysicBase {
 public:
  virtual ~CPhysic8d() = default;

  void Reset();
  void Stop();
  void SetMethod(int m);
  void SetEyeForm(int f);
  void SetAccel(float x);
  void SetGain(float x);
  void SetTargetGoal(const Vec3& p) { target.SetGoal(p); }
  void SetEyeGoal(const Vec3& p) { eyePoint.SetGoal(p); }
  void SetOrbitGoal(const Vec3& o) { eyeOrbit.SetGoal(o); }
  void SetPushInGoal(float v) { pushIn.SetGoal(v); }
  void SetViewWindowGoal(float v) { viewWindow.SetGoal(v); }
  float Distance() const;
  Vec3 CurrentOrbit() const { return PointToOrbit(eyePoint.GetValue(), target.GetValue()); }
  Vec3 CurrentEyePoint() const { return OrbitToPoint(eyeOrbit.GetValue(), target.GetValue()); }
  void Update(float t);
  void Step(float t);

  int32_t method = 0;
  int32_t eyeForm = 0;  // 0: the eye point moves; otherwise the orbit moves
  float accel = 0.0f;
  float gain = 0.0f;
  CPhysic3d target;
  CPhysic3d eyePoint;
  CPhysic3d eyeOrbit;
  CPhysic1d pushIn;
  CPhysic1d viewWindow;
};
