// Fuzz target over the movies' picture decoding: the input is an MPEG-2 video elementary
// stream (what the demultiplexer takes out of a movie file) after one byte that chooses the
// slot size it is fed in (1 to 16 quadword pairs, as the movie player's ring hands the
// decoder its slots) and whether the pixels are made or skipped (a movie nobody watches).
// The stream is fed through the input channel's tag chain; when it runs dry the no-data
// callback hands the decoder a sequence end code, as the player's input does once the file
// is read, then says that nothing more comes, and every picture is decoded into macroblocks
// until the stream ends. With
// KORVO_FUZZ_SEEDS=<folder> it writes the test fixture's movie stream (our own flat-colour
// pictures), a cut copy of it and small streams of the other picture kinds, and ends.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/fuzz_seeds.h"
#include "platform/gpu/dma.h"
#include "platform/mpeg/mpeg_decoder.h"

namespace {

struct Feeder {
  plat::MpegDecoder* decoder = nullptr;
  std::vector<uint8_t> tail;  // the end code, in a whole slot
  uint32_t tagAddress = 0, tailAddress = 0;
  int dry = 0;
};

void PutTag(uint8_t* at, uint32_t qwc, uint32_t id, uint32_t address) {
  const uint64_t tag = uint64_t(qwc) | uint64_t(id) << 28 | uint64_t(address) << 32;
  std::memcpy(at, &tag, 8);
  std::memset(at + 8, 0, 8);
}

int NoData(void* user) {
  Feeder& f = *static_cast<Feeder*>(user);
  // After the end code has been handed over a few times, nothing more comes: the decoder is
  // told so, as the movie player tells it once its file is used up.
  if (++f.dry > 4) {
    f.decoder->InputEnded();
    return 0;
  }
  plat::MpegInputChannel& c = f.decoder->Input();
  c.tadr = f.tagAddress;
  c.qwc = 0;
  c.ending = false;
  c.running = true;
  return 0;
}

void WriteSeeds(const std::string& folder) {
  std::ifstream in(std::string(KORVO_SOURCE_DIR) + "/src/Audio/testdata/movie_fixture.m2v", std::ios::binary);
  const std::vector<uint8_t> stream((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (stream.empty()) {
    std::fprintf(stderr, "mpeg_picture_fuzz: no movie fixture\n");
    return;
  }
  const struct {
    const char* name;
    uint8_t choice;
    size_t bytes;
  } seeds[] = {{"whole", 0x07, stream.size()}, {"skipped", 0x83, stream.size()}, {"cut", 0x0F, stream.size() / 3}};
  for (const auto& s : seeds) {
    std::ofstream out(folder + "/" + s.name, std::ios::binary);
    out.put(char(s.choice));
    out.write(reinterpret_cast<const char*>(stream.data()), std::streamsize(s.bytes));
  }
  // Small pictures of the kinds the fixture has none of (bidirectional pictures, interlaced
  // frames, the other intra tables and scan, the non-linear quantiser, a picture that
  // changes from frame to frame): each decodes in a
  // fraction of the fixture's time, so the fuzzer tries many more of them. Made with ffmpeg
  // where it is installed (the sample disc's movies need it too); without it the fixture's
  // seeds are all.
  if (std::system("command -v ffmpeg >/dev/null 2>&1") != 0) return;
  const struct {
    const char* name;
    const char* options;
  } kinds[] = {
      {"bframes", "-bf 2 -g 6"},
      {"interlaced", "-flags +ildct+ilme -top 1 -bf 1 -g 4"},
      {"alternate", "-intra_vlc 1 -alternate_scan 1 -qscale:v 3 -g 3"},
      {"nonlinear", "-non_linear_quant 1 -qmax 28 -qscale:v 20 -bf 1 -g 5"},
      {"dc10", "-intra_vlc 1 -dc 10 -g 2"},
  };
  for (const auto& k : kinds) {
    const std::string file = folder + "/" + k.name + ".m2v";
    const std::string command = "ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i testsrc2=s=48x32:r=25:d=0.4 "
                                "-c:v mpeg2video -pix_fmt yuv420p " + std::string(k.options) + " -f mpeg2video '" + file +
                                "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) continue;
    std::ifstream m(file, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(m)), std::istreambuf_iterator<char>());
    std::remove(file.c_str());
    std::ofstream out(folder + "/" + k.name, std::ios::binary);
    out.put(char(bytes.size() % 2 ? 0x03 : 0x81));
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
}

// Pictures the movie player never meets (its movies are at most 640 x 480) would only ask
// the heap for more than it holds, which stops a program by design: such streams are left
// out. A sequence header gives 12 bits of width and height, its extension two more each.
bool PictureSizeFits(const uint8_t* p, size_t n) {
  for (size_t i = 0; i + 7 < n; ++i) {
    if (p[i] != 0 || p[i + 1] != 0 || p[i + 2] != 1) continue;
    if (p[i + 3] == 0xB3) {
      const uint32_t w = uint32_t(p[i + 4]) << 4 | p[i + 5] >> 4, h = uint32_t(p[i + 5] & 15) << 8 | p[i + 6];
      if (w > 1024 || h > 1024) return false;
    } else if (p[i + 3] == 0xB5 && (p[i + 4] >> 4) == 1 && ((p[i + 5] & 1) != 0 || (p[i + 6] & 0xE0) != 0)) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzseeds::WriteIfAsked(WriteSeeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 20) || !PictureSizeFits(data + 1, size - 1)) return 0;
  const uint32_t slot = 32u * (1u + (data[0] & 15));
  const bool skip = (data[0] & 0x80) != 0;
  // The stream in whole slots, zero-padded as the ring's last slot is.
  const size_t bytes = size - 1;
  const uint32_t slots = uint32_t((bytes + slot - 1) / slot);
  std::vector<uint8_t> ring(size_t(slots) * slot + 16, 0);
  if (bytes) std::memcpy(ring.data(), data + 1, bytes);
  std::vector<uint8_t> tags(size_t(slots + 1) * 16, 0);
  Feeder f;
  f.tail.assign(slot, 0);
  const uint8_t end[4] = {0, 0, 1, 0xB7};
  std::memcpy(f.tail.data(), end, 4);
  std::vector<uint8_t> endTag(16, 0);
  const uint32_t ringAddress = plat::DmaMap(ring.data(), uint32_t(ring.size()));
  f.tailAddress = plat::DmaMap(f.tail.data(), uint32_t(f.tail.size()));
  PutTag(endTag.data(), slot / 16, plat::kTagRefe, f.tailAddress);
  f.tagAddress = plat::DmaMap(endTag.data(), uint32_t(endTag.size()));
  for (uint32_t i = 0; i < slots; ++i)
    PutTag(&tags[size_t(i) * 16], slot / 16, i + 1 == slots ? plat::kTagRefe : plat::kTagRef, ringAddress + i * slot);
  const uint32_t chain = plat::DmaMap(tags.data(), uint32_t(tags.size()));

  plat::MpegDecoder decoder;
  f.decoder = &decoder;
  plat::MpegCallbacks callbacks;
  callbacks.user = &f;
  callbacks.noData = NoData;
  decoder.CallbacksSet(callbacks);
  decoder.PixelsSkip(skip);
  plat::MpegInputChannel& in = decoder.Input();
  in.tadr = slots ? chain : f.tagAddress;
  in.running = true;
  // Room for the largest picture the decoder takes; pictures beyond it are cut to it.
  constexpr int kMaxMacroblocks = 4096;
  static std::vector<uint8_t> picture(size_t(kMaxMacroblocks) * plat::kMpegMacroblockBytes);
  // Up to 24 pictures (more only repeat what the first did). A stream ends at its end code;
  // the input hands it over again and again, so a decoder that never ended would show here
  // as a run that never returns.
  for (int i = 0; i < 24; ++i) {
    const int got = decoder.GetPicture(picture.data(), kMaxMacroblocks);
    if (got == 0 || f.dry > 64) break;
  }
  plat::DmaUnmap(chain);
  plat::DmaUnmap(f.tagAddress);
  plat::DmaUnmap(f.tailAddress);
  plat::DmaUnmap(ringAddress);
  return 0;
}
