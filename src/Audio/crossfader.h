// The crossfader: one slowly moving control value per controller turns into the volumes
// and second values of several looping bank sounds, from two 512-point curves per
// element of a crossfader file ("XFDX", version 2.0). The file image stays the caller's;
// its two table offsets are kept as offsets (the relocated flag is still set once).
#pragma once
#include <cstdint>

constexpr int kXfxHeaderBytes = 28;
constexpr int kXfxControllerBytes = 72;
constexpr int kXfxElementBytes = 2072;

int CrossFader_Init(int maxHandles, int maxElementsPerHandle, int maxControllers);
void CrossFader_Shutdown();
int CrossFader_AddCrossFader(void* file, int32_t user);
void CrossFader_Remove(int handle);
void CrossFader_Start(int handle);
void CrossFader_Stop(int handle);
void CrossFader_SetControllerTarget(int handle, int controller, int value);
void CrossFader_SetVolume(int handle, int scale);
void CrossFader_Update(int64_t nowMs);

