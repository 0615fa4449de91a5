// The host graphics processor: the register file of the console's graphics chip, its
// packet path (tags followed by register data or image data), image transfers in and
// out of video memory, and a rasteriser that draws points, lines, triangles, strips,
// fans and sprites into the 4 MB video memory (platform/vram.h).
//
// A buffer starts at its base (frame and depth buffers count pages of 8,192 bytes,
// textures, palettes and transfers count blocks of 256 bytes) and is the buffer width
// (in units of 64) times 64 pixels wide; its pixels lie in pages and blocks as
// platform/gpu/gsmem.h arranges them per storage format. Pixels of 32 and 24 bits take 4
// bytes, 16 bits 2 bytes, 8-bit indices one byte and 4-bit indices half a byte. The 8-bit
// and 4-bit formats that live in the top of 32-bit words (8H, 4HL, 4HH) take the 32-bit
// arrangement and use only their bits. So a camera texture that names a frame buffer's
// page (base x 32) in the frame's format sees exactly the frame buffer's pixels.
#pragma once
#include <cstddef>
#include <cstdint>

namespace plat {

// Pixel formats.
constexpr uint32_t kPsmCt32 = 0x00;
constexpr uint32_t kPsmCt24 = 0x01;
constexpr uint32_t kPsmCt16 = 0x02;
constexpr uint32_t kPsmCt16s = 0x0A;
constexpr uint32_t kPsmT8 = 0x13;
constexpr uint32_t kPsmT4 = 0x14;
constexpr uint32_t kPsmT8h = 0x1B;
constexpr uint32_t kPsmT4hl = 0x24;
constexpr uint32_t kPsmT4hh = 0x2C;
constexpr uint32_t kPsmZ32 = 0x30;
constexpr uint32_t kPsmZ24 = 0x31;
constexpr uint32_t kPsmZ16 = 0x32;
constexpr uint32_t kPsmZ16s = 0x3A;

constexpr uint32_t kGsPageBytes = 8192;
constexpr uint32_t kGsBlockBytes = 256;

// Register numbers.
enum GsReg : uint8_t {
  kGsPrim = 0x00,
  kGsRgbaq = 0x01,
  kGsSt = 0x02,
  kGsUv = 0x03,
  kGsXyzf2 = 0x04,
  kGsXyz2 = 0x05,
  kGsTex0_1 = 0x06,
  kGsTex0_2 = 0x07,
  kGsClamp1 = 0x08,
  kGsClamp2 = 0x09,
  kGsFog = 0x0A,
  kGsXyzf3 = 0x0C,
  kGsXyz3 = 0x0D,
  kGsTex1_1 = 0x14,
  kGsTex1_2 = 0x15,
  kGsTex2_1 = 0x16,
  kGsTex2_2 = 0x17,
  kGsXyOffset1 = 0x18,
  kGsMipTbp1_1 = 0x34,
  kGsMipTbp1_2 = 0x35,
  kGsMipTbp2_1 = 0x36,
  kGsMipTbp2_2 = 0x37,
  kGsXyOffset2 = 0x19,
  kGsPrModeCont = 0x1A,
  kGsPrMode = 0x1B,
  kGsTexClut = 0x1C,
  kGsScanMsk = 0x22,
  kGsTexA = 0x3B,
  kGsFogCol = 0x3D,
  kGsTexFlush = 0x3F,
  kGsScissor1 = 0x40,
  kGsScissor2 = 0x41,
  kGsAlpha1 = 0x42,
  kGsAlpha2 = 0x43,
  kGsDimx = 0x44,
  kGsDthe = 0x45,
  kGsColClamp = 0x46,
  kGsTest1 = 0x47,
  kGsTest2 = 0x48,
  kGsPabe = 0x49,
  kGsFba1 = 0x4A,
  kGsFba2 = 0x4B,
  kGsFrame1 = 0x4C,
  kGsFrame2 = 0x4D,
  kGsZbuf1 = 0x4E,
  kGsZbuf2 = 0x4F,
  kGsBitBltBuf = 0x50,
  kGsTrxPos = 0x51,
  kGsTrxReg = 0x52,
  kGsTrxDir = 0x53,
  kGsHwReg = 0x54,
  kGsSignal = 0x60,
  kGsFinish = 0x61,
  kGsLabel = 0x62,
};

// Primitive types (primitive register bits 0-2).
enum GsPrimType : uint32_t {
  kGsPoint = 0,
  kGsLine = 1,
  kGsLineStrip = 2,
  kGsTriangle = 3,
  kGsTriangleStrip = 4,
  kGsTriangleFan = 5,
  kGsSprite = 6,
};

// Back to the power-on register values (video memory and the display stay).
void GsReset();

// Writes a register; a vertex write may draw a primitive.
void GsRegisterWrite(uint8_t reg, uint64_t value);
// The value last written to a register (0 when never written).
uint64_t GsRegisterRead(uint8_t reg);

// The packet path. Data arrives in quadwords and may be split anywhere between
// quadwords: a tag (loop count bits 0-14, end of packet bit 15, primitive enable bit 46,
// primitive bits 47-57, mode bits 58-59: 0 packed, 1 register list, 2 image; register
// count bits 60-63, 0 meaning 16; register descriptors in the upper 64 bits) and its data.
// False when a quadword cannot be taken (an image quadword with no transfer open).
bool GsPathFeed(const void* quadwords, size_t count);
// The same, going on past a quadword that cannot be taken, as the quadwords fed one at a
// time would; false when any could not be taken.
bool GsPathFeedEach(const void* quadwords, size_t count);
// True when the path waits for a tag (no tag's data is outstanding).
bool GsPathIdle();
// Forgets a tag whose data never came (a broken packet).
void GsPathAbort();
// Feeds a whole buffer of packets; false for a size that is not whole quadwords, a
// broken packet, or a buffer that ends inside a tag's data.
bool GsPacketRun(const void* data, size_t bytes);

// Local-to-host image transfer: after a transfer-direction write of 1, copies up to
// `bytes` of the rectangle's pixels out; returns the bytes copied.
size_t GsImageRead(void* dst, size_t bytes);

// Raw pixel access in a buffer (base in blocks, width in units of 64), as stored:
// 32-bit words, 16-bit values, indices; tests and the display use it.
uint32_t GsPixelFetch(uint32_t psm, uint32_t baseBlocks, uint32_t widthIn64, uint32_t x, uint32_t y);
void GsPixelStore(uint32_t psm, uint32_t baseBlocks, uint32_t widthIn64, uint32_t x, uint32_t y, uint32_t value);

// The display read-out: what the television shows. The first read circuit shows the
// buffer from its line 0 over the whole display area (width x height). With `blend` set
// the second read circuit is on too: it reads the same buffer from line `readLine` and
// shows height - readLine lines, and the two are mixed, the first weighing blend / 256
// (0x80: half and half). Below the second circuit's lines the mix takes the black
// background in its place. The second circuit's half-pixel move to the right is finer
// than a picture pixel and is not shown.
struct GsDisplay {
  uint32_t page;      // frame-buffer page
  uint32_t widthIn64; // buffer width / 64
  uint32_t psm;       // frame format
  uint32_t width, height;
  uint32_t readLine = 0;  // second read circuit's first line
  uint32_t blend = 0;     // 0: second circuit off; else the first circuit's weight in 1/256
};
void GsDisplaySet(const GsDisplay& display);
const GsDisplay& GsDisplayGet();
// The displayed picture as 8-bit RGB rows (width x height x 3 bytes), read circuits and
// their blend applied: the PNG dump and the window show exactly this.
void GsDisplayRgb(uint8_t* rgb);
// The same picture as words 0x00RRGGBB, rows `stride` bytes apart (a window's frame
// buffer's own pixels).
void GsDisplayXrgb(uint32_t* xrgb, size_t stride);

// A frame is presented (the display moved to a finished buffer): counts it and, when
// KORVO_FRAMEDUMP names a folder, writes the displayed picture there as PNG (every
// KORVO_FRAMEDUMP_EVERY-th frame), named frame_NNNNNN.png by presented frame number.
void GsPresent();

struct GsCounters {
  uint64_t quadwords;
  uint64_t primitives;
  uint64_t pixels;
  uint32_t presented;
  uint32_t dumped;
};
const GsCounters& GsCountersGet();

// Writes 8-bit RGB rows as a PNG file; false when the file cannot be written. `fast`
// compresses less and much sooner (the frame dump's setting); the picture is the same.
bool GsPngWrite(const char* path, const uint8_t* rgb, uint32_t width, uint32_t height, bool fast = false);

}  // namespace plat
