// Camera begin, end and clear, the show with its queued flip, and the vertical-blank
// handler that flips.
#include <cmath>
#include <cstring>

#include "platform/gpu/dma.h"
#include "platform/gpu/gs.h"
#include "platform/gpu/gslib.h"
#include "platform/interrupts.h"
#include "vevuz/driver/kv2/kv2device.h"
#include "vevuz/driver/kv2/kv2im2d.h"
#include "vevuz/driver/kv2/kv2dma.h"
#include "vevuz/src/bacamera.h"
#include "vevuz/src/baraster.h"

namespace {

// The vertical offset starts at bit 32 in sixteenths of a line, so bit 35 adds 8/16, half a line.
constexpr uint64_t kHalfLine = 1ull << 35;

Kv2DeviceState& S() { return *RwKv2DeviceStateGet(); }

// The frame register value for a target; false for a camera texture with no video memory.
bool FrameValue(const Kv2Target& t, uint64_t* frame) {
  if (t.cameraTexture) {
    if (!t.hasVideoMemory) return false;
    // A texture base counts blocks of 64 words and a frame base counts pages of 2048 words, hence
    // the division by 32: block 4480 is page 140. Buffer width and pixel format keep their values
    // and move from bits 14 and 20 to bits 16 and 24. The mask half stays zero, so all colour bits
    // are writable.
    const uint64_t tex0 = t.tex0;
    *frame = ((tex0 & 0x3FFF) / 32) | ((tex0 >> 14) & 0x3F) << 16 | ((tex0 >> 20) & 0x3F) << 24;
    return true;
  }
  *frame = RwKv2DrawFrameGet();
  return true;
}

}  // namespace

// Odd parity draws into pair 0 and even parity into pair 1. RwKv2RasterShow advances the parity,
// so the answer changes with every show.
uint64_t RwKv2DrawFrameGet() { return RwKv2DoubleBufferGet()->draw[(S().frameParity & 1) ? 0 : 1][0].frame; }

uint32_t RwKv2DrawPageGet() { return uint32_t(RwKv2DrawFrameGet() & 0x1FF); }

