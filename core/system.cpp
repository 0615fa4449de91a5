/*
 * Brings up the I/O processor, the 3D engine and the screen, and paces frames afterwards; a
 * refused engine step ends the program, except for the image readers, whose result is returned.
 * RebootIop has to run before LoadIopModule, because it stores the prefix and folder from which
 * module paths are built. System_StartGraphics installs the vertical-blank handler, which raises
 * the counter that System_WaitVBlank compares with its count and then clears. Clearing the screen
 * builds a packet in heap memory, sends it and waits for the graphics chip.
 */
#include "core/system.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "core/file.h"
#include "core/heap.h"
#include "core/random_lcg.h"
#include "core/system_engine.h"
#include "platform/clock.h"
#include "platform/disc.h"
#include "platform/graphics.h"
#include "platform/halt.h"
#include "platform/interrupts.h"
#include "platform/iop.h"

namespace {

constexpr int kPathText = 256;
constexpr const char* kIopImage = "IOPRP253.IMG";
constexpr int kVBlankCause = plat::kIntVBlankStart;
// The frame number returns to 0 after this value, one below the int32_t maximum, so the increment
// never overflows.
constexpr int32_t kLastFrameNumber = 2147483646;

char s_devicePrefix[kPathText];
char s_moduleDir[kPathText];
int32_t s_driverWord = 0;
uint32_t s_seed = 0;

// Shared with the vertical-blank handler; single words, no lock (the handler only adds).
volatile int32_t s_blankCounter = 0;
int32_t s_frameNumber = 0;
int s_vblankHandlerId = -1;

// dst must hold kPathText bytes; a null src gives an empty text and a longer one is cut to 255
// characters.
void CopyText(char* dst, const char* src) {
  std::snprintf(dst, kPathText, "%s", src ? src : "");
}

// Initialises the disc library and sets the media mode for the disc's type; any disc
// that is not the console's CD or DVD ends the program.
int DiscStart() {
  int type = plat::DiscType();
  if (type != plat::kDiscTypeDvd && type != plat::kDiscTypeCd) plat::Exit(0);
  plat::DiscSetMediaMode(type == plat::kDiscTypeDvd ? 2 : 1);
  return type;
}

}  // namespace

// ---- I/O processor -------------------------------------------------------------------

void RebootIop(const char* moduleDir, const char* devicePrefix) {
  s_devicePrefix[0] = '\0';
  s_moduleDir[0] = '\0';
  plat::IopServicesStart();
  CopyText(s_devicePrefix, "cdrom0:");
  DiscStart();

  char image[kPathText];
  // The image comes from the MODULES folder whatever moduleDir says, here as
  // cdrom0:\MODULES\IOPRP253.IMG;1.
  std::snprintf(image, sizeof image, "cdrom0:\\MODULES\\%s;1", kIopImage);
  while (!plat::IopReboot(image)) {
  }
  while (!plat::IopRebootDone()) {
  }

  // The reboot drops the services and the disc library's state, so both are started a second time
  // before the caller's prefix and folder take effect.
  plat::IopServicesStart();
  DiscStart();
  CopyText(s_devicePrefix, devicePrefix && devicePrefix[0] ? devicePrefix : "cdrom0:");
  CopyText(s_moduleDir, moduleDir);
}

int LoadIopModule(const char* name, int argLength, const char* args) {
  // The two stored texts hold at most 255 characters each, which leaves 257 for the name before
  // the path is cut.
  char path[3 * kPathText];
  std::snprintf(path, sizeof path, "%s%s%s", s_devicePrefix, s_moduleDir, name ? name : "");
  for (char* p = path; *p; ++p) *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  if (!plat::IopModuleLoad(path, argLength, args)) plat::Exit(1);
  return 1;
}

const char* Iop_DevicePrefix() { return s_devicePrefix; }
const char* Iop_ModuleDir() { return s_moduleDir; }

// ---- the 3D engine -------------------------------------------------------------------

