// The image module: images and their pixel blocks, picture-file readers by extension,
// the search path, gamma, depth conversion, masks, resampling and alpha classes.
#include "vevuz/src/baimage.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "vevuz/src/plcore/baengine.h"
#include "vevuz/src/plcore/baerror.h"
#include "vevuz/src/plcore/bafsys.h"
#include "vevuz/src/plcore/bamemory.h"

namespace {

constexpr int32_t kImagesPerBlock = 20;
constexpr int32_t kFormatsPerBlock = 3;
// Room for the dot, up to 18 characters and the terminator.
constexpr size_t kExtensionBytes = 20;
constexpr size_t kPathStart = 256;
// Spare space behind a candidate path, which must hold the longest stored extension because
// RwImageFileExtensionFind writes it there in place.
constexpr size_t kExtensionRoom = 20;

// Both spellings are stored with their leading dot, ready to be compared with a name's extension
// or appended to a path.
struct ImageFormat {
  char lower[kExtensionBytes];
  char upper[kExtensionBytes];
  RwImageReader reader;
  RwImageWriter writer;
  ImageFormat* next;
};

// Lives in the engine's block at moduleOffset. The module owns path and scratch, and both buffers
// only grow while it is open. Every search reuses scratch, so a candidate path lasts only until
// the next search.
struct ImageStatics {
  FreeList* images;
  FreeList* formats;
  ImageFormat* head;
  char* path;
  size_t pathCapacity;
  char* scratch;
  size_t scratchCapacity;
  float gamma;
  uint8_t gammaTable[256];
};

// Its sizeUsed grows with each registered plugin and fixes the entry size of the image free list
// when the module opens, so plugins must be registered before that.
ExtensionRegistry imageRegistry = RwExtensionRegistryInit(sizeof(Image));
int32_t moduleOffset = -1;
bool moduleOpen = false;

// Null while the module is closed, which is how the public calls that test it notice.
ImageStatics* S() { return moduleOpen ? static_cast<ImageStatics*>(RwEngineStatics(moduleOffset)) : nullptr; }
MemoryFunctions& Mem() { return RwEngineInstance->memoryFunctions; }
void Post(int32_t code) { RwErrorPostCode(0, code); }

// Four bytes per entry: 4 << 4 = 64 bytes for 16 entries, 4 << 8 = 1024 for 256.
size_t PaletteBytes(int32_t depth) { return depth == 4 || depth == 8 ? size_t(4) << depth : 0; }
bool Palettised(const Image* image) { return image->depth == 4 || image->depth == 8; }

// The palette entry an index selects; an index beyond a 4-bit palette (from a damaged
// file) is held to its last entry.
const uint8_t* Entry(const Image* image, uint8_t index) {
  int32_t last = (1 << image->depth) - 1;
  return image->palette + 4 * (index > last ? last : index);
}

// Maps a byte through the power 1/gamma, rounded to the nearest value. With gamma 2, 64 becomes
// sqrt(64/255) * 255 = 127.75, stored as 128, and with gamma 1 each value maps to itself.
void BuildGammaTable(ImageStatics* s) {
  s->gammaTable[0] = 0;
  for (int i = 1; i < 256; ++i) {
    double v = std::pow(double(i) / 255.0, 1.0 / double(s->gamma)) * 255.0 + 0.5;
    s->gammaTable[i] = uint8_t(v > 255.0 ? 255 : int(v));
  }
}

// On failure the buffer and its capacity stay as they were, so the old contents remain in use.
bool Grow(char** buffer, size_t* capacity, size_t need) {
  if (need <= *capacity) return true;
  char* grown = static_cast<char*>(Mem().resize(*buffer, need));
  if (!grown) {
    Post(RwErrorCodeMake(RwErrNoMemory, int32_t(need)));
    return false;
  }
  *buffer = grown;
  *capacity = need;
  return true;
}

// The extension of a file name: past the last ':', '/', '\\' in turn, from the last
// '.'. Null when there is none.
const char* ExtensionOf(const char* name) {
  // The folders are cut off before the dot is sought, so "a.b/pic" has no extension rather than
  // ".b/pic". The result keeps its dot, as the stored formats do.
  const char* p = name;
  if (const char* c = std::strrchr(p, ':')) p = c + 1;
  if (const char* c = std::strrchr(p, '/')) p = c + 1;
  if (const char* c = std::strrchr(p, '\\')) p = c + 1;
  return std::strrchr(p, '.');
}

// Runs `test` on each candidate path until it answers true. The scratch buffer holds
// the candidate with room for an extension behind it.
template <typename Test>
bool PathSearch(const char* name, Test test) {
  ImageStatics* s = S();
  if (!s) return false;
  size_t nameLength = std::strlen(name);
  // An absolute name, or an empty search path, gives a single candidate: the name as it stands.
  if (RwPathIsAbsolute(name) || s->path[0] == 0) {
    if (!Grow(&s->scratch, &s->scratchCapacity, nameLength + kExtensionRoom + 1)) return false;
    std::memcpy(s->scratch, name, nameLength + 1);
    return test(s->scratch, nameLength);
  }
  // Elements are joined to the name with no separator, so each has to bring its own: "art/;ui/"
  // with "a.bmp" tries "art/a.bmp" and then "ui/a.bmp". An empty element, as after a final ';',
  // tries the bare name.
  const char* element = s->path;
  for (;;) {
    const char* end = std::strchr(element, ';');
    size_t length = end ? size_t(end - element) : std::strlen(element);
    // Growing may move the buffer, so s->scratch is read afresh after this call and not kept in a
    // local.
    if (!Grow(&s->scratch, &s->scratchCapacity, length + nameLength + kExtensionRoom + 1)) return false;
    std::memcpy(s->scratch, element, length);
    std::memcpy(s->scratch + length, name, nameLength + 1);
    if (test(s->scratch, length + nameLength)) return true;
    if (!end) return false;
    element = end + 1;
  }
}

// Compares exactly against the two stored spellings, so ".bmp" and ".BMP" match but ".Bmp" does
// not. The caller must have checked that the module is open.
ImageFormat* FormatFor(const char* extension) {
  for (ImageFormat* f = S()->head; f; f = f->next) {
    if (std::strcmp(extension, f->lower) == 0 || std::strcmp(extension, f->upper) == 0) return f;
  }
  return nullptr;
}

// Area-weighted spans of one destination position along one axis.
struct Span {
  // Both ends are included. The weights are the covered share of the end pixels, and those between
  // count in full.
  int32_t first, last;
  float firstWeight, lastWeight;
};

// Works in 16.16 fixed point. Shrinking 3 pixels to 2 gives a step of 98304 (1.5): position 0
// covers pixel 0 fully and about half of pixel 1, position 1 covers half of pixel 1 and nearly all
// of pixel 2. The 32-bit positions reach source sides of up to 65536 pixels.
Span SpanAt(int32_t index, uint32_t step) {
  uint32_t x0 = uint32_t(index) * step;
  // The last unit inside the span. Without the - 1, a span ending exactly on a pixel border would
  // take in the next pixel too.
  uint32_t x1 = x0 + step - 1;
  Span s{int32_t(x0 >> 16), int32_t(x1 >> 16), 1.0f, 1.0f};
  if (s.first != s.last) {
    s.firstWeight = float(((x0 >> 16) + 1) * 65536u - x0) / 65536.0f;
    s.lastWeight = float(x1 - (x1 & 0xFFFF0000u)) / 65536.0f;
  }
  return s;
}

float WeightOf(const Span& s, int32_t i) {
  // Also covers a span whose last pixel RwImageBoxScale pulled back onto its first: the one pixel
  // left counts in full.
  if (s.first == s.last) return 1.0f;
  if (i == s.first) return s.firstWeight;
  if (i == s.last) return s.lastWeight;
  return 1.0f;
}

}  // namespace

