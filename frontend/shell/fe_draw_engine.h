// The front end's picture: the engine opened on the console device, the screen camera
// that every full-screen picture, widget and the loading ring use, the 2D world of the
// overlay's 3D widgets, and the frame: the widget layers in a fixed order, presented at
// the next vertical blank.
#pragma once

#include <cstdint>

#include "scene/camera.h"
#include "scene/light.h"

struct EngineCamera;
struct Frame;
struct Raster;
struct RpWorldObj;

class FeDrawEngine {
 public:
  FeDrawEngine();
  FeDrawEngine(const FeDrawEngine&) = delete;
  FeDrawEngine& operator=(const FeDrawEngine&) = delete;

  int Open();
  // The loading picture of the start (kind 0 cold, 2 warm) and the texture dictionary.
  void BackgroundLoad(int cold);
  void Render();
  // The turning backdrop: a random club's park by day or night, the stadium camera on the
  // far side of its orbit pivot, and the two lights.
  void StadiumLoad();
  // The stadium camera turned about the world's vertical axis through `pivot` (its own
  // position when null).
  static void OrbitY(::Camera* camera, const float pivot[3], float degrees);
  static void PositionSet(::Camera* camera, const float position[3]);

  EngineCamera* Camera() const { return camera; }

  int32_t txdFound = 0;
  EngineCamera* camera = nullptr;
  Frame* cameraFrame = nullptr;
  Raster* cameraRaster = nullptr;
  Raster* depthRaster = nullptr;
  Raster* subRaster = nullptr;
  float viewHalfWidth = 0.5f;
  RpWorldObj* world = nullptr;
  MainCamera stadiumCamera;
  Light ambient, direct;
  int32_t stadiumLoaded = 0;
  int32_t stadium = -1, night = 0;
  float frameTime = 0;
  uint32_t framesDrawn = 0;
  uint32_t framesPresented = 0;

 private:
  int CameraMake();
  static bool FrameDrawn();
  void WidgetLayers();
};

extern FeDrawEngine* g_feDrawEngine;
