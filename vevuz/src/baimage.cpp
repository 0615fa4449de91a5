#include "vevuz/src/baimage.h"

#include <cstdlib>

Image* RwImageMake(int32_t width, int32_t height, int32_t depth) {
  if (depth != 4 && depth != 8 && depth != 32) return nullptr;
  if (width < 0 || height < 0) return nullptr;
  auto* image = static_cast<Image*>(std::calloc(1, sizeof(Image)));
  if (!image) return nullptr;
  image->width = width;
  image->height = height;
  image->depth = depth;
  return image;
}

bool RwImageFree(Image* image) {
  if (!image) return false;
  RwImagePixelsRelease(image);
  std::free(image);
  return true;
}

Image* RwImagePixelsAlloc(Image* image) {
  int32_t stride = (image->width * ((image->depth + 7) / 8) + 3) & ~3;
  size_t rows = size_t(stride) * size_t(image->height);
  size_t palette = image->depth == 32 ? 0 : size_t(4) << image->depth;
  auto* block = static_cast<uint8_t*>(std::malloc(rows + palette + 1));
  if (!block) return nullptr;
  image->stride = stride;
  image->pixels = block;
  image->palette = palette ? block + rows : nullptr;
  image->flags |= RwImageOwnsPixels;
  return image;
}

Image* RwImagePixelsRelease(Image* image) {
  if (image->flags & RwImageOwnsPixels) std::free(image->pixels);
  image->pixels = nullptr;
  image->palette = nullptr;
  image->flags &= ~RwImageOwnsPixels;
  return image;
}
