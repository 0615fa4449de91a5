#include "core/tga.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/engine_memory.h"
#include "core/file.h"
#include "vevuz/src/baimage.h"
#include "platform/debug_log.h"

namespace {

struct TgaHeader {
  int idLength;
  int colourMapType;
  int imageType;
  int mapFirst;
  int mapLength;
  int mapEntryBits;
  int width;
  int height;
  int pixelBits;
  int descriptor;
};

constexpr int kHeaderSize = 18;

// Everything one load holds, so that every failure frees the same way.
struct Load {
  File* file;
  const char* name;
  Image* image = nullptr;
  uint8_t* row = nullptr;
  uint8_t* map = nullptr;
};

Image* Fail(Load* load, const char* why) {
  // Once a run, however often the picture is asked for; marked as named, so that whoever
  // asked for it does not name it again.
  if (File::NamedOnce(load->name)) std::printf("TgaReader: %s: %s\n", load->name, why);
  if (load->image) RwImageFree(load->image);
  if (load->row) EngineMemFree(load->row);
  if (load->map) EngineMemFree(load->map);
  return nullptr;
}

bool Get(Load* load, void* dst, int n) { return n == 0 || File::Read(dst, 1, n, load->file) == n; }

int Le16(const uint8_t* p) { return p[0] | (p[1] << 8); }

// One 15- or 16-bit pixel: 5 bits each of red, green and blue.
void From16(uint8_t* out, const uint8_t* in) {
  int v = Le16(in);
  out[0] = static_cast<uint8_t>(((v >> 10) & 31) << 3);
  out[1] = static_cast<uint8_t>(((v >> 5) & 31) << 3);
  out[2] = static_cast<uint8_t>((v & 31) << 3);
}

// Run-length decoding of one row of `width` pixels. A packet that would run past the
// row's end is refused: this program's files never have one, and stopping there would
// leave the rest of the row unset.
bool DecodeRow(Load* load, uint8_t* row, int width, int bpp) {
  int done = 0;
  while (done < width) {
    uint8_t h;
    if (!Get(load, &h, 1)) return false;
    int n = (h & 127) + 1;
    if (done + n > width) return false;
    uint8_t* at = row + done * bpp;
    if (h & 0x80) {
      if (!Get(load, at, bpp)) return false;
      for (int i = 1; i < n; ++i) std::memcpy(at + i * bpp, at, bpp);
    } else if (!Get(load, at, n * bpp)) {
      return false;
    }
    done += n;
  }
  return true;
}

}  // namespace

Image* TgaReader(const char* name) {
  if (name == nullptr) return nullptr;
  File* file = File::Open(name, "rb");
  if (file == nullptr) return nullptr;
  Image* image = TgaReadFile(file, name);
  File::Close(file);
  return image;
}

