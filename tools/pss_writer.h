// Writes our movie files (the layout is described in platform/mpeg/pss.h): an MPEG-2
// video elementary stream and 16-bit stereo PCM interleaved by time into packs of
// 2,048 bytes, the pictures half a second ahead of their sound.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tools {

// `video`: an MPEG-2 elementary stream (sequence header first); `pcm`: 16-bit stereo
// frames at `rate` Hz, left first. Pictures are stamped at the sequence header's frame
// rate (30 when it names none we know). False with a reason for a stream without a
// sequence header.
bool PssWrite(const std::vector<uint8_t>& video, const std::vector<uint8_t>& pcm, uint32_t rate,
              std::vector<uint8_t>* out, std::string* error);

}  // namespace tools