void System_InitEngine(uint32_t arenaSize) {
  s_driverWord = 2;
  if (!SystemEngine_SetUp(arenaSize)) plat::Exit(1);
}

int32_t System_EngineDriverWord() { return s_driverWord; }

void System_InitFileSystem(const char* archiveName, const char* devicePrefix) {
  if (!File::Init(archiveName, devicePrefix)) plat::Exit(1);
}

void System_AttachPlugins() {
  if (!SystemEngine_AttachPlugins()) plat::Exit(1);
}

void System_OpenEngine() {
  if (!SystemEngine_Open()) plat::Exit(1);
}

void System_StartGraphics(int width, int height, int depth, int zDepth, int flags) {
  if (!SystemEngine_StartGraphics(width, height, depth, zDepth, flags)) plat::Exit(1);
  System_InstallVBlankHandler();
}

int System_RegisterImageReaders() { return SystemEngine_RegisterImageReaders(System_TextureNameSuffix) ? 1 : 0; }

int System_TextureNameSuffix(char* textureName, char* maskName, uint8_t selector) {
  // A selector outside 1 to 5 leaves both names as they are and still counts as success.
  if (selector < 1 || selector > 5) return 1;
  char suffix[3] = {'_', static_cast<char>('0' + selector), '\0'};
  // The engine's texture names are 32-byte texts; a suffix that would not fit is left off.
  auto append = [&](char* name) {
    size_t len = strnlen(name, kTextureNameLength);
    // A 29-character name just fits, with 31 characters and the terminator; at 30 it stays
    // unchanged. The three bytes copied include the terminator.
    if (len + 2 < kTextureNameLength) std::memcpy(name + len, suffix, 3);
  };
  if (textureName) append(textureName);
  if (maskName && maskName[0] != '\0') append(maskName);
  return 1;
}

// ---- random seed ---------------------------------------------------------------------

uint32_t System_SeedRandom(uint32_t seed) {
  s_seed = seed != 0 ? seed : plat::CycleCounter();
  SystemEngine_SeedRandom(s_seed);
  return s_seed;
}

uint32_t System_LastSeed() { return s_seed; }

// ---- vertical blank and frame pacing -------------------------------------------------

int System_VBlankHandler(int /*cause*/) {
  s_blankCounter = s_blankCounter + 1;
  RandomLcg_Next(&RandomLcg_State);
  return 0;
}

void System_InstallVBlankHandler() {
  if (s_vblankHandlerId >= 0) return;
  // The handler is registered before its interrupt is enabled; removal goes the other way round.
  s_vblankHandlerId = plat::InterruptHandlerAdd(kVBlankCause, &System_VBlankHandler);
  plat::InterruptEnable(kVBlankCause);
}

void System_RemoveVBlankHandler() {
  if (s_vblankHandlerId < 0) return;
  plat::InterruptDisable(kVBlankCause);
  plat::InterruptHandlerRemove(kVBlankCause, s_vblankHandlerId);
  s_vblankHandlerId = -1;
}

// A count already reached, or 0, returns without waiting, yet the frame number still advances.
void System_WaitVBlank(int count) {
  while (s_blankCounter < count) {
    if (s_vblankHandlerId < 0 || !plat::InterruptEnabled(kVBlankCause)) {
      // Nobody counts the blanks (a movie has the handler out): let the blanks pass
      // instead of spinning for ever.
      for (int i = s_blankCounter; i < count; ++i) plat::WaitForVBlank();
      break;
    }
    plat::WaitForVBlank();
  }
  // Surplus blanks are dropped: after 3 blanks with a count of 2, the next wait begins at 0, not
  // 1.
  s_blankCounter = 0;
  s_frameNumber = s_frameNumber >= kLastFrameNumber ? 0 : s_frameNumber + 1;
}

