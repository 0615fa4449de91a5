/*
 * Parses a line-based text description into a SpeechProject and writes it as two binary images,
 * one for control data and one for samples. The parser stores how each sample is to be made, not
 * its sound, so the pcm has to be filled in before SpeechSampleFileWrite; the tone, music and WAV
 * functions supply such data, and SpeechFinish adds echo and trims it. The images are tied
 * together by position: leaves hold sample indexes, parts hold selector indexes and events sit at
 * their ids. Reordering any of these lists after parsing breaks the links.
 */
#include "tools/speech_project.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/sound/sound_format.h"

namespace tools {
namespace {

// Writes in the byte order of the machine running the tool. Nothing checks the range, so the bytes
// must have been added with Grow first.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); }
void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) { std::memcpy(b.data() + at, &v, 2); }
// Returns an offset because a pointer into the vector would not survive the next resize. The new
// bytes are zero, which is why fields the writers skip read as 0.
size_t Grow(std::vector<uint8_t>& b, size_t n) {
  const size_t at = b.size();
  b.resize(at + n);
  return at;
}

using Leaves = std::map<std::vector<int32_t>, std::vector<int32_t>>;

// Writes the node for keys[level] of the leaves in [first, last) and returns its offset.
uint32_t WriteNode(std::vector<uint8_t>& b, Leaves::const_iterator first, Leaves::const_iterator last, int level,
                   int depth) {
  // At full depth the range holds a single leaf, as map keys are unique. With depth 0 the key is
  // empty and the root itself is this list; a selector without leaves then gets a count of 0.
  if (level == depth) {
    std::vector<int32_t> samples;
    for (auto it = first; it != last; ++it) samples.insert(samples.end(), it->second.begin(), it->second.end());
    const size_t at = Grow(b, 4 + 4 * samples.size());
    Put32(b, at, static_cast<uint32_t>(samples.size()));
    for (size_t i = 0; i < samples.size(); ++i) Put32(b, at + 4 + 4 * i, static_cast<uint32_t>(samples[i]));
    return static_cast<uint32_t>(at);
  }
  // The map is sorted key by key, so leaves that agree up to this level are neighbours and one
  // pass finds the groups. Entries therefore come out in ascending key order.
  std::vector<std::pair<Leaves::const_iterator, Leaves::const_iterator>> groups;
  for (auto it = first; it != last;) {
    auto end = it;
    while (end != last && end->first[level] == it->first[level]) ++end;
    groups.push_back({it, end});
    it = end;
  }
  // Space for the whole node is taken before its children are written, so a node precedes its
  // subtree. Leaves {1,5}, {1,6} and {2,5} give a root of two entries, 4 + 8 * 2 = 20 bytes,
  // followed by the node for key 1.
  const size_t at = Grow(b, 4 + 8 * groups.size());
  Put32(b, at, static_cast<uint32_t>(groups.size()));
  for (size_t i = 0; i < groups.size(); ++i) {
    Put32(b, at + 4 + 8 * i, static_cast<uint32_t>(groups[i].first->first[level]));
    // The recursion may move the vector's storage, so the child's offset is taken first and then
    // stored through the node's offset.
    const uint32_t child = WriteNode(b, groups[i].first, groups[i].second, level + 1, depth);
    Put32(b, at + 8 + 8 * i, child);
  }
  return static_cast<uint32_t>(at);
}

// Splits at blanks and tabs. A quote opens a quoted word only at the start of a word, and that
// word may contain blanks.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
      continue;
    }
    if (line[i] == '"') {
      const size_t end = line.find('"', i + 1);
      // The opening quote stays on the word and the closing one is dropped, which lets the parser
      // tell spoken text from an option. A quote that is never closed takes the rest of the line.
      std::string quoted(1, '"');
      quoted += line.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
      out.push_back(quoted);
      i = end == std::string::npos ? line.size() : end + 1;
      continue;
    }
    size_t end = i;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
    out.push_back(line.substr(i, end - i));
    i = end;
  }
  return out;
}

