// The scene's render cameras: the game's owner of one engine camera with its frame, its
// frame-buffer and depth rasters, its clear colour and fog. The main camera is the one
// the scene is seen through (turned by Rotate, levelled once a frame); the shadow camera
// (scene/shadow_camera.h) is another kind.
#pragma once

#include <cmath>
#include <cstdint>

#include "core/vector_math.h"

struct EngineCamera;
struct Frame;
struct Raster;
class Light;

class Camera {
 public:
  Camera() { Reset(); }
  virtual ~Camera();
  Camera(const Camera&) = delete;
  Camera& operator=(const Camera&) = delete;

  void Reset();
  // flags bits 0-1: a colour raster (bit 1: a camera texture); bit 16: the colour raster's
  // offsets are used; bit 17: no depth raster. The engine camera, or null.
  EngineCamera* Create(int width, int height, int depth, int flags);
  void Release();
  EngineCamera* GetEngineCamera() const { return engineCamera; }
  Frame* GetFrame() const;
  EngineCamera* SetFrameBuffer(Raster* raster);
  int GetWidth() const;
  int GetHeight() const;
  float GetViewWindow() const { return viewWindow; }
  void SetViewWindow(float value);
  void SetEngineViewWindow(float x, float y);
  void SetProjection(int projection);
  void SetNearClip(float d);
  // The first far clip ever set is kept as the fog's far reference.
  void SetFarClip(float d);
  EngineCamera* SetFogDistance(float d);
  void SetClearColor(int r, int g, int b, int a);
  void SetFogColor(int r, int g, int b, int a);
  void SetFogOn(int flag) { fogOn = flag; }
  int GetFogOn() const { return fogOn; }
  void SetFogDensity(float d) { fogDensity = d; }
  // The colour the camera clears to: the fog colour while fog is on.
  const uint8_t* GetClearColor() const { return fogOn ? fogColor : clearColor; }
  void ApplyFog();
  float GetAspectCorrection() const;
  void ApplyViewWindow();
  // Copies right, up and at of the engine object's frame (a light's); keeps the position.
  EngineCamera* CopyMatrixFrom(const Light* light);
  // The heading of the camera's view in radians: atan2(-at.x, -at.z) of its frame (of
  // the kept at vector while the camera has no frame).
  float GetHeading() const;
  // Places the camera at eye looking at target, level (no roll).
  void LookAt(const Vec3& eye, const Vec3& target);

  EngineCamera* engineCamera;
  int32_t flags;
  int32_t widescreen;  // 1 a 16:9 picture, 0 (always, here) a 4:3 one
  float viewWindow;
  uint8_t clearColor[4];
  int32_t fogOn;
  uint8_t fogColor[4];
  float fogDensity;
  float fogFarReference;
  int32_t levelRequest;
  Vec3 at{0.0f, 0.0f, -1.0f};  // the frame's at vector as last set through the camera
  Raster* frameBuffer;
  Raster* depthBuffer;
};

class MainCamera : public Camera {
 public:
  // Turns the camera about its own position: yaw degrees about world up, then pitch
  // about its right axis, then moves distance feet along its new at axis.
  void Rotate(float yawDegrees, float pitchDegrees, float distance);
  // Levels a camera turned by Rotate (right.y = 0), keeping its at axis.
  void RemoveRoll();
};

void RenderFogEnable(int flag);
