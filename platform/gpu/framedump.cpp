#include <png.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gpu/gs.h"
#include "platform/gpu/gs_internal.h"
#include "platform/settings.h"
#include "platform/window/window.h"

namespace plat {

bool GsPngWrite(const char* path, const uint8_t* rgb, uint32_t width, uint32_t height, bool fast) {
  if (!path || !rgb || width == 0 || height == 0) return false;
  FILE* file = std::fopen(path, "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = false;
  if (png && info && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    // Fixed settings and no time chunk: the same picture gives the same bytes. The fast
    // setting is for the frame dump, which writes every frame the game presents.
    png_set_compression_level(png, fast ? 1 : 6);
    if (fast) png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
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
  GsCounters& c = GsCountersMutable();
  ++c.presented;
  WindowPresent();
  const std::string dir = FrameDumpDir();
  if (dir.empty()) return;
  const uint32_t every = FrameDumpEvery() ? FrameDumpEvery() : 1;
  if (c.presented % every != 0) return;
  const GsDisplay& d = GsDisplayGet();
  if (d.width == 0 || d.height == 0) return;
  std::vector<uint8_t> rgb(size_t(d.width) * d.height * 3);
  GsDisplayRgb(rgb.data());
  char name[32];
  std::snprintf(name, sizeof name, "/frame_%06u.png", c.presented);
  // The folder is made when a frame cannot be written for want of it, not every frame.
  const std::string path = dir + name;
  bool ok = GsPngWrite(path.c_str(), rgb.data(), d.width, d.height, true);
  if (!ok) {
    std::error_code error;
    ok = std::filesystem::create_directories(dir, error) && GsPngWrite(path.c_str(), rgb.data(), d.width, d.height, true);
  }
  if (ok) ++c.dumped;
}

}  // namespace plat