bool Int(const std::string& s, long* v) {
  if (s.empty()) return false;
  char* end = nullptr;
  *v = std::strtol(s.c_str(), &end, 0);
  // The whole word has to be a number, so 12x is refused. Base 0 also accepts 0x10 as 16 and reads
  // 010 as octal 8. The value is written even when the answer is false.
  return *end == 0;
}

}  // namespace

// The position found here is the number stored in the leaves and the index into the sample table.
// The parser also uses the -1 to detect a repeated key.
int SpeechProject::SampleIndex(const std::string& key) const {
  for (size_t i = 0; i < samples.size(); ++i) {
    if (samples[i].key == key) return static_cast<int>(i);
  }
  return -1;
}
int SpeechProject::SelectorIndex(const std::string& n) const {
  for (size_t i = 0; i < selectors.size(); ++i) {
    if (selectors[i].name == n) return static_cast<int>(i);
  }
  return -1;
}

std::vector<uint8_t> SpeechControlWrite(const SpeechProject& p) {
  // The header is 20 bytes: the two counts at 0 and 4 and the offsets of the two arrays at 12 and
  // 16. Bytes 8 to 11 stay zero.
  std::vector<uint8_t> b(20, 0);
  const uint32_t events = static_cast<uint32_t>(p.events.size()), selectors = static_cast<uint32_t>(p.selectors.size());
  Put32(b, 0, events);
  Put32(b, 4, selectors);
  // Both offset arrays are reserved before any record, so their places are known while the records
  // are appended. With 3 events and 2 selectors they start at 20 and 32, and the first event
  // record at 40.
  const size_t eventArray = Grow(b, 4 * events), selectorArray = Grow(b, 4 * selectors);
  Put32(b, 12, static_cast<uint32_t>(eventArray));
  Put32(b, 16, static_cast<uint32_t>(selectorArray));
  // Ids that were never described get a record too, with no phrases. Leaving them out would shift
  // later events away from their ids.
  for (uint32_t e = 0; e < events; ++e) {
    const SpeechEvent& ev = p.events[e];
    const size_t at = Grow(b, 24);
    Put32(b, eventArray + 4 * e, static_cast<uint32_t>(at));
    b[at] = ev.priority;
    b[at + 1] = ev.repeatGap;
    b[at + 2] = ev.probability;
    b[at + 3] = ev.followUp;
    Put32(b, at + 4, ev.lifetime);
    Put16(b, at + 8, static_cast<uint16_t>(ev.phrases.size()));
    Put16(b, at + 10, static_cast<uint16_t>(ev.filterIds.size()));
    const size_t filters = Grow(b, 4 * ev.filterIds.size());
    for (size_t k = 0; k < ev.filterIds.size(); ++k) Put32(b, filters + 4 * k, static_cast<uint32_t>(ev.filterIds[k]));
    Put32(b, at + 12, static_cast<uint32_t>(filters));
    // This array has a fixed size and is reserved before the phrases, whose records vary in length
    // with their parts.
    const size_t phrases = Grow(b, 4 * ev.phrases.size());
    Put32(b, at + 16, static_cast<uint32_t>(phrases));
    Put32(b, at + 20, 0xFFFFFFFFu);  // never played
    for (size_t h = 0; h < ev.phrases.size(); ++h) {
      const SpeechPhrase& ph = ev.phrases[h];
      const size_t po = Grow(b, 24);
      Put32(b, phrases + 4 * h, static_cast<uint32_t>(po));
      b[po] = static_cast<uint8_t>(ph.weight);
      b[po + 1] = static_cast<uint8_t>(ph.parts.size());
      Put32(b, po + 4, static_cast<uint32_t>(ph.group));
      Put32(b, po + 8, static_cast<uint32_t>(ph.groupAdjust));
      Put32(b, po + 12, ph.dontCare);
      Put32(b, po + 16, ph.bits);
      Put32(b, po + 20, ph.channelMask);
      // Parts follow their phrase directly and no offset to them is stored, so one is reached by
      // stepping over those before it, 8 + 4 * arguments bytes each. Nothing else may be added to
      // the buffer between them.
      for (const SpeechPart& part : ph.parts) {
        const size_t pa = Grow(b, 8 + 4 * part.argMap.size());
        Put32(b, pa, static_cast<uint32_t>(part.selector));
        Put32(b, pa + 4, static_cast<uint32_t>(part.argMap.size()));
        for (size_t k = 0; k < part.argMap.size(); ++k) Put32(b, pa + 8 + 4 * k, static_cast<uint32_t>(part.argMap[k]));
      }
    }
  }
  for (uint32_t s = 0; s < selectors; ++s) {
    const SpeechSelector& sel = p.selectors[s];
    const size_t at = Grow(b, 20);
    Put32(b, selectorArray + 4 * s, static_cast<uint32_t>(at));
    Put32(b, at, sel.channelMask);
    Put16(b, at + 4, sel.period);
    // Copies the bits of the floating-point value; a conversion to an integer would lose the
    // fraction.
    std::memcpy(b.data() + at + 8, &sel.usesPerEpoch, 4);
    Put16(b, at + 12, 0xFFFF);
    Put32(b, at + 16, static_cast<uint32_t>(sel.depth));
    // The returned offset is not needed: the root lands right behind the 20-byte record. This call
    // must therefore stay the next one to grow the buffer.
    WriteNode(b, sel.leaves.begin(), sel.leaves.end(), 0, sel.depth);
  }
  return b;
}

