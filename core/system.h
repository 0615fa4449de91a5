// System start-up and the small console services used throughout the program: the
// I/O-processor reboot and module loading, the 3D engine's start, the vertical-blank
// handler and frame pacing, the random seed and the first screen clear.
#pragma once
#include <cstddef>
#include <cstdint>

// ---- I/O processor -------------------------------------------------------------------
// Reboots the I/O processor with "IOPRP253.IMG" from the disc's module folder and
// restarts its services. Ends the program (status 0) unless the disc is a CD or a DVD.
// The device prefix is "cdrom0:" (the one given, when there is one).
void RebootIop(const char* moduleDir, const char* devicePrefix = nullptr);
// Loads "cdrom0:" + module folder + name, upper-cased; a failed load ends the program.
int LoadIopModule(const char* name, int argLength, const char* args);
const char* Iop_DevicePrefix();  // "cdrom0:" after RebootIop
const char* Iop_ModuleDir();     // the folder RebootIop was given

// ---- the 3D engine -------------------------------------------------------------------
// Each ends the program with status 1 when the engine refuses.
void System_InitEngine(uint32_t arenaSize);
void System_InitFileSystem(const char* archiveName, const char* devicePrefix);
void System_AttachPlugins();
void System_OpenEngine();
void System_StartGraphics(int width, int height, int depth, int zDepth, int flags);
int System_RegisterImageReaders();
constexpr size_t kTextureNameLength = 32;  // the engine's texture and mask name texts
// Selector 1 to 5 appends "_n" to the texture name and to a non-empty mask name.
int System_TextureNameSuffix(char* textureName, char* maskName, uint8_t selector);
int32_t System_EngineDriverWord();  // 2 after System_InitEngine

// ---- random seed ---------------------------------------------------------------------
// Seeds the engine's random generator with `seed`, or for 0 with the processor's cycle
// counter; returns the seed used.
uint32_t System_SeedRandom(uint32_t seed);
uint32_t System_LastSeed();

// ---- vertical blank and frame pacing -------------------------------------------------
void System_InstallVBlankHandler();
void System_RemoveVBlankHandler();
int System_VBlankHandler(int cause);
// Waits until `count` blanks have been counted since the previous wait, then restarts the
// count and advances the frame number.
void System_WaitVBlank(int count);
int32_t System_FrameNumber();      // 0 .. 2,147,483,646, then 0 again
void System_SetFrameNumber(int32_t frame);  // tests: to reach the wrap
int32_t System_VBlankCounter();
int System_VBlankHandlerId();      // -1 when not installed

// ---- the screen ----------------------------------------------------------------------
constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 448;
constexpr int kClearPacketWrites = 10;

void System_ClearScreen(int clear);
void System_ClearFrameBuffer(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);
// Builds the clear packet into `out` (the tag and ten writes, 11 x 16 bytes); returns its
// byte count. System_ClearFrameBuffer sends what this builds.
int System_BuildClearPacket(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha, void* out, int capacity);
// The frame buffer's size in pages; nothing in this program asks it.
int System_FrameBufferPages(int flags, int width, int height);