int32_t System_FrameNumber() { return s_frameNumber; }
void System_SetFrameNumber(int32_t frame) { s_frameNumber = frame; }
int32_t System_VBlankCounter() { return s_blankCounter; }
int System_VBlankHandlerId() { return s_vblankHandlerId; }

// ---- the screen ----------------------------------------------------------------------

int System_FrameBufferPages(int flags, int width, int height) {
  // At 640 x 448 this is 10 across and 14 down, 140 pages, or 7 down and 70 pages with bit 1 of
  // flags set; outside interlaced field mode the result doubles.
  int across = (width + 63) / 64;
  int down = (flags & 2) ? (height + 63) / 64 : (height + 31) / 32;
  const plat::GraphicsStatus& gs = plat::GraphicsState();
  bool fieldInterlaced = gs.interlaced && gs.fieldMode;
  return fieldInterlaced ? across * down : across * down * 2;
}

int System_BuildClearPacket(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha, void* out, int capacity) {
  const int bytes = (1 + kClearPacketWrites) * 16;
  if (!out || capacity < bytes) return 0;
  // The depth buffer sits right after the 640 x 448 frame buffer of 32-bit pixels.
  const uint32_t depthBase = (kScreenWidth * kScreenHeight * 4) / plat::kFrameUnitBytes;
  // State registers come first, since the second vertex is what draws the sprite. Vertex positions
  // carry four fraction bits, so 640 is passed as 10240 and 448 as 7168.
  const plat::GraphicsWrite writes[kClearPacketWrites] = {
      {plat::GraphicsFrame(0, kScreenWidth / 64, plat::kPixel32, 0), plat::kRegFrame},
      {plat::GraphicsDepth(depthBase, 0, true), plat::kRegDepth},
      {plat::GraphicsOffset(0, 0), plat::kRegOffset},
      // The sprite covers the frame buffer and no more: the graphics chip draws what it
      // is asked, and a larger sprite would run on into the depth buffer.
      {plat::GraphicsScissor(0, kScreenWidth - 1, 0, kScreenHeight - 1), plat::kRegScissor},
      {plat::GraphicsTest(true, plat::kDepthAlways), plat::kRegTest},
      {1, plat::kRegPrimModeControl},
      {plat::kPrimSprite, plat::kRegPrim},
      {plat::GraphicsColor(red, green, blue, alpha), plat::kRegColor},
      {plat::GraphicsVertex(0, 0, 0), plat::kRegVertex},
      {plat::GraphicsVertex(uint32_t(kScreenWidth) << 4, uint32_t(kScreenHeight) << 4, 0), plat::kRegVertex},
  };
  uint8_t* p = static_cast<uint8_t*>(out);
  const uint64_t tag[2] = {plat::GraphicsTagLow(kClearPacketWrites, true), plat::kGraphicsTagHigh};
  std::memcpy(p, tag, 16);
  std::memcpy(p + 16, writes, sizeof writes);
  return bytes;
}

void System_ClearFrameBuffer(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
  const int bytes = (1 + kClearPacketWrites) * 16;
  // The 63 spare bytes let the start be rounded up to a multiple of 64 with the whole packet still
  // inside: 0x1010 becomes 0x1040.
  void* block = Heap::Allocate(bytes + 63);
  if (!block) return;
  uint8_t* aligned = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(block) + 63) & ~uintptr_t(63));
  System_BuildClearPacket(red, green, blue, alpha, aligned, bytes);
  plat::GraphicsSend(aligned, bytes);
  // The wait comes before the release so that the block outlives the transfer. Release takes the
  // original pointer, not the rounded one.
  plat::GraphicsSync();
  Heap::Release(block);
}

void System_ClearScreen(int clear) {
  plat::GraphicsReset(true, plat::kVideoNtsc, true);
  if (clear == 1) System_ClearFrameBuffer(0, 0, 0, 0);
  plat::GraphicsSync();
  plat::GraphicsSetDisplay(kScreenWidth, kScreenHeight, plat::kPixel32, 0);
}
