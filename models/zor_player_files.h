// A player's own files: the head vertex files of his morphing and level-1 heads, his face
// picture and his body scale file, read into his models as the player model sets them up.
#pragma once

struct RpClumpObj;
struct Texture;
struct ZorPlayerInfo;

// Reads head vertex file "head01" (morphing) or "head02" (level 1) of the player into the
// clump's geometries: positions and normals of morph target 0 and the texture coordinates,
// atomic by atomic. While reading head01 the head's height (the span of atomics 0 and 4 in
// y) is measured (1.0 when nothing was read). False, with the message, on a missing file, a
// bad magic, a count that differs from the model's or a short read; atomics read before
// the fault keep their new data.
bool ZorHeadFileLoad(const ZorPlayerInfo& info, int file, RpClumpObj* clump, float* headHeight);
// Reads the player's face picture into the face texture (128 x 128, 8-bit), and when that
// fails the one of "data/heads/Error/"; false when neither could be read.
bool ZorFaceLoad(const ZorPlayerInfo& info, Texture* face);
// Body and height scale from the player's info.bin; false (scales untouched) when missing
// or short.
bool ZorBodyScaleLoad(const ZorPlayerInfo& info, float* bodyScale, float* heightScale);
// Where created players' head and face files are read from when a program keeps them in
// memory (the front end reads them all at start-up): the bytes of a path, or null to read
// it from the disc. Null by default.
extern const void* (*g_zorCustomFileBytes)(const char* path, int* size);
