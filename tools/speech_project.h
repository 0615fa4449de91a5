// Speech projects in the sequencer's own formats: the sample file (".SKX": a 96-byte
// "SKEX" header, the 12-byte sample entries plus the end entry, then each sample as one of
// the sound driver's stream fragments) and the control data (".CTL": speech events,
// phrases and selector trees, offsets from the block's start, relocated flag 0).
// A project is described in memory (tests) or by a small text description (mkspeech):
//
//   project NAME version V [echo MS PERCENT] [limit BYTES]
//                                        (echo: the recordings get a stadium echo; limit:
//                                        a recording longer than BYTES is cut, faded out)
//   sample KEY [voice VOICE] "words"     one recorded sample (spoken when the disc is built)
//   sample KEY tone HZ MS                a tone instead
//   sample KEY music SEED MS             a synthesised two-channel piece
//   selector NAME depth K [period P rate R] [mask M]
//   leaf NAME KEY1 .. KEYk = SAMPLE ...  (keys: integers, -2 the generic branch)
//   event ID params N [filters F0 .. Fn-1] [prio P] [gap G] [prob P] [life MS] [follow]
//   phrase ID [weight W] [group G] [adjust A] [need BIT] [fail BIT] [mask M] : PART ...
//     PART = SELECTOR(a,b,..): a, b the request values keying it (* for any value)
//
// Events left out of the description are written with no phrase and no parameter.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tools {

struct SpeechSample {
  std::string key;
  std::string voice;  // empty: the default voice
  std::string text;   // words to speak; empty for a tone
  int toneHz = 440, toneMs = 200;
  int musicSeed = -1, musicMs = 0;  // a synthesised piece when the seed is 0 or more
  std::vector<int16_t> pcm;    // the recorded sample (filled before writing)
  std::vector<int16_t> right;  // the second channel of a two-channel sample (type 12)
  uint32_t rate = 22050;
  uint8_t type = 11;
  uint8_t marks = 0;
};

struct SpeechSelector {
  std::string name;
  uint32_t channelMask = 0xFFFFFFFF;
  uint16_t period = 0;
  float usesPerEpoch = 0.0f;
  int depth = 0;
  // Key path -> sample indices.
  std::map<std::vector<int32_t>, std::vector<int32_t>> leaves;
};

struct SpeechPart {
  int selector = 0;
  std::vector<int32_t> argMap;  // request value index per key, -1 any value
};

struct SpeechPhrase {
  int8_t weight = 1;
  int32_t group = 0, groupAdjust = 0;
  uint32_t dontCare = 0xFFFFFFFF, bits = 0, channelMask = 0xFFFFFFFF;
  std::vector<SpeechPart> parts;
};

struct SpeechEvent {
  uint8_t priority = 0, repeatGap = 0, probability = 100, followUp = 0;
  uint32_t lifetime = 30000;
  std::vector<int32_t> filterIds;  // one per parameter (-1 unfiltered)
  std::vector<SpeechPhrase> phrases;
  bool defined = false;
};

struct SpeechProject {
  std::string name;
  int version = 0;
  int echoMs = 0, echoPercent = 0;
  int limitBytes = 0;  // 0: no limit
  std::vector<SpeechSample> samples;
  std::vector<SpeechSelector> selectors;
  std::vector<SpeechEvent> events;  // indexed by event number
  int SampleIndex(const std::string& key) const;
  int SelectorIndex(const std::string& name) const;
};

// Reads a text description; false with the line and reason on a mistake.
bool SpeechParse(const std::string& text, SpeechProject* out, std::string* error);
std::vector<uint8_t> SpeechControlWrite(const SpeechProject& p);
// The sample file; `groupFirst` all equal to the sample count keeps every sample in group 0.
std::vector<uint8_t> SpeechSampleFileWrite(const SpeechProject& p);
// A tone of `ms` milliseconds at `hz`, faded in and out.
std::vector<int16_t> SpeechTone(int hz, int ms, uint32_t rate);
// A two-channel piece of `ms` milliseconds: chords, a bass line and a melody from `seed`.
void SpeechMusic(int seed, int ms, uint32_t rate, std::vector<int16_t>* left, std::vector<int16_t>* right);
// The project's finishing of a recording: its echo (repeats `echoMs` apart, each
// `echoPercent` % of the one before), then its byte limit (a cut with a 20 ms fade).
void SpeechFinish(const SpeechProject& p, std::vector<int16_t>* pcm, uint32_t rate);
// Reads a 16-bit mono or stereo PCM WAV (stereo is mixed down); false when it is not one.
bool SpeechWavRead(const std::string& path, std::vector<int16_t>* pcm, uint32_t* rate);

}  // namespace tools
