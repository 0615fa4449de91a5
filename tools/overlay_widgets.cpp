// The overlay's widget textures and player pictures.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

#include "tools/file_out.h"
#include "tools/overlay_art.h"
#include "tools/texdict_writer.h"
#include "vevuz/src/baimage.h"
#include "vevuz/src/batextur.h"
#include "vevuz/src/plcore/bamemory.h"
#include "vevuz/src/plcore/bastream.h"

namespace overlayart {

namespace {

uint32_t Rgba(int r, int g, int b, int a) { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24; }

std::vector<uint32_t> Picture(int w, int h, const std::function<uint32_t(float u, float v)>& at) {
  std::vector<uint32_t> px(size_t(w * h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) px[size_t(y * w + x)] = at((float(x) + 0.5f) / float(w), (float(y) + 0.5f) / float(h));
  return px;
}

bool Write(const std::string& path, int w, int h, const std::vector<uint32_t>& px, std::string* error) {
  const std::vector<uint8_t> tga = texdict::TgaImage(w, h, px);
  return tools::WriteFileWhole(path, tga.data(), tga.size(), error);
}

// A metal band shaded across v: bright in the middle, darker to the edges.
uint32_t Band(float v, int r, int g, int b) {
  const float k = 0.55f + 0.45f * std::sin(v * 3.14159f);
  return Rgba(int(float(r) * k), int(float(g) * k), int(float(b) * k), 255);
}

}  // namespace

bool WidgetTexturesWrite(const std::string& root, std::string* error) {
  const std::string art = root + "/Frontend/Art";
  for (const char* folder : {"/Slider", "/scrollbar", "/rods"})
    if (!MakeDirs(art + folder)) {
      *error = "cannot make " + art + folder;
      return false;
    }
  struct Texture {
    const char* name;
    int w, h;
    std::function<uint32_t(float, float)> at;
  };
  const Texture textures[] = {
      {"/Slider/Meterbar.tga", 64, 16, [](float u, float v) { return Band(v, int(80 + 175 * u), int(200 - 120 * u), 40); }},
      {"/scrollbar/bartexture.tga", 64, 32, [](float, float v) { return Band(v, 170, 170, 190); }},
      {"/scrollbar/ScrollArrow.tga", 32, 32,
       [](float u, float v) {
         // An arrow pointing up: opaque inside the triangle.
         const bool in = v > 0.2f && v < 0.85f && std::fabs(u - 0.5f) < (v - 0.2f) * 0.75f;
         return in ? Rgba(255, 255, 255, 255) : Rgba(255, 255, 255, 0);
       }},
      // The rod's slab is dark metal, so that near-white and light-blue labels read on it.
      {"/rods/RodCap.tga", 128, 64, [](float u, float v) { return u < 0.75f ? Band(v, 200, 60, 50) : Band(v, 100, 100, 110); }},
      {"/rods/LEDBar1.tga", 128, 16,
       [](float u, float v) { return std::fmod(u * 40, 1.0f) < 0.7f ? Band(v, int(40 + 215 * u), int(230 - 150 * u), 40) : Rgba(10, 10, 10, 255); }},
      {"/rods/BoxRod.tga", 64, 16, [](float, float v) { return Band(v, 190, 190, 205); }},
      {"/rods/RedBox.tga", 64, 16, [](float, float v) { return Band(v, 200, 40, 40); }},
  };
  for (const Texture& t : textures)
    if (!Write(art + t.name, t.w, t.h, Picture(t.w, t.h, t.at), error)) return false;
  return true;
}

namespace {

// A face under a cap: palette 0 the backdrop, 1-63 skin, 64-127 cap, 128 black, 129 hair.
// Hair 1 adds a mustache, 2 a goatee.
std::vector<uint8_t> FacePicture(const int skin[3], const int cap[3], const int backdrop[3], int hair) {
  std::vector<uint8_t> record(kMugRecordBytes, 0);
  uint8_t* palette = record.data() + 16384;
  auto colour = [&](int i, int r, int g, int b) {
    palette[4 * i] = uint8_t(r), palette[4 * i + 1] = uint8_t(g), palette[4 * i + 2] = uint8_t(b), palette[4 * i + 3] = 255;
  };
  colour(0, backdrop[0], backdrop[1], backdrop[2]);
  for (int i = 0; i < 63; ++i) {
    const float k = 0.5f + 0.5f * float(i) / 62.0f;
    colour(1 + i, int(float(skin[0]) * k), int(float(skin[1]) * k), int(float(skin[2]) * k));
    colour(64 + i, int(float(cap[0]) * k), int(float(cap[1]) * k), int(float(cap[2]) * k));
  }
  colour(128, 10, 10, 10);
  colour(129, 45, 30, 20);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      const float fx = (float(x) - 64) / 40, fy = (float(y) - 70) / 50;
      uint8_t c = 0;
      const float r = fx * fx + fy * fy;
      // The light side of the face is up to 1.3 times its middle: the shade stays within
      // the skin's 63 entries, or it takes the cap's colours as a dark patch.
      if (r < 1.0f) c = uint8_t(1 + std::min(62, int(62 * (1.0f - 0.6f * r) * (0.7f + 0.3f * (1 - fx)))));
      if (y < 50 && std::fabs(fx) < 1.05f && fy < -0.45f) c = uint8_t(64 + int(50 * (1.0f - float(y) / 50)));
      if (y >= 46 && y < 52 && x > 40 && x < 118) c = 70;  // the peak
      if ((std::fabs(x - 50) < 4 || std::fabs(x - 78) < 4) && std::fabs(y - 72) < 3) c = 128;  // eyes
      if (hair == 1 && y >= 94 && y < 99 && std::fabs(x - 64) < 15) c = 129;  // mustache
      if (hair == 2 && y >= 105 && y < 113 && std::fabs(x - 64) < 8) c = 129;  // goatee
      if (y > 100 && y < 104 && std::fabs(x - 64) < 12) c = 20;  // mouth
      if (y > 115) c = uint8_t(64 + 30);  // the jersey's collar
      record[size_t(y * 128 + x)] = c;
    }
  return record;
}

}  // namespace

std::vector<uint8_t> MugRecord(int player) {
  // The cap in one of six colours, the skin one of four shades, by the player's id.
  const int hue = player % 6;
  static const int kCaps[6][3] = {{170, 30, 30}, {30, 60, 160}, {20, 110, 50}, {200, 120, 20}, {80, 80, 80}, {110, 40, 120}};
  static const int kSkins[4][3] = {{235, 190, 160}, {200, 150, 110}, {150, 100, 70}, {100, 65, 45}};
  const int backdrop[3] = {40 + 20 * hue, 60, 90};
  return FacePicture(kSkins[(player / 6) % 4], kCaps[hue], backdrop, 0);
}

std::vector<uint8_t> CreatedHeadRecord(int head) {
  // The create-player page's five skin colours, light to dark, and its three faces.
  static const int kSkins[5][3] = {{240, 200, 170}, {220, 170, 130}, {190, 135, 95}, {140, 95, 65}, {95, 62, 42}};
  static const int kCap[3] = {60, 60, 70}, kBackdrop[3] = {70, 80, 100};
  const int h = head >= 0 && head < kCreatedHeads ? head : 0;
  return FacePicture(kSkins[h % 5], kCap, kBackdrop, h / 5);
}

bool MugsWrite(const std::string& discRoot, int players, std::string* error) {
  const std::string folder = discRoot + "/FRONTEND/ART/MUGS";
  if (!MakeDirs(folder)) {
    *error = "cannot make " + folder;
    return false;
  }
  std::vector<uint8_t> all;
  // The created players' heads first, then one picture per player id.
  all.reserve(size_t(kCreatedHeads + players) * kMugRecordBytes);
  for (int p = 0; p < kCreatedHeads + players; ++p) {
    const std::vector<uint8_t> r = p < kCreatedHeads ? CreatedHeadRecord(p) : MugRecord(p - kCreatedHeads);
    all.insert(all.end(), r.begin(), r.end());
  }
  return tools::WriteFileWhole(folder + "/MUGS.BIN", all.data(), all.size(), error);
}

}  // namespace overlayart