ExtensionRegistry* RwImageRegistryGet() { return &imageRegistry; }

int32_t RwImageExtensionRegister(int32_t size, int32_t pluginId, RwObjectCallback constructor,
                                 RwObjectCallback destructor, RwCopyCallback copier) {
  return RwExtensionEntryAdd(&imageRegistry, size, pluginId, constructor, destructor, copier);
}

void* RwImageModuleOpen(void* engine, int32_t offset, int32_t size) {
  if (size < int32_t(sizeof(ImageStatics))) return nullptr;
  auto* s = static_cast<ImageStatics*>(RwEngineStatics(offset));
  *s = ImageStatics{};
  // Entries include the plugin data behind the Image, so a plugin registered later would have no
  // room in them.
  s->images = RwFreeListMake(uint32_t(imageRegistry.sizeUsed), kImagesPerBlock, 16);
  if (!s->images) return nullptr;
  s->formats = RwFreeListMake(sizeof(ImageFormat), kFormatsPerBlock, 8);
  s->path = static_cast<char*>(Mem().alloc(kPathStart));
  s->scratch = static_cast<char*>(Mem().alloc(kPathStart));
  // The three requests are checked together, so any mix of them may have failed. Each is given
  // back only if it was obtained, and the image list, known to exist here, goes last.
  if (!s->formats || !s->path || !s->scratch) {
    if (s->scratch) Mem().free(s->scratch);
    if (s->path) Mem().free(s->path);
    if (s->formats) RwFreeListDispose(s->formats);
    RwFreeListDispose(s->images);
    Post(RwErrorCodeMake(RwErrNoMemory, int32_t(kPathStart)));
    return nullptr;
  }
  s->path[0] = 0;
  s->scratch[0] = 0;
  s->pathCapacity = s->scratchCapacity = kPathStart;
  s->gamma = 1.0f;
  BuildGammaTable(s);
  moduleOffset = offset;
  // Set last, so S() stays null until every part is in place.
  moduleOpen = true;
  return engine;
}

