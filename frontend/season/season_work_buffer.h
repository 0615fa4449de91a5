// The scratch area the season logic shares between its searches: the trade finder's score
// arrays and the franchise pool with its free-agent list. One user at a time; nothing is
// kept in it between calls.
#pragma once
#include <cstdint>

constexpr int kSeasonWorkBufferBytes = 64 * 1024;
uint8_t* SeasonWorkBuffer();