namespace overlayart {

bool FrontendArtWrite(const std::string& root, std::string* error) {
  const std::string art = root + "/Frontend/Art";
  for (const char* folder : {"/backgnd", "/poselect"})
    if (!MakeDirs(art + folder)) {
      *error = "cannot make " + art + folder;
      return false;
    }
  // The ground: a mown-grass stripe, repeated along the bottom strip.
  if (!Write(art + "/backgnd/grd.tga", 32, 32,
             Picture(32, 32, [](float u, float v) { return Band(v, u < 0.5f ? 60 : 75, u < 0.5f ? 140 : 160, 50); }),
             error))
    return false;
  // The league pictures: a coloured plate per league, a darker second picture of each.
  struct League {
    const char* name;
    int r, g, b;
  } leagues[] = {{"AL1", 200, 50, 50}, {"AL2", 140, 30, 30}, {"NL1", 40, 80, 200}, {"NL2", 25, 50, 140}};
  for (const League& l : leagues)
    if (!Write(art + "/poselect/" + l.name + ".tga", 64, 32,
               Picture(64, 32, [&](float, float v) { return Band(v, l.r, l.g, l.b); }), error))
      return false;
  if (!texdict::EngineStart()) {
    *error = "the engine did not start";
    return false;
  }
  TextureDictionary* previous = RwTextureDictionaryCurrentGet();
  TextureDictionary* dictionary = RwTextureDictionaryMake();
  bool ok = dictionary != nullptr;
  if (ok) {
    RwTextureDictionaryCurrentSet(dictionary);
    RwImageSearchPathSet((art + "/").c_str());
    for (const char* name : {"backgnd/grd", "poselect/AL1", "poselect/AL2", "poselect/NL1", "poselect/NL2"}) {
      Texture* t = RwTextureObtain(name, nullptr);
      if (t == nullptr) {
        *error = std::string("cannot read picture ") + art + "/" + name + ".tga";
        ok = false;
        break;
      }
      // The front end asks for its art by the console's path names.
      std::string console(name);
      std::replace(console.begin(), console.end(), '/', '\\');
      RwTextureNameAssign(t, console.c_str());
    }
  }
  std::vector<uint8_t> bytes;
  if (ok) {
    Stream* stream = RwStreamBind(RwStreamKindMemory, RwStreamWrite, nullptr);
    ok = stream != nullptr && RwTextureDictionaryChunkWrite(dictionary, stream) != nullptr;
    StreamMemory memory{nullptr, 0};
    if (stream != nullptr) RwStreamUnbind(stream, &memory);
    if (ok) bytes.assign(memory.start, memory.start + memory.length);
    else *error = "cannot write the front end's texture dictionary";
    if (memory.start != nullptr) RwMemoryFunctionsGet()->free(memory.start);
  }
  if (dictionary != nullptr) RwTextureDictionaryFree(dictionary);
  RwTextureDictionaryCurrentSet(previous);
  texdict::EngineStop();
  return ok && tools::WriteFileWhole(art + "/frontend.txd", bytes.data(), bytes.size(), error);
}

void StadiumPhoto(int park, int view, uint8_t* photo) {
  // The palette: sky 0-47 (top to horizon), the stands' seats in the park's colour 48-79
  // (by height) and their dark rows 80-95, the grass's two mowing shades 96-111 and 112-127
  // and the infield's dirt 128-143 (each by distance, darker far off), then the chalk, the
  // fence and the bases.
  enum : uint8_t { kSky = 0, kSeats = 48, kRows = 80, kGrassA = 96, kGrassB = 112, kDirt = 128, kChalk = 144,
                   kFence = 145, kRoof = 146 };
  uint8_t* palette = photo + 256 * 256;
  auto set = [&](int i, float r, float g, float b) {
    const uint8_t c[4] = {uint8_t(std::clamp(r, 0.0f, 255.0f)), uint8_t(std::clamp(g, 0.0f, 255.0f)),
                          uint8_t(std::clamp(b, 0.0f, 255.0f)), 255};
    std::memcpy(palette + 4 * i, c, 4);
  };
  const float seat[3] = {float(60 + 6 * (park % 30)), float(40 + 30 * (park % 7)), float(120 - 3 * (park % 30))};
  for (int i = 0; i < 48; ++i) {
    const float k = 0.75f + 0.25f * float(i) / 47.0f;
    set(kSky + i, 90 * k + 60 * (1 - k), 150 * k + 40 * (1 - k), 235 * k);
  }
  for (int i = 0; i < 32; ++i) {
    const float k = 0.55f + 0.45f * float(i) / 31.0f;
    set(kSeats + i, seat[0] * k, seat[1] * k, seat[2] * k);
  }
  for (int i = 0; i < 16; ++i) {
    const float k = 0.35f + 0.25f * float(i) / 15.0f;
    set(kRows + i, seat[0] * k, seat[1] * k, seat[2] * k);
  }
  for (int i = 0; i < 16; ++i) {
    const float k = 1.0f - 0.35f * float(i) / 15.0f;
    set(kGrassA + i, 70 * k, 165 * k, 65 * k);
    set(kGrassB + i, 55 * k, 140 * k, 50 * k);
    set(kDirt + i, 180 * k, 130 * k, 85 * k);
  }
  set(kChalk, 245, 245, 240);
  set(kFence, 25, 70, 45);
  set(kRoof, 70, 70, 80);
  for (int i = kRoof + 1; i < 256; ++i) set(i, 0, 0, 0);

  // The camera: behind home plate (view 0), high behind it (1), or off the first-base line
  // (2), looking out to centre field. Ground point (x, y) in feet: home plate at the origin,
  // centre field along +y.
  const float height[3] = {45, 95, 35}, back[3] = {90, 170, 110}, yaw[3] = {0.0f, 0.0f, 0.45f};
  const float h = height[view % 3], d = back[view % 3], turn = yaw[view % 3];
  const float camX = std::sin(turn) * d * 1.2f, camY = -std::cos(turn) * d;
  constexpr float kFocal = 190.0f;
  const int horizon = view % 3 == 1 ? 45 : 70;
  // The fences: down the lines and to centre, a little different in every park.
  const float lines = 320.0f + float(park % 5) * 6.0f, centre = 395.0f + float(park % 4) * 8.0f;
  auto fence = [&](float angle) { return lines + (centre - lines) * std::cos(2.0f * angle); };
  constexpr float kQuarter = 0.7853982f;
  // How far from the camera, along a ground ray in direction (dx, dy), the stands begin.
  auto standsAt = [&](float dx, float dy) {
    for (float t = 1.0f; t < 2000.0f; t += 2.0f) {
      const float x = camX + dx * t, y = camY + dy * t;
      const float r = std::sqrt(x * x + y * y), angle = std::atan2(x, y);
      // Behind the plate (where the camera stands) there are no stands to meet.
      if (y <= 0.0f) continue;
      if (std::fabs(angle) <= kQuarter) {
        if (r >= fence(angle)) return t;
      } else if (r * std::sin(std::fabs(angle) - kQuarter) > 45.0f + 0.2f * r) {
        return t;
      }
    }
    return 2000.0f;
  };
  for (int sx = 0; sx < 256; ++sx) {
    // The column's ray on the ground, turned by the camera's yaw.
    const float across = (float(sx) - 128.0f) / kFocal;
    const float dx = std::sin(turn) * -1.0f + across * std::cos(turn), dy = std::cos(turn) + across * std::sin(turn);
    // Unnormalised: a step of 1 along it is a foot of depth, as the picture's rows measure.
    const float ux = dx, uy = dy;
    const float wall = standsAt(ux, uy);
    // The stands rise from the fence: taller far off, in rows, under a roof line.
    const float standHeight = 55.0f + wall * 0.1f;
    for (int sy = 0; sy < 256; ++sy) {
      uint8_t& px = photo[sy * 256 + sx];
      const float below = float(sy - horizon);
      // The height at which the pixel's ray passes the stands.
      const float z = h - below * wall / kFocal;
      if (below <= 0.0f || z >= 0.0f) {
        // Seen from above the stands (a ray falling past their top row) the seats go on.
        if (z >= 0.0f && (z <= standHeight || below > 0.0f)) {
          if (z < 3.0f) px = kFence;
          else if (z > standHeight - 3.0f && z <= standHeight) px = kRoof;
          else if (z > standHeight) px = uint8_t(kRows + (int(z / 4.0f) % 2 ? 4 : 10));
          else if (int(z / 2.5f) % 3 == 0) px = uint8_t(kRows + std::min(15, int(15.0f * z / standHeight)));
          else px = uint8_t(kSeats + std::min(31, int(31.0f * z / standHeight)));
        } else {
          px = uint8_t(kSky + std::clamp(sy * 47 / std::max(1, horizon + 40), 0, 47));
        }
        continue;
      }
      // On the ground short of the stands.
      const float t = h * kFocal / below;
      const float x = camX + ux * t, y = camY + uy * t;
      const int far = std::clamp(int(t / 40.0f), 0, 15);
      const float r = std::sqrt(x * x + y * y), angle = std::atan2(x, y);
      const float u = (y + x) * 0.7071068f, v = (y - x) * 0.7071068f;  // along the first- and third-base lines
      const float chalk = std::max(0.6f, t / 250.0f);
      const bool fair = std::fabs(angle) <= kQuarter;
      const float mx = x, my = y - 60.5f;
      if ((std::fabs(v) < chalk && u > 0.0f) || (std::fabs(u) < chalk && v > 0.0f)) {
        px = kChalk;  // the foul lines
      } else if ((std::fabs(u - 90.0f) < 1.5f && std::fabs(v) < 1.5f) || (std::fabs(u - 90.0f) < 1.5f && std::fabs(v - 90.0f) < 1.5f) ||
                 (std::fabs(u) < 1.5f && std::fabs(v - 90.0f) < 1.5f) || (r < 1.5f)) {
        px = kChalk;  // the bases and the plate
      } else if (mx * mx + my * my < 81.0f) {
        px = uint8_t(kDirt + far);  // the mound
      } else if ((fair && r < 95.0f && !(u > 4.0f && v > 4.0f && u < 86.0f && v < 86.0f)) || r < 13.0f) {
        px = uint8_t(kDirt + far);  // the infield's dirt round the grass square, and round the plate
      } else {
        px = uint8_t(((int(std::floor(y / 18.0f)) & 1) ? kGrassA : kGrassB) + far);
      }
    }
  }
}

bool StadiumPhotosWrite(const std::string& discRoot, int parks, std::string* error) {
  const std::string folder = discRoot + "/FRONTEND/ART/MUGS";
  if (!MakeDirs(folder)) {
    *error = "cannot make " + folder;
    return false;
  }
  // Three views of every park: photo n shows park n % parks from view n / parks.
  std::vector<uint8_t> all(size_t(3 * parks) * kStadiumPhotoStride, 0);
  for (int n = 0; n < 3 * parks; ++n) StadiumPhoto(n % parks, n / parks, all.data() + size_t(n) * kStadiumPhotoStride);
  return tools::WriteFileWhole(folder + "/STADIUMS.BIN", all.data(), all.size(), error);
}

}  // namespace overlayart