void* RwImageModuleClose(void* engine, int32_t offset, int32_t) {
  auto* s = static_cast<ImageStatics*>(RwEngineStatics(offset));
  Mem().free(s->scratch);
  Mem().free(s->path);
  for (ImageFormat* f = s->head; f;) {
    // Read before the entry goes back to its free list, after which the record may no longer be
    // touched.
    ImageFormat* next = f->next;
    RwEngineInstance->entryGive(s->formats, f);
    f = next;
  }
  RwFreeListDispose(s->formats);
  RwFreeListDispose(s->images);
  *s = ImageStatics{};
  moduleOpen = false;
  return engine;
}

// Makes the record only: it has no pixels, stride or palette until RwImagePixelsAlloc runs or the
// caller attaches its own.
Image* RwImageMake(int32_t width, int32_t height, int32_t depth) {
  ImageStatics* s = S();
  if (!s) return nullptr;
  auto* image = static_cast<Image*>(RwEngineInstance->entryTake(s->images));
  if (!image) return nullptr;
  *image = Image{0, width, height, depth, 0, nullptr, nullptr};
  // A plugin that cannot build its part leaves no half-made image behind.
  if (!RwExtensionObjectInit(&imageRegistry, image)) {
    RwEngineInstance->entryGive(s->images, image);
    return nullptr;
  }
  return image;
}

bool RwImageFree(Image* image) {
  // Pixels go first, then the plugin parts, and the record last, because both earlier steps still
  // read it.
  RwImagePixelsRelease(image);
  RwExtensionObjectDeinit(&imageRegistry, image);
  RwEngineInstance->entryGive(S()->images, image);
  return true;
}

Image* RwImagePixelsAlloc(Image* image) {
  // A pixel takes whole bytes, so a 4-bit image stores one index per byte, and rows are padded to
  // a multiple of 4. Five pixels take 8 bytes at depth 4 or 8 and 20 at depth 32.
  int32_t stride = (image->width * ((image->depth + 7) / 8) + 3) & ~3;
  size_t rows = size_t(stride) * size_t(image->height > 0 ? image->height : 0);
  size_t palette = PaletteBytes(image->depth);
  // One block holds the rows and, right behind them, the palette. The extra byte keeps the request
  // above zero for an image with no rows and no palette.
  auto* block = static_cast<uint8_t*>(Mem().alloc(rows + palette + 1));
  if (!block) {
    Post(RwErrorCodeMake(RwErrNoMemory, int32_t(rows + palette)));
    return nullptr;
  }
  // A block the image already holds is replaced here, not freed, so the caller must release it or
  // keep a copy of its address first.
  image->stride = stride;
  image->pixels = block;
  image->palette = palette ? block + rows : nullptr;
  image->flags |= RwImageOwnsPixels;
  return image;
}

Image* RwImagePixelsRelease(Image* image) {
  // Borrowed pixels are only forgotten. An owned palette lies in the same block and goes with it,
  // so it is not freed separately.
  if (image->flags & RwImageOwnsPixels) Mem().free(image->pixels);
  image->pixels = nullptr;
  image->palette = nullptr;
  image->flags &= ~RwImageOwnsPixels;
  return image;
}

