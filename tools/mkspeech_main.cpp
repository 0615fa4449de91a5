// mkspeech: the sample disc's speech projects.
//   mkspeech describe NAME             the text description of PXP, JPXP, YELLS, CHANTS, PA,
//                                      UMPIRE or MUSIC
//   mkspeech lines FILE                one line per spoken sample: "STEM|VOICE|WORDS"
//                                      (STEM names the recording: the key and a hash of the words)
//   mkspeech build FILE WAVDIR OUTDIR  writes OUTDIR/NAME.SKX and OUTDIR/NAME.CTL; a sample whose
//                                      recording WAVDIR/STEM.wav is missing becomes a tone
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/league_writer.h"
#include "tools/speech_project.h"
#include "tools/speech_sets.h"
#include "tools/tool_args.h"

namespace {

std::string Stem(const tools::SpeechSample& s) {
  uint32_t h = 2166136261u;
  for (char c : s.voice + "|" + s.text) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  char hex[16];
  std::snprintf(hex, sizeof hex, "%08x", h);
  return s.key + "-" + hex;
}

bool Read(const std::string& path, tools::SpeechProject* p) {
  std::ifstream in(path);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string error;
  if (!in || !tools::SpeechParse(text, p, &error)) {
    std::fprintf(stderr, "mkspeech: %s: %s\n", path.c_str(), in ? error.c_str() : "cannot read");
    return false;
  }
  return true;
}

bool Write(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// Recordings are kept at half the speaking rate: speech stays clear and the disc small.
void Halve(std::vector<int16_t>* pcm, uint32_t* rate) {
  std::vector<int16_t> out(pcm->size() / 2);
  for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<int16_t>(((*pcm)[2 * i] + (*pcm)[2 * i + 1]) / 2);
  *pcm = std::move(out);
  *rate /= 2;
}

// The speaker leaves silence before and after the words; a phrase is several samples in a
// row, so it is cut to 10 ms either side.
void Trim(std::vector<int16_t>* pcm, uint32_t rate) {
  size_t first = 0, last = pcm->size();
  while (first < last && std::abs((*pcm)[first]) < 200) ++first;
  while (last > first && std::abs((*pcm)[last - 1]) < 200) --last;
  const size_t margin = rate / 100;
  first = first > margin ? first - margin : 0;
  last = std::min(pcm->size(), last + margin);
  *pcm = std::vector<int16_t>(pcm->begin() + static_cast<std::ptrdiff_t>(first), pcm->begin() + static_cast<std::ptrdiff_t>(last));
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (!tools::ArgsPlain(argc, argv, 1, "mkspeech",
                        "usage: mkspeech describe NAME | lines FILE | build FILE WAVDIR OUTDIR\n"))
    return 2;
  if (mode == "describe" && argc == 3) {
    league::Build();
    const std::string text = tools::SpeechSetDescription(argv[2]);
    if (text.empty()) {
      std::fprintf(stderr, "mkspeech: no project %s\n", argv[2]);
      return 1;
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
  }
  if (mode == "lines" && argc == 3) {
    tools::SpeechProject p;
    if (!Read(argv[2], &p)) return 1;
    for (const tools::SpeechSample& s : p.samples) {
      if (!s.text.empty()) std::printf("%s|%s|%s\n", Stem(s).c_str(), s.voice.c_str(), s.text.c_str());
    }
    return 0;
  }
  if (mode == "build" && argc == 5) {
    tools::SpeechProject p;
    if (!Read(argv[2], &p)) return 1;
    int spoken = 0;
    for (tools::SpeechSample& s : p.samples) {
      const std::string wav = std::string(argv[3]) + "/" + Stem(s) + ".wav";
      if (s.musicSeed >= 0) {
        s.rate = 11025;
        tools::SpeechMusic(s.musicSeed, s.musicMs, s.rate, &s.pcm, &s.right);
      } else if (!s.text.empty() && tools::SpeechWavRead(wav, &s.pcm, &s.rate) && !s.pcm.empty()) {
        if (s.rate >= 22050) Halve(&s.pcm, &s.rate);
        Trim(&s.pcm, s.rate);
        tools::SpeechFinish(p, &s.pcm, s.rate);
        ++spoken;
      } else {
        s.rate = 11025;
        s.pcm = tools::SpeechTone(s.toneHz, s.text.empty() ? s.toneMs : 400, s.rate);
      }
    }
    std::error_code ec;
    std::filesystem::create_directories(argv[4], ec);
    const std::string base = std::string(argv[4]) + "/" + p.name;
    if (!Write(base + ".SKX", tools::SpeechSampleFileWrite(p)) || !Write(base + ".CTL", tools::SpeechControlWrite(p))) {
      std::fprintf(stderr, "mkspeech: cannot write %s\n", base.c_str());
      return 1;
    }
    std::printf("mkspeech: %s: %zu samples (%d spoken), %zu selectors\n", p.name.c_str(), p.samples.size(), spoken,
                p.selectors.size());
    return 0;
  }
  std::fprintf(stderr, "usage: mkspeech describe NAME | lines FILE | build FILE WAVDIR OUTDIR\n");
  return 2;
}
