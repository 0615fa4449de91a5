#include "scene/world.h"

namespace {
int s_stadium = 0;
const float kLightVector[3] = {-45.0f, 30.0f, 0.0f};
}  // namespace

void World::SetStadium(int index) { s_stadium = index; }

void World::GetFogColor(int rgba[4]) {
  rgba[0] = rgba[1] = rgba[2] = 0;
  rgba[3] = 255;
}

float World::GetFogDistance() { return 1500.0f; }
const float* World::GetLightVector(int) { return kLightVector; }
void World::ResetLayers() {}
int World::Load(const char*, void*, int) { return 1; }
void World::CameraAdd(void*) {}
void World::LightAdd(void*) {}
void World::CameraSetup(MainCamera*) {}
void World::AddTuning() {}
void World::RenderStartupTexture() {}
void World::CreateSnapShotCrowd(int) {}
void World::PreInstance() {}
void World::MoveSkyToCamera(void*) {}
void World::Render(void*) {}
void* World::EngineWorld() { return nullptr; }

const char* World::StadiumFolder(int index) {
  // Folder names per stadium index; the stadium data is not on the sample disc yet, so
  // every index names the one sample field.
  return index >= 0 && index < kStadiumCount ? "sample" : "";
}
