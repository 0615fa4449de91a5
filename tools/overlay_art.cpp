/*
 * Paints the loading pictures pixel by pixel as palette indices and writes them as colour-mapped
 * TGA files. LoadingPicture first lays out colour ramps in a Palette, then picks a shade from one
 * of them for each pixel, later shapes covering earlier ones. TgaPaletted wraps the indices and
 * colours into a file image. LoadingPicturesWrite makes the folders before any picture and stops
 * at the first failure, leaving what it has already written.
 */
#include "tools/overlay_art.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>

#include "tools/file_out.h"

namespace overlayart {

namespace {

constexpr int kPictureWidth = 512, kPictureHeight = 256;

// Colour ramps of the loading picture's palette: each ramp holds `levels` shades from
// `dark` to `light`.
struct Ramp {
  int first, levels;
};

uint32_t Rgb(int r, int g, int b) { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16; }

// Blends each channel separately, t = 0 giving `a` and t = 1 giving `b`; the top byte comes out
// zero. Mixing a red of 150 with black at 0.75 gives 37.5, rounded to 38.
uint32_t Mix(uint32_t a, uint32_t b, float t) {
  auto ch = [&](int k) { return int(std::lround(float((a >> (8 * k)) & 0xFF) * (1 - t) + float((b >> (8 * k)) & 0xFF) * t)); };
  return Rgb(ch(0), ch(1), ch(2));
}

// Colours in index order. Ramps are appended one after another, so a Ramp stays valid while the
// palette grows, and all of them together must fit in 256 entries for 8-bit indices.
struct Palette {
  std::vector<uint32_t> rgb;
  Ramp Add(uint32_t dark, uint32_t light, int levels) {
    Ramp r{int(rgb.size()), levels};
    // Both end colours are included; a ramp of one level takes `dark` and avoids dividing by zero.
    for (int i = 0; i < levels; ++i) rgb.push_back(Mix(dark, light, levels > 1 ? float(i) / float(levels - 1) : 0.0f));
    return r;
  }
};

// Clamping keeps a shade inside its own ramp, so callers may overshoot 0 to 1 without picking a
// neighbour's colour. For a ramp starting at 48 with 32 levels, t = 0.5 gives 48 + 16 = 64.
uint8_t Shade(const Ramp& r, float t) {
  t = std::fmin(1.0f, std::fmax(0.0f, t));
  return uint8_t(r.first + int(std::lround(t * float(r.levels - 1))));
}

// Stand colours by stadium: warm and green hues only, so that the blue loading ring
// stands out over every picture.
uint32_t StandColour(int stadium) {
  static const uint32_t kColours[8] = {Rgb(150, 40, 40), Rgb(40, 110, 60), Rgb(170, 110, 30), Rgb(120, 120, 120),
                                       Rgb(110, 50, 90),  Rgb(160, 70, 20), Rgb(60, 90, 50),   Rgb(140, 130, 90)};
  // Numbers eight apart share a colour (1 and 9, say); `stadium` must not be negative.
  return kColours[stadium % 8];
}

}  // namespace

std::vector<uint8_t> TgaPaletted(int width, int height, const std::vector<uint8_t>& indices,
                                 const std::vector<uint32_t>& paletteRgb) {
  // The 18-byte header: a colour map of 256 entries (bytes 0, 1) of 24 bits, 8-bit pixels, and
  // 0x20 for the top row first. Sizes are stored low byte first.
  std::vector<uint8_t> out = {0, 1, 1, 0, 0, 0, 1, 24, 0, 0, 0, 0,
                              uint8_t(width), uint8_t(width >> 8), uint8_t(height), uint8_t(height >> 8), 8, 0x20};
  for (int i = 0; i < 256; ++i) {
    // A short palette is filled up with black, because the header promises 256 entries. TGA stores
    // each as blue, green, red.
    const uint32_t c = i < int(paletteRgb.size()) ? paletteRgb[size_t(i)] : 0;
    out.push_back(uint8_t(c >> 16));
    out.push_back(uint8_t(c >> 8));
    out.push_back(uint8_t(c));
  }
  out.insert(out.end(), indices.begin(), indices.end());
  return out;
}

std::vector<uint8_t> LoadingPicture(int fixed, int stadium, bool night) {
  Palette p;
  // Only the sign of `fixed` matters here: zero or more draws the plain banded picture, a negative
  // value the park.
  const bool plain = fixed >= 0;
  // Day and night ramps have equal level counts, so index ranges match in both. All ramps together
  // take 188 of the 256 entries.
  const Ramp sky = night ? p.Add(Rgb(6, 8, 24), Rgb(30, 36, 70), 48) : p.Add(Rgb(90, 150, 220), Rgb(200, 225, 245), 48);
  const uint32_t stand = plain ? Rgb(90, 90, 90) : StandColour(stadium);
  const Ramp stands = p.Add(Mix(stand, 0, night ? 0.75f : 0.55f), Mix(stand, Rgb(255, 255, 255), night ? 0.1f : 0.35f), 32);
  const Ramp grass = night ? p.Add(Rgb(10, 50, 16), Rgb(40, 110, 40), 40) : p.Add(Rgb(30, 100, 30), Rgb(90, 170, 70), 40);
  const Ramp dirt = p.Add(Rgb(110, 70, 40), Rgb(190, 140, 90), 24);
  const Ramp panel = p.Add(Rgb(10, 10, 14), Rgb(60, 60, 70), 16);
  const Ramp lights = p.Add(Rgb(200, 200, 150), Rgb(255, 255, 235), 8);
  const Ramp chalk = p.Add(Rgb(220, 220, 220), Rgb(250, 250, 250), 4);
  const Ramp band = p.Add(Rgb(20, 20, 28), Rgb(150, 30, 30), 16);

  std::vector<uint8_t> px(size_t(kPictureWidth * kPictureHeight));
  const float horizon = 92.0f, fieldTop = 150.0f;
  // The ring's place on the screen (centre about (123, 242) of the 640 x 448 screen, rows downwards) in picture units.
  const float ringX = 123.0f * kPictureWidth / 640.0f, ringY = 242.0f * kPictureHeight / 448.0f;
  for (int y = 0; y < kPictureHeight; ++y) {
    for (int x = 0; x < kPictureWidth; ++x) {
      const float fx = float(x), fy = float(y);
      uint8_t c;
      if (plain) {
        // The legal and front-end pictures: a dark field with a red band across it.
        const float t = fy / kPictureHeight;
        c = std::fabs(fy - 200.0f) < 10.0f ? Shade(band, 1.0f - std::fabs(fy - 200.0f) / 12.0f) : Shade(panel, 0.2f + 0.3f * t);
      } else if (fy < horizon) {
        // Night brightens towards the horizon, while day is lightest at the top.
        c = Shade(sky, night ? fy / horizon : 1.0f - fy / horizon);
        // Light towers.
        for (int k = 0; k < 4; ++k) {
          const float tx = 60.0f + 130.0f * float(k), ty = 30.0f;
          if (std::fabs(fx - tx) < 12.0f && std::fabs(fy - ty) < 5.0f) c = Shade(lights, night ? 1.0f : 0.3f);
          if (std::fabs(fx - tx) < 1.5f && fy > ty && fy < horizon) c = Shade(panel, 0.5f);
        }
      } else if (fy < fieldTop) {
        // Rows of seats.
        const float row = std::fmod(fy - horizon, 6.0f) / 6.0f;
        // Seats repeat every 6 pixels, 4 bright and 2 dimmer, and every other 6-row group is
        // shifted by 3 pixels.
        const float seat = std::fmod(fx + (int(fy / 6.0f) % 2) * 3.0f, 6.0f) < 4.0f ? 1.0f : 0.7f;
        c = Shade(stands, (0.35f + 0.5f * (fy - horizon) / (fieldTop - horizon)) * seat * (0.7f + 0.3f * row));
        if (fy > fieldTop - 4.0f) c = Shade(band, 0.6f);
      } else {
        // Mowing stripes are 32 pixels wide and slant, moving one stripe to the left every 12
        // rows.
        const float stripe = (int(fx / 32.0f + (fy - fieldTop) / 12.0f) % 2) ? 0.75f : 0.55f;
        c = Shade(grass, stripe + 0.25f * (fy - fieldTop) / (kPictureHeight - fieldTop));
        // The infield: a diamond of dirt around the mound, chalk lines from home plate.
        const float dx = std::fabs(fx - 256.0f) / 150.0f, dy = (fy - 175.0f) / 70.0f;
        if (dx + std::fabs(dy) < 1.0f && dy > -1.0f) c = Shade(dirt, 0.5f + 0.3f * dy);
        // The foul lines follow the diamond's lower edges and run on past its side corners: at row
        // 175 they are 150 pixels from the middle, at row 150 about 204.
        if (std::fabs(std::fabs(fx - 256.0f) - (245.0f - fy) * 150.0f / 70.0f) < 1.2f && fy < 246.0f) c = Shade(chalk, 1.0f);
      }
      // A dark disc behind the ring.
      const float rx = fx - ringX, ry = (fy - ringY) * (kPictureWidth / 640.0f) / (kPictureHeight / 448.0f);
      const float r = std::sqrt(rx * rx + ry * ry);
      if (r < 56.0f) c = Shade(panel, 0.15f + 0.1f * r / 56.0f);
      px[size_t(y * kPictureWidth + x)] = c;
    }
  }
  return TgaPaletted(kPictureWidth, kPictureHeight, px, p.rgb);
}

bool MakeDirs(const std::string& path) {
  // Starts at 1 to skip a leading slash. Failures on parent folders are ignored, as they usually
  // exist already; the final mkdir decides the result.
  for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1))
    mkdir(path.substr(0, at).c_str(), 0777);
  return mkdir(path.c_str(), 0777) == 0 || errno == EEXIST;
}