std::vector<uint8_t> SpeechSampleFileWrite(const SpeechProject& p) {
  const uint32_t count = static_cast<uint32_t>(p.samples.size());
  std::vector<uint8_t> b(96, 0);
  std::memcpy(b.data(), "SKEX", 4);
  Put16(b, 4, 4208);
  Put16(b, 6, static_cast<uint16_t>(p.version));
  Put32(b, 16, 96);
  Put32(b, 20, (count + 1) * 12);
  Put32(b, 24, count);
  // Entry 0 keeps its zero from the buffer, so the list reads 0, count, count and so on: group 0
  // spans all samples and the others are empty. Entry 16 lies at 92 and ends the 96-byte header.
  for (int g = 1; g < 17; ++g) Put32(b, 28 + 4 * g, count);  // every sample in group 0
  // One entry more than there are samples, 12 bytes each. The table comes before the sound data
  // and is filled in as each offset becomes known.
  const size_t table = Grow(b, (count + 1) * 12);
  for (uint32_t i = 0; i < count; ++i) {
    const SpeechSample& s = p.samples[i];
    std::vector<uint8_t> fragment = plat::FragmentWrite(s.pcm, s.rate);
    // Rounds up to a multiple of 4 so that the next fragment starts aligned: 101 bytes become 104.
    fragment.resize((fragment.size() + 3) & ~size_t(3), 0);
    if (!s.right.empty()) {
      // Two channels: the second fragment starts half way, both of one length.
      std::vector<int16_t> right = s.right;
      // A shorter right channel is filled with silence and a longer one is cut, so both channels
      // hold as many samples as the left.
      right.resize(s.pcm.size(), 0);
      std::vector<uint8_t> second = plat::FragmentWrite(right, s.rate);
      second.resize(fragment.size(), 0);
      fragment.insert(fragment.end(), second.begin(), second.end());
    }
    const size_t at = Grow(b, fragment.size());
    std::memcpy(b.data() + at, fragment.data(), fragment.size());
    Put32(b, table + 12 * i, static_cast<uint32_t>(at));
    b[table + 12 * i + 4] = s.right.empty() ? s.type : 12;
    b[table + 12 * i + 5] = s.marks;
  }
  // The extra entry marks the end of the data, which gives the last sample an end in the same way
  // as the others: the next entry's offset.
  Put32(b, table + 12 * count, static_cast<uint32_t>(b.size()));
  return b;
}