Image* TgaReadFile(File* file, const char* name) {
  Load load{file, name ? name : ""};
  uint8_t raw[kHeaderSize];
  if (!Get(&load, raw, kHeaderSize)) return Fail(&load, "the file ends early");
  TgaHeader h{raw[0], raw[1], raw[2], Le16(raw + 3), Le16(raw + 5), raw[7], Le16(raw + 12), Le16(raw + 14),
              raw[16], raw[17]};
  uint8_t skip[256];
  if (!Get(&load, skip, h.idLength)) return Fail(&load, "the file ends early");

  if (h.imageType & 0x80) return Fail(&load, "image type not supported");
  int depth;
  bool rle = (h.imageType & 8) != 0;
  switch (h.imageType & ~8) {
    case 1:
    case 3:
      depth = 8;
      if (h.pixelBits != 8) return Fail(&load, "pixel depth not supported");
      break;
    case 2:
      depth = 32;
      if (h.pixelBits != 15 && h.pixelBits != 16 && h.pixelBits != 24 && h.pixelBits != 32)
        return Fail(&load, "pixel depth not supported");
      break;
    default:
      return Fail(&load, "image type not supported");
  }
  if (h.colourMapType != 0) {
    // The map fills palette entries 0 upward: more than 256 would run past the palette.
    if (h.mapLength > 256) return Fail(&load, "colour map longer than 256 entries");
    if (h.mapFirst != 0) return Fail(&load, "colour map not starting at entry 0");
    if (h.mapEntryBits != 15 && h.mapEntryBits != 16 && h.mapEntryBits != 24 && h.mapEntryBits != 32)
      return Fail(&load, "colour map entry size not supported");
  }

  // The pixels are allocated before they are read: a header whose sizes ask for more than the
  // rest of the file could possibly hold is refused first, so a lying file costs no memory.
  {
    int64_t mapBytes = h.colourMapType != 0 ? int64_t(h.mapLength) * ((h.mapEntryBits + 7) / 8) : 0;
    int64_t bpp = (h.pixelBits + 7) / 8;
    int64_t pixels = int64_t(h.width) * h.height;
    // A run-length packet holds at most 128 pixels in 1 + bpp bytes.
    int64_t least = rle ? (pixels + 127) / 128 * (1 + bpp) : pixels * bpp;
    if (int64_t(file->Size()) - File::Tell(file) < mapBytes + least) return Fail(&load, "the file ends early");
  }

  load.image = RwImageMake(h.width, h.height, depth);
  if (load.image == nullptr) return Fail(&load, "no memory");
  if (RwImagePixelsAlloc(load.image) == nullptr) return Fail(&load, "no memory");
  Image* image = load.image;

  if (h.colourMapType != 0) {
    int entryBytes = (h.mapEntryBits + 7) / 8;
    int mapBytes = h.mapLength * entryBytes;
    load.map = static_cast<uint8_t*>(EngineMemAlloc(mapBytes ? mapBytes : 1));
    if (load.map == nullptr) return Fail(&load, "no memory");
    if (!Get(&load, load.map, mapBytes)) return Fail(&load, "the file ends early");
    // A true-colour file may carry a map it does not use; it is read past.
    if (depth == 8) {
      for (int i = 0; i < 256; ++i) {
        uint8_t* p = image->palette + 4 * i;
        p[0] = p[1] = p[2] = static_cast<uint8_t>(i);
        p[3] = 255;
      }
      for (int i = 0; i < h.mapLength; ++i) {
        const uint8_t* e = load.map + i * entryBytes;
        uint8_t* p = image->palette + 4 * i;
        if (entryBytes >= 3) {
          p[0] = e[2];
          p[1] = e[1];
          p[2] = e[0];
          p[3] = entryBytes == 4 ? e[3] : 255;
        } else {
          From16(p, e);
          p[3] = 255;
        }
      }
    }
    EngineMemFree(load.map);
    load.map = nullptr;
  } else if (depth == 8) {
    for (int i = 0; i < 256; ++i) {
      uint8_t* p = image->palette + 4 * i;
      p[0] = p[1] = p[2] = static_cast<uint8_t>(i);
      p[3] = 255;
    }
  }

  int bpp = (h.pixelBits + 7) / 8;
  int rowBytes = h.width * bpp;
  load.row = static_cast<uint8_t*>(EngineMemAlloc(rowBytes > 0 ? rowBytes : 1));
  if (load.row == nullptr) return Fail(&load, "no memory");
  bool alpha = (h.descriptor & 0x0F) != 0;
  bool topDown = (h.descriptor & 0x20) != 0;
  bool mirrored = (h.descriptor & 0x10) != 0;
  bool fourBit = depth == 8;

  for (int n = 0; n < h.height; ++n) {
    int y = topDown ? n : h.height - 1 - n;
    if (rle) {
      if (!DecodeRow(&load, load.row, h.width, bpp)) return Fail(&load, "the file ends early or a run crosses a row");
    } else if (!Get(&load, load.row, h.width * bpp)) {
      return Fail(&load, "the file ends early");
    }
    uint8_t* out = image->pixels + y * image->stride;
    for (int i = 0; i < h.width; ++i) {
      int x = mirrored ? h.width - 1 - i : i;
      const uint8_t* s = load.row + i * bpp;
      if (depth == 8) {
        out[x] = s[0];
        if (s[0] > 15) fourBit = false;
        continue;
      }
      uint8_t* d = out + 4 * x;
      switch (h.pixelBits) {
        case 15:
          From16(d, s);
          d[3] = 255;
          break;
        case 16:
          From16(d, s);
          d[3] = (!alpha || (s[1] & 0x80)) ? 255 : 0;
          break;
        case 24:
          d[0] = s[2];
          d[1] = s[1];
          d[2] = s[0];
          d[3] = 255;
          break;
        default:
          d[0] = s[2];
          d[1] = s[1];
          d[2] = s[0];
          d[3] = alpha ? s[3] : 255;
          break;
      }
    }
  }
  EngineMemFree(load.row);
  load.row = nullptr;

  if (depth == 8 && fourBit) {
    plat::DebugPrint("Found 4 bit texture : %s\n", load.name);
    Image* small = RwImageMake(h.width, h.height, 4);
    if (small != nullptr && RwImagePixelsAlloc(small) != nullptr) {
      std::memcpy(small->palette, image->palette, 16 * 4);
      for (int y = 0; y < h.height; ++y)
        std::memcpy(small->pixels + y * small->stride, image->pixels + y * image->stride, h.width);
      RwImageFree(image);
      image = small;
    } else if (small != nullptr) {
      RwImageFree(small);  // the 8-bit image serves
    }
  }
  return image;
}
