// The console device: the engine's one device. Its slot block, system handler and
// standard functions; the video modes and the start-up of the graphics chip with its
// video-memory layout; the register images of what was last sent to the chip; the
// settings the game makes before start; the camera begin, end, clear and show with the
// flip queue and its vertical-blank handler (kv2camera.cpp); draw states and GS states
// (kv2drawstate.cpp). DMA packets and chains are kv2dma.h, packet memory kv2alloc.h.
#pragma once

#include <cstdint>

#include "platform/gpu/gslib.h"
#include "vevuz/src/badevice.h"

struct EngineCamera;
struct Raster;
struct Texture;

constexpr int32_t RwKv2ModeCount = 89;
constexpr int32_t RwKv2ModeAtOpen = 88;
constexpr int32_t RwKv2PluginId = 0x40C;
constexpr int32_t RwKv2TextureLodPluginId = 0x110;
constexpr uint32_t RwKv2VideoWords = 0x100000;

// GS register numbers the device writes.
enum Kv2GsReg : uint8_t {
  Kv2RegPrim = 0x00,
  Kv2RegRgbaq = 0x01,
  Kv2RegUv = 0x03,
  Kv2RegXyz2 = 0x05,
  Kv2RegTex0 = 0x06,
  Kv2RegClamp = 0x08,
  Kv2RegTex1 = 0x14,
  Kv2RegOffset1 = 0x18,
  Kv2RegOffset2 = 0x19,
  Kv2RegPrModeCont = 0x1A,
  Kv2RegTexA = 0x3B,
  Kv2RegFogCol = 0x3D,
  Kv2RegTexFlush = 0x3F,
  Kv2RegScissor1 = 0x40,
  Kv2RegScissor2 = 0x41,
  Kv2RegAlpha = 0x42,
  Kv2RegDimx = 0x44,
  Kv2RegColClamp = 0x46,
  Kv2RegTest1 = 0x47,
  Kv2RegTest2 = 0x48,
  Kv2RegPabe = 0x49,
  Kv2RegFrame1 = 0x4C,
  Kv2RegFrame2 = 0x4D,
  Kv2RegZbuf1 = 0x4E,
  Kv2RegZbuf2 = 0x4F,
};

// ---- records ------------------------------------------------------------------------------

// One guard-band plane of the camera extension.
struct Kv2Plane {
  float normal[3];
  float distance;
  // Part of the plane's record the culling code fills.
  uint8_t sign[3];  // 1 where the normal's component has its sign bit clear
  uint8_t pad;
};
static_assert(sizeof(Kv2Plane) == 20);

// The device's camera extension: the widened guard-band corners and planes.
struct Kv2CameraExt {
  float corners[8][3];  // near 0-3, far 0-3
  Kv2Plane planes[6];
};

// The device's data in every raster (field order as the raster formats define it).
struct Kv2RasterExt {
  int32_t uploadCount;
  int32_t pendingCount;
  uint32_t tex0[2];      // texture register image, low and high word
  uint32_t clutOffset;   // blocks from the texture's first block
  uint16_t lodBias;      // K: 12-bit signed, 4 fraction bits
  uint8_t levelByte;     // (mip levels - 1) x 4
  uint8_t pinned;
  uint32_t mipImages[4]; // MIPTBP1 and MIPTBP2, relative to the first block
  uint32_t pixelBytes;
  uint32_t paletteBytes;
  uint32_t videoWords;
  uint8_t cacheManaged;
  uint8_t lockLevel;
  uint8_t formFlags;
  uint8_t resident;      // 1 while the texture sits in video memory
  void* palettePacket;
  void* levelPackets[7];
  void* cacheLink;       // the cache slot or video-memory block record; null when not resident
};

// A display buffer that a display raster views.
struct Kv2DisplayRecord {
  Raster* raster;
  uint32_t baseWords;
};

// Fog table packet: loads 96 entries into the vector unit's memory.
struct alignas(16) Kv2FogTable {
  uint8_t bytes[224];
};

