// Reading textures by name from picture files: the plain and the mipmapped read, the
// mip-level generator and the palette rebuilds they share.
#include <cstring>

#include "vevuz/src/baimage.h"
#include "vevuz/src/bapalqnt.h"
#include "vevuz/src/baraster.h"
#include "vevuz/src/batextur.h"
#include "vevuz/src/plcore/baerror.h"

namespace {

// Longer names are cut to this many bytes and the read goes on with the cut name; RwErrNameCut is
// posted but nothing fails.
constexpr size_t kNameLimit = 255;
// Room for a cut name, a mip suffix and an extension.
constexpr size_t kNameBuffer = kNameLimit + 1 + 4 + 20;
constexpr int32_t kMaxLevels = 16;

struct Names {
  char name[kNameBuffer];
  char mask[kNameBuffer];
};

void CopyName(char* out, const char* text) {
  if (!text) text = "";
  size_t n = std::strlen(text);
  if (n > kNameLimit) {
    RwErrorPostCode(0, RwErrNameCut);
    n = kNameLimit;
  }
  std::memcpy(out, text, n);
  out[n] = 0;
}

void NamesSet(Names* names, const char* name, const char* mask) {
  CopyName(names->name, name);
  CopyName(names->mask, mask);
}

// Raster::format holds the make flags' format bits shifted down by 8, hence the shift of the
// masks.
bool Palettised(const Raster* r) { return (r->format & ((RwRasterFormatPal8 | RwRasterFormatPal4) >> 8)) != 0; }
int32_t PaletteDepth(const Raster* r) { return (r->format & (RwRasterFormatPal4 >> 8)) ? 4 : 8; }

Image* NewImage(int32_t width, int32_t height, int32_t depth) {
  Image* image = RwImageMake(width, height, depth);
  if (image && !RwImagePixelsAlloc(image)) {
    RwImageFree(image);
    return nullptr;
  }
  return image;
}

// Writes an image into level `level` of the raster through a lock of that level.
bool LevelWrite(Raster* raster, int32_t level, Image* image) {
  if (!RwRasterPixelsLock(raster, level, RwRasterLockWrite | RwRasterLockNoFetch)) return false;
  bool ok = RwRasterFromImage(raster, image) != nullptr;
  RwRasterPixelsUnlock(raster);
  return ok;
}

// Accepts a partly filled array: null slots are skipped. The `keep` image is not freed, but its
// slot is cleared like the rest.
void FreeLevels(Image** images, int32_t count, const Image* keep) {
  for (int32_t i = 0; i < count; ++i) {
    if (images[i] && images[i] != keep) RwImageFree(images[i]);
    images[i] = nullptr;
  }
}

// The levels' last steps: a palettised raster's levels share one palette, which the
// gamma correction of level 0 corrects; other levels are each corrected. Every level is
// then written and the images freed (all but the caller's picture). `ok` false only frees.
bool LevelsWrite(Raster* raster, Image** levels, int32_t count, const Image* callersPicture, bool ok) {
  // Room for 256 entries of 4 bytes. Levels rebuilt by RwTextureLevelsQuantise point into this
  // buffer, so they must be freed before this function returns, as FreeLevels does below.
  uint8_t palette[1024];
  if (ok && Palettised(raster)) {
    ok = RwTextureLevelsQuantise(palette, callersPicture, levels, count, PaletteDepth(raster)) &&
         RwImageGammaApply(levels[0]);
  } else {
    for (int32_t i = 0; i < count && ok; ++i) ok = RwImageGammaApply(levels[i]) != nullptr;
  }
  for (int32_t i = 0; i < count && ok; ++i) ok = LevelWrite(raster, i, levels[i]);
  FreeLevels(levels, count, callersPicture);
  return ok;
}

// Takes over the raster: when no texture can be made the raster is freed here, so callers return
// the result directly.
Texture* TextureFor(Raster* raster, const char* name, const char* mask) {
  Texture* t = RwTextureMake(raster);
  if (!t) {
    RwRasterFree(raster);
    return nullptr;
  }
  RwTextureNameAssign(t, name);
  RwTextureMaskNameAssign(t, mask ? mask : "");
  return t;
}

// Level 0's picture and raster, made for the given make flags.
Raster* LevelZeroRead(const char* name, const char* mask, int32_t makeFlags, Image** picture) {
  Names names;
  NamesSet(&names, name, mask);
  RwTextureMipNameApply(names.name, names.mask, 0, makeFlags);
  int32_t width = 0, height = 0, depth = 0, flags = 0;
  *picture = RwTextureImageRead(names.name, names.mask, makeFlags, &width, &height, &depth, &flags);
  if (!*picture) return nullptr;
  Raster* raster = RwRasterMake(width, height, depth, flags);
  if (!raster) {
    RwImageFree(*picture);
    *picture = nullptr;
    return nullptr;
  }
  // A palettised raster takes the picture at its own palette size.
  if (Palettised(raster) && (*picture)->depth != PaletteDepth(raster) &&
      !RwTexturePaletteRebuild(picture, PaletteDepth(raster))) {
    // A failed rebuild leaves the old picture in place, still to be freed.
    RwImageFree(*picture);
    *picture = nullptr;
    RwRasterFree(raster);
    return nullptr;
  }
  return raster;
}

}  // namespace