Image* RwImageDimensionsChange(Image* image, int32_t width, int32_t height) {
  // Borrowed pixels cannot be resized here, so just the numbers change. Whoever owns the block
  // must make it and the stride fit the new size.
  if (!(image->flags & RwImageOwnsPixels)) {
    image->width = width;
    image->height = height;
    return image;
  }
  // The copy keeps the old block's address for moving the pixels across, and puts the whole record
  // back if the new block cannot be had.
  Image old = *image;
  image->width = width;
  image->height = height;
  image->flags &= ~RwImageOwnsPixels;
  if (!RwImagePixelsAlloc(image)) {
    *image = old;
    return nullptr;
  }
  if (old.palette) std::memcpy(image->palette, old.palette, PaletteBytes(old.depth));
  // Only the part common to both sizes is moved: going from 4x4 to 6x2 copies 2 rows of 4 pixels.
  // Pixels beyond the old size are left unset.
  int32_t rows = old.height < height ? old.height : height;
  int32_t columns = old.width < width ? old.width : width;
  // Counts pixel bytes without the row padding, since the two strides can differ.
  size_t bytes = size_t(columns) * size_t((old.depth + 7) / 8);
  for (int32_t y = 0; y < rows; ++y) {
    std::memcpy(image->pixels + y * image->stride, old.pixels + y * old.stride, bytes);
  }
  Mem().free(old.pixels);
  return image;
}

Image* RwImageCopy(Image* dest, const Image* source) {
  // Rows are counted by the destination: a smaller source would be read past its end.
  if (dest->width != source->width || dest->height != source->height) {
    Post(RwErrMaskSize);
    return nullptr;
  }
  if (dest->depth == source->depth) {
    if (dest->palette && source->palette) std::memcpy(dest->palette, source->palette, PaletteBytes(dest->depth));
    size_t bytes = size_t(dest->width) * size_t((dest->depth + 7) / 8);
    for (int32_t y = 0; y < dest->height; ++y) {
      std::memcpy(dest->pixels + y * dest->stride, source->pixels + y * source->stride, bytes);
    }
  } else if (Palettised(source) && dest->depth == 32) {
    for (int32_t y = 0; y < dest->height; ++y) {
      const uint8_t* in = source->pixels + y * source->stride;
      uint8_t* out = dest->pixels + y * dest->stride;
      // Each index becomes its palette entry's four bytes, which carries the entry's alpha over as
      // well.
      for (int32_t x = 0; x < dest->width; ++x) std::memcpy(out + 4 * x, Entry(source, in[x]), 4);
    }
  } else if (source->depth == 4 && dest->depth == 8) {
    for (int32_t y = 0; y < dest->height; ++y) {
      std::memcpy(dest->pixels + y * dest->stride, source->pixels + y * source->stride, size_t(dest->width));
    }
  } else {
    Post(RwErrImageDepth);
    return nullptr;
  }
  // The values came over unchanged, so whether they are gamma corrected is the source's answer and
  // not what the destination said before.
  dest->flags = (dest->flags & ~RwImageGammaCorrected) | (source->flags & RwImageGammaCorrected);
  return dest;
}

bool RwImageGammaSet(float gamma) {
  ImageStatics* s = S();
  if (!s) return false;
  // Affects later corrections only. Images already corrected keep their values and their flag.
  s->gamma = gamma;
  BuildGammaTable(s);
  return true;
}

float RwImageGammaGet() { return S() ? S()->gamma : 1.0f; }

Image* RwImageGammaApply(Image* image) {
  const uint8_t* table = S()->gammaTable;
  auto correct = [table](uint8_t* rgba) {
    // Alpha, the fourth byte, is coverage and not a colour, so it is left alone.
    for (int c = 0; c < 3; ++c) rgba[c] = table[rgba[c]];
  };
  // Correcting the palette changes every pixel that uses it, so the indices stay as they are.
  if (Palettised(image)) {
    if (!image->palette) {
      Post(RwErrBadArgument);
      return nullptr;
    }
    for (int32_t i = 0; i < (1 << image->depth); ++i) correct(image->palette + 4 * i);
  } else if (image->depth == 32) {
    if (!image->pixels) {
      Post(RwErrBadArgument);
      return nullptr;
    }
    for (int32_t y = 0; y < image->height; ++y) {
      uint8_t* row = image->pixels + y * image->stride;
      for (int32_t x = 0; x < image->width; ++x) correct(row + 4 * x);
    }
  } else {
    Post(RwErrGammaDepth);
    return nullptr;
  }
  // The flag is set but not consulted here, so a second call would correct the colours again.
  // Callers test it first.
  image->flags |= RwImageGammaCorrected;
  return image;
}