namespace {

// Works out the field in which the frame now being drawn will be seen: the last field shown,
// toggled once if the number of queued flips is odd and once more if a flip is pending. The
// vertical-blank handler changes these values, so they are read together with interrupts off, and
// interrupts come back on only if they were on at entry.
uint64_t HalfLineBit() {
  Kv2DeviceState& s = S();
  const bool on = plat::InterruptsAreOn();
  plat::InterruptsOff();
  const uint64_t bit = (s.lastFieldBit ^ uint64_t(s.flipsQueued & 1) ^ uint64_t(s.flipPending)) & 1;
  if (on) plat::InterruptsOn();
  return bit;
}

// For a camera texture at x = 0, 256 wide, the offset is (2048 - 128) * 16 = 30720, which puts
// primitive coordinate 2048 on the centre column. Other targets take the device's offset, plus
// half a line when the field calls for it.
uint64_t Offset(const Kv2Target& t) {
  Kv2DeviceState& s = S();
  if (t.cameraTexture) {
    const uint64_t x = uint64_t(((t.x & 0xFFF) - t.width / 2 + 2048) * 16) & 0xFFFF;
    const uint64_t y = uint64_t(((t.y & 0xFFF) - t.height / 2 + 2048) * 16) & 0xFFFF;
    return x | y << 32;
  }
  uint64_t o = uint64_t(s.offsetX * 16) | uint64_t(s.offsetY * 16) << 32;
  if (s.interlaceHalfLine && HalfLineBit()) o |= kHalfLine;
  return o;
}

void Cross(const float a[3], const float b[3], float out[3]) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

// The normal is (a - origin) x (b - origin) scaled to length one, so exchanging a and b turns the
// plane round. Three points on a line give a zero normal instead of a division by zero.
void Plane(Kv2Plane* p, const float a[3], const float origin[3], const float b[3], const float on[3]) {
  float u[3], v[3], n[3];
  for (int k = 0; k < 3; ++k) {
    u[k] = a[k] - origin[k];
    v[k] = b[k] - origin[k];
  }
  Cross(u, v, n);
  const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  const float inv = len > 0.0f ? 1.0f / len : 0.0f;
  for (int k = 0; k < 3; ++k) {
    p->normal[k] = n[k] * inv;
    // The sign bit is tested, not the value, so -0.0 gives 0 while +0.0 gives 1.
    p->sign[k] = std::signbit(p->normal[k]) ? 0 : 1;
  }
  p->distance = p->normal[0] * on[0] + p->normal[1] * on[1] + p->normal[2] * on[2];
  p->pad = 0;
}

// The scissor register value of a target: its rectangle.
uint64_t Scissor(const Kv2Target& t) {
  // The right and bottom bounds are inclusive: 640 x 448 at the origin gives 639 and 447.
  return uint64_t(t.x & 0x7FF) | uint64_t((t.x + t.width - 1) & 0x7FF) << 16 | uint64_t(t.y & 0x7FF) << 32 |
         uint64_t((t.y + t.height - 1) & 0x7FF) << 48;
}

// A camera without a frame buffer draws to the whole screen. A camera texture that has no
// extension keeps hasVideoMemory at 0, and FrameValue then refuses it.
Kv2Target CameraTarget(EngineCamera* camera) {
  Kv2Target t{};
  Raster* r = camera ? camera->frameBuffer : nullptr;
  if (!r) return RwKv2ScreenTarget();
  t.x = r->offsetX;
  t.y = r->offsetY;
  t.width = r->width;
  t.height = r->height;
  t.cameraTexture = (r->type & 7) == 5;
  if (Kv2RasterExt* ext = RwKv2RasterExtGet(r)) {
    t.tex0 = uint64_t(ext->tex0[0]) | uint64_t(ext->tex0[1]) << 32;
    t.hasVideoMemory = ext->resident;
  }
  return t;
}

}  // namespace

Kv2Target RwKv2ScreenTarget() {
  Kv2Target t{};
  const VideoModeInfo* m = S().modeRecord ? S().modeRecord : RwKv2ModeRow(S().modeIndex);
  t.width = m ? m->width : 640;
  t.height = m ? m->height : 448;
  return t;
}

// Holds the caller back until at most frameQueueLimit + 1 flips are queued; with a limit of 2,
// four queued flips wait and three do not. While the chain is busy or a blank is due it spins;
// otherwise nothing would move the queue on, so it kicks the chain itself.
void RwKv2DisplayWait() {
  Kv2DeviceState& s = S();
  Kv2DmaState* d = RwKv2DmaStateGet();
  while (s.flipsQueued > s.frameQueueLimit + 1) {
    if (d->busy || s.flipPending || s.fieldRepeat) {
      if (s.fieldRepeat) {
        plat::InterruptsOff();
        // Bit 2 asks the handler to end the alternation; without it the alternation would go on
        // and the queued flips would never get their turn. The handler changes the same field, so
        // the update runs with interrupts off.
        s.fieldRepeat = s.fieldRepeat | 4;
        plat::InterruptsOn();
      }
      plat::DmaSpin();  // the host moves on: the vertical blank that flips comes
    } else {
      RwKv2DmaKick();
    }
  }
}

namespace {

// What begin update and clear do first: wait for the display, then take the target's
// frame register value as the frame image; false when the target cannot be drawn.
bool TargetPrepare(const Kv2Target& t, uint64_t* frame) {
  Kv2DeviceState& s = S();
  if (!s.started) return false;
  RwKv2DisplayWait();
  if (!FrameValue(t, frame)) return false;
  // Kept for later readers: RwKv2TargetBegin writes it to both frame registers, and the display
  // rasters take their width and pixel format from it.
  s.frameImage = *frame;
  return true;
}

}  // namespace

