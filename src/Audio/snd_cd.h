// Disc reads through the sound driver, used by the file layer while the driver owns the
// drive.
#pragma once
#include <cstdint>

// Starts reading `count` sectors at `sector` into `buffer`; non-zero when started.
int snd_CdRead(uint32_t sector, uint32_t count, void* buffer, const void* readMode);
// Non-zero while the read is still running.
int snd_CdSync(int mode);
