// The one place where start-up meets the 3D engine: set-up, plugins, device, video mode,
// image readers and the engine's random seed. Each answers whether the engine agreed;
// core/system.cpp decides what a refusal means.
#pragma once
#include <cstdint>

bool SystemEngine_SetUp(uint32_t arenaSize);
bool SystemEngine_AttachPlugins();
bool SystemEngine_Open();
// Driver options, video-mode choice, DMA memory and run; on a refused run the device is
// closed and the engine torn down before it answers false.
bool SystemEngine_StartGraphics(int width, int height, int depth, int zDepth, int flags);
bool SystemEngine_RegisterImageReaders();
// The engine names the image file of each stored mip level through this function
// (texture name, mask name, level, make flags); it replaces the engine's own naming.
using SystemMipNamer = int32_t (*)(char* name, char* maskName, int32_t level, int32_t flags);
void SystemEngine_MipNamerSet(SystemMipNamer namer);
void SystemEngine_SeedRandom(uint32_t seed);

// What start-up asked of the engine, for tests and the report.
struct SystemEngineLog {
  uint32_t arenaSize;
  int pluginsAttached;  // of the ten, in order; read by the start-up tests
  int selectedMode;  // -1 when no mode matched; read by the start-up tests
  uint32_t dmaMemoryBytes;  // read by the start-up tests
  int running;
  uint32_t seed;
};
const SystemEngineLog& SystemEngine_Log();