// Waits for the display, reclaims packet memory, then writes offset, scissor, test and frame for
// both drawing contexts. The count of 8 given to RwKv2GsPacketBegin must match the eight register
// writes below. The offset is remembered because RwKv2TargetClear and the supersample packets put
// it back.
int32_t RwKv2TargetBegin(const Kv2Target& t) {
  Kv2DeviceState& s = S();
  uint64_t frame;
  if (!TargetPrepare(t, &frame)) return 0;
  RwKv2DmaReclaim();
  if (s.supersampleRequested) {
    RwKv2TexCacheResend();
    s.supersampleRequested = 0;
  }
  if (!RwKv2GsPacketBegin(8)) return 0;
  const uint64_t o = Offset(t);
  s.offsetImage = o;
  const uint64_t sc = Scissor(t);
  RwKv2DmaPacketReg(Kv2RegOffset1, o);
  RwKv2DmaPacketReg(Kv2RegOffset2, o);
  RwKv2DmaPacketReg(Kv2RegScissor1, sc);
  RwKv2DmaPacketReg(Kv2RegScissor2, sc);
  RwKv2DmaPacketReg(Kv2RegTest1, s.testImage);
  RwKv2DmaPacketReg(Kv2RegTest2, s.testImage);
  RwKv2DmaPacketReg(Kv2RegFrame1, s.frameImage);
  RwKv2DmaPacketReg(Kv2RegFrame2, s.frameImage);
  return 1;
}

int32_t RwKv2TargetEnd(const Kv2Target& t) {
  RwKv2DmaKick();
  // The raster just drawn may be sampled next, so the texture cache must not go on serving texels
  // from before the drawing.
  if (t.cameraTexture && RwKv2GsPacketBegin(1)) RwKv2DmaPacketReg(Kv2RegTexFlush, 0);
  return 1;
}

// Draws the rectangle as sprites cut at 32-pixel columns with depth 0. Bit 0 of flags clears
// colour and bit 1 depth; whichever is absent is masked and keeps its contents. Returns 0 when the
// target cannot be drawn or no packet space is left.
int32_t RwKv2TargetClear(const Kv2Target& t, const uint8_t colour[4], int32_t flags) {
  Kv2DeviceState& s = S();
  uint64_t frame;
  if (!TargetPrepare(t, &frame)) return 0;
  const int32_t x = t.x, y = t.y, w = t.width, h = t.height;
  // Counts the 32-pixel columns touched, not width / 32: x = 24 with width 16 spans columns 0 and
  // 1, so n is 2. The loop below must take exactly n turns.
  const int32_t n = (((x + w + 31) & ~31) - (x & ~31)) / 32;
  if (!sweOpenLocalPkt(Kv2PacketGs, 3 * n + 13)) return 0;
  // The tag's count is six set-up registers, three per strip and six restored ones, 3n + 12; the
  // packet is one quadword longer for the tag itself. Adding or removing a register write means
  // changing both numbers.
  RwKv2DmaPacketWrite(uint64_t(3 * n + 12) | 0x8000ull | 1ull << 60, 0x0E);
  const uint64_t depthMasked = (flags & 2) ? (s.depthImage & ~(1ull << 32)) : (s.depthImage | 1ull << 32);
  RwKv2DmaPacketReg(Kv2RegFrame1, (flags & 1) ? frame : (frame | 0xFFFFFFFFull << 32));
  RwKv2DmaPacketReg(Kv2RegZbuf1, depthMasked);
  // Turns the alpha and destination-alpha tests off and makes the depth test pass always, so
  // earlier drawing cannot keep a pixel from being cleared.
  RwKv2DmaPacketReg(Kv2RegTest1, (s.testImage & 0xFFFABFFEull) | 0x30000);
  // With a zero offset the strips use window coordinates directly, and the opened scissor leaves
  // the strip corners alone to bound the clear.
  RwKv2DmaPacketReg(Kv2RegOffset1, 0);
  RwKv2DmaPacketReg(Kv2RegScissor1, 0x7FFF00007FFF0000ull);
  RwKv2DmaPacketReg(Kv2RegPrim, 6);
  // Alpha is scaled to the range where 128 means one: 255 * 0.502 gives 128.
  const uint64_t rgba = (flags & 1) ? uint64_t(colour[0]) | uint64_t(colour[1]) << 8 | uint64_t(colour[2]) << 16 |
                                          uint64_t(uint32_t(float(colour[3]) * 0.502f)) << 24
                                    : 0;
  for (int32_t sx = x; sx < x + w; sx = (sx & ~31) + 32) {
    const int32_t ex = std::min(x + w, sx + 32);  // a first strip off a column may reach into the next
    RwKv2DmaPacketReg(Kv2RegXyz2, uint64_t(uint32_t(sx * 16) & 0xFFFF) | uint64_t(uint32_t(y * 16) & 0xFFFF) << 16);
    // A sprite takes its colour from its second vertex, so writing it between the two corners is
    // early enough.
    RwKv2DmaPacketReg(Kv2RegRgbaq, rgba);
    RwKv2DmaPacketReg(Kv2RegXyz2,
                      uint64_t(uint32_t(ex * 16) & 0xFFFF) | uint64_t(uint32_t((y + h) * 16) & 0xFFFF) << 16);
  }
  // Every register the clear changed goes back, so a clear between begin and end leaves
  // later drawing scissored to the target and depth-tested as before. (Primitive and
  // colour registers are vertex state: every drawing packet writes its own.)
  RwKv2DmaPacketReg(Kv2RegFrame1, frame);
  RwKv2DmaPacketReg(Kv2RegZbuf1, s.depthImage);
  RwKv2DmaPacketReg(Kv2RegTest1, s.testImage);
  RwKv2DmaPacketReg(Kv2RegScissor1, Scissor(t));
  // Flips may have happened since the begin, so the half line is taken out of the remembered
  // offset and decided again.
  uint64_t o = s.offsetImage & ~kHalfLine;
  if (s.interlaceHalfLine && !t.cameraTexture && HalfLineBit()) o |= kHalfLine;
  RwKv2DmaPacketReg(Kv2RegOffset1, o);
  RwKv2DmaPacketReg(Kv2RegOffset2, o);
  return 1;
}

