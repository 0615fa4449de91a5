/*
 * Builds a camera, lays a named texture over its frame buffer and pins that raster in the texture
 * cache on request. Create has to succeed first, because until then the other calls find no
 * texture and give null or 0.
 */
#include "scene/texture_camera.h"

#include "vevuz/driver/kv2/kv2texcache.h"
#include "vevuz/src/batextur.h"

TextureCamera::~TextureCamera() {
  if (texture) {
    // The camera frees its raster itself: the texture lets go of it first.
    texture->raster = nullptr;
    RwTextureRelease(texture);
  }
}

EngineCamera* TextureCamera::Create(int width, int height, int depth, const char* name, int flagsArg) {
  if (!Camera::Create(width, height, depth, flagsArg) || !frameBuffer) return nullptr;
  texture = RwTextureMake(frameBuffer);
  if (!texture) return nullptr;
  RwTextureNameAssign(texture, name ? name : "CAMERATEXTURE");
  return engineCamera;
}

Texture* TextureCamera::SetTextureName(const char* name) {
  if (texture) RwTextureNameAssign(texture, name);
  return texture;
}

Texture* TextureCamera::SetFilterMode(int filterMode) {
  if (!texture) return nullptr;
  // Clears the filter bits before setting new ones, so the addressing part of the word survives a
  // filter change.
  texture->filterAddressing = (texture->filterAddressing & ~RwTextureFilterMask) | (uint32_t(filterMode) & 0xFF);
  return texture;
}

int TextureCamera::Pin() {
  if (!texture || !frameBuffer) return 0;
  RwKv2TexCacheFlush();
  RwKv2TexCacheRasterPin(frameBuffer, 1);
  return 1;
}

int TextureCamera::Unpin() {
  if (!texture || !frameBuffer) return 0;
  RwKv2TexCacheRasterPin(frameBuffer, 0);
  return 1;
}
