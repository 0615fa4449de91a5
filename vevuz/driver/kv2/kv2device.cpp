/*
 * Drives the display, memory layout and settings of a GS-based console for the engine, which
 * reaches it through one request handler. Registration reserves room in rasters and cameras, open
 * builds the fog tables and picks a mode, and start resets the video output, divides video memory,
 * then opens the texture cache and DMA. These steps share one device state and one double buffer:
 * the layout decides where texture memory begins, and start fails if DMA cannot open. Later
 * sections answer the engine's standard functions, change settings, recover the GS after a DMA
 * shutdown, and supply matrix and vector routines.
 */
#include "vevuz/driver/kv2/kv2device.h"

#include <array>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "platform/gpu/dma.h"
#include "platform/gpu/gs.h"
#include "platform/gpu/gslib.h"
#include "vevuz/driver/kv2/kv2dma.h"
#include "vevuz/driver/kv2/kv2raster.h"
#include "vevuz/src/baraster.h"
#include "vevuz/src/bacamera.h"
#include "vevuz/src/batextur.h"
#include "vevuz/src/bastdfn.h"
#include "vevuz/src/plcore/babinary.h"
#include "vevuz/src/plcore/bamatrix.h"
#include "vevuz/src/plcore/baerror.h"
#include "vevuz/src/plcore/bastream.h"
#include "vevuz/src/plcore/bavector.h"

