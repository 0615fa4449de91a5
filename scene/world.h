// The stadium as start-up and the frame loop use it. Least form: of the stadium files
// only the shell ("shell.bsp") is read, as the collision world of the ball and the
// characters; the stadium keeps its index, answers the fog (120, 120, 150) at 265 feet and
// a light direction, holds an empty engine world for the scene's cameras and lights,
// gives a surface map with a dirt circle of 95 feet around the mound, and draws nothing.
#pragma once

#include <cstdint>

class MainCamera;

class World {
 public:
  static constexpr int kStadiumCount = 36;  // 30 clubs, five spring fields, the contest field

  static void SetStadium(int index);
  static void GetFogColor(int rgba[4]);
  static float GetFogDistance();
  static const float* GetLightVector(int index);  // three values
  static void ResetLayers();
  static int Load(const char* folder, void* reserved, int flags);
  static void CameraAdd(void* engineCamera);
  static void LightAdd(void* engineLight);
  static void CameraSetup(MainCamera* camera);
  static void AddTuning();
  static void RenderStartupTexture();
  static void CreateSnapShotCrowd(int value);
  static void PreInstance();
  static void MoveSkyToCamera(void* engineCamera);
  static void Render(void* engineCamera);
  static void* EngineWorld();
  // 256 x 256 cells, a set bit is dirt (see SurfaceMapDirt); null without a map.
  static const uint32_t* SurfaceMap();
  // The stadium's folder name; "" outside the table.
  static const char* StadiumFolder(int index);
};
