// Test discs for the audio parts: the sound driver's modules, a game sound container and
// whatever else a test adds, written as an ISO image and put in the drive.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <cstring>

#include "platform/disc.h"
#include "platform/sound/sound_format.h"
#include "src/Audio/717snd/snd.h"
#include "tools/iso_writer.h"
#include "tools/speech_project.h"
#include "tools/speech_sets.h"
#include "tools/swad_writer.h"

namespace audio_test {

inline std::string UseDisc(const std::string& name, const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files) {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("korvo_audio_" + name + "_" + std::to_string(::getpid()) + ".iso"))
                               .string();
  tools::IsoNode root;
  root.isDir = true;
  std::string error;
  for (const char* m : {"LIBSD.IRX", "SDRDRV.IRX", "717NOMID.IRX", "717ERR.IRX", "717DSTRM.IRX"})
    tools::IsoAddFile(root, std::string("MODULES/") + m, {}, &error);
  for (const auto& [file, bytes] : files) tools::IsoAddFile(root, file, bytes, &error);
  tools::IsoWrite(root, path, "T", &error);
  plat::DiscUseImage(path.c_str());
  return path;
}

inline std::vector<uint8_t> SmallBank(const char* name) {
  return plat::BankWrite(name, 0, {{std::vector<int16_t>(64, 1), 22050, false}});
}

// A game container with the given tuning file (none when empty), the three banks of the
// game set and the firework bank the game swaps in, less the one named `without`.
inline std::vector<uint8_t> GameContainer(const std::vector<uint8_t>& tuning, const std::string& without = "") {
  std::vector<tools::SwadEntry> e;
  if (!tuning.empty()) e.push_back({"SOUND\\ZORAUDIO.TUN", tuning});
  for (const char* b : {"Sound\\GameMenu.bnk", "Sound\\crowd.bnk", "Sound\\gamefx.bnk", "Sound\\Firework.bnk"}) {
    if (without != b) e.push_back({b, SmallBank(b + 6)});
  }
  return tools::SwadWrite(e);
}

// One batched driver call (function 77): a count, then each command's number and byte
// length and its words, padded to 4 bytes. Hands each command to take(index, number,
// words) and returns the count.
template <typename Take>
int BatchedCommandsWalk(const void* message, Take&& take) {
  int32_t n;
  std::memcpy(&n, message, 4);
  const uint8_t* at = static_cast<const uint8_t*>(message) + 4;
  for (int i = 0; i < n; ++i) {
    const int cmd = at[0] | at[1] << 8, len = at[2] | at[3] << 8;
    std::vector<int32_t> words(static_cast<size_t>(len / 4));
    if (len >= 4) std::memcpy(words.data(), at + 4, words.size() * 4);
    take(i, cmd, std::move(words));
    at += 4 + ((len + 3) & ~3);
  }
  return n;
}

// A driver that answers at once and records every batched command: bank loads get handles
// 0x100, 0x101, ...; plays get handles 1000, 1001, ...
class RecordingTransport : public SndTransport {
 public:
  struct Command {
    int number;
    std::vector<int32_t> words;
  };
  bool Bind(uint32_t) override { return true; }
  void Call(uint32_t server, int function, const void* message, uint32_t, void* reply, uint32_t) override {
    int32_t* r = static_cast<int32_t*>(reply);
    if (server == 0x123457) {
      *r = 0x100 + loads++;
      return;
    }
    if (function != 77) {
      r[0] = -1, r[1] = function == 42 ? 1 : 0, r[2] = -1;
      return;
    }
    const int n = BatchedCommandsWalk(message, [&](int i, int cmd, std::vector<int32_t> words) {
      commands.push_back(Command{cmd, std::move(words)});
      r[i + 1] = (cmd == 17 || cmd == 92) ? 1000 + plays++ : (cmd == 44 ? streamHandle : (cmd == 25 ? queryAnswer : 0));
    });
    r[0] = -1;
    r[n + 1] = -1;
  }
  bool Busy(uint32_t) override { return false; }
  // The plays (command 17) sent since the last call: {bank, sound, volume, pan}.
  std::vector<std::vector<int32_t>> TakePlays() {
    while (snd_Poll()) {
    }
    std::vector<std::vector<int32_t>> out;
    for (const Command& c : commands) {
      if (c.number == 17) out.push_back({c.words[0], c.words[1], c.words[2], c.words[3]});
    }
    commands.clear();
    return out;
  }
  // The commands numbered `number` sent since the last Take, with their words.
  std::vector<std::vector<int32_t>> Take(int number) {
    while (snd_Poll()) {
    }
    std::vector<std::vector<int32_t>> out;
    for (const Command& c : commands) {
      if (c.number == number) out.push_back(c.words);
    }
    commands.clear();
    return out;
  }
  std::vector<Command> commands;
  int loads = 0, plays = 0;
  int32_t streamHandle = 0, queryAnswer = 0;  // answers to stream starts (44) and queries (25)
};

// A speech project from its description, every sample a short tone (both channels of a
// two-channel one): {sample file, control data}.
inline std::pair<std::vector<uint8_t>, std::vector<uint8_t>> ToneProject(const std::string& description, int ms = 20) {
  tools::SpeechProject p;
  std::string error;
  if (!tools::SpeechParse(description, &p, &error)) return {};
  for (tools::SpeechSample& s : p.samples) {
    s.rate = 11025;
    s.pcm = tools::SpeechTone(s.toneHz, ms, s.rate);
    if (s.musicSeed >= 0) s.right = s.pcm;
  }
  return {tools::SpeechSampleFileWrite(p), tools::SpeechControlWrite(p)};
}

}  // namespace audio_test

namespace audio_test {

// A disc with the sample disc's announcer, umpire, music and chants projects (tone samples) and
// the game container holding their control data. The made-up league must be built.
inline std::string VoicesDisc(const std::string& name, int ms = 20) {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
  std::vector<tools::SwadEntry> container;
  for (const char* project : {"PA", "UMPIRE", "MUSIC", "CHANTS"}) {
    auto [skx, ctl] = ToneProject(tools::SpeechSetDescription(project), ms);
    files.push_back({std::string("SOUND/") + project + ".SKX", skx});
    container.push_back({std::string("SOUND\\") + project + ".CTL", ctl});
  }
  container.push_back({"Sound\\x.bnk", SmallBank("x")});
  files.push_back({"SOUND/ZORGAME.SWD", tools::SwadWrite(container)});
  return UseDisc(name, files);
}

}  // namespace audio_test