namespace {

constexpr int32_t kLargestTexture = 1024;

// Video-mode table: with W = 256, 320, 384, 512, 640, blocks of rows per height pair
// and depth, then 640 x 480 progressive and 640 x 224 (the mode at open).
std::array<VideoModeInfo, RwKv2ModeCount> BuildModes() {
  // Row order is the public mode number, so inserting a row renumbers those after it. Each group
  // adds 5 + 2 + 5 + 5 + 5 = 22 rows and the last one 21, so the groups fill 0 to 86 and the two
  // single modes land on 87 and 88. The array must hold at least these 89 rows.
  std::array<VideoModeInfo, RwKv2ModeCount> rows{};
  const int32_t widths[] = {256, 320, 384, 512, 640};
  int32_t n = 0;
  // The fourth value of a row is a set of flags read by OutputReset, Layout and RwKv2DeviceStart:
  // 0x2 selects field output, 0x4 interlace with a half-line, 0x8 supersampling and 0x10 the
  // display blend. Thus 19 is 0x10 + 0x2 + 0x1, a field mode with blending.
  struct Group {
    int32_t low, high, depth;
  };
  const Group groups[] = {{256, 512, 16}, {256, 512, 32}, {224, 448, 16}, {224, 448, 32}};
  for (const Group& g : groups) {
    for (int32_t w : widths) rows[n++] = {w, g.low, g.depth, 1};
    for (int32_t w : {512, 640}) rows[n++] = {w, g.high, g.depth, 9};
    for (int32_t w : widths) rows[n++] = {w, g.high, g.depth, 3};
    for (int32_t w : widths) rows[n++] = {w, g.high, g.depth, 19};
    bool last = g.low == 224 && g.depth == 32;
    for (int32_t w : widths) {
      if (last && w == 640) break;  // the last block stops at 512 x 224
      rows[n++] = {w, g.low, g.depth, 5};
    }
  }
  rows[n++] = {640, 480, 32, 1};
  rows[n++] = {640, 224, 32, 5};
  return rows;
}

const std::array<VideoModeInfo, RwKv2ModeCount> modes = BuildModes();

// Values in force before any request arrives. Open resets only the fog table, mode, frame format
// and started flag, so a depth size or LOD bias set earlier survives it.
Kv2DeviceState state = [] {
  Kv2DeviceState s{};
  s.modeIndex = RwKv2ModeAtOpen;
  s.frameFormat = 0x500;
  s.depthBits = 16;
  // A 12-bit two's-complement number in sixteenths: 0xFC0 is 4032 - 4096 = -64, which is a bias of
  // -4.0.
  s.defaultLodBias = 0xFC0;
  s.mipLevelLimit = 4;
  s.frameQueueLimit = 3;
  s.im2DDepthDefault = 1;
  // Negative means not registered yet; the extension getters return null until Register stores a
  // real offset.
  s.cameraExtOffset = -1;
  s.rasterExtOffset = -1;
  return s;
}();

plat::GsDoubleBuffer g_db;
uint32_t g_dbAddress = 0;
Kv2FogTable g_fog[3];
uint32_t g_fogAddress[3];
// One tag quadword plus twelve register writes; the send in RwKv2GsReset passes the same 13 as its
// length.
alignas(64) uint8_t g_clearPacket[13 * 16];
uint32_t g_clearAddress = 0;
alignas(64) uint8_t g_startChain[8 * 16];
uint32_t g_startAddress = 0;
int32_t g_textureExtOffset = -1;

// The device slot block that request 4 copies into the engine record.
DeviceBlock Kv2Device{1.0f,
                      RwKv2SystemHandler,
                      65535.0f,
                      0.0f,
                      RwKv2DrawStatePut,
                      RwKv2DrawStateGet,
                      nullptr,
                      nullptr,
                      nullptr,
                      nullptr,
                      {nullptr, nullptr, nullptr, nullptr}};

int32_t FrameFormatFor(int32_t index) { return modes[size_t(index)].depth == 32 ? 0x500 : 0x100; }

// The Put helpers copy bytes instead of storing through a cast pointer, which keeps packet
// building free of alignment and aliasing trouble.
void Put64(uint8_t* at, uint64_t v) { std::memcpy(at, &v, 8); }
void Put32(uint8_t* at, uint32_t v) { std::memcpy(at, &v, 4); }
void Put16(uint8_t* at, uint16_t v) { std::memcpy(at, &v, 2); }

// Zero means never mapped. A mapping is kept while its address still resolves to the same host
// memory, so packets can be rebuilt on every start or reset without taking a new address each
// time.
uint32_t MapOnce(uint32_t* address, const void* host, uint32_t bytes) {
  if (!*address || plat::DmaHost(*address, bytes) != host) *address = plat::DmaMap(host, bytes);
  return *address;
}

// ---- fog tables -------------------------------------------------------------------------

void FogTablesBuild() {
  // The step is given as bits so that it is the same float everywhere, about 2.6842. Entry 95 of
  // the linear table is then 255 - 254.999, which truncates to 0 and does not go negative.
  float step;
  const uint32_t stepBits = 0x402BC9EF;
  std::memcpy(&step, &stepBits, 4);
  for (int32_t t = 0; t < 3; ++t) {
    uint8_t* p = g_fog[t].bytes;
    std::memset(p, 0, sizeof g_fog[t].bytes);
    Put64(p, 0x00000000F000000Dull);
    Put32(p + 8, 0x01000102);
    Put32(p + 12, 0x05000000);
    Put32(p + 16, 0x20000000);
    Put32(p + 20, 0x3F3F3F3F);
    Put32(p + 24, 0x71304001);
    Put32(p + 124, 0x71304202);
    for (int32_t i = 0; i < 96; ++i) {
      float x = float(i) / 95.0f;
      // Table 0 falls in a straight line, table 1 exponentially and table 2 with the square of the
      // distance in the exponent, so it stays high for longer. All start at 255; the last two end
      // at 255 / 256, which truncates to 0.
      float v = t == 0 ? 255.0f - float(i) * step : t == 1 ? 255.0f / std::pow(256.0f, x) : 255.0f / std::pow(256.0f, x * x);
      uint32_t e = uint32_t(int32_t(v));
      // Entries are stored in reverse and split by parity into two runs of 48 halfwords. Entry 95
      // gives k = 0 and goes to byte 28; entry 0 gives k = 95 and goes to 128 + 94 = 222. The even
      // run ends at byte 123, just before the word written at 124, so changing the 96 entries
      // means moving that word too.
      int32_t k = 95 - i;
      uint8_t* slot = (k % 2 == 0) ? p + 28 + (k / 2) * 2 : p + 128 + ((k - 1) / 2) * 2;
      // The value sits four bits up, so 255 is stored as 4080.
      Put16(slot, uint16_t(e << 4));
    }
    MapOnce(&g_fogAddress[t], &g_fog[t], sizeof(Kv2FogTable));
  }
}

// ---- start-up packets -------------------------------------------------------------------

void ClearPacketBuild() {
  // The tag announces twelve address-and-data pairs, one E digit for each. Drawing state has to
  // precede the two Xyz2 writes, because the second one completes the sprite and draws it with
  // whatever is set by then.
  uint8_t* p = g_clearPacket;
  Put64(p, 0xC000000000008001ull);
  Put64(p + 8, 0x0000EEEEEEEEEEEEull);
  const std::pair<uint8_t, uint64_t> writes[12] = {
      {Kv2RegAlpha, 0},          {Kv2RegFrame1, 0x100000},  {Kv2RegPrModeCont, 1},
      {Kv2RegScissor1, 0x03FF000003FF0000ull}, {Kv2RegTest1, 0x30000}, {Kv2RegOffset1, 0},
      {Kv2RegZbuf1, 0x10A000100ull}, {Kv2RegPrim, 6}, {Kv2RegRgbaq, 0},
      {Kv2RegXyz2, 0},            {Kv2RegRgbaq, 0},         {Kv2RegXyz2, 0x3FFF3FFF}};
  for (int i = 0; i < 12; ++i) {
    // In each pair the data fills the low eight bytes and the register number the high eight.
    Put64(p + 16 + 16 * i, writes[i].second);
    Put64(p + 24 + 16 * i, writes[i].first);
  }
  MapOnce(&g_clearAddress, g_clearPacket, sizeof g_clearPacket);
}

// Start-up chain on the vector-unit interface: write cycle 4 of 4, mask 0, mode 0, then
// three GS writes directly, then an end tag.
void StartChainBuild() {
  uint8_t* p = g_startChain;
  // Clearing first leaves zeros in the unused upper half of the end tag and in the spare last
  // quadword.
  std::memset(p, 0, sizeof g_startChain);
  Put64(p, 0x10000000ull | 5);         // continue, 5 quadwords follow
  Put32(p + 8, 0x01000404);            // write cycle 4 of 4
  Put32(p + 12, 0x20000000);           // set mask; its word follows
  Put32(p + 16, 0);                    // the mask
  Put32(p + 20, 0x05000000);           // mode 0
  // Padding that puts the direct-transfer code in the last word of its quadword, so that its data
  // starts on the 16-byte boundary at byte 32. The four quadwords it announces are the tag there
  // and the three writes up to byte 95, where the five of the chain tag also end.
  Put32(p + 24, 0);                    // no-operation
  Put32(p + 28, 0x50000004);           // four quadwords straight to the GS
  Put64(p + 32, 0x1000000000008003ull);
  Put64(p + 40, 0x0E);
  const std::pair<uint8_t, uint64_t> writes[3] = {
      {Kv2RegTest1, 0x5140B}, {Kv2RegTexA, 0x0000008000000000ull}, {Kv2RegAlpha, 0x44}};
  for (int i = 0; i < 3; ++i) {
    Put64(p + 48 + 16 * i, writes[i].second);
    Put64(p + 56 + 16 * i, writes[i].first);
  }
  Put64(p + 96, 0xF0000000ull);  // end, interrupt
  MapOnce(&g_startAddress, g_startChain, sizeof g_startChain);
}

// Any depth other than 32 counts as 16, which packs two pixels into a video-memory word.
bool Sixteen(int32_t depth) { return depth != 32; }

// Height 480 is tested first because it alone selects progressive output. Otherwise 256 and 512
// rows choose PAL and the rest NTSC. Flags 0x4 and 0x8 take priority over 0x2, so 5 and 9 give
// interlaced output without field mode, 3 and 19 give it with field mode, and 1 gives neither.
void OutputReset(const VideoModeInfo& m) {
  bool interlaced, field;
  int output;
  if (m.height == 480) {
    output = plat::kGsOutputProgressive;
    interlaced = false;
    field = false;
  } else {
    output = (m.height == 256 || m.height == 512) ? plat::kGsOutputPal : plat::kGsOutputNtsc;
    if (m.flags & 0xC) {
      interlaced = true;
      field = false;
    } else if (m.flags & 0x2) {
      interlaced = true;
      field = true;
    } else {
      interlaced = false;
      field = false;
    }
  }
  plat::GsModeReset(interlaced, output, field);
}

// Places the frame, depth and display buffers for a mode and sets texMemStart, the first word left
// for textures. Addresses are counted in pages of 2048 words. It reads state.depthBits, which is
// why the depth size may not change after start.
void Layout(const VideoModeInfo& m) {
  const uint32_t psm = m.depth == 32 ? plat::kPsmCt32 : plat::kPsmCt16s;
  const uint32_t zpsm = state.depthBits == 32 ? 0x30 : 0x3A;
  const bool super = (m.flags & 0x8) != 0;
  const bool field = !super && (m.flags & 0x2) && !(m.flags & 0x4);
  // A supersampled mode shows a picture of half the width and height, so the basic setup gets the
  // halved size and the drawing side is replaced further down.
  const int32_t w = super ? m.width / 2 : m.width, h = super ? m.height / 2 : m.height;
  plat::GsDoubleBufferSetup(&g_db, psm, w, h, 2, zpsm, field);
  const uint32_t n = plat::GsBufferPages(psm, w, h);
  if (field) {
    const uint32_t pixels = uint32_t(m.width * m.height);
    // Pages taken by one full-height frame, rounded up. At 640 x 448 in 32 bits that is 286720
    // words, or 140 pages; in 16 bits it is 70.
    const uint32_t mPages = ((Sixteen(m.depth) ? pixels / 2 : pixels) + 2047) / 2048;
    for (int c = 0; c < 2; ++c) {
      // Only the nine page bits change. Draw pair 0 now renders into the second frame, which
      // display 1 reads, and both depth buffers move up by the size of one frame.
      g_db.draw[0][c].frame = (g_db.draw[0][c].frame & ~uint64_t(0x1FF)) | mPages;
      for (int pair = 0; pair < 2; ++pair) g_db.draw[pair][c].zbuf += mPages;
    }
    g_db.disp[1].page = mPages;
  }
  if (super) {
    state.halfWidth = m.width / 2;
    state.modeWidth = m.width;
    state.modeHeight = m.height;
    // The small displayed buffer lies at page 0, the full-size drawing buffer follows at page d
    // and depth comes after that. For 640 x 512 with 32-bit colour and 16-bit depth, the small
    // buffer is 320 x 256 = 81920 words, so d = 40; the frame takes 160 pages, so zPage = 200;
    // depth takes 80 more and textures start at page 280.
    const uint32_t half = ((uint32_t(m.height / 2) + 63) & ~63u) * ((uint32_t(state.halfWidth) + 63) & ~63u);
    const uint32_t d = (Sixteen(m.depth) ? half / 2 : half) / 2048;
    const uint32_t full = uint32_t(m.width * m.height);
    const uint32_t frameWords = Sixteen(m.depth) ? full / 2 : full;
    const uint32_t zPage = d + (frameWords + 2047) / 2048;
    const uint32_t zWords = state.depthBits == 16 ? full / 2 : full;
    for (int pair = 0; pair < 2; ++pair) {
      for (int c = 0; c < 2; ++c) {
        plat::GsDrawEnv& e = g_db.draw[pair][c];
        // Both pairs get identical values: there is one large drawing buffer, not two.
        e.frame = uint64_t(d) | uint64_t(m.width / 64) << 16 | uint64_t(psm) << 24;
        e.zbuf = uint64_t(zPage) | uint64_t((state.depthBits == 16 ? 0x3A : zpsm) & 0xF) << 24;
        // Offsets carry four fraction bits and put the middle of the picture at 2048. For a width
        // of 640 the left edge is 2048 - 320 = 1728, stored as 27648.
        e.offset = uint64_t((2048 - m.width / 2) * 16) | uint64_t((2048 - m.height / 2) * 16) << 32;
        // Scissor limits are inclusive, hence the minus one.
        e.scissor = uint64_t(uint32_t(m.width - 1)) << 16 | uint64_t(uint32_t(m.height - 1)) << 48;
      }
      g_db.disp[pair].page = 0;
    }
    state.texMemStart = ((zPage * 2048 + zWords) + 2047) / 2048 * 2048;
    return;
  }
  (void)n;
  uint32_t zPage = 0;
  // The higher of the two depth pages counts, so textures begin beyond both pairs' depth buffers.
  for (int pair = 0; pair < 2; ++pair) zPage = std::max(zPage, uint32_t(g_db.draw[pair][0].zbuf & 0x1FF));
  const uint32_t w64 = (uint32_t(m.width) + 63) & ~63u;
  // Sizes round up to whole pages, which are 64 x 64 pixels at 16 bits and 64 x 32 at 32 bits. A
  // 640 x 224 depth buffer at 16 bits is therefore counted as 640 x 256 / 2 = 81920 words.
  const uint32_t depthWords = state.depthBits == 16 ? w64 * (((uint32_t(m.height) + 63) & ~63u)) / 2
                                                     : w64 * ((uint32_t(m.height) + 31) & ~31u);
  state.texMemStart = zPage * 2048 + depthWords;
}

}  // namespace