// The frame counter whose bit 0 chooses which buffer pair is drawn and which is shown.
typedef uint32_t Kv2FrameParity;

struct Kv2DeviceState {
  int32_t modeIndex;
  const VideoModeInfo* modeRecord;
  int32_t frameFormat;
  int32_t started;
  int32_t shutDown;
  int32_t depthBits;
  int32_t halfWidth;
  int32_t modeWidth, modeHeight;
  Kv2FrameParity frameParity;
  uint32_t texMemStart;
  int32_t interlaceHalfLine;
  uint64_t frameImage, depthImage, testImage, alphaImage, clampImage, filterImage, fogColourImage, offsetImage;
  int32_t offsetX, offsetY;
  uint64_t primFlags;
  uint8_t vuFlags;
  Raster* textureRaster;
  int32_t textureHasAlpha;
  int32_t vertexAlpha;
  int32_t srcBlendIndex, destBlendIndex;
  int32_t cullValue;
  const Kv2FogTable* fogTable;
  int32_t ditherMode;
  float im2DDepth;
  int32_t im2DDepthDefault;
  int32_t mipLevelLimit;
  uint64_t defaultLodBias;
  int32_t bridgeFlagA, bridgeFlagB;
  int32_t cameraExtOffset, rasterExtOffset;
  // Presentation (shared with the interrupt handlers).
  int32_t frameQueueLimit;
  volatile int32_t flipsQueued;
  volatile int32_t flipPending;
  volatile int32_t fieldRepeat;
  volatile int32_t displayIndex;
  plat::GsDoubleBuffer* doubleBuffer;
  uint64_t lastFieldBit;
  plat::GsDispEnv savedDisplay[2];
  int32_t supersampleCount;
  int32_t supersampleRequested;
  Raster* displayRasters[2];
  Kv2DisplayRecord displayRecords[2];
};

Kv2DeviceState* RwKv2DeviceStateGet();
// The library's double-buffer record the device set up at start.
plat::GsDoubleBuffer* RwKv2DoubleBufferGet();
// The frame register of the screen buffer the frame now being built draws into (the one its
// flip will show), and that buffer's page.
uint64_t RwKv2DrawFrameGet();
uint32_t RwKv2DrawPageGet();

// ---- the device ---------------------------------------------------------------------------

DeviceBlock* RwKv2DeviceBlockGet();
int32_t RwKv2SystemHandler(int32_t request, void* out, void* in, int32_t number);
int32_t RwKv2StandardNone(void* out, void* in, int32_t number);
// Row `index` of the video-mode table, or null.
const VideoModeInfo* RwKv2ModeRow(int32_t index);
int32_t RwKv2DeviceOpen();
int32_t RwKv2DeviceStart();
// The three fog tables (1 linear, 2 exponential, 3 exponential squared).
const Kv2FogTable* RwKv2FogTableGet(int32_t table);

// Raster and camera extensions inside their objects (null before registration).
Kv2RasterExt* RwKv2RasterExtGet(Raster* raster);
Kv2CameraExt* RwKv2CameraExtGet(EngineCamera* camera);

// Standard functions answered here.
int32_t RwKv2TextureRasterSet(void* texture, void* raster, int32_t number);
int32_t RwKv2RenderOrderHint(void* out, void* in, int32_t number);
int32_t RwKv2RasterPaletteLock(void* out, void* raster, int32_t mode);
int32_t RwKv2RasterPaletteUnlock(void* out, void* raster, int32_t number);
int32_t RwKv2NativeTextureSizeGet(void* out, void* texture, int32_t number);
int32_t RwKv2RasterMipLevelsGet(void* out, void* raster, int32_t number);