std::vector<int16_t> SpeechTone(int hz, int ms, uint32_t rate) {
  // The product is formed in size_t, so a long tone does not overflow 32 bits on a 64-bit build. A
  // negative length counts as 0 and gives an empty result.
  const size_t n = size_t(rate) * static_cast<size_t>(ms < 0 ? 0 : ms) / 1000;
  std::vector<int16_t> out(n);
  const size_t ramp = rate / 100;
  for (size_t i = 0; i < n; ++i) {
    double a = 0.5;
    // Both ramps last 10 ms, 220 samples at 22050 Hz. In a tone shorter than 20 ms they overlap
    // and multiply, so the peak stays below half scale.
    if (i < ramp) a *= double(i) / double(ramp);
    if (n - i < ramp) a *= double(n - i) / double(ramp);
    out[i] = static_cast<int16_t>(a * 32767.0 * std::sin(2.0 * M_PI * hz * double(i) / rate));
  }
  return out;
}

void SpeechMusic(int seed, int ms, uint32_t rate, std::vector<int16_t>* left, std::vector<int16_t>* right) {
  const size_t n = size_t(rate) * static_cast<size_t>(ms < 0 ? 0 : ms) / 1000;
  left->assign(n, 0);
  right->assign(n, 0);
  // The seed fixes the tune through the order of the calls to next: key, beat, progression, then
  // melody. An added or moved call changes the music of existing seeds.
  uint32_t state = static_cast<uint32_t>(seed) * 2654435761u + 12345u;
  auto next = [&] {
    state = state * 1103515245u + 12345u;
    // Takes 15 bits from the upper half of the state, because the lowest bits of such a generator
    // follow short cycles and the small remainders below would show them.
    return (state >> 16) & 0x7FFF;
  };
  // A key, a tempo and a four-chord progression from the seed; the melody walks the chord.
  const double root = 196.0 * std::pow(2.0, static_cast<double>(next() % 7) / 12.0);
  const double beat = 0.30 + 0.05 * static_cast<double>(next() % 4);  // seconds
  static const int kProgressions[4][4] = {{0, 5, 7, 5}, {0, 7, 9, 5}, {0, 3, 5, 7}, {0, 9, 5, 7}};
  const int* chords = kProgressions[next() % 4];
  static const int kTriad[3] = {0, 4, 7};
  const size_t beatFrames = static_cast<size_t>(beat * rate);
  std::vector<int> melody;
  // One note for each beat that starts before the end, counting a last partial beat. The sample
  // loop divides by the same beatFrames, so its beat index stays inside the melody.
  for (size_t b = 0; b * beatFrames < n; ++b) melody.push_back(kTriad[next() % 3] + 12 * static_cast<int>(next() % 2));
  const size_t ramp = rate / 50;
  for (size_t i = 0; i < n; ++i) {
    const double t = double(i) / rate;
    const size_t b = i / beatFrames;
    // The chord changes every four beats and the progression repeats after sixteen: beat 17 gives
    // 17 / 4 = 4, and 4 % 4 = 0, the first chord again.
    const int chord = chords[(b / 4) % 4];
    const double inBeat = double(i % beatFrames) / double(beatFrames);
    // Falls from 1 to about 0.05 within a beat, so each melody note sounds struck anew.
    const double pluck = std::exp(-3.0 * inBeat);
    double pad = 0.0;
    for (int k : kTriad) pad += std::sin(2.0 * M_PI * root * std::pow(2.0, (chord + k) / 12.0) * t);
    const double bass = std::sin(2.0 * M_PI * root * 0.5 * std::pow(2.0, chord / 12.0) * t);
    const double lead = std::sin(2.0 * M_PI * root * 2.0 * std::pow(2.0, (chord + melody[b]) / 12.0) * t);
    double a = 1.0;
    if (i < ramp) a = double(i) / double(ramp);
    // The fade-out lasts 80 ms against 20 ms for the fade-in.
    if (n - i < 4 * ramp) a = double(n - i) / double(4 * ramp);
    // The lead is stronger on the left and the bass on the right, which gives the stereo width.
    // The peaks cannot exceed 0.75 on the left and 0.78 on the right, so the clamp below is only a
    // guard.
    const double l = a * (0.10 * pad + 0.30 * lead * pluck + 0.15 * bass);
    const double r = a * (0.12 * pad + 0.12 * lead * pluck + 0.30 * bass);
    (*left)[i] = static_cast<int16_t>(std::clamp(l, -1.0, 1.0) * 30000.0);
    (*right)[i] = static_cast<int16_t>(std::clamp(r, -1.0, 1.0) * 30000.0);
  }
}