bool LoadingPicturesWrite(const std::string& root, std::string* error) {
  const std::string folder = root + "/Frontend/Art/Loading";
  static const char* const kFixed[4] = {"Legal1", "Legal2", "FELoad", "LowMem"};
  for (const char* sub : {"", "/Day", "/Night", "/SPDay", "/SPNight"}) {
    if (!MakeDirs(folder + sub)) {
      *error = "cannot make " + folder + sub;
      return false;
    }
  }
  for (int k = 0; k < 4; ++k) {
    const std::vector<uint8_t> tga = LoadingPicture(k, 0, false);
    if (!tools::WriteFileWhole(folder + "/" + kFixed[k] + ".tga", tga.data(), tga.size(), error)) return false;
  }
  // Stadiums 0-29 are the clubs' parks, 30-36 the spring-training parks.
  for (int stadium = 0; stadium <= 36; ++stadium) {
    for (int night = 0; night < 2; ++night) {
      char name[64];
      // Stadium 7 by night becomes "/Night/7n.tga", stadium 33 by day "/SPDay/33d.tga".
      if (stadium < 30) std::snprintf(name, sizeof name, night ? "/Night/%dn.tga" : "/Day/%dd.tga", stadium);
      else std::snprintf(name, sizeof name, night ? "/SPNight/%dn.tga" : "/SPDay/%dd.tga", stadium);
      const std::vector<uint8_t> tga = LoadingPicture(-1, stadium, night != 0);
      if (!tools::WriteFileWhole(folder + name, tga.data(), tga.size(), error)) return false;
    }
  }
  return true;
}

}  // namespace overlayart
