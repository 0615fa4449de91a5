// The movie decoder on one core: 640 x 256 pictures decoded into macroblocks per second
// (the stadium intros play 30 a second), fed through the input channel's tag chain in
// 2 KB slots as the movie player feeds it. The stream is the test fixture's flat-colour
// pictures, or the MPEG-2 elementary stream KORVO_BENCH_M2V names.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/gpu/dma.h"
#include "platform/mpeg/mpeg_decoder.h"

namespace {

std::vector<uint8_t> Stream() {
  const char* path = std::getenv("KORVO_BENCH_M2V");
  const std::string file = path ? path : std::string(KORVO_SOURCE_DIR) + "/src/Audio/testdata/movie_fixture.m2v";
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> v(std::istreambuf_iterator<char>(in), {});
  const uint8_t end[4] = {0, 0, 1, 0xB7};
  v.insert(v.end(), end, end + 4);
  v.resize((v.size() + 2047) / 2048 * 2048, 0);
  return v;
}

void BM_DecodePictures(benchmark::State& state) {
  std::vector<uint8_t> stream = Stream();
  const uint32_t slots = uint32_t(stream.size() / 2048);
  std::vector<uint8_t> tags(size_t(slots) * 16, 0);
  std::vector<uint8_t> picture(640 * 480 * 4);
  const uint32_t data = plat::DmaMap(stream.data(), uint32_t(stream.size()));
  for (uint32_t i = 0; i < slots; ++i) {
    const uint64_t tag = 128 | uint64_t(i + 1 == slots ? plat::kTagRefe : plat::kTagRef) << 28 |
                         uint64_t(data + i * 2048) << 32;
    std::memcpy(&tags[size_t(i) * 16], &tag, 8);
  }
  const uint32_t chain = plat::DmaMap(tags.data(), uint32_t(tags.size()));
  long pictures = 0;
  for (auto _ : state) {
    plat::MpegDecoder decoder;
    plat::MpegInputChannel& in = decoder.Input();
    in.tadr = chain;
    in.running = true;
    while (decoder.GetPicture(picture.data(), 1200) > 0) ++pictures;
    benchmark::DoNotOptimize(picture.data());
  }
  state.counters["pictures_per_second"] = benchmark::Counter(double(pictures), benchmark::Counter::kIsRate);
  plat::DmaUnmap(chain);
  plat::DmaUnmap(data);
}
BENCHMARK(BM_DecodePictures)->Unit(benchmark::kMillisecond);

}  // namespace