Kv2DeviceState* RwKv2DeviceStateGet() { return &state; }
plat::GsDoubleBuffer* RwKv2DoubleBufferGet() { return &g_db; }
DeviceBlock* RwKv2DeviceBlockGet() { return &Kv2Device; }

// Returns null for a number outside the table; the row itself is constant and lives as long as the
// program.
const VideoModeInfo* RwKv2ModeRow(int32_t index) {
  return index >= 0 && index < RwKv2ModeCount ? &modes[size_t(index)] : nullptr;
}

// Tables are numbered from 1 here, so 1 returns g_fog[0], and 0 or anything above 3 gives null.
const Kv2FogTable* RwKv2FogTableGet(int32_t table) { return table >= 1 && table <= 3 ? &g_fog[table - 1] : nullptr; }

// Fills the standard-function slots that this driver does not answer; the 0 tells the caller that
// the request was not carried out.
int32_t RwKv2StandardNone(void*, void*, int32_t) { return 0; }

// The extension lives inside the raster's own allocation at the registered offset, so the pointer
// is good only as long as the raster. Callers must expect null for a null raster or before
// registration.
Kv2RasterExt* RwKv2RasterExtGet(Raster* raster) {
  if (!raster || state.rasterExtOffset < 0) return nullptr;
  return reinterpret_cast<Kv2RasterExt*>(reinterpret_cast<uint8_t*>(raster) + state.rasterExtOffset);
}
Kv2CameraExt* RwKv2CameraExtGet(EngineCamera* camera) {
  if (!camera || state.cameraExtOffset < 0) return nullptr;
  return reinterpret_cast<Kv2CameraExt*>(reinterpret_cast<uint8_t*>(camera) + state.cameraExtOffset);
}