// Sets alpha to the brightest colour channel: (10, 200, 30) gets alpha 200. At depths other than
// 4, 8 and 32 the image comes back unchanged.
Image* RwImageMaskMake(Image* image) {
  auto mask = [](uint8_t* p) {
    uint8_t m = p[0] > p[1] ? p[0] : p[1];
    p[3] = m > p[2] ? m : p[2];
  };
  if (Palettised(image)) {
    for (int32_t i = 0; i < (1 << image->depth); ++i) mask(image->palette + 4 * i);
  } else if (image->depth == 32) {
    for (int32_t y = 0; y < image->height; ++y) {
      uint8_t* row = image->pixels + y * image->stride;
      for (int32_t x = 0; x < image->width; ++x) mask(row + 4 * x);
    }
  }
  return image;
}

Image* RwImageMaskApply(Image* image, const Image* mask) {
  if (image->width != mask->width || image->height != mask->height) {
    Post(RwErrMaskSize);
    return nullptr;
  }
  if (!Palettised(image) && image->depth != 32) {
    Post(RwErrImageDepth);
    return nullptr;
  }
  // Pixels that share a palette entry may need different alphas, so the image is first expanded to
  // 32 bits through a temporary copy. The caller's Image record stays the same, but its depth,
  // stride, pixels and palette do not.
  if (Palettised(image)) {
    Image* temporary = RwImageMake(image->width, image->height, image->depth);
    if (!temporary) return nullptr;
    if (!RwImagePixelsAlloc(temporary)) {
      RwImageFree(temporary);
      return nullptr;
    }
    RwImageCopy(temporary, image);
    // The temporary now holds the only copy of the pixels. If the allocation below fails, the
    // image is left at depth 32 without pixels, and RwImageFileLoadMasked frees it in that case.
    RwImagePixelsRelease(image);
    image->depth = 32;
    if (!RwImagePixelsAlloc(image)) {
      RwImageFree(temporary);
      return nullptr;
    }
    RwImageCopy(image, temporary);
    RwImageFree(temporary);
  }
  for (int32_t y = 0; y < image->height; ++y) {
    uint8_t* out = image->pixels + y * image->stride;
    const uint8_t* in = mask->pixels + y * mask->stride;
    for (int32_t x = 0; x < image->width; ++x) {
      // Takes the alpha from the mask's palette entry or its 32-bit pixel. A mask of any other
      // depth leaves the alpha as it was.
      out[4 * x + 3] = Palettised(mask) ? Entry(mask, in[x])[3] : mask->depth == 32 ? in[4 * x + 3] : out[4 * x + 3];
    }
  }
  return image;
}

bool RwImageFormatRegister(const char* extension, RwImageReader reader, RwImageWriter writer) {
  ImageStatics* s = S();
  if (!s || !extension) return false;
  char lower[kExtensionBytes] = ".";
  char upper[kExtensionBytes] = ".";
  size_t n = std::strlen(extension);
  // Longer extensions are cut to 18 characters, which leaves room for the dot and the terminator.
  if (n > kExtensionBytes - 2) n = kExtensionBytes - 2;
  for (size_t i = 0; i < n; ++i) {
    char c = extension[i];
    lower[i + 1] = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    upper[i + 1] = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
  }
  lower[n + 1] = upper[n + 1] = 0;
  ImageFormat* f = FormatFor(lower);
  if (f && std::strcmp(f->lower, lower) == 0) {
    // A second registration replaces just the callbacks it supplies, so a reader and a writer can
    // be registered by separate calls.
    if (reader) f->reader = reader;
    if (writer) f->writer = writer;
    return true;
  }
  f = static_cast<ImageFormat*>(RwEngineInstance->entryTake(s->formats));
  if (!f) return false;
  std::memcpy(f->lower, lower, kExtensionBytes);
  std::memcpy(f->upper, upper, kExtensionBytes);
  f->reader = reader;
  f->writer = writer;
  // New formats go to the front, so they are also the first ones RwImageFileExtensionFind tries.
  f->next = s->head;
  s->head = f;
  return true;
}

