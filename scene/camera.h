// The scene's cameras. Least form: they keep their settings and the at vector of their
// frame (looking from behind home plate toward second base until something turns them);
// nothing is drawn yet.
#pragma once

#include <cmath>

#include "core/vector_math.h"

class Light;

class Camera {
 public:
  int Create(int width, int height, int depth, int flags);
  void SetNearClip(float d) { nearClip = d; }
  void SetFarClip(float d) { farClip = d; }
  void Orbit(float yawDegrees, float pitchDegrees, float distance);
  void SetClearColor(int r, int g, int b, int a);
  void SetFogColor(int r, int g, int b, int a);
  void SetFogDistance(float d) { fogDistance = d; }
  void ApplyFog() {}
  void* GetEngineCamera() { return nullptr; }
  // The heading of the camera's view in radians: atan2(-at.x, -at.z) of its at vector.
  float GetHeading() const { return std::atan2(-at.x, -at.z); }

  int width = 0, height = 0;
  float nearClip = 0, farClip = 0;
  float yaw = 0, pitch = 0, distance = 0;
  int clearColor[4] = {0, 0, 0, 255};
  int fogFlag = 0;
  int fogColor[4] = {0, 0, 0, 255};
  float fogDistance = 0;
  Vec3 at{0.0f, 0.0f, -1.0f};  // the frame's at vector
};

class MainCamera : public Camera {
 public:
  void RemoveRoll() {}
};

class ShadowCamera : public Camera {
 public:
  int Create(int log2Size, int a, int b);
  void CopyMatrixFrom(const Light* light);
  const Light* light = nullptr;
  const Light* secondLight = nullptr;
};

void RenderFogEnable(int flag);
