// Writes engine clumps as CLUMP chunks (the ".dff" model files): the clump's frame
// hierarchy as a frame list, its geometries once each, its atomics, lights and cameras
// and every extension chunk. Reading what it writes gives a clump that writes the
// same bytes again: atomics, lights and cameras are written in the reverse of their
// ring order and child frames in the reverse of their sibling order, because the
// readers put each at the front.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "vevuz/world/rpworld.h"

namespace clumpfile {

// Frames of the hierarchy in file order (parent before child).
std::vector<Frame*> FrameOrder(Frame* root);
// FRAMELIST chunk (header included) of the frames in that order.
bool FrameListWrite(const std::vector<Frame*>& frames, Stream* stream);
uint32_t FrameListSize(const std::vector<Frame*>& frames);  // body length

// ATOMIC chunk (header included) with the given indexes into the clump's lists.
bool AtomicWrite(const RpAtomicObj* atomic, int32_t frameIndex, int32_t geometryIndex, Stream* stream);

// CLUMP chunk (header included); false when a write fails or an atomic, light or
// camera hangs on a frame outside the clump's hierarchy.
bool ClumpWrite(RpClumpObj* clump, Stream* stream);

// The bytes a writer puts into a memory stream (empty when the writer fails).
std::vector<uint8_t> StreamBytes(const std::function<bool(Stream*)>& write);
// Writes bytes to a file; false when there are none or the write fails.
bool BytesFileWrite(const std::vector<uint8_t>& bytes, const char* path);

// The whole chunk as bytes (empty on failure).
std::vector<uint8_t> ClumpBytes(RpClumpObj* clump);
// Writes the clump to a file; false on failure.
bool ClumpFileWrite(RpClumpObj* clump, const char* path);

}  // namespace clumpfile
