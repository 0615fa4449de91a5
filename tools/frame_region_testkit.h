// Test support: statistics of a rectangle of a dumped frame (a PNG), for tests that check
// what a run showed without holding its exact pixels.
#pragma once

#include <png.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace framekit {

struct Region {
  double mean[3] = {0, 0, 0};
  double spread = 0;  // mean absolute deviation over the channels
  bool read = false;
};

// The frame's statistics over [x0, x1) x [y0, y1); `read` is false when the file is not a
// readable PNG.
inline Region Stats(const std::filesystem::path& png, int x0, int y0, int x1, int y1) {
  Region r;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, png.c_str())) return r;
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return r;
  const double n = double((x1 - x0) * (y1 - y0));
  auto at = [&](int x, int y, int c) { return double(pixels[(size_t(y) * image.width + size_t(x)) * 3 + size_t(c)]); };
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      for (int c = 0; c < 3; ++c) r.mean[c] += at(x, y, c) / n;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      for (int c = 0; c < 3; ++c) r.spread += std::fabs(at(x, y, c) - r.mean[c]) / (3 * n);
  r.read = true;
  return r;
}

// Pixels of [x0, x1) x [y0, y1) whose colour passes `test`(r, g, b); -1 when the file is not
// a readable PNG.
template <typename Test>
int Count(const std::filesystem::path& png, int x0, int y0, int x1, int y1, Test test) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, png.c_str())) return -1;
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> px(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, px.data(), 0, nullptr)) return -1;
  int n = 0;
  for (int y = y0; y < y1 && y < int(image.height); ++y)
    for (int x = x0; x < x1 && x < int(image.width); ++x) {
      const uint8_t* p = &px[(size_t(y) * image.width + size_t(x)) * 3];
      n += test(p[0], p[1], p[2]) ? 1 : 0;
    }
  return n;
}

// How far apart two regions' mean colours are (summed over the channels).
inline double Distance(const Region& a, const Region& b) {
  double d = 0;
  for (int c = 0; c < 3; ++c) d += std::fabs(a.mean[c] - b.mean[c]);
  return d;
}

}  // namespace framekit