// Replaces *image with a paletted copy of up to 1 << depth colours, 16 for depth 4 or 256 for
// depth 8. The old image is freed only once the new one is complete; on failure *image is
// untouched and still the caller's.
Image* RwTexturePaletteRebuild(Image** image, int32_t depth) {
  PaletteQuantiser q;
  if (!RwPalQuantMake(&q)) return nullptr;
  Image* out = NewImage((*image)->width, (*image)->height, depth);
  if (!out) {
    RwPalQuantFree(&q);
    return nullptr;
  }
  RwPalQuantAddImage(&q, *image, 1.0f);
  RwPalQuantResolve(&q, out->palette, 1 << depth);
  RwPalQuantMatch(out->pixels, out->stride, depth, false, &q, *image);
  RwPalQuantFree(&q);
  out->flags |= (*image)->flags & RwImageGammaCorrected;
  RwImageFree(*image);
  *image = out;
  return out;
}

// On success `palette` holds the colours for all levels. On failure the array may mix rebuilt
// levels and originals, but each slot still holds a live image, so the caller can free them
// uniformly.
bool RwTextureLevelsQuantise(uint8_t* palette, const Image* callersPicture, Image** images, int32_t count,
                             int32_t depth) {
  // 4 bytes per colour: 4 << 4 is 64 bytes for 16 colours, 4 << 8 is 1024 for 256.
  size_t bytes = size_t(4) << depth;
  // Levels that already have equal palettes at the wanted depth keep their pixels; one level
  // without a palette or at another depth sends all of them through the quantiser.
  bool shared = true;
  for (int32_t i = 0; i < count && shared; ++i) {
    shared = images[i]->palette && images[i]->depth == depth &&
             std::memcmp(images[i]->palette, images[0]->palette, bytes) == 0;
  }
  if (shared) {
    std::memcpy(palette, images[0]->palette, bytes);
    return true;
  }
  PaletteQuantiser q;
  if (!RwPalQuantMake(&q)) return false;
  // Every level is added before the palette is resolved, so its colours are chosen for all of them
  // together.
  for (int32_t i = 0; i < count; ++i) RwPalQuantAddImage(&q, images[i], 1.0f);
  RwPalQuantResolve(&q, palette, 1 << depth);
  bool ok = true;
  for (int32_t i = 0; i < count && ok; ++i) {
    Image* level = NewImage(images[i]->width, images[i]->height, depth);
    if (!level) {
      ok = false;
      break;
    }
    level->palette = palette;
    RwPalQuantMatch(level->pixels, level->stride, depth, false, &q, images[i]);
    level->flags |= images[i]->flags & RwImageGammaCorrected;
    if (images[i] != callersPicture) RwImageFree(images[i]);
    images[i] = level;
  }
  RwPalQuantFree(&q);
  return ok;
}

Image* RwTextureImageRead(const char* name, const char* maskName, int32_t makeFlags, int32_t* width,
                          int32_t* height, int32_t* depth, int32_t* flags) {
  Names names;
  NamesSet(&names, name, maskName);
  if (const char* extension = RwImageFileExtensionFind(names.name)) std::strcat(names.name, extension);
  if (names.mask[0]) {
    if (const char* extension = RwImageFileExtensionFind(names.mask)) std::strcat(names.mask, extension);
  }
  Image* picture = RwImageFileLoadMasked(names.name, names.mask);
  if (!picture) return nullptr;
  // Zero sizes ask for the format to be chosen from the picture. Sizes given by the caller are a
  // target instead: for a 32 x 32 level, a 64 x 64 file is resampled to 32 x 32 below.
  if (*width == 0 || *height == 0) {
    if (!RwImageRasterFormatFind(picture, makeFlags, width, height, depth, flags)) {
      RwImageFree(picture);
      RwErrorPostCode(0, RwErrImageDepth);
      return nullptr;
    }
  }
  if (picture->width == *width && picture->height == *height) return picture;
  int32_t originalDepth = picture->depth;
  const Image* source = picture;
  Image* wide = nullptr;
  // Blending palette indices would mix index numbers, not colours, so resampling works on a 32-bit
  // copy; the result is then given a new palette, of 16 colours if the picture had depth 4, else
  // 256.
  if (originalDepth != 32) {
    wide = NewImage(picture->width, picture->height, 32);
    if (!wide || !RwImageCopy(wide, picture)) {
      if (wide) RwImageFree(wide);
      RwImageFree(picture);
      return nullptr;
    }
    source = wide;
  }
  Image* scaled = RwImageResample(source, *width, *height);
  if (wide) RwImageFree(wide);
  RwImageFree(picture);
  if (!scaled) return nullptr;
  if (originalDepth != 32 && !RwTexturePaletteRebuild(&scaled, originalDepth == 4 ? 4 : 8)) {
    RwImageFree(scaled);
    return nullptr;
  }
  return scaled;
}

