// 2D immediate mode: screen-space lines, triangles and the five primitive types from
// arrays of 64-byte 2D vertices, sent in batches to vector unit 1 with the constant
// block its 2D programs read; the per-camera constants; and the constant-block writers
// of the console pipelines' objects.
#pragma once

#include <cstdint>

struct EngineCamera;
struct Matrix;

constexpr int32_t Kv2Im2DVertexBytes = 64;
constexpr int32_t Kv2Im2DBatchMax = 80;
constexpr int32_t Kv2Im2DChunkMax = 16;
// Code array of the host vector unit's 2D programs; entries 0 plain triangles, 1 plain
// lines, 2 fogged triangles, 3 fogged lines.
constexpr uint32_t Kv2Im2DCodeArray = 6;

struct Kv2Im2DState {
  float k[7][4];            // K1..K7
  float colourPlain[4], colourTextured[4];
  uint64_t gifTag[2];       // template: one loop, primitive present, ST, RGBAQ, XYZF2
  int32_t lineLimit, triangleLimit;
  uint32_t loadedProgram;   // console address of the program fragment last called, 0 none
  uint32_t programs[4];     // fragments: plain triangle, plain line, fog triangle, fog line
};
Kv2Im2DState* RwKv2Im2DStateGet();

void RwKv2Im2DFunctionsInstall();
void RwKv2Im2DSetup();
void RwKv2CameraConstantsSet(EngineCamera* camera);

// Device slots.
int32_t RwKv2Im2DLine(const void* vertices, int32_t ignored, int32_t i1, int32_t i2);
int32_t RwKv2Im2DTriangle(const void* vertices, int32_t ignored, int32_t i1, int32_t i2, int32_t i3);
int32_t RwKv2Im2DPrim(int32_t type, const void* vertices, int32_t count);
int32_t RwKv2Im2DIndexedPrim(int32_t type, const void* vertices, int32_t count, const uint16_t* indices,
                             int32_t indexCount);

int32_t RwKv2Im2DBatchHeader(int32_t three, int32_t quadwordsPerPrim, int32_t count, int32_t gsPrim,
                             uint32_t program);
void RwKv2Im2DBatchEnd();

// Published with the device for the all-in-one pipelines: the object and batch constant blocks of the vector unit.
int32_t RwKv2AllObjectConstantsPut(int32_t gsPrim, uint32_t program, const Matrix* matrix, const void* extra,
                                   int32_t extraCount);
int32_t RwKv2AllBatchConstantsPut(const Matrix* matrix, const void* extra, int32_t extraCount);