// The echo comes before the limit because it lengthens the sound; the other way round, the tail
// could exceed the limit again.
void SpeechFinish(const SpeechProject& p, std::vector<int16_t>* pcm, uint32_t rate) {
  if (p.echoMs > 0 && p.echoPercent > 0 && !pcm->empty()) {
    const size_t delay = size_t(rate) * static_cast<size_t>(p.echoMs) / 1000;
    const double gain = p.echoPercent / 100.0;
    size_t tail = 0;
    // Adds one delay for each repeat louder than 5%. At 40% the repeats are 0.4, 0.16 and 0.064,
    // so the tail is three delays long.
    for (double g = gain; g > 0.05; g *= gain) tail += delay;
    std::vector<double> out(pcm->size() + tail, 0.0);
    for (size_t i = 0; i < out.size(); ++i) {
      // Reads back from the output, not the input, so each repeat is itself repeated at a lower
      // level. The sums are kept in double because they may exceed 16 bits before the scaling.
      out[i] = (i < pcm->size() ? (*pcm)[i] : 0) + (i >= delay ? gain * out[i - delay] : 0.0);
    }
    pcm->resize(out.size());
    for (size_t i = 0; i < out.size(); ++i) (*pcm)[i] = static_cast<int16_t>(std::clamp(out[i] * 0.8, -32768.0, 32767.0));
  }
  if (p.limitBytes > 0) {
    // The limit counts the bytes of the finished fragment, so its header is taken off first and
    // the rest is divided by two bytes a sample.
    const size_t most = (static_cast<size_t>(p.limitBytes) - plat::kFragmentHeaderBytes) / 2;
    if (pcm->size() > most) {
      pcm->resize(most);
      const size_t fade = std::min<size_t>(rate / 50, most);
      for (size_t i = 0; i < fade; ++i) {
        // Counts backwards from the end: the last sample is multiplied by 0 and the level grows
        // towards the front. Without this the cut would end in a click.
        int16_t& v = (*pcm)[most - 1 - i];
        v = static_cast<int16_t>(v * static_cast<double>(i) / static_cast<double>(fade));
      }
    }
  }
}