Image* RwImageFileLoad(const char* name) {
  if (!S() || !name) return nullptr;
  const char* extension = ExtensionOf(name);
  if (!extension) return nullptr;
  // The format depends on the name alone, so it is settled once, before any folder is searched.
  ImageFormat* format = FormatFor(extension);
  if (!format || !format->reader) return nullptr;
  Image* image = nullptr;
  PathSearch(name, [&](const char* candidate, size_t) {
    if (!RwFileFunctionsGet()->exists(candidate)) return false;
    image = format->reader(candidate);
    // A file that exists but cannot be read does not end the search: the next path element gets
    // its turn.
    return image != nullptr;
  });
  return image;
}

const char* RwImageFileExtensionFind(const char* name) {
  if (!S() || !name) return nullptr;
  const char* found = nullptr;
  // Tries every format in one path element before moving to the next, so an earlier folder wins
  // over a newer format.
  PathSearch(name, [&](char* candidate, size_t length) {
    for (ImageFormat* f = S()->head; f; f = f->next) {
      for (const char* extension : {f->lower, f->upper}) {
        // Overwrites the extension tried before, always starting behind the bare name. PathSearch
        // reserved the room for it.
        std::memcpy(candidate + length, extension, std::strlen(extension) + 1);
        if (RwFileFunctionsGet()->exists(candidate)) {
          // Points into the format record, not into scratch, so it stays good until the module
          // closes.
          found = extension;
          return true;
        }
      }
    }
    return false;
  });
  return found;
}

Image* RwImageFileLoadMasked(const char* name, const char* maskName) {
  Image* image = RwImageFileLoad(name);
  if (!image) return nullptr;
  if (!maskName || maskName[0] == 0) return image;
  Image* mask = RwImageFileLoad(maskName);
  // A mask that was asked for but cannot be loaded fails the whole call, rather than returning the
  // image unmasked.
  if (!mask) {
    RwImageFree(image);
    return nullptr;
  }
  // The mask's alpha is rebuilt from its colours first, so any alpha stored in the mask file has
  // no effect.
  bool ok = RwImageMaskMake(mask) && RwImageMaskApply(image, mask);
  RwImageFree(mask);
  if (!ok) {
    RwImageFree(image);
    return nullptr;
  }
  return image;
}

const char* RwImageSearchPathSet(const char* path) {
  ImageStatics* s = S();
  if (!s) return nullptr;
  if (!path) path = "";
  size_t length = std::strlen(path);
  if (!Grow(&s->path, &s->pathCapacity, length + 1)) return nullptr;
  // The module keeps its own copy, so the caller may drop the string. The return value is the
  // caller's pointer, or an empty string for null.
  std::memcpy(s->path, path, length + 1);
  return path;
}

// Points at the module's own buffer, which a later RwImageSearchPathSet overwrites and may move.
const char* RwImageSearchPathGet() { return S() ? S()->path : ""; }

// Averages the source area under each destination pixel. Both images need depth 32 and pixels in
// place, and the destination's sides must not be 0. Enlarging 2 pixels to 4 gives a step of 32768,
// so the source pixels are taken as 0, 0, 1, 1.
Image* RwImageBoxScale(Image* dest, const Image* source) {
  uint32_t hstep = uint32_t(double(source->width) / double(dest->width) * 65536.0);
  uint32_t vstep = uint32_t(double(source->height) / double(dest->height) * 65536.0);
  for (int32_t i = 0; i < dest->height; ++i) {
    Span sy = SpanAt(i, vstep);
    if (sy.last >= source->height) sy.last = source->height - 1;
    uint8_t* out = dest->pixels + i * dest->stride;
    for (int32_t j = 0; j < dest->width; ++j) {
      Span sx = SpanAt(j, hstep);
      if (sx.last >= source->width) sx.last = source->width - 1;
      float sum[4] = {0, 0, 0, 0};
      float total = 0;
      for (int32_t y = sy.first; y <= sy.last; ++y) {
        float wy = WeightOf(sy, y);
        const uint8_t* row = source->pixels + y * source->stride;
        for (int32_t x = sx.first; x <= sx.last; ++x) {
          float w = wy * WeightOf(sx, x);
          for (int c = 0; c < 4; ++c) sum[c] += w * float(row[4 * x + c]) * (1.0f / 255.0f);
          total += w;
        }
      }
      for (int c = 0; c < 4; ++c) {
        // Divides by the weight actually gathered, because end weights fall slightly short
        // (65535/65536 for a full last pixel) and a clamped span covers less.
        float mean = total > 0 ? sum[c] / total : 0.0f;
        int v = int(mean * 255.0f + 0.5f);
        out[4 * j + c] = uint8_t(v > 255 ? 255 : v);
      }
    }
  }
  dest->flags |= source->flags & RwImageGammaCorrected;
  return dest;
}