// Settings made before the device starts, and the movie shutdown and restart.
int32_t RwKv2DepthBufferBitsSet(int32_t flag);
float RwKv2DefaultLodBiasSet(float bias);
Texture* RwKv2TextureLodBiasSet(Texture* texture, float bias);
float RwKv2TextureLodBiasGet(const Texture* texture);
int32_t RwKv2BridgeAltFlagSet(int32_t value);
int32_t RwKv2BridgeAltFlag2Set(int32_t value);
// The primitive-register template of the material bridge (initial 8); bit 0x80 asks for
// anti-aliased primitives, which the host's graphics processor draws as plain ones.
uint64_t RwKv2PrimTemplateGet();
void RwKv2PrimAntiAliasSet(int32_t on);
int32_t RwKv2StartupHook(int32_t value);
int32_t RwKv2DmaShutdown();
int32_t RwKv2GsReset();
int32_t RwKv2FrameQueueLimitSet(int32_t limit);
int32_t RwKv2RasterMipAlias(Raster* target, Raster* source, int32_t level);
int32_t RwKv2RasterMipAliasClear(Raster* raster);

// Vector-unit routines installed by request 17.
void RwKv2MatrixMultiplyVu0(Matrix* out, const Matrix* a, const Matrix* b);
Vector3* RwKv2PointsTransformVu0(Vector3* out, const Vector3* in, int32_t count, const Matrix* matrix);
Vector3* RwKv2DirectionsTransformVu0(Vector3* out, const Vector3* in, int32_t count, const Matrix* matrix);

// ---- camera update and presentation (kv2camera.cpp) ---------------------------------------

int32_t RwKv2CameraBeginUpdate(void* out, void* camera, int32_t number);
int32_t RwKv2CameraEndUpdate(void* out, void* camera, int32_t number);
int32_t RwKv2CameraClear(void* camera, void* colour, int32_t flags);
int32_t RwKv2RasterShow(void* raster, void* value, int32_t flags);
void RwKv2FlipQueue(plat::GsDoubleBuffer* db, uint32_t frameCounter, int32_t flags);
void RwKv2DisplayWait();
int32_t RwKv2VBlankHandler(int cause);
int32_t RwKv2DisplayRastersMake();
int32_t RwKv2DisplayRastersFree();
void RwKv2DisplayRastersSwap();

// The drawing target of a camera as begin update and clear use it.
struct Kv2Target {
  int32_t x, y, width, height;
  int32_t cameraTexture;  // a camera texture (type 5) draws through its texture image
  uint64_t tex0;          // its texture register image
  int32_t hasVideoMemory;
};
// Begin update, clear and end update on a target (the camera forms call these).
int32_t RwKv2TargetBegin(const Kv2Target& target);
int32_t RwKv2TargetClear(const Kv2Target& target, const uint8_t colour[4], int32_t flags);
int32_t RwKv2TargetEnd(const Kv2Target& target);
// The frame-buffer target of the display at the mode's size.
Kv2Target RwKv2ScreenTarget();
// Widens a camera's frustum corners into the guard band for a target of `width` x `height`.
void RwKv2GuardBandBuild(Kv2CameraExt* ext, const float corners[8][3], const Kv2Plane planes[2], int32_t width,
                         int32_t height);

// ---- draw states and GS states (kv2drawstate.cpp) -----------------------------------------

int32_t RwKv2DrawStatePut(int32_t state, void* value);
int32_t RwKv2DrawStateGet(int32_t state, void* out);
int32_t RwKv2GsStateSet(int32_t kind, void* argument);
int32_t RwKv2GsStateGet(int32_t kind, void* out);
void RwKv2DefaultStatesSend();
// The blend table entry for (destination index, source index); -1 when refused.
int32_t RwKv2BlendEntry(int32_t dest, int32_t src);

// ---- what the device calls of the texture-memory cache, blits and 2D immediate mode ----------

int32_t RwKv2TexCacheOpen(uint32_t startWords, uint32_t words);
void RwKv2TexCacheClose();
void RwKv2TexCacheFlush();
void RwKv2TexCacheFrameEnd();
int32_t RwKv2TexCacheRasterPrepare(Raster* raster);
void RwKv2TexCacheResend();
void RwKv2TexCacheRasterRemove(Raster* raster);
int32_t RwKv2BlitRastersMake();
void RwKv2BlitRastersFree();
void RwKv2Im2DFunctionsInstall();
#include "vevuz/driver/kv2/kv2dma.h"