// Pushes the four corners of each group outwards in their own plane, then builds the side planes
// from the moved corners. An edge grows by 1 + 2f = (g - half) / half, with g just under 2048: for
// a width of 640 that is 1727.94 / 320, about 5.4 times. This expects each group to be a
// parallelogram with corners 0 to 3 in order round it.
void RwKv2GuardBandBuild(Kv2CameraExt* ext, const float c[8][3], const Kv2Plane planes[2], int32_t width,
                         int32_t height) {
  float g;
  const uint32_t gBits = 0x44FFFDFF;
  std::memcpy(&g, &gBits, 4);
  // A target one pixel wide or high would halve to zero, so the halves are held at 1 or more
  // before the division.
  const int32_t hw = width / 2 > 0 ? width / 2 : 1, hh = height / 2 > 0 ? height / 2 : 1;
  const float fx = ((g - float(hw)) / float(hw) - 1.0f) * 0.5f;
  const float fy = ((g - float(hh)) / float(hh) - 1.0f) * 0.5f;
  for (int group = 0; group < 2; ++group) {
    const float* c0 = c[group * 4];
    const float* c1 = c[group * 4 + 1];
    const float* c2 = c[group * 4 + 2];
    const float* c3 = c[group * 4 + 3];
    for (int k = 0; k < 3; ++k) {
      const float a = (c1[k] - c2[k]) * fy, b = (c3[k] - c2[k]) * fx;
      ext->corners[group * 4 + 0][k] = c0[k] + a + b;
      ext->corners[group * 4 + 1][k] = c1[k] + a - b;
      ext->corners[group * 4 + 2][k] = c2[k] - a - b;
      ext->corners[group * 4 + 3][k] = c3[k] - a + b;
    }
  }
  ext->planes[0] = planes[0];
  ext->planes[1] = planes[1];
  const float(*w)[3] = ext->corners;
  // The argument order settles which way a side faces. With corners 1 = (-1,-1,1), 5 = (-2,-2,2)
  // and 6 = (2,-2,2) the cross product is (0,-4,-4), pointing out of the volume.
  Plane(&ext->planes[2], w[1], w[5], w[6], w[1]);
  Plane(&ext->planes[3], w[4], w[5], w[1], w[1]);
  Plane(&ext->planes[4], w[3], w[7], w[4], w[3]);
  Plane(&ext->planes[5], w[6], w[7], w[3], w[3]);
}

