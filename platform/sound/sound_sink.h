// Where the mix goes. The driver mixes 800 stereo frames (48 kHz) at every vertical blank
// of virtual time and hands them to each sink in turn; a sink only listens, so whether
// any is attached never changes the run. The WAV writer is one sink; a sound device can
// be another.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace plat {

constexpr int kSoundRate = 48000;
constexpr int kFramesPerVBlank = 800;  // 48,000 / 60

class SoundSink {
 public:
  virtual ~SoundSink() = default;
  // One vertical blank's mix: kFramesPerVBlank interleaved left/right 16-bit frames.
  virtual void VBlankMixed(const int16_t* frames) = 0;
  // What started or stopped at a sample position (the cue list); ignored by default.
  virtual void Cue(uint64_t /*sample*/, const char* /*what*/) {}
};

// Attach and detach sinks (at most 4); a sink must outlive its attachment.
bool SoundSinkAttach(SoundSink* sink);
void SoundSinkDetach(SoundSink* sink);
// Sent by the driver.
void SoundSinksMixed(const int16_t* frames);
void SoundSinksCue(uint64_t sample, const char* what);
bool SoundSinksAny();

// A 48 kHz 16-bit stereo WAV written as it is mixed, with a text cue list beside it
// ("<path>.cue": one line per cue, "<sample position> <what>"). Its header is brought up
// to date after every vertical blank, so the file is whole whenever the program ends or
// changes. `leadingFrames` of silence come first (the time before the driver started).
class WavSink : public SoundSink {
 public:
  // False with a reason when the file cannot be opened; a write that fails later ends the
  // run with status 1, naming the file.
  bool Open(const std::string& path, uint64_t leadingFrames, std::string* why);
  void Close();
  ~WavSink() override;
  void VBlankMixed(const int16_t* frames) override;
  void Cue(uint64_t sample, const char* what) override;
  uint64_t Frames() const { return frames_; }

 private:
  void Header();
  void Written(bool ok, const std::string& file);
  std::string path_;
  bool inDestructor_ = false;
  std::FILE* wav_ = nullptr;
  std::FILE* cue_ = nullptr;
  uint64_t frames_ = 0;
};

}  // namespace plat