Texture* RwTextureDefaultRead(const char* name, const char* maskName) {
  return RwTextureMipmapGet() ? RwTextureMipmappedRead(name, maskName) : RwTexturePlainRead(name, maskName);
}

Texture* RwTexturePlainRead(const char* name, const char* maskName) {
  Image* picture = nullptr;
  Raster* raster = LevelZeroRead(name, maskName, RwRasterTypeTexture, &picture);
  if (!raster) return nullptr;
  bool ok = RwImageGammaApply(picture) && RwRasterFromImage(raster, picture);
  RwImageFree(picture);
  if (!ok) {
    RwRasterFree(raster);
    return nullptr;
  }
  return TextureFor(raster, name, maskName);
}

Texture* RwTextureMipmappedRead(const char* name, const char* maskName) {
  // Mipmapped textures get computed levels with the automatic-mip switch, except for
  // names beginning "mip_", whose levels are files of their own.
  int32_t makeFlags = RwRasterTypeTexture;
  if (RwTextureMipmapGet()) {
    makeFlags |= RwRasterFormatMipmap;
    if (RwTextureAutoMipGet() && std::strncmp(name, "mip_", 4) != 0) makeFlags |= RwRasterFormatAutoMipmap;
  }
  Image* picture = nullptr;
  Raster* raster = LevelZeroRead(name, maskName, makeFlags, &picture);
  if (!raster) return nullptr;
  bool ok = true;
  if (!(makeFlags & RwRasterFormatMipmap)) {
    ok = RwImageGammaApply(picture) && RwRasterFromImage(raster, picture);
    RwImageFree(picture);
  } else if (makeFlags & RwRasterFormatAutoMipmap) {
    ok = LevelWrite(raster, 0, picture);
    RwImageFree(picture);
  } else {
    int32_t count = RwRasterMipCountGet(raster);
    // A count outside the array's range falls back to level 0 alone.
    if (count < 1 || count > kMaxLevels) count = 1;
    // The remaining slots start as null, so freeing after a failure midway skips levels never
    // read.
    Image* levels[kMaxLevels] = {picture};
    for (int32_t i = 1; i < count && ok; ++i) {
      Names names;
      NamesSet(&names, name, maskName);
      RwTextureMipNameApply(names.name, names.mask, i, makeFlags);
      // While level i is locked the raster's width and height are that level's, so the lock serves
      // only to read the size. It is released before the file is loaded.
      ok = RwRasterPixelsLock(raster, i, RwRasterLockWrite | RwRasterLockNoFetch) != nullptr;
      int32_t width = raster->width, height = raster->height, depth = raster->depth, flags = 0;
      if (ok) RwRasterPixelsUnlock(raster);
      if (ok) levels[i] = RwTextureImageRead(names.name, names.mask, makeFlags, &width, &height, &depth, &flags);
      ok = ok && levels[i];
    }
    // No caller's picture here: level 0 is freed with the others.
    ok = LevelsWrite(raster, levels, count, nullptr, ok);
  }
  if (!ok) {
    RwRasterFree(raster);
    return nullptr;
  }
  return TextureFor(raster, name, maskName);
}

Raster* RwTextureRasterMipmapsGenerate(Raster* raster, Image* image) {
  int32_t count = RwRasterMipCountGet(raster);
  // Unlike in the mipmapped read, an unusable count is an error here.
  if (count < 1 || count > kMaxLevels) return nullptr;
  Image* levels[kMaxLevels] = {};
  if (image && image->depth == 32) {
    // A 32-bit picture is used in place, not copied, so for a raster without a palette the gamma
    // correction in LevelsWrite is applied to the caller's own image.
    levels[0] = image;
  } else if (image) {
    levels[0] = NewImage(image->width, image->height, 32);
    // Clears the slot too, so the null test below covers a failed copy as well as a failed
    // allocation.
    if (levels[0] && !RwImageCopy(levels[0], image)) FreeLevels(levels, 1, image);
  } else {
    levels[0] = NewImage(raster->width, raster->height, 32);
    if (levels[0] && !RwImageFromRaster(levels[0], raster)) FreeLevels(levels, 1, image);
  }
  if (!levels[0]) return nullptr;
  constexpr uint8_t autoBit = RwRasterFormatAutoMipmap >> 8;
  uint8_t hadAuto = raster->format & autoBit;
  // The automatic-mip bit is off while the levels are locked and written, and put back afterwards
  // on success and failure alike.
  raster->format &= uint8_t(~autoBit);
  bool ok = true;
  for (int32_t i = 1; i < count && ok; ++i) {
    ok = RwRasterPixelsLock(raster, i, RwRasterLockRead) != nullptr;
    if (!ok) break;
    // Each level is scaled from the one above it, to the size the lock shows: 64 x 64 gives 32 x
    // 32, then 16 x 16.
    levels[i] = RwImageResample(levels[i - 1], raster->width, raster->height);
    RwRasterPixelsUnlock(raster);
    ok = levels[i] != nullptr;
  }
  ok = LevelsWrite(raster, levels, count, image, ok);
  raster->format |= hadAuto;
  return ok ? raster : nullptr;
}