// ---- open and start ---------------------------------------------------------------------

int32_t RwKv2DeviceOpen() {
  FogTablesBuild();
  state.fogTable = &g_fog[0];
  state.modeIndex = RwKv2ModeAtOpen;
  state.started = 0;
  state.frameFormat = FrameFormatFor(RwKv2ModeAtOpen);
  return 1;
}

// Brings up the hardware for the selected mode. Returns 0 with started still clear if DMA cannot
// open, otherwise the value from RwKv2DmaOpen.
int32_t RwKv2DeviceStart() {
  const VideoModeInfo& m = modes[size_t(state.modeIndex)];
  ClearPacketBuild();
  plat::GsVSync();
  OutputReset(m);
  Layout(m);
  if (m.flags & 0x10) {
    // Display blend: the second read circuit reads from line 1 and is mixed 50 % in. The
    // host's display keeps the buffer's full height, so a presented frame is the mode size.
    for (int b = 0; b < 2; ++b) {
      // Keep the unblended display settings before they are changed.
      state.savedDisplay[b] = g_db.disp[b];
      g_db.disp[b].readLine = 1;
      g_db.disp[b].blend = 0x80;
    }
  }
  // The cache receives everything from texMemStart to the end of video memory, so Layout must have
  // run first.
  RwKv2TexCacheOpen(state.texMemStart, RwKv2VideoWords - state.texMemStart);
  state.shutDown = 0;
  state.supersampleRequested = 0;
  const int32_t dmaOpen = RwKv2DmaOpen();
  if (!dmaOpen) {
    // Undo the cache opening so that a failed start leaves nothing open.
    RwKv2TexCacheClose();
    return 0;
  }
  for (int pair = 0; pair < 2; ++pair)
    for (int c = 0; c < 2; ++c) g_db.draw[pair][c].test += 0x140B;
  // Pair 1 takes over the offsets of pair 0, so the single offset saved in the state below holds
  // for both.
  g_db.draw[1][0].offset = g_db.draw[0][0].offset;
  g_db.draw[1][1].offset = g_db.draw[0][1].offset;
  MapOnce(&g_dbAddress, &g_db, sizeof g_db);
  state.frameParity = 1;
  plat::GsDoubleBufferPut(&g_db, 0);
  StartChainBuild();
  plat::DmaChainSend(plat::kDmaVif1, g_startAddress, true);
  const plat::GsDrawEnv& e = g_db.draw[0][0];
  state.frameImage = e.frame;
  state.depthImage = e.zbuf;
  state.testImage = e.test;
  // Takes the whole-pixel part by dropping the four fraction bits; y begins at bit 32, so its
  // whole part begins at 36.
  state.offsetX = int32_t((e.offset >> 4) & 0xFFF);
  state.offsetY = int32_t((e.offset >> 36) & 0xFFF);
  // Bit 35 is the top fraction bit of y, worth half a line. It is cleared so that the saved offset
  // always stands on a whole line.
  state.offsetImage = e.offset & ~(1ull << 35);
  state.im2DDepthDefault = 1;
  state.flipsQueued = 0;
  state.flipPending = 0;
  state.fieldRepeat = 0;
  state.displayIndex = 0;
  state.doubleBuffer = &g_db;
  RwKv2DefaultStatesSend();
  state.interlaceHalfLine = (m.flags & 0x4) ? 1 : 0;
  state.modeRecord = &m;
  state.started = 1;
  // Subtracting the array start turns the table pointer into an index, so state.fogTable must
  // always point into g_fog.
  RwKv2DmaChainAppend(g_fogAddress[state.fogTable - g_fog], Kv2TagStaticRef);
  return dmaOpen;
}