// ---- standard functions -----------------------------------------------------------------

int32_t RwKv2CameraBeginUpdate(void*, void* in, int32_t) {
  // Sets the target's registers first and stops if that fails, so the constants and the guard band
  // are left alone for a target that cannot be drawn. The guard band is rebuilt at every begin
  // from the camera's present corners and the target's size.
  auto* camera = static_cast<EngineCamera*>(in);
  if (!camera) return 0;
  const Kv2Target t = CameraTarget(camera);
  if (!RwKv2TargetBegin(t)) return 0;
  RwKv2CameraConstantsSet(camera);
  if (Kv2CameraExt* ext = RwKv2CameraExtGet(camera)) {
    float corners[8][3];
    for (int i = 0; i < 8; ++i) {
      corners[i][0] = camera->frustumCorners[i].x;
      corners[i][1] = camera->frustumCorners[i].y;
      corners[i][2] = camera->frustumCorners[i].z;
    }
    Kv2Plane planes[2];
    for (int i = 0; i < 2; ++i) {
      const FrustumPlane& f = camera->frustumPlanes[i];
      planes[i] = Kv2Plane{{f.normal.x, f.normal.y, f.normal.z}, f.distance, {f.closestX, f.closestY, f.closestZ}, 0};
    }
    RwKv2GuardBandBuild(ext, corners, planes, t.width, t.height);
  }
  return 1;
}

int32_t RwKv2CameraEndUpdate(void*, void* in, int32_t) {
  if (!in) return 0;
  // The target is worked out from the camera again, so its frame buffer has to stay the same
  // between begin and end.
  return RwKv2TargetEnd(CameraTarget(static_cast<EngineCamera*>(in)));
}

// The camera comes in the first argument here, not the second as in begin and end. A null colour
// clears to zero, alpha included.
int32_t RwKv2CameraClear(void* camera, void* colour, int32_t flags) {
  if (!camera) return 0;
  uint8_t rgba[4] = {0, 0, 0, 0};
  if (colour) std::memcpy(rgba, colour, 4);
  return RwKv2TargetClear(CameraTarget(static_cast<EngineCamera*>(camera)), rgba, flags);
}

// ---- presentation -----------------------------------------------------------------------

void RwKv2FlipQueue(plat::GsDoubleBuffer* db, uint32_t f, int32_t flags) {
  // Puts a packet of 25 quadwords, a tag and the 24 it announces, ahead of the flip entry in the
  // chain. A new show also asks a running alternation to stop.
  Kv2DeviceState& s = S();
  if (sweOpenLocalPkt(Kv2PacketVif, 25)) {
    RwKv2DmaPacketWrite(0x00000000F0000018ull, 0);
    RwKv2DmaPacketWrite(0x13000000ull, 0x13000000ull);
    for (int i = 0; i < 23; ++i) RwKv2DmaPacketWrite(0, 0);
  }
  plat::InterruptsOff();
  if (s.fieldRepeat) s.fieldRepeat = s.fieldRepeat | 4;
  plat::InterruptsOn();
  // The low address bit carries the alternation flag along with the pointer, which requires the
  // double buffer to lie at an even address.
  const uint32_t address = plat::DmaAddressOf(db) | uint32_t(flags & 1);
  // A failed append returns before the count goes up, so flipsQueued does not count a flip that
  // will never be reached.
  if (!RwKv2DmaChainAppend(address, (f & 1) ? Kv2EntryFlip1 : Kv2EntryFlip0)) return;
  plat::InterruptsOff();
  s.flipsQueued = s.flipsQueued + 1;
  plat::InterruptsOn();
  RwKv2DmaKick();
}

