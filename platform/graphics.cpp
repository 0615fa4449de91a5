#include "platform/graphics.h"

#include <algorithm>
#include <cstring>

#include "platform/vram.h"

namespace plat {
namespace {

struct Chip {
  GraphicsStatus status{false, 0, false, 640, 448, kPixel32, 0, 0, 0, 0};
  uint64_t frame = 0, depth = 0, offset = 0, scissor = 0, test = 0, prim = 0, color = 0;
  uint64_t vertices[2] = {0, 0};
  int vertexCount = 0;
};

Chip g_chip;

uint32_t Bits(uint64_t v, int lo, int n) { return static_cast<uint32_t>((v >> lo) & ((1ull << n) - 1)); }

void DrawSprite() {
  const uint64_t f = g_chip.frame;
  uint32_t base = Bits(f, 0, 9) * kFrameUnitBytes;
  uint32_t width = Bits(f, 16, 6) * 64;
  uint32_t format = Bits(f, 24, 6);
  uint32_t mask = Bits(f, 32, 32);
  if (format != kPixel32 || width == 0) return;

  int ox = static_cast<int>(Bits(g_chip.offset, 0, 16)), oy = static_cast<int>(Bits(g_chip.offset, 32, 16));
  int x0 = (static_cast<int>(Bits(g_chip.vertices[0], 0, 16)) - ox) >> 4;
  int y0 = (static_cast<int>(Bits(g_chip.vertices[0], 16, 16)) - oy) >> 4;
  int x1 = (static_cast<int>(Bits(g_chip.vertices[1], 0, 16)) - ox) >> 4;
  int y1 = (static_cast<int>(Bits(g_chip.vertices[1], 16, 16)) - oy) >> 4;
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);

  // The sprite covers [x0, x1) x [y0, y1), inside the scissor (inclusive bounds), the
  // frame's width and the displayed height: the frame buffer, not what lies beyond it.
  const uint64_t s = g_chip.scissor;
  x0 = std::max<int>(x0, static_cast<int>(Bits(s, 0, 11)));
  x1 = std::min<int>(x1, static_cast<int>(Bits(s, 16, 11)) + 1);
  y0 = std::max<int>(y0, static_cast<int>(Bits(s, 32, 11)));
  y1 = std::min<int>(y1, static_cast<int>(Bits(s, 48, 11)) + 1);
  x1 = std::min<int>(x1, static_cast<int>(width));
  y1 = std::min<int>(y1, static_cast<int>(g_chip.status.displayHeight));
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);

  uint32_t colour = static_cast<uint32_t>(g_chip.color & 0xFFFFFFFFu);
  uint8_t* vram = VramBase();
  for (int y = y0; y < y1; ++y) {
    uint64_t row = base + (uint64_t(y) * width) * 4;
    for (int x = x0; x < x1; ++x) {
      uint64_t at = row + uint64_t(x) * 4;
      if (at + 4 > kVramSize) return;
      uint32_t old;
      std::memcpy(&old, vram + at, 4);
      uint32_t px = (colour & ~mask) | (old & mask);
      std::memcpy(vram + at, &px, 4);
    }
  }
}

void Write(uint8_t reg, uint64_t value) {
  switch (reg) {
    case kRegPrim: g_chip.prim = value; g_chip.vertexCount = 0; break;
    case kRegColor: g_chip.color = value; break;
    case kRegOffset: g_chip.offset = value; break;
    case kRegScissor: g_chip.scissor = value; break;
    case kRegTest: g_chip.test = value; break;
    case kRegFrame: g_chip.frame = value; break;
    case kRegDepth: g_chip.depth = value; break;
    case kRegVertex:
      g_chip.vertices[g_chip.vertexCount++] = value;
      if (g_chip.vertexCount == 2) {
        if (Bits(g_chip.prim, 0, 3) == kPrimSprite) {
          DrawSprite();
          ++g_chip.status.primitives;
        }
        g_chip.vertexCount = 0;
      }
      break;
    default: break;  // registers the host does not model are accepted and ignored
  }
}

}  // namespace

uint64_t GraphicsFrame(uint32_t basePages, uint32_t widthIn64, uint32_t format, uint32_t writeMask) {
  return uint64_t(basePages & 0x1FF) | uint64_t(widthIn64 & 0x3F) << 16 | uint64_t(format & 0x3F) << 24 |
         uint64_t(writeMask) << 32;
}
uint64_t GraphicsDepth(uint32_t basePages, uint32_t format, bool writeMasked) {
  return uint64_t(basePages & 0x1FF) | uint64_t(format & 0xF) << 24 | uint64_t(writeMasked ? 1 : 0) << 32;
}
uint64_t GraphicsOffset(uint32_t x16, uint32_t y16) { return uint64_t(x16 & 0xFFFF) | uint64_t(y16 & 0xFFFF) << 32; }
uint64_t GraphicsScissor(uint32_t x0, uint32_t x1, uint32_t y0, uint32_t y1) {
  return uint64_t(x0 & 0x7FF) | uint64_t(x1 & 0x7FF) << 16 | uint64_t(y0 & 0x7FF) << 32 | uint64_t(y1 & 0x7FF) << 48;
}
uint64_t GraphicsTest(bool depthTest, uint32_t depthMethod) {
  return uint64_t(depthTest ? 1 : 0) << 16 | uint64_t(depthMethod & 3) << 17;
}
uint64_t GraphicsColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  return uint64_t(r) | uint64_t(g) << 8 | uint64_t(b) << 16 | uint64_t(a) << 24;
}
uint64_t GraphicsVertex(uint32_t x16, uint32_t y16, uint32_t z) {
  return uint64_t(x16 & 0xFFFF) | uint64_t(y16 & 0xFFFF) << 16 | uint64_t(z) << 32;
}
uint64_t GraphicsTagLow(uint32_t writes, bool last) {
  return uint64_t(writes & 0x7FFF) | uint64_t(last ? 1 : 0) << 15 | 1ull << 60;
}

void GraphicsReset(bool interlaced, int videoMode, bool fieldMode) {
  GraphicsStatus keep = g_chip.status;
  g_chip = Chip{};
  g_chip.status = keep;
  g_chip.status.interlaced = interlaced;
  g_chip.status.videoMode = videoMode;
  g_chip.status.fieldMode = fieldMode;
  ++g_chip.status.resets;
}

void GraphicsSetDisplay(uint32_t width, uint32_t height, uint32_t format, uint32_t basePages) {
  g_chip.status.displayWidth = width;
  g_chip.status.displayHeight = height;
  g_chip.status.displayFormat = format;
  g_chip.status.displayBase = basePages;
}

bool GraphicsSend(const void* packet, size_t bytes) {
  if (!packet || bytes % 16 != 0) return false;
  ++g_chip.status.packets;
  const uint8_t* p = static_cast<const uint8_t*>(packet);
  size_t at = 0;
  while (at < bytes) {
    uint64_t tag;
    std::memcpy(&tag, p + at, 8);
    at += 16;
    uint32_t writes = Bits(tag, 0, 15);
    bool last = Bits(tag, 15, 1) != 0;
    if (writes > (bytes - at) / 16) return false;
    for (uint32_t i = 0; i < writes; ++i, at += 16) {
      GraphicsWrite w;
      std::memcpy(&w, p + at, 16);
      Write(static_cast<uint8_t>(w.reg & 0xFF), w.value);
    }
    if (last) break;
  }
  return true;
}

void GraphicsSync() {}

const GraphicsStatus& GraphicsState() { return g_chip.status; }

}  // namespace plat
