// mkpss VIDEO.M2V SOUND.PCM OUT.PSS: muxes an MPEG-2 video elementary stream and 16-bit
// stereo 48 kHz PCM (raw, left first) into a movie file.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/file_out.h"
#include "tools/pss_writer.h"
#include "tools/tool_args.h"

namespace {
bool Read(const char* path, std::vector<uint8_t>* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  if (!tools::ArgsPlain(argc, argv, 1, "mkpss", "usage: mkpss VIDEO.M2V SOUND.PCM OUT.PSS\n")) return 2;
  if (argc != 4) {
    std::fprintf(stderr, "usage: mkpss VIDEO.M2V SOUND.PCM OUT.PSS\n");
    return 2;
  }
  std::vector<uint8_t> video, pcm, pss;
  if (!Read(argv[1], &video) || !Read(argv[2], &pcm)) {
    std::fprintf(stderr, "mkpss: cannot read %s or %s\n", argv[1], argv[2]);
    return 1;
  }
  std::string error;
  if (!tools::PssWrite(video, pcm, 48000, &pss, &error) || !tools::WriteFileWhole(argv[3], pss.data(), pss.size(), &error)) {
    std::fprintf(stderr, "mkpss: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