int32_t RwKv2RasterShow(void*, void*, int32_t flags) {
  Kv2DeviceState& s = S();
  if (!s.started) return 0;  // nothing to show before the device starts
  RwKv2TexCacheFrameEnd();
  const uint32_t f = s.frameParity;
  // The flip is queued with the parity of the frame just drawn, while RwKv2DisplayRastersSwap must
  // already see the next one; moving the increment would pair the rasters with the wrong buffers.
  s.frameParity = f + 1;
  RwKv2FlipQueue(RwKv2DoubleBufferGet(), f, flags);
  RwKv2DisplayRastersSwap();
  if (s.modeRecord && (s.modeRecord->flags & 0x8)) s.supersampleRequested = 1;
  return 1;
}

namespace {

// The four filter packets of the supersampled modes: the full-size drawing buffer drawn
// as one textured sprite into the half-size display buffer (k & 1: half a texel down).
struct alignas(64) SupersamplePacket {
  // One transfer tag, one register tag and the 16 register writes it announces.
  uint8_t bytes[18 * 16];
};
SupersamplePacket supersamplePackets[4];
uint32_t g_superAddress[4];

// Fills packet k from the present mode, buffers and offset, so a change to any of them after this
// leaves the packet with old values. The target is page 0 at half width, and depth writes are
// masked while the sprite is drawn.
void SupersamplePacketBuild(int32_t k) {
  Kv2DeviceState& s = S();
  const plat::GsDoubleBuffer* db = RwKv2DoubleBufferGet();
  const plat::GsDrawEnv& draw = db->draw[0][0];
  uint8_t* p = supersamplePackets[k].bytes;
  auto put = [&p](uint64_t lo, uint64_t hi) {
    std::memcpy(p, &lo, 8);
    std::memcpy(p + 8, &hi, 8);
    p += 16;
  };
  const uint64_t psm = (draw.frame >> 24) & 0x3F;
  const uint64_t page = draw.frame & 0x1FF;
  const uint64_t w = uint64_t(s.modeWidth), h = uint64_t(s.modeHeight), hw = uint64_t(s.halfWidth);
  put(0x70000011ull, 0);
  put(0x1000000000008010ull, 0x0E);
  put(uint64_t(hw / 64) << 16 | psm << 24, Kv2RegFrame1);
  put(0, Kv2RegOffset1);
  put(0x7FFF00007FFF0000ull, Kv2RegScissor1);
  put(0x20000, Kv2RegTest1);
  put((draw.zbuf & 0x0F0001FFull) | 1ull << 32, Kv2RegZbuf1);
  put(0xA | (w - 1) << 14 | (h - 1) << 34, Kv2RegClamp);
  // The frame's page becomes a texture base in blocks, page 40 giving block 1280, and both texture
  // sizes are set to 2^10 = 1024 to hold up to 640 x 448.
  put((page * 32) | (w / 64) << 14 | psm << 20 | 10ull << 26 | 10ull << 30 | 1ull << 35, Kv2RegTex0);
  put(k >= 2 ? 0x61 : 0x01, Kv2RegTex1);
  put(0x116, Kv2RegPrim);
  put(uint64_t(k & 1) * 16 << 16, Kv2RegUv);
  put(0, Kv2RegXyz2);
  put((w * 16) | ((h + uint64_t(k & 1)) * 16) << 16, Kv2RegUv);
  put((hw * 16) | ((h / 2) * 16) << 16, Kv2RegXyz2);
  put(s.offsetImage, Kv2RegOffset1);
  put(draw.frame, Kv2RegFrame1);
  put(draw.zbuf, Kv2RegZbuf1);
  // Maps the packet only when it has no address yet or the address no longer leads to this memory,
  // so rebuilding does not take a new mapping every time.
  if (!g_superAddress[k] || plat::DmaHost(g_superAddress[k], sizeof supersamplePackets[k]) != supersamplePackets[k].bytes)
    g_superAddress[k] = plat::DmaMap(supersamplePackets[k].bytes, sizeof supersamplePackets[k]);
}

// The first four calls build one packet each and send nothing; from the fifth on, packet 3 or 2 is
// sent according to the current field.
void SupersampleStep() {
  Kv2DeviceState& s = S();
  if (s.supersampleCount < 4) {
    SupersamplePacketBuild(s.supersampleCount++);
    return;
  }
  plat::DmaChainSend(plat::kDmaGif, g_superAddress[plat::GsFieldBit() ? 3 : 2], false);
}

}  // namespace

