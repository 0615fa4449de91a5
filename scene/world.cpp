#include "scene/world.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "core/asset_loading.h"
#include "sim/stadium_collision.h"
#include "vevuz/src/bacamera.h"
#include "vevuz/world/rpworld.h"

namespace {
int s_stadium = 0;
// The empty engine world the scene's cameras and lights are put in, made by each load
// (an earlier one belonged to an engine session that has ended or is kept).
RpWorldObj* s_world = nullptr;
RpWorldObj* StandInWorld() { return s_world; }
// The stadium's shell as read from the disc, kept as the collision world of the ball and
// the characters (an earlier one is left as the stand-in world is).
RpWorldObj* s_shell = nullptr;
const float kLightVector[3] = {-45.0f, 30.0f, 0.0f};
}  // namespace

void World::SetStadium(int index) { s_stadium = index; }

void World::GetFogColor(int rgba[4]) {
  rgba[0] = 120;
  rgba[1] = 120;
  rgba[2] = 150;
  rgba[3] = 255;
}

float World::GetFogDistance() { return 265.0f; }
const float* World::GetLightVector(int) { return kLightVector; }
void World::ResetLayers() {}
int World::Load(const char* folder, void*, int) {
  BoundingBox box{{2000, 2000, 2000}, {-2000, -2000, -2000}};
  s_world = RpWorldMake(&box);
  // Of the stadium files only the shell is read, for what the ball and the characters meet.
  s_shell = nullptr;
  if (folder) {
    const std::string path = std::string(folder) + "/shell.bsp";
    // The shell has no textures of its own: the image search path stays as it is.
    const std::string search = AssetLoading_SearchPath();
    s_shell = static_cast<RpWorldObj*>(LoadWorldWithTextures(path.c_str(), search.c_str()));
    if (!s_shell) std::fprintf(stderr, "World: %s could not be read; nothing to hit\n", path.c_str());
  }
  StadiumCollisionWorldSet(s_shell);
  return 1;
}

void World::CameraAdd(void* engineCamera) {
  if (engineCamera && StandInWorld()) RpWorldCameraInsert(StandInWorld(), static_cast<EngineCamera*>(engineCamera));
}
void World::LightAdd(void* engineLight) {
  if (engineLight && StandInWorld()) RpWorldLightInsert(StandInWorld(), static_cast<RpLightObj*>(engineLight));
}
void World::CameraSetup(MainCamera*) {}
void World::AddTuning() {}
void World::RenderStartupTexture() {}
void World::CreateSnapShotCrowd(int) {}
void World::PreInstance() {}
void World::MoveSkyToCamera(void*) {}
void World::Render(void*) {}
void* World::EngineWorld() { return StandInWorld(); }

const uint32_t* World::SurfaceMap() {
  static uint32_t map[256 * 8];
  static bool built = false;
  if (!built) {
    built = true;
    for (int iz = 0; iz < 256; ++iz)
      for (int ix = 0; ix < 256; ++ix) {
        // The cell's centre in feet (the inverse of the map's cell formula).
        const float x = (float(ix) + 0.5f - 128.0f) / 0.512f - 1.0f, z = (float(iz) + 0.5f - 128.0f) / 0.512f - 113.0f;
        if (std::sqrt(x * x + z * z) < 95.0f) map[iz * 8 + ix / 32] |= 1u << (31 - ix % 32);
      }
  }
  return map;
}

const char* World::StadiumFolder(int index) {
  // Folder names per stadium index; the stadium data is not on the sample disc yet, so
  // every index names the one sample field.
  return index >= 0 && index < kStadiumCount ? "sample" : "";
}
