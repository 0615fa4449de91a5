// A camera that draws into a texture: its frame buffer is a camera-texture raster, and a
// named texture over that raster lets models sample what was drawn. A pass pins the
// raster in the texture cache so that drawing into it and sampling it do not evict it.
#pragma once

#include "scene/camera.h"

struct Texture;

class TextureCamera : public Camera {
 public:
  ~TextureCamera() override;
  // flags as Camera::Create (bit 1 makes the colour raster a camera texture); the texture
  // is named `name` ("CAMERATEXTURE" for null). The engine camera, or null when the camera
  // or its texture cannot be made.
  EngineCamera* Create(int width, int height, int depth, const char* name, int flags);
  Texture* SetTextureName(const char* name);
  // Sets the texture's filter mode (low byte of its filter and addressing word).
  Texture* SetFilterMode(int filterMode);
  // Flushes the texture cache and pins the raster; 1 when pinned, 0 without a texture.
  int Pin();
  // Lets the raster go from the cache (0 without a texture).
  int Unpin();
  Texture* GetTexture() const { return texture; }

  Texture* texture = nullptr;
};