// Carries out a pending flip at the start of the vertical blank. Field offset, supersampling and
// display settings are dealt with before GsDoubleBufferSwap, which puts the chosen pair's settings
// into effect; the index is toggled afterwards and then names the pair for the next flip.
int32_t RwKv2VBlankHandler(int cause) {
  Kv2DeviceState& s = S();
  if (cause != plat::kIntVBlankStart) return 0;
  if (!s.flipPending && !s.fieldRepeat) return 0;
  plat::GsDoubleBuffer* db = s.doubleBuffer ? s.doubleBuffer : RwKv2DoubleBufferGet();
  if (s.interlaceHalfLine && s.fieldRepeat == 0) {
    const int pair = s.displayIndex & 1;
    const int field = plat::GsFieldBit() ? 0 : 1;
    s.lastFieldBit = field ? 1 : 0;
    for (int c = 0; c < 2; ++c) plat::GsHalfOffsetSet(&db->draw[pair][c], 2048, 2048, field);
  }
  if (s.modeRecord && (s.modeRecord->flags & 0x8)) SupersampleStep();
  if (s.modeRecord && (s.modeRecord->flags & 0x10)) {
    // The display blend: the first read circuit shows the buffer as first set up. The
    // host's display settings hold both read circuits' registers in one record (the second
    // circuit is the first's buffer from its read line, blended in), so its frame-buffer
    // position and display area are written there, just before the swap puts them.
    const int buffer = s.displayIndex & 1;
    plat::GsDispEnv& first = db->disp[buffer];
    const plat::GsDispEnv& saved = s.savedDisplay[buffer];
    first.page = saved.page;
    first.widthIn64 = saved.widthIn64;
    first.psm = saved.psm;
    first.width = saved.width;
    first.height = saved.height;
  }
  plat::GsDoubleBufferSwap(db, s.displayIndex & 1);
  s.flipPending = 0;
  s.displayIndex = s.displayIndex ^ 1;
  if (s.fieldRepeat) {
    // Alternation runs 3, 2, 3, 2 and keeps a flip pending each time. Once 4 is added, 7 goes to 6
    // and ends, while 6 goes to 7, then 6, and ends, so it always stops on the same phase.
    s.fieldRepeat = s.fieldRepeat ^ 1;
    if (s.fieldRepeat == 6) s.fieldRepeat = 0;
    else s.flipPending = 1;
  }
  return 0;
}

// ---- display-buffer rasters -------------------------------------------------------------

