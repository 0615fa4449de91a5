// The sound container reader: a flat directory ("SWAD", n, n x {name offset, data offset,
// size, reserved}) over a container image in memory that it never copies or frees.
#pragma once
#include <cstdint>

struct SNDWAD {
  const uint8_t* image;
  uint32_t size;  // bytes of the image held in memory (the resident part)
  const uint8_t* directory;
};

// 1 when the image is a container whose directory and names lie inside its `size` bytes;
// otherwise the reader is reset, "<SNDWAD> Not a valid SWAD file!\n" is printed and the
// program stops.
int SNDWAD_SetData(SNDWAD* reader, const void* image, uint32_t size);
// The same checks without a stop: true when SNDWAD_SetData would take the bytes.
bool SNDWAD_Valid(const void* image, uint32_t size);
void SNDWAD_Reset(SNDWAD* reader);
uint32_t SNDWAD_GetCount(const SNDWAD* reader);
const char* SNDWAD_GetName(const SNDWAD* reader, int i);
const char* SNDWAD_GetExtension(const SNDWAD* reader, int i);
int32_t SNDWAD_GetOffset(const SNDWAD* reader, int i);
uint32_t SNDWAD_GetSize(const SNDWAD* reader, int i);
int SNDWAD_FindFile(const SNDWAD* reader, const char* name);