// ---- the system handler -----------------------------------------------------------------

namespace {

// The raster create fills the device's data in the raster before the plugins'
// constructors run, so this one must leave it alone.
void* RasterExtCtor(void* object, int32_t, int32_t) { return object; }
// Zeroes only the device's own part of the camera, not its neighbours.
void* CameraExtCtor(void* object, int32_t offset, int32_t size) {
  std::memset(static_cast<uint8_t*>(object) + offset, 0, size_t(size));
  return object;
}
void* ExtDtor(void* object, int32_t, int32_t) { return object; }
// A plain byte copy: pointers in the extension, such as a raster's cacheLink, are duplicated and
// not what they point to.
void* ExtCopy(void* dest, const void* src, int32_t offset, int32_t size) {
  std::memcpy(static_cast<uint8_t*>(dest) + offset, static_cast<const uint8_t*>(src) + offset, size_t(size));
  return dest;
}

// The bias belongs to the raster, so the texture must have its raster attached before this chunk
// is read. The body is four bytes, low byte first; the upper two are read to keep the stream in
// step and then dropped. A null return reports failure.
Stream* RwKv2TextureLodBiasRead(Stream* stream, int32_t length, void* object, int32_t, int32_t) {
  auto* texture = static_cast<Texture*>(object);
  Kv2RasterExt* ext = texture ? RwKv2RasterExtGet(texture->raster) : nullptr;
  if (!ext || length != 4) return nullptr;
  uint8_t body[4];
  if (RwStreamBytesGet(stream, body, 4) != 4) return nullptr;
  ext->lodBias = uint16_t(body[0] | body[1] << 8);
  return stream;
}
Stream* RwKv2TextureLodBiasWrite(Stream* stream, int32_t, const void* object, int32_t, int32_t) {
  auto* texture = static_cast<const Texture*>(object);
  Kv2RasterExt* ext = texture ? RwKv2RasterExtGet(texture->raster) : nullptr;
  if (!ext) return nullptr;
  const uint8_t body[4] = {uint8_t(ext->lodBias), uint8_t(ext->lodBias >> 8), 0, 0};
  return RwStreamBytesPut(stream, body, 4);
}
int32_t RwKv2TextureLodBiasSize(const void*, int32_t, int32_t) { return 4; }

struct StandardPair {
  int32_t index;
  RwStandardFunction fn;
};

// Stops at the first registration that fails and leaves earlier ones in place. The texture
// extension asks for no bytes: it exists only to attach the LOD bias chunk to texture streams,
// while the value is kept in the raster extension.
int32_t Register() {
  state.rasterExtOffset = RwRasterExtensionRegister(int32_t(sizeof(Kv2RasterExt)), RwKv2PluginId, RasterExtCtor, ExtDtor,
                                                    ExtCopy);
  if (state.rasterExtOffset < 0) return 0;
  state.cameraExtOffset = RwCameraExtensionRegister(int32_t(sizeof(Kv2CameraExt)), RwKv2PluginId, CameraExtCtor,
                                                    ExtDtor, ExtCopy);
  if (state.cameraExtOffset < 0) return 0;
  g_textureExtOffset = RwTextureExtensionRegister(0, RwKv2TextureLodPluginId, nullptr, nullptr, nullptr);
  if (g_textureExtOffset < 0) return 0;
  if (RwTextureExtensionStreamSet(RwKv2TextureLodPluginId, RwKv2TextureLodBiasRead, RwKv2TextureLodBiasWrite, RwKv2TextureLodBiasSize) < 0) return 0;
  return 1;
}

}  // namespace

