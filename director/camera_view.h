// Camera views (shots): where the broadcast camera looks from and what it looks at. The
// rig asks its current view to Aim (the target goal) and Place (eye, push-in and view
// window goals) on its shot follower every frame. Views are static objects of the shot
// banks and live as long as the program, so they have no virtual destructor.
#pragma once

#include <cstdint>

#include "core/vector_math.h"
#include "director/camera_physic.h"

class CCameraView : public CPhysicBase {
 public:
  virtual void Aim(CPhysic8d& follower) = 0;
  virtual void Place(CPhysic8d& follower) = 0;

  int32_t kind = 0;     // Tracking only: 3 hit-ball orbit, 4 fielding orbit
  int32_t eyeForm = 0;  // 0: eye is a point; 1: eye is (elevation, azimuth, distance)
  int32_t method = 0;   // follower method of the shot
  Vec3 eye{};
  Vec3 target{};        // Tracking and CloseUps: an offset from the tracked point
  float pushIn = 0.0f;  // feet toward the target along the line of sight
  float viewWindow = 0.0f;
  float gain = 0.0f;

 protected:
  CCameraView() = default;
  ~CCameraView() = default;
  // Orbit or point eye goal by the follower's eye form, then push-in and view window.
  void StandardPlace(CPhysic8d& follower, const Vec3& orbitEye);
};

class CCameraViewFixed : public CCameraView {
 public:
  void Aim(CPhysic8d& follower) override;
  void Place(CPhysic8d& follower) override;
  const Vec3* tracked = nullptr;
};

class CCameraViewDolly : public CCameraView {
 public:
  void Aim(CPhysic8d& follower) override;
  void Place(CPhysic8d& follower) override;
  const Vec3* tracked = nullptr;
};

class CCameraViewHomeRun : public CCameraView {
 public:
  void Aim(CPhysic8d& follower) override;
  void Place(CPhysic8d& follower) override;
  void SetTracked(const Vec3* position) { tracked = position; }
  void SetAzimuth(float value) { eye.y = value; }
  const Vec3* tracked = nullptr;
};

class CCameraViewBaseCam : public CCameraView {
 public:
  void Aim(CPhysic8d& follower) override;
  void Place(CPhysic8d& follower) override;
  void SetTarget(const Vec3& point) { target = point; }
  // The eye's azimuth becomes the heading from `from` toward `to`.
  void SetLine(const Vec3& to, const Vec3& from);
  const Vec3* tracked = nullptr;
};

class CCameraViewCloseUps : public CCameraView {
 public:
  void Aim(CPhysic8d& follower) override;
  void Place(CPhysic8d& follower) override;
  const Vec3* tracked = nullptr;
  float azimuthOffset = 0.0f;
};

class CCameraViewTracking : public CCameraView {
 public:
  CCameraViewTracking() : trackedPoint(&defaultPoint) {}
  void Aim(CPhysic8d& follower) override;
  void Place(CPhysic8d& follower) override;
  void SetTracked(const Vec3* position) { trackedPoint = position; }

  // Home plate, the point both orbits turn about: the field's own home-plate point.
  static Vec3 HomePlate();

  Vec3 defaultPoint{0.0f, 0.0f, 63.0f};
  const Vec3* trackedPoint;
  float workElevation = 0.0f, workAzimuth = 0.0f, workDistance = 0.0f;
  float azimuthScale = 1.1f;  // widens an orbit azimuth beyond 45 degrees either side

 private:
  void HitBallOrbit(CPhysic8d& follower, Vec3& orbit);
  void FieldingOrbit(CPhysic8d& follower, Vec3& orbit);
};

// Heading in degrees of the direction d (x first, z second), in double precision on the
// unit vector; a zero vector stays as it is.
float HeadingOf(Vec3 d);
