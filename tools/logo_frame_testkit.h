// Test support: which club a logo on a dumped frame names. The logo's disc is found by its
// club's colour in a window of the frame, and its pixels, letters or ground, are compared
// with the club's own logo picture (its letters and nickname) spread over that disc.
#pragma once

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/overlay_art.h"

namespace logokit {

struct Frame {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  const uint8_t* At(int x, int y) const { return &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3]; }
};

inline bool FrameRead(const std::filesystem::path& png, Frame* f) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, png.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  f->rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, f->rgb.data(), 0, nullptr)) return false;
  f->width = int(image.width), f->height = int(image.height);
  return true;
}

inline int ColourDistance(const uint8_t* p, const uint8_t c[3]) {
  return std::max({std::abs(p[0] - c[0]), std::abs(p[1] - c[1]), std::abs(p[2] - c[2])});
}

// How well club `club`'s logo shows in [x0, x1) x [y0, y1): 0 to 1, the mean of the shares of
// the picture's letter pixels and of its ground pixels that the frame shows so (each frame
// pixel taken as letters or ground by which of the two colours it is nearer). 0 when the
// club's colour is not there.
inline double LogoMatch(const Frame& f, int x0, int y0, int x1, int y1, int club) {
  const overlayart::LogoLook look = overlayart::LogoLookOf(club);
  // The disc is the largest touching patch of the club's colour in the window: stray pixels
  // of a near colour elsewhere (the soft edges of the scoreboard's lamps, of a text) would
  // stretch a box drawn round every such pixel.
  const int wx0 = std::max(0, x0), wy0 = std::max(0, y0), wx1 = std::min(x1, f.width), wy1 = std::min(y1, f.height);
  if (wx1 <= wx0 || wy1 <= wy0) return 0;
  const int ww = wx1 - wx0, wh = wy1 - wy0;
  std::vector<int> patch(size_t(ww) * size_t(wh), -1);  // -1 not the colour, else its patch number
  for (int y = 0; y < wh; ++y)
    for (int x = 0; x < ww; ++x)
      if (ColourDistance(f.At(wx0 + x, wy0 + y), look.disc) < 36) patch[size_t(y * ww + x)] = 0;
  int left = x1, right = x0 - 1, top = y1, bottom = y0 - 1, ground = 0, number = 0;
  std::vector<int> stack;
  for (int start = 0; start < ww * wh; ++start) {
    if (patch[size_t(start)] != 0) continue;
    patch[size_t(start)] = ++number;
    stack.assign(1, start);
    int l = ww, r = -1, t = wh, b = -1, size = 0;
    while (!stack.empty()) {
      const int at = stack.back(), x = at % ww, y = at / ww;
      stack.pop_back();
      ++size, l = std::min(l, x), r = std::max(r, x), t = std::min(t, y), b = std::max(b, y);
      for (const int next : {x > 0 ? at - 1 : -1, x + 1 < ww ? at + 1 : -1, y > 0 ? at - ww : -1, y + 1 < wh ? at + ww : -1})
        if (next >= 0 && patch[size_t(next)] == 0) patch[size_t(next)] = number, stack.push_back(next);
    }
    if (size > ground) ground = size, left = wx0 + l, right = wx0 + r, top = wy0 + t, bottom = wy0 + b;
  }
  if (ground < 200) return 0;
  const double cx = (left + right + 1) / 2.0, cy = (top + bottom + 1) / 2.0;
  const double r = (right - left + 1 + bottom - top + 1) / 4.0;
  std::vector<uint8_t> indices;
  std::vector<uint32_t> palette;
  std::string error;
  if (!overlayart::LogoPictureMake(club, &indices, &palette, &error)) return 0;
  const int s = overlayart::kLogoPictureSize;
  int letters = 0, lettersSeen = 0, grounds = 0, groundsSeen = 0;
  for (int y = int(cy - r); y <= int(cy + r); ++y)
    for (int x = int(cx - r); x <= int(cx + r); ++x) {
      const double dx = (x + 0.5 - cx) / r, dy = (y + 0.5 - cy) / r;
      if (dx * dx + dy * dy > 0.8 || x < 0 || y < 0 || x >= f.width || y >= f.height) continue;
      const int u = std::clamp(int((dx + 1) / 2 * s), 0, s - 1), v = std::clamp(int((dy + 1) / 2 * s), 0, s - 1);
      const int index = indices[size_t(v * s + u)];
      if (index > 40 && index < 215) continue;  // the letters' soft edges
      const uint8_t* p = f.At(x, y);
      const bool seenLetter = ColourDistance(p, look.star) < ColourDistance(p, look.disc);
      if (index >= 215) ++letters, lettersSeen += seenLetter ? 1 : 0;
      else ++grounds, groundsSeen += seenLetter ? 0 : 1;
    }
  if (letters == 0 || grounds == 0) return 0;
  return 0.5 * (double(lettersSeen) / letters + double(groundsSeen) / grounds);
}

// The club (0-31) whose logo best shows in the window, and how well (LogoMatch).
inline int LogoClub(const Frame& f, int x0, int y0, int x1, int y1, double* match) {
  int best = -1;
  *match = 0;
  for (int club = 0; club < 32; ++club) {
    const double m = LogoMatch(f, x0, y0, x1, y1, club);
    if (m > *match) *match = m, best = club;
  }
  return best;
}

}  // namespace logokit