// Single entry for engine requests. The result is 1 for success and 0 for a refused or unknown
// request, except that start passes on the DMA value. Requests that report something write through
// out, whose type depends on the request.
int32_t RwKv2SystemHandler(int32_t request, void* out, void* in, int32_t number) {
  (void)in;
  switch (request) {
    case RwDeviceOpen: return RwKv2DeviceOpen();
    case RwDeviceClose: return 1;
    case RwDeviceStart: return RwKv2DeviceStart();
    case RwDeviceStop:
      RwKv2DmaClose();
      RwKv2TexCacheClose();
      state.started = 0;
      return 1;
    case RwDeviceRegister:
      *static_cast<DeviceBlock*>(out) = Kv2Device;
      return Register();
    case RwDeviceModeCount:
      *static_cast<int32_t*>(out) = RwKv2ModeCount;
      return 1;
    case RwDeviceModeInfo:
      if (number < 0 || number >= RwKv2ModeCount) return 0;
      *static_cast<VideoModeInfo*>(out) = modes[size_t(number)];
      return 1;
    case RwDeviceModeSelect:
      // The mode is fixed while the device runs, since the buffers in video memory were laid out
      // for it.
      if (state.started || number < 0 || number >= RwKv2ModeCount) return 0;
      state.modeIndex = number;
      state.frameFormat = FrameFormatFor(number);
      return 1;
    case 8:
    case 9: return 1;
    case RwDeviceModeCurrent:
      *static_cast<int32_t*>(out) = state.modeIndex;
      return 1;
    case RwDeviceStandardFunctions: {
      auto* table = static_cast<RwStandardFunction*>(out);
      // Fill every slot first so that none is left unset, then overwrite those answered here. The
      // bound check below lets the engine pass a shorter table.
      for (int32_t i = 0; i < number; ++i) table[i] = RwKv2StandardNone;
      static const StandardPair own[] = {
          {RwStdCameraBeginUpdate, RwKv2CameraBeginUpdate}, {RwStdTextureRasterSet, RwKv2TextureRasterSet},
          {RwStdCameraEndUpdate, RwKv2CameraEndUpdate},     {RwStdRasterShow, RwKv2RasterShow},
          {RwStdCameraClear, RwKv2CameraClear},             {RwStdRenderOrderHint, RwKv2RenderOrderHint},
          {RwStdPaletteLock, RwKv2RasterPaletteLock},       {RwStdPaletteUnlock, RwKv2RasterPaletteUnlock},
          {RwStdNativeTextureSize, RwKv2NativeTextureSizeGet}, {RwStdRasterMipLevels, RwKv2RasterMipLevelsGet},
      };
      for (const StandardPair& p : own)
        if (p.index < number) table[p.index] = p.fn;
      // Raster, image-conversion, blit and native-texture slots: the console rasters.
      RwKv2RasterFunctionsInstall(table, number);
      return 1;
    }
    case 12:
      // texMemStart is set by Layout during start, so there is no size to report before that. The
      // count is in words, hence the factor of 4 to get bytes.
      if (!state.started) return 0;
      *static_cast<int32_t*>(out) = int32_t((RwKv2VideoWords - state.texMemStart) * 4);
      return 1;
    case RwDeviceFinishStart: {
      RwKv2Im2DFunctionsInstall();
      // The display rasters are tried only if the blit rasters were made. The matrix and vector
      // routines are installed only after both succeed.
      if (RwKv2BlitRastersMake() && RwKv2DisplayRastersMake()) {
        RwMatrixProductInstall(RwKv2MatrixMultiplyVu0);
        RwVec3TransformsInstall(RwKv2PointsTransformVu0, RwKv2DirectionsTransformVu0);
        return 1;
      }
      return 0;
    }
    case RwDeviceBeginStop:
      RwKv2BlitRastersFree();
      RwKv2DisplayRastersFree();
      return 1;
    case 19:
      *static_cast<int32_t*>(out) = kLargestTexture;
      return 1;
    default: return 0;
  }
}

// ---- standard functions answered here ---------------------------------------------------

int32_t RwKv2TextureRasterSet(void* texture, void* raster, int32_t) {
  static_cast<Texture*>(texture)->raster = static_cast<Raster*>(raster);
  return 1;
}

int32_t RwKv2RenderOrderHint(void*, void*, int32_t) { return 1; }

// Works only on rasters with a palette format bit (0x60). Mode bit 0x01 first drops the raster
// from the texture cache, so an old uploaded copy is not used after the palette changes, and is
// recorded as 0x10; mode bit 0x02 is recorded as 0x08.
int32_t RwKv2RasterPaletteLock(void* out, void* in, int32_t mode) {
  auto* r = static_cast<Raster*>(in);
  if (!r || !(r->format & 0x60)) return 0;
  if (mode & 0x01) RwKv2TexCacheRasterRemove(r);
  *static_cast<uint8_t**>(out) = r->palette;
  if (mode & 0x01) r->privateFlags |= 0x10;
  if (mode & 0x02) r->privateFlags |= 0x08;
  return 1;
}