Image* RwImageResample(const Image* image, int32_t width, int32_t height) {
  // A size of 0 has no pixels to average into: the steps would divide by it.
  if (width <= 0 || height <= 0) {
    Post(RwErrBadArgument);
    return nullptr;
  }
  const Image* source = image;
  Image* temporary = nullptr;
  // Palette indices cannot be averaged, so other depths are first turned into colours in a
  // temporary. The caller's image is not changed.
  if (image->depth != 32) {
    temporary = RwImageMake(image->width, image->height, 32);
    if (!temporary || !RwImagePixelsAlloc(temporary) || !RwImageCopy(temporary, image)) {
      if (temporary) RwImageFree(temporary);
      return nullptr;
    }
    source = temporary;
  }
  Image* out = RwImageMake(width, height, 32);
  if (out && !RwImagePixelsAlloc(out)) {
    RwImageFree(out);
    out = nullptr;
  }
  if (out) RwImageBoxScale(out, source);
  // Runs whether or not the result could be made, so the temporary never outlives the call. The
  // result belongs to the caller.
  if (temporary) RwImageFree(temporary);
  return out;
}

// Stops at the first graded alpha, since nothing later can change that answer. Depths other than
// 4, 8 and 32 count as opaque.
int32_t RwImageAlphaClassify(const Image* image) {
  bool oneBit = false;
  if (Palettised(image)) {
    for (int32_t y = 0; y < image->height; ++y) {
      const uint8_t* row = image->pixels + y * image->stride;
      for (int32_t x = 0; x < image->width; ++x) {
        // Looks up alpha through the pixels rather than scanning the palette, so entries no pixel
        // uses have no say.
        uint8_t a = Entry(image, row[x])[3];
        if (a >= 16 && a < 240) return RwImageAlphaGraded;
        if (a < 16) oneBit = true;
      }
    }
  } else if (image->depth == 32) {
    for (int32_t y = 0; y < image->height; ++y) {
      const uint8_t* row = image->pixels + y * image->stride;
      for (int32_t x = 0; x < image->width; ++x) {
        uint8_t a = row[4 * x + 3];
        // Only 255 is opaque for direct pixels, while palette entries count as opaque from 240 up:
        // an alpha of 250 is graded here but opaque above.
        if (a == 255) continue;
        if (a < 16) oneBit = true;
        else return RwImageAlphaGraded;
      }
    }
  }
  return oneBit ? RwImageAlphaOneBit : RwImageAlphaOpaque;
}

namespace {

// Averages a square of 2^k by 2^k pixels from (x, y), which the caller must keep inside the image.
// The pixel function hides how a row is stored. The sums fit 32 bits up to k = 12.
template <typename Pixel>
void BlockAverage(const Image* image, int32_t x, int32_t y, int32_t k, uint8_t* out, Pixel pixel) {
  uint32_t sum[4] = {0, 0, 0, 0};
  int32_t n = 1 << k;
  for (int32_t j = 0; j < n; ++j) {
    for (int32_t i = 0; i < n; ++i) {
      const uint8_t* p = pixel(image->pixels + (y + j) * image->stride, x + i);
      for (int c = 0; c < 4; ++c) sum[c] += p[c];
    }
  }
  // A shift by 2k divides by the pixel count and drops the remainder: with k = 1, the values 10,
  // 20, 30 and 41 sum to 101 and give 25.
  for (int c = 0; c < 4; ++c) out[c] = uint8_t(sum[c] >> (2 * k));
}

}  // namespace

void RwImageBlockAverage8(const Image* image, int32_t x, int32_t y, int32_t k, uint8_t* out) {
  // Averages the colours behind the indices, so the result is a four-byte colour and not an index.
  BlockAverage(image, x, y, k, out, [image](const uint8_t* row, int32_t i) { return Entry(image, row[i]); });
}

void RwImageBlockAverage32(const Image* image, int32_t x, int32_t y, int32_t k, uint8_t* out) {
  BlockAverage(image, x, y, k, out, [](const uint8_t* row, int32_t i) { return row + 4 * i; });
}