namespace {

// Rounds up: 640 gives 1024, 448 gives 512 and a power of two stays as it is. Comparing p with v /
// 2 keeps p from overflowing.
int32_t PowerOfTwo(int32_t v) {
  if (v <= 0) return 1;
  if ((v & (v - 1)) == 0) return v;
  int32_t p = 1;
  while (p <= v / 2) p <<= 1;
  return p * 2;
}
int32_t Log2(int32_t v) {
  int32_t n = 0;
  while ((1 << n) < v) ++n;
  return n;
}

Raster* RwKv2DisplayRasterMake() {
  Kv2DeviceState& s = S();
  const VideoModeInfo* m = s.modeRecord;
  if (!m) return nullptr;
  Raster* r = RwRasterMake(m->width, m->height, 0, RwRasterTypeCamera);
  if (!r) return nullptr;
  // The low three bits are 5, so CameraTarget treats this raster as a camera texture.
  r->type = 0x85;
  r->width = PowerOfTwo(r->width);
  r->height = PowerOfTwo(r->height);
  if (Kv2RasterExt* ext = RwKv2RasterExtGet(r)) {
    uint64_t t = uint64_t(ext->tex0[0]) | uint64_t(ext->tex0[1]) << 32;
    // Clears the 20 bits for buffer width, pixel format and the two size exponents before they are
    // filled in; the base address follows in RwKv2DisplayRastersSwap. The sizes are stored as
    // exponents, which is why width and height were rounded to powers of two.
    t &= ~(uint64_t(0xFFFFF) << 14);
    t |= ((s.frameImage >> 16) & 0x3F) << 14 | ((s.frameImage >> 24) & 0x3F) << 20;
    t |= uint64_t(Log2(r->width)) << 26 | uint64_t(Log2(r->height)) << 30;
    ext->tex0[0] = uint32_t(t);
    ext->tex0[1] = uint32_t(t >> 32);
    ext->levelByte = 0;
    ext->resident = 1;
  }
  return r;
}

}  // namespace

// Makes both rasters or neither: if the second fails, the first is freed again. The record bases
// are in words, 2048 to a page, so page 140 gives 286720.
int32_t RwKv2DisplayRastersMake() {
  Kv2DeviceState& s = S();
  if (!s.started) return 0;
  const plat::GsDoubleBuffer* db = RwKv2DoubleBufferGet();
  s.displayRecords[0].baseWords = uint32_t(db->draw[0][0].frame & 0x1FF) * 2048;
  s.displayRecords[1].baseWords = uint32_t(db->draw[1][0].frame & 0x1FF) * 2048;
  s.displayRasters[0] = RwKv2DisplayRasterMake();
  s.displayRasters[1] = s.displayRasters[0] ? RwKv2DisplayRasterMake() : nullptr;
  if (!s.displayRasters[1]) {
    if (s.displayRasters[0]) RwRasterFree(s.displayRasters[0]);
    s.displayRasters[0] = nullptr;
    return 0;
  }
  RwKv2DisplayRastersSwap();
  return 1;
}

int32_t RwKv2DisplayRastersFree() {
  Kv2DeviceState& s = S();
  if (!s.started) return 0;
  for (Raster*& r : s.displayRasters) {
    if (r) RwRasterFree(r);
    r = nullptr;
  }
  return 1;
}

// After this, raster 0 names the buffer that is not being drawn and raster 1 the one that is. With
// odd parity drawing goes to pair 0, so raster 0 gets record 1; with even parity it is the other
// way round.
void RwKv2DisplayRastersSwap() {
  Kv2DeviceState& s = S();
  if (!s.displayRasters[0] || !s.displayRasters[1]) return;
  const bool odd = s.frameParity & 1;
  Kv2DisplayRecord* forFirst = &s.displayRecords[odd ? 1 : 0];
  Kv2DisplayRecord* forSecond = &s.displayRecords[odd ? 0 : 1];
  const std::pair<Raster*, Kv2DisplayRecord*> pairs[2] = {{s.displayRasters[0], forFirst},
                                                          {s.displayRasters[1], forSecond}};
  for (const auto& [raster, record] : pairs) {
    record->raster = raster;
    Kv2RasterExt* ext = RwKv2RasterExtGet(raster);
    if (!ext) continue;
    uint64_t t = uint64_t(ext->tex0[0]) | uint64_t(ext->tex0[1]) << 32;
    // Words become blocks of 64: 286720 / 64 = 4480. The palette base moves along by the raster's
    // own offset, so it keeps its distance from the picture.
    const uint64_t base = (record->baseWords / 64) & 0x3FFF;
    t = (t & ~uint64_t(0x3FFF)) | base;
    t = (t & ~(uint64_t(0x3FFF) << 37)) | (((base + ext->clutOffset) & 0x3FFF) << 37);
    ext->tex0[0] = uint32_t(t);
    ext->tex0[1] = uint32_t(t >> 32);
    ext->cacheLink = record;
  }
}
