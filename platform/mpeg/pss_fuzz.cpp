// Fuzz target over the movie files' container (".pss"): the input is a movie file after
// two bytes that choose how the player's read ring holds it (its size past the file's, the
// offset its first byte lands on) and one that chooses how often a packet's taker refuses
// it (a full video or sound ring). The file is fed through the ring in reads of up to
// 64 KB, as the player reads the disc, and the demultiplexer hands each video and sound
// packet to takers that read every byte of it. With KORVO_FUZZ_SEEDS=<folder> it writes
// movies made by mkpss's own writer and ends.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/mpeg/pss.h"
#include "tools/pss_writer.h"
#include "platform/fuzz_seeds.h"

namespace {

struct Taker {
  uint32_t calls = 0, refuseEvery = 0, sum = 0;
};

int Take(const plat::PssPacket& packet, void* user) {
  Taker& t = *static_cast<Taker*>(user);
  if (t.refuseEvery != 0 && ++t.calls % t.refuseEvery == 0) return 0;
  for (int piece = 0; piece < 2; ++piece) {
    for (uint32_t i = 0; i < packet.bytes[piece]; ++i) t.sum += packet.data[piece][i];
  }
  return 1;
}

void WriteSeeds(const std::string& folder) {
  // An elementary stream of a sequence header and a few pictures' start codes: the
  // container does not look inside them.
  std::vector<uint8_t> video = {0, 0, 1, 0xB3, 0x28, 0x01, 0xE0, 0x13, 0xFF, 0xFF, 0xE0, 0x18};
  for (int picture = 0; picture < 6; ++picture) {
    const std::vector<uint8_t> start = {0, 0, 1, 0, uint8_t(picture << 6), 0x0F, 0xFF, 0xF8};
    video.insert(video.end(), start.begin(), start.end());
    video.insert(video.end(), size_t(900 + 700 * picture), uint8_t(0x11 * picture + 1));
  }
  video.insert(video.end(), {0, 0, 1, 0xB7});
  struct Seed {
    const char* name;
    size_t soundFrames;
  } seeds[] = {{"silent.pss", 0}, {"short.pss", 4800}, {"long.pss", 48000}};
  for (const Seed& s : seeds) {
    std::vector<uint8_t> pcm(s.soundFrames * 4);
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = uint8_t(i * 7);
    std::vector<uint8_t> pss;
    std::string error;
    if (!tools::PssWrite(video, pcm, 48000, &pss, &error)) {
      std::fprintf(stderr, "pss_fuzz: %s\n", error.c_str());
      continue;
    }
    pss.insert(pss.begin(), {uint8_t(s.soundFrames & 0xFF), uint8_t(s.soundFrames >> 8), 0});
    if (FILE* f = std::fopen((folder + "/" + s.name).c_str(), "wb")) {
      std::fwrite(pss.data(), 1, pss.size(), f);
      std::fclose(f);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzseeds::WriteIfAsked(WriteSeeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const uint32_t file = uint32_t(size - 3);
  // The ring holds at least 64 KB (one read) and at least the whole file.
  const uint32_t ringSize = std::max<uint32_t>(65536, file) + data[0] * 16u;
  const uint32_t first = (uint32_t(data[1]) * 251u) % ringSize;
  Taker video, sound;
  video.refuseEvery = data[2] & 15;
  sound.refuseEvery = data[2] >> 4;
  const uint8_t* movie = data + 3;
  std::vector<uint8_t> ring(ringSize);
  plat::PssDemux demux;
  demux.Reset();
  demux.Register(plat::kPssKindVideo, 0, Take, &video);
  demux.Register(plat::kPssKindPcm, 0, Take, &sound);
  // The player's loop: a read while the ring has room for one, then the demultiplexer on
  // what the ring holds; a refused packet waits for the next turn (its taker has room
  // again by then).
  uint32_t put = first, count = 0, read = 0;
  for (int turn = 0; turn < 4096 && !demux.Ended(); ++turn) {
    if (read < file && ringSize - count >= 65536) {
      const uint32_t n = std::min<uint32_t>(65536, file - read);
      for (uint32_t i = 0; i < n; ++i) ring[(put + i) % ringSize] = movie[read + i];
      put = (put + n) % ringSize;
      count += n;
      read += n;
    }
    if (count == 0) break;
    const uint32_t used = demux.Feed(ring.data(), ringSize, (put + ringSize - count) % ringSize, count);
    if (used > count) std::abort();
    count -= used;
    if (used == 0 && !demux.Refused() && read == file) break;  // ends inside a packet
  }
  return 0;
}