// Returns mono samples from a 16-bit WAV of one or two channels. A file that cannot be opened
// reads as empty and fails the size check. The rate may already be set when a later check returns
// false.
bool SpeechWavRead(const std::string& path, std::vector<int16_t>* pcm, uint32_t* rate) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) return false;
  uint16_t channels = 0, bits = 0;
  // Walks the chunks and skips those it does not know. The loop condition guarantees a complete
  // 8-byte chunk header.
  for (size_t at = 12; at + 8 <= b.size();) {
    uint32_t size;
    std::memcpy(&size, b.data() + at + 4, 4);
    const size_t body = at + 8;
    if (std::memcmp(b.data() + at, "fmt ", 4) == 0 && body + 16 <= b.size()) {
      std::memcpy(&channels, b.data() + body + 2, 2);
      std::memcpy(rate, b.data() + body + 4, 4);
      std::memcpy(&bits, b.data() + body + 14, 2);
    } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
      // Bits and channels are still 0 if no format chunk came first, so such a file is refused
      // here too.
      if (bits != 16 || channels < 1 || channels > 2) return false;
      // A size larger than what is left of the file is cut to the bytes present, so a truncated
      // recording still loads.
      const size_t bytes = std::min<size_t>(size, b.size() - body);
      const size_t frames = bytes / (2 * channels);
      pcm->resize(frames);
      for (size_t i = 0; i < frames; ++i) {
        // The channels are summed in an int, which two 16-bit values cannot overflow, and then
        // averaged.
        int sum = 0;
        for (int c = 0; c < channels; ++c) {
          int16_t v;
          std::memcpy(&v, b.data() + body + 2 * (i * channels + c), 2);
          sum += v;
        }
        (*pcm)[i] = static_cast<int16_t>(sum / channels);
      }
      return true;
    }
    // Chunks are padded to an even length, and the size leaves the pad byte out. A chunk of 7
    // bytes therefore moves on by 8 + 7 + 1 = 16.
    at = body + size + (size & 1);
  }
  return false;
}