int32_t RwKv2RasterPaletteUnlock(void*, void* in, int32_t) {
  auto* r = static_cast<Raster*>(in);
  if (!r || !(r->format & 0x60)) return 0;
  if (!r->palette) return 1;
  const int32_t code = r->format & 0x0F;
  if (code != 1 && code != 5) {
    RwErrorPostCode(RwCoreId, RwErrRasterFormat);
    return 0;
  }
  // 0x18 covers both lock marks, so one unlock ends either kind of lock.
  r->privateFlags &= uint8_t(~0x18);
  return 1;
}

int32_t RwKv2RasterMipLevelsGet(void* out, void* in, int32_t) {
  auto* r = static_cast<Raster*>(in);
  Kv2RasterExt* ext = RwKv2RasterExtGet(r);
  *static_cast<int32_t*>(out) = (r && (r->format & 0x80) && ext) ? ext->levelByte / 4 + 1 : 1;
  return 1;
}

int32_t RwKv2NativeTextureSizeGet(void* out, void* in, int32_t) {
  auto* t = static_cast<Texture*>(in);
  Kv2RasterExt* ext = t ? RwKv2RasterExtGet(t->raster) : nullptr;
  // The fixed parts add up to 144 bytes; the two names add their padded chunk sizes, and pixels
  // and palette count only when a raster is attached.
  int32_t size = 20 + int32_t(RwStringChunkSize(t ? t->name : "")) + 12 + int32_t(RwStringChunkSize(t ? t->mask : "")) +
                 12 + 100;
  if (ext) size += int32_t(ext->pixelBytes + ext->paletteBytes);
  *static_cast<int32_t*>(out) = size;
  return 1;
}

// ---- settings ---------------------------------------------------------------------------

int32_t RwKv2DepthBufferBitsSet(int32_t flag) {
  if (state.started) return 0;
  state.depthBits = flag ? 32 : 16;
  float nearValue = flag ? 16777215.0f : 65535.0f;
  Kv2Device.depthNear = nearValue;
  RwEngineInstance->device.depthNear = nearValue;
  return 1;
}

// Clamps to -128 through 127.9375 and returns the bias really stored. Conversion truncates toward
// zero: -0.1 becomes -1.6 sixteenths, is stored as -1 and comes back as -0.0625.
float RwKv2DefaultLodBiasSet(float bias) {
  float scaled = bias * 16.0f;
  int32_t k = scaled >= 2047.0f ? 2047 : scaled <= -2048.0f ? -2048 : int32_t(scaled);
  state.defaultLodBias = uint64_t(uint32_t(k) & 0xFFFu);
  return float(k) * 0.0625f;
}

Texture* RwKv2TextureLodBiasSet(Texture* texture, float bias) {
  Kv2RasterExt* ext = texture ? RwKv2RasterExtGet(texture->raster) : nullptr;
  if (!ext) return nullptr;
  float scaled = bias * 16.0f;
  int32_t k = scaled >= 2047.0f ? 2047 : scaled <= -2048.0f ? -2048 : int32_t(scaled);
  // Replaces only the 12 bias bits; the upper four bits of the field stay as they were. Textures
  // that share this raster share the new bias.
  ext->lodBias = uint16_t((ext->lodBias & 0xF000) | (uint32_t(k) & 0xFFF));
  return texture;
}

float RwKv2TextureLodBiasGet(const Texture* texture) {
  Kv2RasterExt* ext = texture ? RwKv2RasterExtGet(texture->raster) : nullptr;
  if (!ext) return 0.0f;
  // Moves bit 11 into the sign position and shifts back to extend the sign: 0xFC0 becomes -64,
  // read as -4.0.
  int32_t k = int32_t(uint32_t(ext->lodBias & 0xFFF) << 20) >> 20;
  return float(k) * 0.0625f;
}

int32_t RwKv2BridgeAltFlagSet(int32_t value) {
  state.bridgeFlagA = value;
  return 1;
}

int32_t RwKv2BridgeAltFlag2Set(int32_t value) {
  state.bridgeFlagB = value;
  return 1;
}

int32_t RwKv2StartupHook(int32_t) { return 1; }

int32_t RwKv2FrameQueueLimitSet(int32_t limit) {
  state.frameQueueLimit = limit;
  return 1;
}

// First half of a recovery that RwKv2GsReset completes; a second call in a row does nothing and
// returns 0.
int32_t RwKv2DmaShutdown() {
  if (state.shutDown) return 0;
  RwKv2DmaStop();
  state.shutDown = 1;
  return 1;
}

// Runs only after RwKv2DmaShutdown. It restores the video mode and buffers, sends the clear
// packet, empties the texture cache and sends the default states again before interrupts return.
// The result is the new shutDown flag: 0 once interrupts are installed, 1 if they could not be.
int32_t RwKv2GsReset() {
  if (!state.shutDown) return 0;
  const VideoModeInfo& m = modes[size_t(state.modeIndex)];
  plat::GsVSync();
  OutputReset(m);
  // The parity picks the buffer pair: a parity of 1 selects pair 0, the same pairing that start
  // sets up.
  plat::GsDoubleBufferPut(&g_db, int(state.frameParity & 1) ^ 1);
  state.frameParity += 1;
  ClearPacketBuild();
  plat::DmaNormalSend(plat::kDmaGif, g_clearAddress, 13);
  RwKv2TexCacheFlush();
  RwKv2DefaultStatesSend();
  state.shutDown = RwKv2InterruptsInstall() ? 0 : 1;
  RwKv2DmaPacketClose();
  return state.shutDown;
}

