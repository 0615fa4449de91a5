#include <libdeflate.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/gpu/gs.h"
#include "platform/gpu/gs_capture.h"
#include "platform/gpu/gs_internal.h"
#include "platform/gpu/gs_internal.h"
#include "platform/settings.h"
#include "platform/text_notes.h"
#include "platform/window/window.h"

namespace plat {

namespace {

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  const uint8_t b[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
  out.insert(out.end(), b, b + 4);
}

// A chunk: length, type, data, and the check over type and data.
void Chunk(std::vector<uint8_t>& out, const char* type, const uint8_t* data, size_t size) {
  Put32(out, uint32_t(size));
  const size_t at = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data, data + size);
  Put32(out, libdeflate_crc32(0, out.data() + at, size + 4));
}

// The frame dump's writer: every row with the SUB filter (each byte less the one three
// before it), the rows compressed at once at the fastest level, and the file written in one
// go. Its picture is the same as the library writer's; it takes a fraction of the time.
// Its buffers and compressor are kept from frame to frame (the processor is driven by one
// thread).
bool PngWriteFast(const char* path, const uint8_t* rgb, uint32_t width, uint32_t height) {
  const size_t row = size_t(width) * 3;
  if (row > 0x7FFFFFFF / height) return false;
  static std::vector<uint8_t> filtered, packed, out;
  static libdeflate_compressor* z = libdeflate_alloc_compressor(1);
  if (!z) return false;
  filtered.resize((row + 1) * height);
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* in = rgb + row * y;
    uint8_t* o = filtered.data() + (row + 1) * y;
    o[0] = 1;  // SUB
    for (size_t i = 0; i < 3 && i < row; ++i) o[1 + i] = in[i];
    for (size_t i = 3; i < row; ++i) o[1 + i] = uint8_t(in[i] - in[i - 3]);
  }
  packed.resize(libdeflate_zlib_compress_bound(z, filtered.size()));
  const size_t packedSize = libdeflate_zlib_compress(z, filtered.data(), filtered.size(), packed.data(), packed.size());
  if (packedSize == 0) return false;
  out.assign({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
  out.reserve(packedSize + 64);
  uint8_t header[13] = {0, 0, 0, 0, 0, 0, 0, 0, 8, 2, 0, 0, 0};  // 8-bit RGB, not interlaced
  for (int i = 0; i < 4; ++i) header[i] = uint8_t(width >> (24 - 8 * i)), header[4 + i] = uint8_t(height >> (24 - 8 * i));
  Chunk(out, "IHDR", header, sizeof header);
  Chunk(out, "IDAT", packed.data(), packedSize);
  Chunk(out, "IEND", nullptr, 0);
  FILE* file = std::fopen(path, "wb");
  if (!file) return false;
  bool ok = std::fwrite(out.data(), 1, out.size(), file) == out.size();
  if (std::fclose(file) != 0) ok = false;
  return ok;
}

}  // namespace

bool GsPngWrite(const char* path, const uint8_t* rgb, uint32_t width, uint32_t height, bool fast) {
  if (!path || !rgb || width == 0 || height == 0) return false;
  if (fast) return PngWriteFast(path, rgb, width, height);
  FILE* file = std::fopen(path, "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = false;
  if (png && info && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    // Fixed settings and no time chunk: the same picture gives the same bytes.
    png_set_compression_level(png, 6);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (uint32_t y = 0; y < height; ++y) png_write_row(png, rgb + size_t(y) * width * 3);
    png_write_end(png, nullptr);
    ok = true;
  }
  png_destroy_write_struct(&png, &info);
  if (std::fclose(file) != 0) ok = false;
  return ok;
}

void GsPresent() {
  // A paced run draws what it has queued while it waits for its blank, rather than after.
  static const bool waitsDrawing = (PacingWaitListenerSet(&GsDrawFinish), true);
  (void)waitsDrawing;
  GsCounters& c = GsCountersMutable();
  ++c.presented;
  GsCaptureOnPresent(c.presented);
  FramePresented(GsHelpersCpuMs());
  WindowPresent();
  const std::string dir = FrameDumpDir();
  if (dir.empty()) return;
  const uint32_t every = FrameDumpEvery() ? FrameDumpEvery() : 1;
  if (c.presented % every != 0) return;
  const GsDisplay& d = GsDisplayGet();
  if (d.width == 0 || d.height == 0) return;
  static std::vector<uint8_t> rgb;  // kept from frame to frame
  rgb.resize(size_t(d.width) * d.height * 3);
  GsDisplayRgb(rgb.data());
  // The first program's frames keep their plain names; a program started by a program
  // change names its own by run and program, so a chain of programs dumping into one
  // folder never overwrites an earlier program's frames.
  static const uint32_t run = RunNumber();
  static const std::string program = ProgramFileName();
  char name[96];
  if (run <= 1) std::snprintf(name, sizeof name, "/frame_%06u.png", c.presented);
  else std::snprintf(name, sizeof name, "/run%u_%.40s_%06u.png", run, program.c_str(), c.presented);
  // The folder is made when a frame cannot be written for want of it, not every frame.
  const std::string path = dir + name;
  bool ok = GsPngWrite(path.c_str(), rgb.data(), d.width, d.height, true);
  if (!ok) {
    std::error_code error;
    ok = std::filesystem::create_directories(dir, error) && GsPngWrite(path.c_str(), rgb.data(), d.width, d.height, true);
  }
  if (ok) ++c.dumped;
  if (ok && TextNotesOn()) (void)TextNotesWrite(path.substr(0, path.size() - 4) + ".txt", d.page);
}

}  // namespace plat
