// Error module: the engine keeps the first error posted since it started.
#pragma once

#include "vevuz/src/plcore/batype.h"

// Common codes (top bit set): they mean the same in every module.
constexpr int32_t RwErrWrongState = int32_t(0x80000001u);
constexpr int32_t RwErrFileOpen = int32_t(0x80000002u);
constexpr int32_t RwErrBadEnum = int32_t(0x80000003u);
constexpr int32_t RwErrVersion = int32_t(0x80000004u);
constexpr int32_t RwErrPipelineBuild = int32_t(0x80000006u);
constexpr int32_t RwErrGammaDepth = int32_t(0x80000008u);
constexpr int32_t RwErrImageDepth = int32_t(0x80000009u);
constexpr int32_t RwErrMaskSize = int32_t(0x8000000Au);
constexpr int32_t RwErrRasterDepth = int32_t(0x8000000Cu);
constexpr int32_t RwErrRasterFormat = int32_t(0x8000000Du);
constexpr int32_t RwErrRasterLock = int32_t(0x8000000Eu);
constexpr int32_t RwErrMipLevel = int32_t(0x8000000Fu);
constexpr int32_t RwErrRasterTooBig = int32_t(0x80000010u);
constexpr int32_t RwErrNoMemory = int32_t(0x80000013u);
constexpr int32_t RwErrBadArgument = int32_t(0x80000016u);
constexpr int32_t RwErrPluginRefused = int32_t(0x80000017u);
constexpr int32_t RwErrNotRunning = int32_t(0x80000018u);
constexpr int32_t RwErrReadShort = int32_t(0x8000001Au);
constexpr int32_t RwErrWriteShort = int32_t(0x8000001Cu);
constexpr int32_t RwErrNameCut = int32_t(0x8000001Eu);

// Core codes, posted with identifier 1.
constexpr int32_t RwErrPastEnd = 5;
constexpr int32_t RwErrArenaFull = 12;
constexpr int32_t RwErrStreamAccess = 13;
constexpr int32_t RwErrStreamKind = 14;
constexpr int32_t RwErrNoCamera = 16;
constexpr int32_t RwErrNoTexture = 22;
constexpr int32_t RwErrDeviceRefused = 24;
constexpr int32_t RwErrZeroVector = 25;

constexpr int32_t RwCoreId = 1;   // identifier of the core when it posts
constexpr int32_t RwWorldId = 2;  // identifier of the world library when it posts

// Returns the code; further arguments only describe the failure and are not kept.
int32_t RwErrorCodeMake(int32_t code, ...);

// Stores the record when no error is pending (common codes with identifier 0);
// returns its argument.
const ErrorRecord* RwErrorPost(const ErrorRecord* error);

// Shorthand for {identifier, code} through RwErrorPost.
void RwErrorPostCode(int32_t pluginId, int32_t code);

// Diagnostics: copies the pending error to out (null allowed), empties the slot and
// returns true when one was pending.
bool RwErrorGet(ErrorRecord* out);

void* RwErrorModuleOpen(void* engine, int32_t offset, int32_t size);
void* RwErrorModuleClose(void* engine, int32_t offset, int32_t size);
