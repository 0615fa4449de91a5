// The front end's view of the two controllers: each frame's new presses (with the pads'
// auto-repeat) of controller 1, controller 2 and either, and the interface sounds that
// screens post.
#pragma once

#include <cstdint>

// Reads the new presses of the frame (0 for a controller that is not connected).
void FePadsRead();
// pad 0, 1 or -1 for either: the frame's new presses, masked.
uint32_t FePressed(int pad, uint32_t mask);
// The frame's new presses of controllers 1 and 2, as FePadsRead took them.
extern uint32_t g_fePresses[2];
// Posts interface sound `code` (event 2).
void FeSoundPost(int code);

constexpr uint32_t kFeConfirm = 0x0040;
constexpr uint32_t kFeBack = 0x0010;
constexpr uint32_t kFeUp = 0x1000;
constexpr uint32_t kFeDown = 0x4000;
