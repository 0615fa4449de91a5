// The graphics chip as start-up uses it: reset with a video mode, the display read-out,
// and packets of register writes sent on the graphics DMA channel. Drawing goes into the
// 4 MB video memory (platform/vram.h), pixels stored row by row.
#pragma once
#include <cstddef>
#include <cstdint>

namespace plat {

constexpr int kVideoNtsc = 2;

// Register numbers of the register-write packets.
constexpr uint8_t kRegPrim = 0x00;
constexpr uint8_t kRegColor = 0x01;
constexpr uint8_t kRegVertex = 0x05;
constexpr uint8_t kRegOffset = 0x18;
constexpr uint8_t kRegPrimModeControl = 0x1A;
constexpr uint8_t kRegScissor = 0x40;
constexpr uint8_t kRegTest = 0x47;
constexpr uint8_t kRegFrame = 0x4C;
constexpr uint8_t kRegDepth = 0x4E;

constexpr uint32_t kPrimSprite = 6;
constexpr uint32_t kPixel32 = 0;          // pixel format: 32-bit
constexpr uint32_t kFrameUnitBytes = 8192;  // frame and depth bases count 2,048-word pages
constexpr uint32_t kDepthAlways = 1;

// Register values. Coordinates of vertices and offsets are 12.4 fixed point.
uint64_t GraphicsFrame(uint32_t basePages, uint32_t widthIn64, uint32_t format, uint32_t writeMask);
uint64_t GraphicsDepth(uint32_t basePages, uint32_t format, bool writeMasked);
uint64_t GraphicsOffset(uint32_t x16, uint32_t y16);
uint64_t GraphicsScissor(uint32_t x0, uint32_t x1, uint32_t y0, uint32_t y1);
uint64_t GraphicsTest(bool depthTest, uint32_t depthMethod);
uint64_t GraphicsColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
uint64_t GraphicsVertex(uint32_t x16, uint32_t y16, uint32_t z);

// A packet: one 16-byte tag (count of register writes in bits 0-14, end flag bit 15, one
// register per write in address-data form), then per write 8 bytes of value and 8 bytes
// holding the register number.
struct GraphicsWrite {
  uint64_t value;
  uint64_t reg;
};
static_assert(sizeof(GraphicsWrite) == 16);
uint64_t GraphicsTagLow(uint32_t writes, bool last);
constexpr uint64_t kGraphicsTagHigh = 0xE;  // register slot: address-data

// Resets the chip and sets the output: interlaced or not, video mode, field or frame mode.
void GraphicsReset(bool interlaced, int videoMode, bool fieldMode);

// The display read-out: a width x height picture of `format` pixels at `basePages`.
void GraphicsSetDisplay(uint32_t width, uint32_t height, uint32_t format, uint32_t basePages);

// Runs a packet sent on the graphics DMA channel (bytes: a whole number of 16-byte
// units). False for a malformed packet; what was before the fault has been done.
bool GraphicsSend(const void* packet, size_t bytes);

// Waits until the graphics path is idle (at once on the host).
void GraphicsSync();

// What the graphics was set up as and how much it has done: the system start-up checks the
// display it set, and tests count packets and primitives.
struct GraphicsStatus {
  bool interlaced;
  int videoMode;
  bool fieldMode;
  uint32_t displayWidth, displayHeight, displayFormat;
  uint32_t resets;
  uint32_t packets;
  uint32_t primitives;
};
const GraphicsStatus& GraphicsState();

}  // namespace plat
