// Draw states and 2D immediate mode: thin forwarding to the device's slots. A draw
// state can be put only while a camera draws.
#pragma once

#include <cstdint>

typedef int32_t (*RwIm2DPrimFunction)(int32_t type, const void* vertices, int32_t count);
typedef int32_t (*RwIm2DIndexedPrimFunction)(int32_t type, const void* vertices, int32_t count,
                                             const uint16_t* indices, int32_t indexCount);

// 0 (core error 16) when no camera is drawing; else what the device answers.
int32_t RwDrawStatePut(int32_t state, void* value);
int32_t RwDrawStateFetch(int32_t state, void* value);
int32_t RwIm2DPrimDraw(int32_t type, const void* vertices, int32_t count);
int32_t RwIm2DIndexedPrimDraw(int32_t type, const void* vertices, int32_t count, const uint16_t* indices,
                              int32_t indexCount);
float RwDepthNearValueGet();
float RwDepthFarValueGet();