// Reads in a single pass, so a name must be defined above the line that uses it: samples before
// leaves, selectors and events before phrases. On failure the project keeps what earlier lines
// added.
bool SpeechParse(const std::string& text, SpeechProject* p, std::string* error) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  // Returns false so that a caller can report and leave in one statement. The line number is
  // captured by reference and is the current one at the time of the call.
  auto fail = [&](const std::string& why) {
    if (error) *error = "line " + std::to_string(number) + ": " + why;
    return false;
  };
  while (std::getline(in, line)) {
    ++number;
    const size_t hash = line.find('#');
    // A line with a quote is left whole because the # may be part of the spoken text. A comment
    // cannot follow the text on such a line.
    if (hash != std::string::npos && line.find('"') == std::string::npos) line.resize(hash);
    const std::vector<std::string> w = Words(line);
    if (w.empty()) continue;
    long v = 0;
    if (w[0] == "project") {
      if (w.size() < 4 || w[2] != "version" || !Int(w[3], &v)) return fail("project NAME version V");
      p->name = w[1];
      p->version = static_cast<int>(v);
      for (size_t i = 4; i < w.size(); ++i) {
        long a = 0, b = 0;
        if (w[i] == "echo" && i + 2 < w.size() && Int(w[i + 1], &a) && Int(w[i + 2], &b)) {
          p->echoMs = static_cast<int>(a);
          p->echoPercent = static_cast<int>(b);
          i += 2;
        } else if (w[i] == "limit" && i + 1 < w.size() && Int(w[i + 1], &a)) {
          p->limitBytes = static_cast<int>(a);
          ++i;
        } else {
          return fail("project: unknown word " + w[i]);
        }
      }
    } else if (w[0] == "sample") {
      if (w.size() < 3) return fail("sample KEY ...");
      SpeechSample s;
      s.key = w[1];
      for (size_t i = 2; i < w.size(); ++i) {
        if (w[i] == "voice" && i + 1 < w.size()) {
          s.voice = w[++i];
        } else if (w[i] == "tone" && i + 2 < w.size()) {
          long hz, ms;
          if (!Int(w[i + 1], &hz) || !Int(w[i + 2], &ms)) return fail("tone HZ MS");
          s.toneHz = static_cast<int>(hz);
          s.toneMs = static_cast<int>(ms);
          i += 2;
        } else if (w[i] == "music" && i + 2 < w.size()) {
          long seed, ms;
          if (!Int(w[i + 1], &seed) || !Int(w[i + 2], &ms) || seed < 0) return fail("music SEED MS");
          s.musicSeed = static_cast<int>(seed);
          s.musicMs = static_cast<int>(ms);
          i += 2;
        } else if (w[i] == "proto") {
          s.marks |= 4;
        } else if (!w[i].empty() && w[i][0] == '"') {
          s.text = w[i].substr(1);
        } else {
          return fail("unknown word " + w[i]);
        }
      }
      // Leaves name samples by key, so a second sample with the same key could never be reached.
      if (p->SampleIndex(s.key) >= 0) return fail("sample " + s.key + " twice");
      p->samples.push_back(s);
    } else if (w[0] == "selector") {
      SpeechSelector s;
      if (w.size() < 2) return fail("selector NAME depth K");
      s.name = w[1];
      for (size_t i = 2; i + 1 < w.size(); i += 2) {
        // Handled before the integer check, which would refuse a fraction such as 0.5.
        if (w[i] == "rate") {
          s.usesPerEpoch = std::strtof(w[i + 1].c_str(), nullptr);
          continue;
        }
        if (!Int(w[i + 1], &v)) return fail("number expected after " + w[i]);
        if (w[i] == "depth") s.depth = static_cast<int>(v);
        else if (w[i] == "period") s.period = static_cast<uint16_t>(v);
        else if (w[i] == "mask") s.channelMask = static_cast<uint32_t>(v);
        else return fail("unknown word " + w[i]);
      }
      if (s.depth < 0 || s.depth > 32) return fail("depth 0-32");
      p->selectors.push_back(s);
    } else if (w[0] == "leaf") {
      const int sel = w.size() > 1 ? p->SelectorIndex(w[1]) : -1;
      if (sel < 0) return fail("leaf of an unknown selector");
      SpeechSelector& s = p->selectors[size_t(sel)];
      std::vector<int32_t> keys;
      size_t i = 2;
      for (; i < w.size() && w[i] != "="; ++i) {
        if (!Int(w[i], &v)) return fail("key " + w[i]);
        keys.push_back(static_cast<int32_t>(v));
      }
      // Reaching the end of the line means the = was missing. The key count must match the depth
      // because WriteNode reads one key per level for each leaf.
      if (static_cast<int>(keys.size()) != s.depth || i == w.size()) return fail("leaf needs depth keys and =");
      // Creates the list or finds the existing one, so a second leaf line with the same keys adds
      // its samples to the first.
      std::vector<int32_t>& list = s.leaves[keys];
      for (++i; i < w.size(); ++i) {
        const int sample = p->SampleIndex(w[i]);
        if (sample < 0) return fail("unknown sample " + w[i]);
        list.push_back(sample);
      }
    } else if (w[0] == "event") {
      if (w.size() < 4 || !Int(w[1], &v) || v < 0 || v > 4095 || w[2] != "params") return fail("event ID params N");
      const size_t id = static_cast<size_t>(v);
      // Events are stored at their id, and the gaps stay undefined. The reference is taken after
      // the resize, which may move the events.
      if (p->events.size() <= id) p->events.resize(id + 1);
      SpeechEvent& e = p->events[id];
      // Describing an id again starts it afresh and drops the phrases it had.
      e = SpeechEvent{};
      e.defined = true;
      if (!Int(w[3], &v) || v < 0) return fail("params N");
      // Each parameter starts with the filter id -1, which stays unless the filters option gives
      // one id for every parameter.
      e.filterIds.assign(static_cast<size_t>(v), -1);
      for (size_t i = 4; i < w.size(); ++i) {
        if (w[i] == "follow") {
          e.followUp = 1;
        } else if (w[i] == "filters") {
          for (size_t k = 0; k < e.filterIds.size(); ++k) {
            if (++i >= w.size() || !Int(w[i], &v)) return fail("filters needs one id per parameter");
            e.filterIds[k] = static_cast<int32_t>(v);
          }
        } else {
          if (i + 1 >= w.size() || !Int(w[i + 1], &v)) return fail("number expected after " + w[i]);
          if (w[i] == "prio") e.priority = static_cast<uint8_t>(v);
          else if (w[i] == "gap") e.repeatGap = static_cast<uint8_t>(v);
          else if (w[i] == "prob") e.probability = static_cast<uint8_t>(v);
          else if (w[i] == "life") e.lifetime = static_cast<uint32_t>(v);
          else return fail("unknown word " + w[i]);
          ++i;
        }
      }
    } else if (w[0] == "phrase") {
      if (w.size() < 3 || !Int(w[1], &v) || v < 0 || static_cast<size_t>(v) >= p->events.size() ||
          !p->events[static_cast<size_t>(v)].defined)
        return fail("phrase of an event not described");
      // The event is picked now because v is reused for the option values that follow.
      SpeechEvent& e = p->events[static_cast<size_t>(v)];
      SpeechPhrase ph;
      size_t i = 2;
      for (; i < w.size() && w[i] != ":"; i += 2) {
        if (i + 1 >= w.size() || !Int(w[i + 1], &v)) return fail("number expected after " + w[i]);
        if (w[i] == "weight") ph.weight = static_cast<int8_t>(v);
        else if (w[i] == "group") ph.group = static_cast<int32_t>(v);
        else if (w[i] == "adjust") ph.groupAdjust = static_cast<int32_t>(v);
        else if (w[i] == "mask") ph.channelMask = static_cast<uint32_t>(v);
        else if (w[i] == "need" || w[i] == "fail") {
          // A phrase fits where (don't-care | (stored ^ filter bits)) is all ones: the
          // stored bit is the opposite of the answer the phrase needs.
          if (v < 0 || v > 31) return fail("filter bit 0-31");
          // Clearing the don't-care bit makes the filter count. For "need 3" the stored bit 3
          // stays 0, so a filter bit of 1 gives 0 ^ 1 = 1 and fits; "fail 3" stores 1, so a filter
          // bit of 0 fits.
          ph.dontCare &= ~(1u << v);
          if (w[i] == "fail") ph.bits |= 1u << v;
        } else {
          return fail("unknown word " + w[i]);
        }
      }
      if (i == w.size()) return fail("phrase needs ':' and its parts");
      for (++i; i < w.size(); ++i) {
        SpeechPart part;
        const std::string& t = w[i];
        // Without a bracket, find gives npos and substr takes the whole word as the name. The
        // arguments may contain no blanks, since Words would split the part there.
        const size_t open = t.find('(');
        part.selector = p->SelectorIndex(t.substr(0, open));
        if (part.selector < 0) return fail("unknown selector " + t.substr(0, open));
        if (open != std::string::npos) {
          std::string args = t.substr(open + 1);
          if (!args.empty() && args.back() == ')') args.pop_back();
          std::stringstream list(args);
          std::string a;
          while (std::getline(list, a, ',')) {
            // A star becomes -1, and a number is the index of one of the event's parameters. For a
            // selector of depth 2, "(1,*)" gives the map {1, -1}.
            if (a == "*") {
              part.argMap.push_back(-1);
            } else {
              if (!Int(a, &v) || v < 0 || static_cast<size_t>(v) >= e.filterIds.size())
                return fail("argument " + a + " outside the event's parameters");
              part.argMap.push_back(static_cast<int32_t>(v));
            }
          }
        }
        // The map needs one entry for each level of the selector's tree.
        if (static_cast<int>(part.argMap.size()) != p->selectors[size_t(part.selector)].depth)
          return fail("part " + t + " needs one argument per selector key");
        ph.parts.push_back(part);
      }
      // The part count is written as a single byte in the control data.
      if (ph.parts.size() > 255) return fail("at most 255 parts");
      e.phrases.push_back(ph);
    } else {
      return fail("unknown line " + w[0]);
    }
  }
  // The project line may stand anywhere in the text, so its absence shows only at the end.
  if (p->name.empty()) return fail("no project line");
  return true;
}

}  // namespace tools
