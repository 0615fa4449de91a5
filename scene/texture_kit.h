// Drawing into textures: placing a camera whose colour raster is a texture
// (scene/texture_camera.h), the same with mip levels built by drawing (MipTextureCamera, the crowd's), a texture endlessly
// scrolled through a texture camera (FxScrollTexture: water, fountain mist), flip-book
// textures bound to materials (AnimTexture: flags, waterfall), and two console graphics
// settings (Gs): the texture flush and the frame-buffer write mask and pixel tests.
#pragma once

#include <cstdint>
#include <vector>

#include "scene/camera.h"
#include "scene/model_layer.h"
#include "scene/texture_camera.h"

struct Texture;
struct Raster;

// A draw state's value, and putting one (draw states by number, as the device has them).
intptr_t DrawStateGet(int32_t state);
void DrawStatePut(int32_t state, intptr_t value);

// The frame every texture camera starts with: right (-1, 0, 0), up (0, 1, 0), at (0, 0, -1),
// at `position`; or the given axes, each normalised.
void TextureCameraPlace(TextureCamera* camera, Vector3 position);
void TextureCameraOrient(TextureCamera* camera, const float right[3], const float up[3], const float at[3],
                         Vector3 position);

// A still copy of what a texture camera drew. A camera's raster keeps no pixels of its own
// (they live in video memory): reading it copies them into a 16-byte-aligned buffer the reader
// lends. The top-left width x height 16-bit pixels, each or'ed with `setBits` (0x8000 makes
// them opaque), become a new 16-bit texture; null when the raster cannot be read.
Texture* CameraRasterStill(Raster* from, int width, int height, uint16_t setBits);

class MipTextureCamera {
 public:
  static constexpr int kMaxLevels = 8;
  ~MipTextureCamera();
  // Level count: 1, plus one for each halving of the height that is at least `smallest`.
  static int LevelCount(int height, int smallest);
  bool Create(const char* name, int width, int height, int depth, int smallest);
  void Begin();
  int Pin();
  int Unpin();
  void GenerateMips();
  EngineCamera* GetCamera() const { return camera; }
  static void SetKValue(float k) { kValue = k - 6.0f; }
  static void ResetKValue() { kValue = -6.0f; }

  EngineCamera* camera = nullptr;
  Frame* frame = nullptr;
  Raster* raster = nullptr;
  Texture* texture = nullptr;
  EngineCamera* levelCamera[kMaxLevels] = {};
  Raster* levelRaster[kMaxLevels] = {};
  Texture* levelTexture[kMaxLevels] = {};
  Frame* levelFrame[kMaxLevels] = {};
  int width = 0, height = 0, levels = 0;
  static float kValue;
};

class FxScrollTexture {
 public:
  ~FxScrollTexture();
  // Null source: a message and nothing made. The engine camera or null.
  EngineCamera* Create(Texture* source, const char* name, int direction, int depth, float speed);
  void Update(EngineCamera* drawing, float dt);
  void End();
  Texture* GetTexture() const { return camera ? camera->GetTexture() : nullptr; }
  // The offset after a step of dt at the speed from `offset`, kept in (-1, 0].
  static float Advance(float offset, float dt, float speed);

  TextureCamera* camera = nullptr;
  float speed = 0.0f;
  float offset = 0.0f;
  float width = 0.0f, height = 0.0f;
  int direction = 1;
  Texture* source = nullptr;
  Im2DVertex vertices[4] = {};
};

class AnimTexture {
 public:
  ~AnimTexture();
  void Load(const char* folder, const char* name, int frameCount, float fps);
  void BindWorld(RpWorldObj* world, const char* prefix);
  void BindClump(RpClumpObj* clump, const char* prefix);
  void Update();
  // The frame a phase shows.
  static int FrameOf(float phase, int frameCount);

  Texture** frames = nullptr;
  RpMaterialObj** materials = nullptr;
  float* phases = nullptr;
  float* offsets = nullptr;
  float framesPerSecond = 10.0f;
  int frameCount = 0;
  int16_t materialCount = 0;
  int failures = 0;

 private:
  void Bind(const std::vector<RpMaterialObj*>& found);
};

namespace Gs {
void TextureFlush();
// Kinds 1-3 the frame-buffer write mask (the value's set bits are written), 4-9 the pixel
// tests; 1 when written, 0 for a refused kind or value.
int RenderStateSet(int kind, uint32_t value);
// The register images kept (tests).
uint64_t FrameImage();
uint64_t TestImage();
}  // namespace Gs