// Makes target refer to one mip level of source in video memory without uploading anything. The
// source must be resident and the level from 0 to 6. Size and format bits come from target's own
// tex0, so they must already suit that level.
int32_t RwKv2RasterMipAlias(Raster* target, Raster* source, int32_t level) {
  Kv2RasterExt* t = RwKv2RasterExtGet(target);
  Kv2RasterExt* s = RwKv2RasterExtGet(source);
  if (!t || !s || level < 0 || level >= 7 || !s->resident) return 0;
  const uint32_t blockBase = (s->tex0[0] & 0x3FFF) * 64;
  uint32_t base = blockBase;
  if (level > 0) {
    // Levels 1 to 3 are packed 20 bits apart in the first pair of words and 4 to 6 in the second.
    // Level 5 reads pair 2 with a shift of (4 % 3) * 20 = 20.
    const int32_t image = level <= 3 ? 0 : 2;
    const uint64_t mip = uint64_t(s->mipImages[image]) | uint64_t(s->mipImages[image + 1]) << 32;
    const int32_t shift = ((level - 1) % 3) * 20;
    base += 64 * uint32_t((mip >> shift) & 0x1FFF);
  }
  const uint64_t tex0 = uint64_t(t->tex0[0]) | uint64_t(t->tex0[1]) << 32;
  uint64_t v = (tex0 & ~uint64_t(0x3FFF)) | ((base / 64) & 0x3FFF);
  v = (v & ~(uint64_t(0x3FFF) << 37)) | (uint64_t((base / 64 + s->clutOffset) & 0x3FFF) << 37);
  t->tex0[0] = uint32_t(v);
  t->tex0[1] = uint32_t(v >> 32);
  // The target shares the source's cache entry and has no video memory of its own.
  t->cacheLink = s->cacheLink;
  t->resident = 1;
  return 1;
}

// Ends the alias by forgetting the shared entry; the source raster and its cached texels are not
// touched.
int32_t RwKv2RasterMipAliasClear(Raster* raster) {
  Kv2RasterExt* ext = RwKv2RasterExtGet(raster);
  if (!ext) return 0;
  ext->resident = 0;
  ext->cacheLink = nullptr;
  return 1;
}

// ---- vector-unit routines ---------------------------------------------------------------

// The matrix rows are right, up, at and position, each a quadword whose fourth word the
// matrix module keeps (flags in the first row).
void RwKv2MatrixMultiplyVu0(Matrix* out, const Matrix* a, const Matrix* b) {
  const float* fa = reinterpret_cast<const float*>(a);
  const float* fb = reinterpret_cast<const float*>(b);
  float* fo = reinterpret_cast<float*>(out);
  // Results are gathered here first, so out may be the same matrix as a or b. Points pass through
  // a and then b; only the position row adds b's position.
  float r[16];
  for (int row = 0; row < 4; ++row) {
    const float* v = fa + row * 4;
    for (int k = 0; k < 3; ++k)
      r[row * 4 + k] = v[0] * fb[k] + v[1] * fb[4 + k] + v[2] * fb[8 + k] + (row == 3 ? fb[12 + k] : 0.0f);
  }
  // Copies three floats per row, which leaves out's fourth words, and so its flags, intact.
  for (int row = 0; row < 4; ++row) std::memcpy(fo + row * 4, r + row * 4, 3 * sizeof(float));
}

namespace {

Vector3* Transform(Vector3* out, const Vector3* in, int32_t count, const Matrix* matrix, float w) {
  const float* m = reinterpret_cast<const float*>(matrix);
  for (int32_t i = 0; i < count; ++i) {
    // The copy lets out and in be the same array, since each result needs all three old
    // components.
    const Vector3 p = in[i];
    out[i] = Vector3{p.x * m[0] + p.y * m[4] + p.z * m[8] + w * m[12], p.x * m[1] + p.y * m[5] + p.z * m[9] + w * m[13],
                     p.x * m[2] + p.y * m[6] + p.z * m[10] + w * m[14]};
  }
  // Points just past the last vector written, so calls can be chained to fill one buffer.
  return out + count;
}

}  // namespace

// A w of 1 adds the matrix position; directions use 0 and are only rotated and scaled.
Vector3* RwKv2PointsTransformVu0(Vector3* out, const Vector3* in, int32_t count, const Matrix* matrix) {
  return Transform(out, in, count, matrix, 1.0f);
}

Vector3* RwKv2DirectionsTransformVu0(Vector3* out, const Vector3* in, int32_t count, const Matrix* matrix) {
  return Transform(out, in, count, matrix, 0.0f);
}

namespace {
uint64_t s_primTemplate = 8;
}  // namespace

uint64_t RwKv2PrimTemplateGet() { return s_primTemplate; }

// Changes only bit 0x80, so the template goes from 8 to 0x88 and back.
void RwKv2PrimAntiAliasSet(int32_t on) { s_primTemplate = on ? (s_primTemplate | 0x80u) : (s_primTemplate & ~uint64_t(0x80)); }
