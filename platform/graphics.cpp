/*
 * Packs register values into 64-bit words, passes resets, display settings and packets on to the
 * graphics processor, and keeps a record of what was set and sent. The packing functions touch no
 * state. The others share g_status, which GraphicsState returns by reference, so a caller who
 * keeps the reference sees later changes.
 */
#include "platform/graphics.h"

#include "platform/gpu/gs.h"
#include "platform/gpu/gslib.h"

// Start-up's view of the graphics chip; the host graphics processor (platform/gpu/)
// draws what the packets ask for, exactly.

namespace plat {
namespace {

GraphicsStatus g_status{false, 0, false, 640, 448, kPixel32, 0, 0, 0};

}  // namespace

uint64_t GraphicsFrame(uint32_t basePages, uint32_t widthIn64, uint32_t format, uint32_t writeMask) {
  return uint64_t(basePages & 0x1FF) | uint64_t(widthIn64 & 0x3F) << 16 | uint64_t(format & 0x3F) << 24 |
         uint64_t(writeMask) << 32;
}
// Only the low four bits of the format are kept, so 0x32 goes in as 2.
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
// Bit 60 sets the tag's register count to one, matching the single address-data slot in the high
// half.
uint64_t GraphicsTagLow(uint32_t writes, bool last) {
  return uint64_t(writes & 0x7FFF) | uint64_t(last ? 1 : 0) << 15 | 1ull << 60;
}

void GraphicsReset(bool interlaced, int videoMode, bool fieldMode) {
  GsModeReset(interlaced, videoMode, fieldMode);
  g_status.interlaced = interlaced;
  g_status.videoMode = videoMode;
  g_status.fieldMode = fieldMode;
  ++g_status.resets;
}

void GraphicsSetDisplay(uint32_t width, uint32_t height, uint32_t format, uint32_t basePages) {
  g_status.displayWidth = width;
  g_status.displayHeight = height;
  g_status.displayFormat = format;
  // The width is rounded up to whole 64-pixel units: 640 gives 10, 641 gives 11.
  GsDisplaySet(GsDisplay{basePages, (width + 63) / 64, format, width, height});
}

bool GraphicsSend(const void* packet, size_t bytes) {
  if (!packet || bytes % 16 != 0) return false;
  ++g_status.packets;
  // The processor's count runs on across packets, so the difference is this packet's share. It is
  // added even when the run fails, because the writes before the fault have been done.
  const uint64_t before = GsCountersGet().primitives;
  bool ok = GsPacketRun(packet, bytes);
  g_status.primitives += uint32_t(GsCountersGet().primitives - before);
  return ok;
}

void GraphicsSync() {}

const GraphicsStatus& GraphicsState() { return g_status; }

}  // namespace plat
