#include "core/system_engine.h"

#include <cstring>

#include "core/tga.h"

#include "vevuz/driver/kv2/kv2device.h"
#include "vevuz/plugin/collision/rpcoll.h"
#include "vevuz/plugin/dmorph/rpdmorph.h"
#include "vevuz/plugin/hanim/rphanim.h"
#include "vevuz/plugin/matfx/rpmatfx.h"
#include "vevuz/plugin/morph/rpmorph.h"
#include "vevuz/plugin/random/rprandom.h"
#include "vevuz/plugin/skin/rpskin.h"
#include "vevuz/plugin/spline/rpspline.h"
#include "vevuz/plugin/userdata/rpusrdat.h"
#include "vevuz/src/badevice.h"
#include "vevuz/src/baimage.h"
#include "vevuz/src/batextur.h"
#include "vevuz/world/pipe/p2/kv2/kv2.h"
#include "vevuz/world/rpworld.h"

namespace {

SystemEngineLog s_log{0, 0, -1, 0, 0, 0};

// Start-up's plugins in their order; the world library is the engine's own.
using PluginInstaller = bool (*)();
bool WorldModulesInstall() {
  // The console's pipelines and instance tables come with the world library.
  RpWorldConsoleInstallSet(KV2ConsoleInstall);
  return RpWorldModulesInstall() != 0;
}
const PluginInstaller kPlugins[] = {
    RpRandomInstall,      // random
    WorldModulesInstall,  // world
    RpCollInstall,        // collision
    RpHAnimInstall,       // hierarchical animation
    RpSkinInstall,        // skin
    RpMorphInstall,       // morph
    RpDMorphInstall,      // delta morph
    RpMatFXInstall,       // material effects
    RpSplineInstall,      // spline
    RpUserDataInstall,    // user data
};

}  // namespace

bool SystemEngine_SetUp(uint32_t arenaSize) {
  s_log.arenaSize = arenaSize;
  // Drawing waits while more than two presented frames wait for the display.
  RwKv2FrameQueueLimitSet(2);
  // No memory-function table: the engine uses the standard allocator.
  return RwEngineSetup(nullptr, 0, arenaSize);
}

bool SystemEngine_AttachPlugins() {
  // random, world, collision, hierarchical animation, skin, morph, delta morph,
  // material effects, spline, user data: in that order, stopping at the first refusal.
  s_log.pluginsAttached = 0;
  for (PluginInstaller install : kPlugins) {
    if (!install()) return false;
    ++s_log.pluginsAttached;
  }
  return true;
}

bool SystemEngine_Open() {
  uint8_t openBlock[16];
  std::memset(openBlock, 0, sizeof openBlock);
  if (RwEngineDeviceOpen(openBlock)) return true;
  RwEngineTeardown();
  return false;
}

bool SystemEngine_StartGraphics(int width, int height, int depth, int zDepth, int flags) {
  RwKv2BridgeAltFlagSet(1);
  RwKv2DefaultLodBiasSet(-16.0f);
  if (zDepth > 16) RwKv2DepthBufferBitsSet(1);
  s_log.selectedMode = -1;
  const int32_t count = RwEngineModeCountGet();
  for (int32_t i = 0; i < count; ++i) {
    VideoModeInfo m{};
    if (!RwEngineModeInfoGet(&m, i)) continue;
    if (m.width == width && m.height == height && m.depth == depth && m.flags == flags) {
      RwEngineModeSelect(i);  // the last match wins
      s_log.selectedMode = i;
    }
  }
  s_log.dmaMemoryBytes = 614400;
  RwKv2DmaMemorySet(614400, 1, 1);
  if (!RwEngineRun()) {
    RwEngineDeviceClose();
    RwEngineTeardown();
    return false;
  }
  s_log.running = 1;
  return true;
}

namespace {
int (*s_nameSuffix)(char*, char*, uint8_t) = nullptr;
// The engine asks for a texture's names by level; the game's suffix takes that as its selector.
int32_t NameSuffixCallback(char* name, char* maskName, int32_t level, int32_t) {
  return s_nameSuffix(name, maskName, static_cast<uint8_t>(level));
}
}  // namespace

// The game reads every picture through its own TGA reader and names the variants of a
// texture with its own suffix.
bool SystemEngine_RegisterImageReaders(int (*nameSuffix)(char* name, char* maskName, uint8_t selector)) {
  if (!RwImageFormatRegister("tga", TgaReader, nullptr)) return false;
  s_nameSuffix = nameSuffix;
  if (nameSuffix) RwTextureMipNameCallbackSet(NameSuffixCallback);
  return true;
}

void SystemEngine_SeedRandom(uint32_t seed) {
  s_log.seed = seed;
  RpRandomSeedSet(seed);
}

const SystemEngineLog& SystemEngine_Log() { return s_log; }
