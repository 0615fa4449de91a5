/*
 * Hands out one static 64 KB array, aligned to 16 bytes.
 */
#include "frontend/season/season_work_buffer.h"

namespace {
alignas(16) uint8_t g_work[kSeasonWorkBufferBytes];
}

uint8_t* SeasonWorkBuffer() { return g_work; }
