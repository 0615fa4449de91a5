#include "tools/card_art.h"

#include <cmath>

#include "frontend/card/save_files.h"
#include "tools/file_out.h"
#include "tools/overlay_art.h"

namespace cardart {

const char* const kWarningNames[4] = {"NuNoMem", "NuInvMem", "NuPocket", "NuLowMem"};

namespace {

constexpr int kWidth = 512, kHeight = 256;

// Palette entries of the pictures.
enum : uint8_t { kBack, kBackLight, kCard, kCardEdge, kLabel, kRed, kYellow, kGreen, kDark };

std::vector<uint32_t> Palette() {
  auto rgb = [](int r, int g, int b) { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16; };
  return {rgb(12, 18, 40),  rgb(24, 36, 72),  rgb(70, 74, 86), rgb(170, 176, 190), rgb(220, 220, 228),
          rgb(210, 40, 40), rgb(235, 190, 40), rgb(60, 180, 80), rgb(30, 30, 34)};
}

bool InBox(float x, float y, float cx, float cy, float hw, float hh) {
  return std::fabs(x - cx) <= hw && std::fabs(y - cy) <= hh;
}

}  // namespace

// Each picture shows a memory card in the middle of a dark panel, with a sign of what is
// wrong: a red cross over an empty slot (no card), yellow warning stripes over a card (a
// card of another kind), a small card (the pocket kind) and a card whose gauge is full.
std::vector<uint8_t> WarningPicture(int n) {
  std::vector<uint8_t> px(size_t(kWidth * kHeight));
  const float cx = 256, cy = 128;
  const float hw = n == 2 ? 28.0f : 52.0f, hh = n == 2 ? 36.0f : 70.0f;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const float fx = float(x), fy = float(y);
      uint8_t c = (y / 16) % 2 ? kBack : kBackLight;
      if (n == 0) {
        // The empty slot's outline.
        if (InBox(fx, fy, cx, cy, hw + 2, hh + 2) && !InBox(fx, fy, cx, cy, hw - 2, hh - 2)) c = kCardEdge;
        else if (InBox(fx, fy, cx, cy, hw - 2, hh - 2)) c = kDark;
        const float u = (fx - cx) / hw, v = (fy - cy) / hh;
        if (std::fabs(u) < 1.2f && std::fabs(v) < 1.2f && (std::fabs(u - v) < 0.12f || std::fabs(u + v) < 0.12f)) c = kRed;
      } else {
        if (InBox(fx, fy, cx, cy, hw, hh)) c = kCardEdge;
        if (InBox(fx, fy, cx, cy, hw - 4, hh - 4)) c = kCard;
        if (InBox(fx, fy, cx, cy - hh * 0.45f, hw * 0.7f, hh * 0.18f)) c = kLabel;
        if (n == 1 && InBox(fx, fy, cx, cy, hw + 30, 18) && int(fx + fy) / 10 % 2) c = kYellow;
        if (n == 3) {
          const bool gauge = InBox(fx, fy, cx, cy + hh * 0.4f, hw * 0.75f, hh * 0.12f);
          if (gauge) c = kRed;
          if (InBox(fx, fy, cx + hw + 40, cy, 10, hh * 0.8f)) c = fy > cy - hh * 0.7f ? kRed : kGreen;
        }
      }
      px[size_t(y * kWidth + x)] = c;
    }
  }
  return overlayart::TgaPaletted(kWidth, kHeight, px, Palette());
}

std::vector<uint8_t> IconFile() {
  // Our own icon: a tag, then a deterministic pattern filling the file's fixed size.
  std::vector<uint8_t> out(kIconFileBytes, 0);
  for (size_t i = 0; i < sizeof kSaveIconTag; ++i) out[i] = uint8_t(kSaveIconTag[i]);
  uint32_t s = 20041;
  for (size_t i = 16; i < out.size(); ++i) {
    s = s * 1103515245u + 12345u;
    out[i] = uint8_t(s >> 16);
  }
  return out;
}

bool CardArtWrite(const std::string& root, std::string* error) {
  const std::string loading = root + "/Frontend/Art/Loading", icon = root + "/Frontend/Art/SaveIcon";
  if (!overlayart::MakeDirs(loading) || !overlayart::MakeDirs(icon)) {
    *error = "cannot make the art folders under " + root;
    return false;
  }
  for (int n = 0; n < 4; ++n) {
    const std::vector<uint8_t> tga = WarningPicture(n);
    if (!tools::WriteFileWhole(loading + "/" + kWarningNames[n] + ".tga", tga.data(), tga.size(), error)) return false;
  }
  const std::vector<uint8_t> ico = IconFile();
  return tools::WriteFileWhole(icon + "/slime1.ico", ico.data(), ico.size(), error);
}

}  // namespace cardart
