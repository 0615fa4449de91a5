/*
 * Turns numbered commands and loader calls from the client into mixed 16-bit stereo, with its
 * state held in file-level tables of banks, voices, streams and duckers. SoundDriverReset must
 * come first: until it supplies the sound memory, commands result in 0 and the mix is silent.
 * Loading copies a bank from disc into that memory and playing points a voice into it, while a
 * stream's voice points into sample vectors queued from fragments. Mixing runs in blocks: duckers,
 * then sounding voices, then the PCM stream, then the output stage. There are no locks here, so
 * calls and mixing must not overlap in time.
 */
#include "platform/sound/sound_driver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/iop.h"
#include "platform/sound/sound_format.h"
#include "platform/sound/sound_sink.h"
#include "platform/sound_memory.h"

namespace plat {
namespace {

// Must stay within 16, because a bank handle carries its slot in its low four bits.
constexpr int kBanks = 16;
constexpr int kStreams = 8;
constexpr int kFragments = 16;
constexpr int kGroups = 17;  // 0-5 used, 16 global
constexpr int kDuckers = 4;

// A slot is free while its handle is 0. The view is filled by BankCheck over the copy in sound
// memory, so it holds good only while the bank stays loaded.
struct Bank {
  int32_t handle = 0;
  uint32_t offset = 0, size = 0;
  BankView view;
};

struct Fragment {
  std::vector<int16_t> left, right;  // right empty: one channel
  uint32_t rate = 48000;
};

// A ring of decoded fragments. The one at head is being played and counts towards count, so with
// 16 places at most 15 more can wait behind it. EndVoice clears only the used flag; the old
// samples go when the slot is taken again.
struct Stream {
  bool used = false;
  int32_t handle = 0;
  int group = 2;
  Fragment queue[kFragments];
  int head = 0, count = 0;
  bool ended = false;  // the last fragment has been queued
};

// One playing sound. The sample pointers are borrowed, from sound memory for a bank sound or from
// the fragment at the stream's head, so whoever frees or moves those samples must end or repoint
// the voice first.
struct Voice {
  bool on = false;
  int32_t handle = 0;
  int stream = -1;  // index into g_streams, or -1 for a bank sound
  const int16_t* left = nullptr;
  const int16_t* right = nullptr;
  uint32_t frames = 0, rate = 48000;
  bool loops = false;
  // Position in source frames, with a fraction, not in output frames.
  double pos = 0.0;
  int bank = -1, sound = 0, group = 0, pan = -1, second = 0;
  double volume = 1024.0;
  double fadeTarget = 0.0, fadeStep = 0.0;
  int fadeLeft = 0;
  bool endAfterFade = false;
  int8_t registers[4] = {};
  uint64_t started = 0;
};

// The gain is the ducker's present level and moves between 1.0 and mult a block at a time; the
// other fields are settings from command 96.
struct Ducker {
  int source = 2;
  uint32_t mask = 0;
  double mult = 1.0, attack = 0.0, release = 0.0;
  double gain = 1.0;
};

// A looping buffer in I/O-processor memory that the client fills itself. size and playAt are in
// bytes and stay multiples of 4, one stereo frame of 16-bit samples.
struct PcmStream {
  bool open = false, playing = false;
  uint32_t address = 0, size = 0, playAt = 0;
  int volume = 1024, group = 2;
};

uint8_t* g_memory = nullptr;
SoundDisc g_disc;
uint64_t g_samples = 0;
// Voices use this number as it is; banks shift it up four bits and add their slot. A voice and a
// bank may therefore share a value, which does no harm as each kind is looked up in its own table.
int32_t g_nextHandle = 1;
Bank g_banks[kBanks];
Voice g_voices[kSoundVoices];
Stream g_streams[kStreams];
Ducker g_duckers[kDuckers];
PcmStream g_pcm;
int g_groups[kGroups];
uint8_t* g_status = nullptr;  // the client's disc-read status block
bool g_ownsDisc = false;
int32_t g_startupValue = 0;
bool g_unloadStops = false;
std::set<std::string> g_damagedNamed;  // the stream files named damaged since the reset
std::vector<uint8_t> g_readBuffer;  // reused for bank and fragment reads
float g_mix[kFramesPerVBlank * 2];

int32_t NewHandle() {
  int32_t h = g_nextHandle++;
  if (g_nextHandle <= 0) g_nextHandle = 1;
  return h;
}

// A bank's load or unload in the cue list.
void CueBank(const char* what, int32_t handle, int slot, uint32_t size, const char* name) {
  if (!SoundSinksAny()) return;
  char line[128];
  std::snprintf(line, sizeof line, "%s bank %d slot %d size %u %s", what, static_cast<int>(handle), slot,
                static_cast<unsigned>(size), name);
  SoundSinksCue(g_samples, line);
}

// The PCM stream's start ("pcm start volume V group G") and stop in the cue list.
void CuePcm(const char* what) {
  if (!SoundSinksAny()) return;
  char line[96];
  std::snprintf(line, sizeof line, "pcm %s volume %d group %d", what, g_pcm.volume, g_pcm.group);
  SoundSinksCue(g_samples, line);
}

// ---- sound memory ------------------------------------------------------------------------

bool Overlaps(uint32_t at, uint32_t size, uint32_t start, uint32_t bytes) { return at < start + bytes && start < at + size; }

// First fit among the banks, below and above the history area.
uint32_t MemoryAlloc(uint32_t size, bool* ok) {
  // Rounds up to 64 bytes, so 100 becomes 128. The caller has already limited size to the sound
  // memory, which keeps this sum from wrapping.
  size = (size + 63u) & ~63u;
  for (uint32_t at = kSoundDriverLow; at + size <= kSoundMemorySize;) {
    if (Overlaps(at, size, kSoundHistoryStart, kSoundHistoryBytes)) {
      // Jumps past the history area and tests again from there. With banks filling 0x5000 to
      // 0x7D000, a request for 0x4000 bytes would end at 0x81000, inside the history, so it lands
      // at 0x90000 if that is free.
      at = kSoundHistoryStart + kSoundHistoryBytes;
      continue;
    }
    bool clash = false;
    for (const Bank& b : g_banks) {
      if (b.handle && Overlaps(at, size, b.offset, b.size)) {
        // The new address may clash with a bank already passed in this scan, since slots are not
        // in address order, so the whole test starts over. Each jump moves upward, which is what
        // ends the outer loop.
        at = (b.offset + b.size + 63u) & ~63u;
        clash = true;
        break;
      }
    }
    if (!clash) {
      *ok = true;
      return at;
    }
  }
  *ok = false;
  return 0;
}

// Free blocks in address order, for the two memory queries.
void MemoryFree(uint32_t* total, uint32_t* largest) {
  std::vector<std::pair<uint32_t, uint32_t>> used = {{0, kSoundDriverLow}, {kSoundHistoryStart, kSoundHistoryBytes}};
  for (const Bank& b : g_banks) {
    // Rounded as MemoryAlloc rounds, so the tail of a bank's last 64-byte unit is not reported as
    // free.
    if (b.handle) used.push_back({b.offset, (b.size + 63u) & ~63u});
  }
  std::sort(used.begin(), used.end());
  uint32_t at = 0;
  *total = *largest = 0;
  // Walks the used blocks upwards and counts each gap between the end reached so far and the next
  // start; the space after the last block is added below.
  for (auto [start, bytes] : used) {
    if (start > at) {
      *total += start - at;
      *largest = std::max(*largest, start - at);
    }
    at = std::max(at, start + bytes);
  }
  if (kSoundMemorySize > at) {
    *total += kSoundMemorySize - at;
    *largest = std::max(*largest, kSoundMemorySize - at);
  }
}

// ---- disc ------------------------------------------------------------------------------

// Reads `bytes` at (sector, offset) into the reused buffer; returns its start or null.
const uint8_t* DiscBytes(uint32_t sector, uint32_t offset, uint32_t bytes) {
  // The byte limit also keeps the sum on the next line from wrapping in 32 bits.
  if (!g_disc.read || offset >= 2048 || bytes > 64u * 1024u * 1024u) return nullptr;
  // Counts the sectors touched, not just those the length would fill: 100 bytes at offset 2000
  // give 4147 / 2048 = 2 sectors.
  const uint32_t sectors = (offset + bytes + 2047) / 2048;
  // The resize may move the buffer and the read overwrites it, so a pointer from an earlier call
  // is dead from here on. Callers take what they need from a header before asking for the body.
  g_readBuffer.resize(size_t(sectors) * 2048);
  if (!g_disc.read(sector, sectors, g_readBuffer.data())) return nullptr;
  return g_readBuffer.data() + offset;
}

// Reads the first 16 bytes to learn the size, finds a slot and room, then reads the whole image.
// Returns 0 on any failure, and the slot gets its handle only at the end, so a failed load leaves
// the slot free.
int32_t BankLoad(uint32_t sector, uint32_t offset) {
  const uint8_t* head = DiscBytes(sector, offset, 16);
  if (!head) return 0;
  const uint32_t size = BankSizeOf(head);
  if (size < kBankHeaderBytes || size > kSoundMemorySize) return 0;
  int slot = -1;
  for (int i = 0; i < kBanks && slot < 0; ++i) {
    if (!g_banks[i].handle) slot = i;
  }
  bool ok = false;
  // With no free slot, ok stays false, so the one test below covers both a full table and full
  // memory.
  const uint32_t at = slot < 0 ? 0 : MemoryAlloc(size, &ok);
  if (!ok) return 0;
  const uint8_t* image = DiscBytes(sector, offset, size);
  if (!image) return 0;
  std::memcpy(g_memory + at, image, size);
  Bank& b = g_banks[slot];
  std::string why;
  // The check runs on the copy in sound memory, not on the read buffer, because the view must
  // point at bytes that outlast the next disc read.
  if (!BankCheck(g_memory + at, size, &b.view, &why)) {
    std::printf("sound driver: bank at sector %u refused: %s\n", sector, why.c_str());
    b = Bank{};
    return 0;
  }
  b.offset = at;
  b.size = size;
  // Number 3 in slot 2 gives 3 * 16 + 2 = 50, and BankOf gets the slot back as 50 & 15 = 2.
  b.handle = (NewHandle() << 4) | slot;
  if (b.handle <= 0) b.handle = 16 | slot;
  CueBank("load", b.handle, slot, size, b.view.name);
  return b.handle;
}

int32_t BankLoadByName(const char* name) {
  if (!g_disc.search) return 0;
  const char* path = std::strncmp(name, "cdrom0:", 7) == 0 ? name + 7 : name;
  uint32_t sector = 0, size = 0;
  if (!g_disc.search(path, &sector, &size)) return 0;
  // The size found by the search is not needed, as the bank's own header gives it.
  return BankLoad(sector, 0);
}

Bank* BankOf(int32_t handle) {
  if (handle <= 0) return nullptr;
  Bank& b = g_banks[handle & 15];
  // Comparing the whole handle rejects a stale one whose slot now holds another bank. A free slot
  // has handle 0, which no positive handle equals.
  return b.handle == handle ? &b : nullptr;
}

// ---- voices ----------------------------------------------------------------------------

Voice* VoiceOf(int32_t handle) {
  if (handle == 0 || handle == -1) return nullptr;
  for (Voice& v : g_voices) {
    // Ended voices keep their old handle, so the on flag has to be tested too.
    if (v.on && v.handle == handle) return &v;
  }
  return nullptr;
}

// Bank sounds fill core 0 first, streams core 1; a full driver takes the voice that has
// sounded longest.
Voice* VoiceTake(bool stream) {
  const int first = stream ? 24 : 0;
  for (int k = 0; k < kSoundVoices; ++k) {
    // Starts at the preferred core but wraps over all 48 voices, so either kind may spill into the
    // other core.
    Voice& v = g_voices[(first + k) % kSoundVoices];
    if (!v.on) return &v;
  }
  Voice* oldest = nullptr;
  for (Voice& v : g_voices) {
    // Only bank sounds are candidates; a stream is never cut off to make room. On equal start
    // times the lower voice wins.
    if (v.stream < 0 && (!oldest || v.started < oldest->started)) oldest = &v;
  }
  return oldest;
}

void EndVoice(Voice& v, const char* how);

int32_t PlayBankSound(int32_t bankHandle, int sound, int volume, int pan, int second) {
  Bank* b = BankOf(bankHandle);
  if (!b || sound < 0 || static_cast<uint32_t>(sound) >= b->view.count) return 0;
  Voice* v = VoiceTake(false);
  if (!v) return 0;
  // Must come before the voice is overwritten, since the cue line needs the old handle.
  if (v->on) EndVoice(*v, "stolen");
  const uint8_t* e = b->view.base + kBankHeaderBytes + sound * kBankEntryBytes;
  *v = Voice{};
  v->on = true;
  v->handle = NewHandle();
  // The first word of the entry is a byte offset from the bank's start. The samples are played in
  // place, which is why unloading a bank has to deal with its voices first.
  v->left = reinterpret_cast<const int16_t*>(b->view.base + Le32(e));
  v->frames = Le32(e + 4);
  v->rate = Le32(e + 8);
  v->loops = (Le32(e + 12) & kBankLoops) != 0;
  v->bank = static_cast<int>(b - g_banks);
  v->sound = sound;
  // Compared as unsigned, so any larger group number in the bank falls into group 5 and the index
  // into g_groups stays valid.
  v->group = static_cast<int>(std::min<uint32_t>(b->view.group, 5));
  v->volume = std::clamp(volume, 0, 1024);
  v->pan = pan;
  v->second = second;
  v->started = g_samples;
  char line[96];
  if (SoundSinksAny()) {
    std::snprintf(line, sizeof line, "start %d %s %d group %d volume %d", v->handle, b->view.name, sound, v->group,
                  static_cast<int>(v->volume));
    SoundSinksCue(g_samples, line);
  }
  return v->handle;
}

// ---- streams ---------------------------------------------------------------------------

// A fragment on the disc that does not hold together (no fragment's mark, more samples than
// its size holds, no rate, or a size that runs past the end of the file it lies in): the
// stream is damaged there. Named once a run for each file the host can place it in; the
// fragment is skipped.
void FragmentDamaged(uint32_t sector, uint32_t offset, const char* why) {
  // The set remembers names, so a file with many bad fragments prints one line, for the first one
  // met. SoundDriverReset clears the set.
  uint32_t first = 0, fileSize = 0;
  std::string name;
  if (!g_disc.locate || !g_disc.locate(sector, &first, &fileSize, &name)) return;
  if (g_damagedNamed.insert(name).second)
    std::printf("sound driver: %s is damaged: the fragment at byte %llu %s; such fragments are skipped\n", name.c_str(),
                static_cast<unsigned long long>(uint64_t(sector - first) * 2048 + offset), why);
}

// Whether a fragment of `size` bytes at (sector, offset) ends within the file it lies in
// (true when the host cannot place it).
bool FragmentWithinItsFile(uint32_t sector, uint32_t offset, uint32_t size) {
  uint32_t first = 0, fileSize = 0;
  std::string name;
  if (!g_disc.locate || !g_disc.locate(sector, &first, &fileSize, &name)) return true;
  // A file of 10000 bytes starting at sector 100, with a 1000-byte fragment at sector 104, offset
  // 1024: 4 * 2048 + 1024 + 1000 = 10216, so it does not fit. The 64-bit sum cannot wrap.
  return uint64_t(sector - first) * 2048 + offset + size <= fileSize;
}

// Validates the header, then copies the samples into `out`, so the queued fragment no longer
// depends on the disc buffer or I/O-processor memory. `where` is a sector for the disc and an
// address for I/O-processor memory, where the offset is not used.
bool FragmentRead(uint32_t where, uint32_t offset, bool fromIop, std::vector<int16_t>* out, uint32_t* rate) {
  const uint8_t* head = nullptr;
  // The upper half of this word carries the volume or the pan, which StreamPlay takes out itself.
  offset &= 0xFFFF;
  if (fromIop) {
    head = IopMemory(where, kFragmentHeaderBytes);
  } else {
    head = DiscBytes(where, offset, kFragmentHeaderBytes);
  }
  if (!head) return false;
  const uint32_t size = FragmentSizeOf(head);
  const uint32_t frames = Le32(head + 8);
  const char* why = nullptr;
  // The order matters: only once size is known to cover the header can the next test subtract
  // without wrapping below zero.
  if (size < kFragmentHeaderBytes) why = "has no fragment's header";
  else if ((size - kFragmentHeaderBytes) / 2 < frames) why = "gives more samples than its size holds";
  else if (Le32(head + 12) == 0) why = "gives no sample rate";
  // Its size is read from the disc: checked against the file before anything that big is read.
  else if (!fromIop && !FragmentWithinItsFile(where, offset, size)) why = "gives a size that runs past the file's end";
  if (why) {
    if (!fromIop) FragmentDamaged(where, offset, why);
    return false;
  }
  *rate = Le32(head + 12);
  // For the disc this reuses the buffer that head points into, so head must not be read after this
  // line.
  const uint8_t* image = fromIop ? IopMemory(where, size) : DiscBytes(where, offset, size);
  if (!image) return false;
  out->resize(frames);
  std::memcpy(out->data(), image + kFragmentHeaderBytes, size_t(frames) * 2);
  return true;
}

// Points the voice at the fragment at the head and starts it from its first sample. The queue must
// not be empty.
void StreamNext(Voice& v) {
  Stream& s = g_streams[v.stream];
  Fragment& f = s.queue[s.head];
  v.left = f.left.data();
  v.right = f.right.empty() ? nullptr : f.right.data();
  v.frames = static_cast<uint32_t>(f.left.size());
  v.rate = f.rate;
  v.pos = 0.0;
}

// Words 0 and 1 say where the left and right fragments lie, with 0 in word 1 for a single channel.
// Words 2 and 3 hold their offsets in the low halves and volume and pan in the high halves. A
// non-zero word 5 appends to the stream with that handle instead of starting one. Both fragments
// are read before any state changes, so a bad one leaves the driver as it was.
int32_t StreamPlay(const uint8_t* p) {
  const uint32_t flags = Le32(p + 28);
  const bool fromIop = (flags & 2048) != 0;
  Fragment f;
  if (!FragmentRead(Le32(p), Le32(p + 8), fromIop, &f.left, &f.rate)) return 0;
  if (Le32(p + 4) != 0) {
    uint32_t rate = 0;
    if (!FragmentRead(Le32(p + 4), Le32(p + 12), fromIop, &f.right, &rate)) return 0;
    // The mixer bounds both channels by the left one's length, so a shorter right channel is
    // filled up with zeros and a longer one cut.
    f.right.resize(f.left.size());
  }
  const int32_t append = static_cast<int32_t>(Le32(p + 20));
  if (append != 0) {
    for (Voice& v : g_voices) {
      if (!v.on || v.handle != append || v.stream < 0) continue;
      Stream& s = g_streams[v.stream];
      if (s.count == kFragments) return 0;
      // Count is 0 only when the voice has run dry and has no samples; it must then be pointed at
      // the new fragment. Otherwise the current one plays on and VoiceRanOut reaches this one in
      // turn.
      const bool starved = s.count == 0;
      s.queue[(s.head + s.count) % kFragments] = std::move(f);
      ++s.count;
      if (starved) StreamNext(v);
      return append;
    }
    return 0;
  }
  int slot = -1;
  for (int i = 0; i < kStreams && slot < 0; ++i) {
    if (!g_streams[i].used) slot = i;
  }
  Voice* v = slot < 0 ? nullptr : VoiceTake(true);
  if (!v) return 0;
  if (v->on) EndVoice(*v, "stolen");
  Stream& s = g_streams[slot];
  s = Stream{};
  s.used = true;
  s.group = static_cast<int>(std::clamp<uint32_t>(Le32(p + 16), 0, 5));
  s.queue[0] = std::move(f);
  s.count = 1;
  *v = Voice{};
  v->on = true;
  v->handle = NewHandle();
  v->stream = slot;
  v->group = s.group;
  v->volume = std::clamp<int>(static_cast<int16_t>(Le32(p + 8) >> 16), 0, 1024);
  v->pan = static_cast<int16_t>(Le32(p + 12) >> 16);
  v->started = g_samples;
  s.handle = v->handle;
  StreamNext(*v);
  if (SoundSinksAny()) {
    char line[64];
    // Streams played from I/O-processor memory (preloaded calls) say so.
    std::snprintf(line, sizeof line, "start %d stream group %d volume %d%s", v->handle, v->group,
                  static_cast<int>(v->volume), fromIop ? " iop" : "");
    SoundSinksCue(g_samples, line);
  }
  return v->handle;
}

// A voice ran out of samples: loop, take the stream's next fragment, or end.
bool VoiceRanOut(Voice& v) {
  if (v.stream < 0) {
    if (v.loops && v.frames > 0) {
      // Subtracting keeps the fraction and any overshoot: 100 frames with the position at 100.25
      // go on at 0.25, so the loop does not drift.
      v.pos -= v.frames;
      return true;
    }
    return false;
  }
  Stream& s = g_streams[v.stream];
  if (s.count > 0) {
    // Frees the samples the voice still points to, so left and right must not be used until
    // StreamNext sets them or left is made null below.
    s.queue[s.head] = Fragment{};
    s.head = (s.head + 1) % kFragments;
    --s.count;
  }
  if (s.count > 0) {
    StreamNext(v);
    return true;
  }
  // Starved: silent until the next fragment comes, unless the caller said it was the last.
  v.left = nullptr;
  v.frames = 0;
  v.pos = 0.0;
  return !s.ended;
}

// ---- commands ----------------------------------------------------------------------------

int32_t Word(const uint8_t* p, uint32_t length, int i) {
  // Words beyond the payload read as 0, so short messages need no checks of their own: with 6
  // bytes, word 1 would need 8 and gives 0.
  return uint32_t(i) * 4 + 4 <= length ? static_cast<int32_t>(Le32(p + i * 4)) : 0;
}

}  // namespace

namespace {

void EndVoice(Voice& v, const char* how) {
  if (!v.on) return;
  if (SoundSinksAny()) {
    char line[48];
    std::snprintf(line, sizeof line, "%s %d", how, v.handle);
    SoundSinksCue(g_samples, line);
  }
  v.on = false;
  // Gives the stream slot back; without this, eight finished streams would block any further one.
  if (v.stream >= 0) g_streams[v.stream].used = false;
  v.stream = -1;
}

int32_t Command(int command, const uint8_t* p, uint32_t n) {
  switch (command) {
    case 0:  // start-up: the disc-read status block
      // The 20 bytes reach to the end of the word at offset 16, the last one that command 56
      // writes.
      g_status = IopMainHost(static_cast<uint32_t>(Word(p, n, 0)), 20);
      return 0;
    case 1:  // shut-down
      for (Voice& v : g_voices) EndVoice(v, "stop");
      g_ownsDisc = false;
      return 0;
    case 6: {  // unload a bank
      Bank* b = BankOf(Word(p, n, 0));
      if (!b) return -1;
      const int slot = static_cast<int>(b - g_banks);
      for (Voice& v : g_voices) {
        if (!v.on || v.bank != slot) continue;
        // Without the permission from command 97, the first sounding voice stops the unload before
        // anything has changed. The permission is used up by the unload that succeeds.
        if (!g_unloadStops) return -1;  // refused: the bank still sounds
        EndVoice(v, "stop");
      }
      g_unloadStops = false;
      CueBank("unload", b->handle, slot, b->size, b->view.name);
      *b = Bank{};
      return 0;
    }
    case 8:  // a set of bank loads is over
      return SoundDriverBanks();
    case 9: {
      const int g = Word(p, n, 0);
      if ((g < 0 || g > 5) && g != 16) return -1;
      g_groups[g] = std::clamp(Word(p, n, 1), 0, 1024);
      return 0;
    }
    case 17:
      return PlayBankSound(Word(p, n, 0), Word(p, n, 1), Word(p, n, 2), Word(p, n, 3), Word(p, n, 5));
    case 21:
    case 47:
      if (Voice* v = VoiceOf(Word(p, n, 0))) EndVoice(*v, "stop");
      return 0;
    case 24:
      for (Voice& v : g_voices) {
        if (v.stream < 0) EndVoice(v, "stop");
      }
      return 0;
    case 25:
      return VoiceOf(Word(p, n, 0)) ? Word(p, n, 0) : 0;
    case 33: {
      Voice* v = VoiceOf(Word(p, n, 0));
      if (!v) return 0;
      const int mask = Word(p, n, 1);
      if (mask & 1) {
        v->volume = std::clamp(Word(p, n, 2), 0, 1024);
        // Cancels a running ramp, which would otherwise carry on from the new volume and overwrite
        // it.
        v->fadeLeft = 0;
      }
      if (mask & 2) v->pan = Word(p, n, 3);
      if (mask & 16) v->second = Word(p, n, 5);
      return 0;
    }
    case 34: {
      Voice* v = VoiceOf(Word(p, n, 0));
      if (!v) return 0;
      const int level = Word(p, n, 1), time = Word(p, n, 2);
      v->fadeTarget = std::clamp(level, 0, 1024);
      v->endAfterFade = level <= 0;
      // The time is in 1/240 s, which is 200 frames at 48 kHz. A time of 60 gives 12000 frames,
      // and a ramp from 1024 to 0 then moves by about -0.085 a frame.
      v->fadeLeft = std::max(0, time) * (kSoundRate / 240);
      if (v->fadeLeft == 0) {
        v->volume = v->fadeTarget;
        if (v->endAfterFade) EndVoice(*v, "faded");
      } else {
        v->fadeStep = (v->fadeTarget - v->volume) / v->fadeLeft;
      }
      return 0;
    }
    case 42:
      g_ownsDisc = true;
      return 1;
    case 44:
      return n >= 32 ? StreamPlay(p) : 0;
    case 46:
      if (Voice* v = VoiceOf(Word(p, n, 0)); v && v->stream >= 0) {
        g_streams[v->stream].ended = true;
        // A stream that has already run dry will get no more samples to run out of, so it ends
        // here; one with fragments left ends through VoiceRanOut.
        if (g_streams[v->stream].count == 0) EndVoice(*v, "end");
      }
      return 0;
    case 52:
      for (Voice& v : g_voices) {
        if (v.stream >= 0) EndVoice(v, "stop");
      }
      return 0;
    case 54:  // the program reads the disc itself for a while; the driver reads again when it must
      return 0;
    case 56: {  // a disc read forwarded for the program
      const uint32_t count = static_cast<uint32_t>(Word(p, n, 1));
      uint8_t* dst = IopMainHost(static_cast<uint32_t>(Word(p, n, 2)), count * 2048);
      const bool ok = dst && g_disc.read && g_disc.read(static_cast<uint32_t>(Word(p, n, 0)), count, dst);
      if (g_status) {
        PutLe32(g_status, 0);
        PutLe32(g_status + 16, ok ? 0 : 1);
      }
      return ok ? 0 : -1;
    }
    case 59: {
      const uint32_t size = static_cast<uint32_t>(Word(p, n, 0));
      // Opening again replaces the old buffer, which must be freed before its address is cleared.
      if (g_pcm.open) IopFree(g_pcm.address);
      g_pcm = PcmStream{};
      g_pcm.address = IopAlloc(size);
      if (!g_pcm.address) return -1;
      g_pcm.open = true;
      g_pcm.size = size & ~3u;
      g_pcm.volume = std::clamp(Word(p, n, 2), 0, 1024);
      g_pcm.group = std::clamp(Word(p, n, 4), 0, 5);
      // Zeros are silence, so starting before the client has filled the buffer makes no noise.
      std::memset(IopMemory(g_pcm.address, size), 0, size);
      return static_cast<int32_t>(g_pcm.address);
    }
    case 60:
      if (g_pcm.open) IopFree(g_pcm.address);
      g_pcm = PcmStream{};
      return 0;
    case 61:
      if (g_pcm.playing) CuePcm("stop");
      g_pcm.playing = false;
      return 0;
    case 62:
      if (!g_pcm.open) return -1;
      // Cut to whole frames and to the size held so far, so playback cannot leave the buffer. A
      // length of 0 leaves the stream stopped.
      g_pcm.size = std::min<uint32_t>(static_cast<uint32_t>(Word(p, n, 1)) & ~3u, g_pcm.size);
      g_pcm.playAt = 0;
      g_pcm.playing = g_pcm.size > 0;
      if (g_pcm.playing) CuePcm("start");
      return 0;
    case 64:
      return static_cast<int32_t>((g_pcm.address + g_pcm.playAt) & 0xFFFFFF);
    case 66: {
      const int core = Word(p, n, 0) & 1;
      int32_t mask = 0;
      for (int i = 0; i < 24; ++i) {
        // Bit i is voice i of the chosen core, so voice 27 shows as bit 3 of core 1.
        if (g_voices[core * 24 + i].on) mask |= 1 << i;
      }
      return mask;
    }
    case 74:
    case 75: {
      uint32_t total = 0, largest = 0;
      MemoryFree(&total, &largest);
      return static_cast<int32_t>(command == 74 ? total : largest);
    }
    case 92: {
      if (n < 48) return 0;
      const int second = static_cast<int16_t>(p[34] | p[35] << 8);
      // The words come in another order than in command 17: bank, then volume, pan and sound in
      // words 2, 3 and 4.
      return PlayBankSound(static_cast<int32_t>(Le32(p)), static_cast<int32_t>(Le32(p + 16)),
                           static_cast<int32_t>(Le32(p + 8)), static_cast<int32_t>(Le32(p + 12)), second);
    }
    case 94: {
      Voice* v = VoiceOf(Word(p, n, 0));
      const int r = Word(p, n, 1);
      if (!v || r < 0 || r > 3) return 0;
      v->registers[r] = static_cast<int8_t>(Word(p, n, 2));
      return 0;
    }
    case 96: {
      const int d = Word(p, n, 0);
      if (d < 0 || d >= kDuckers) return -1;
      // Only the settings are replaced; the gain stays, so a ducker set up again moves on from its
      // present level without a jump.
      Ducker& k = g_duckers[d];
      k.source = Word(p, n, 1);
      k.mask = static_cast<uint32_t>(Word(p, n, 2));
      k.mult = std::clamp(Word(p, n, 3) / 65536.0, 0.0, 1.0);
      k.attack = std::max(0.0, Word(p, n, 4) / 65536.0);
      k.release = std::max(0.0, Word(p, n, 5) / 65536.0);
      return 0;
    }
    case 97:  // the next unload may cut the bank's voices off
      g_unloadStops = Word(p, n, 0) != 0;
      return 0;
    case 100:
      g_startupValue = Word(p, n, 0);
      return 0;
    default:
      std::printf("sound driver: command %d is not one of ours\n", command);
      return -1;
  }
}

// ---- mixing ----------------------------------------------------------------------------

void DuckersStep(int frames) {
  const double seconds = double(frames) / kSoundRate;
  for (Ducker& k : g_duckers) {
    bool active = false;
    // Testing left keeps a starved stream, which is on but silent, from holding the other groups
    // down.
    for (const Voice& v : g_voices) active |= v.on && v.group == k.source && v.left;
    if (!k.mask) active = false;
    const double target = active ? k.mult : 1.0;
    const double time = active ? k.attack : k.release;
    // Scaled so the full way between 1.0 and mult takes `time`: with mult 0.5, an attack of 0.1 s
    // and 800 frames (1/60 s), the step is about 0.083 and six blocks complete it. With no time,
    // 2.0 exceeds any distance, so the gain jumps at once.
    const double step = time > 0.0 ? (1.0 - k.mult) * seconds / time : 2.0;
    if (k.gain < target) k.gain = std::min(target, k.gain + step);
    else k.gain = std::max(target, k.gain - step);
  }
}

// Pan is an angle in degrees: 0 is the middle, 90 fully right, 270 fully left. The squares of the
// gains add up to 1, so loudness holds as a sound moves. A negative pan means the middle.
void PanGains(int pan, float* l, float* r) {
  if (pan < 0) {
    *l = *r = 0.70710678f;
    return;
  }
  const float x = std::sin(static_cast<float>(pan % 360) * 3.14159265f / 180.0f);  // +1 right
  *l = std::sqrt((1.0f - x) * 0.5f);
  *r = std::sqrt((1.0f + x) * 0.5f);
}

void MixVoice(Voice& v, float* out, int frames) {
  float gl = 0.0f, gr = 0.0f;
  if (v.right) {
    // A two-channel stream keeps its own left and right, so its pan has no effect.
    gl = gr = 1.0f;
  } else {
    PanGains(v.pan, &gl, &gr);
  }
  const double groupGain =
      g_groups[v.group] / 1024.0 * g_groups[16] / 1024.0 * SoundDriverDuckGain(v.group);
  // Source frames per output frame: a 24000 Hz sound with no bend moves 0.5 a frame, and a bend of
  // 32768 multiplies that by 2^0.25, about 1.19.
  const double step0 = v.rate / double(kSoundRate) * std::exp2(v.second / 131072.0);
  // The voice's gains change only while it fades.
  float gainL = 0.0f, gainR = 0.0f;
  auto gainsTake = [&] {
    const float gain = static_cast<float>(v.volume / 1024.0 * groupGain);
    gainL = gain * gl;
    gainR = gain * gr;
  };
  gainsTake();
  for (int i = 0; i < frames; ++i) {
    // A loop, because one output frame can use up several short or empty fragments, or pass a very
    // short loop more than once.
    while (!v.left || v.pos >= v.frames) {
      if (!VoiceRanOut(v)) {
        EndVoice(v, "end");
        return;
      }
      if (!v.left) return;  // a starved stream waits in silence
    }
    // Without a fade, a run of frames whose both neighbours lie inside the samples goes
    // through a plain loop: the same arithmetic, no checks per frame.
    if (v.fadeLeft == 0 && v.pos + 1.0 < v.frames) {
      const int16_t* left = v.left;
      const int16_t* right = v.right;
      // Staying below frames - 1 keeps a + 1 inside the samples. The last source frame is left to
      // the checked path below, which knows about loops.
      const double last = double(v.frames - 1);
      double pos = v.pos;
      int j = i;
      if (right) {
        for (; j < frames && pos < last; ++j) {
          const uint32_t a = static_cast<uint32_t>(pos);
          const float t = static_cast<float>(pos - a);
          out[2 * j] += (left[a] + (left[a + 1] - left[a]) * t) * gainL;
          out[2 * j + 1] += (right[a] + (right[a + 1] - right[a]) * t) * gainR;
          pos += step0;
        }
      } else {
        for (; j < frames && pos < last; ++j) {
          const uint32_t a = static_cast<uint32_t>(pos);
          const float t = static_cast<float>(pos - a);
          const float sample = left[a] + (left[a + 1] - left[a]) * t;
          out[2 * j] += sample * gainL;
          out[2 * j + 1] += sample * gainR;
          pos += step0;
        }
      }
      v.pos = pos;
      // The outer loop adds 1 again, so it goes on at frame j.
      i = j - 1;
      continue;
    }
    const uint32_t a = static_cast<uint32_t>(v.pos);
    const float t = static_cast<float>(v.pos - a);
    // After the last sample a loop blends into its first one and other sounds hold the last value.
    // At 99.25 in a looping sound of 100 frames, the result is three quarters of sample 99 and one
    // quarter of sample 0.
    const uint32_t b = a + 1 < v.frames ? a + 1 : (v.loops ? 0 : a);
    const float sl = v.left[a] + (v.left[b] - v.left[a]) * t;
    const float sr = v.right ? v.right[a] + (v.right[b] - v.right[a]) * t : sl;
    out[2 * i] += sl * gainL;
    out[2 * i + 1] += sr * gainR;
    v.pos += step0;
    if (v.fadeLeft > 0) {
      v.volume += v.fadeStep;
      if (--v.fadeLeft == 0) {
        // Sets the exact target, as many small steps may add up to slightly more or less.
        v.volume = v.fadeTarget;
        if (v.endAfterFade) {
          EndVoice(v, "faded");
          return;
        }
      }
      gainsTake();
    }
  }
}

void MixPcm(float* out, int frames) {
  if (!g_pcm.playing) return;
  const float gain = static_cast<float>(g_pcm.volume / 1024.0 * g_groups[g_pcm.group] / 1024.0 * g_groups[16] /
                                        1024.0 * SoundDriverDuckGain(g_pcm.group));
  for (int i = 0; i < frames; ++i) {
    // Looked up frame by frame, so what the client has written up to the time of mixing is heard.
    const uint8_t* f = IopMemory(g_pcm.address + g_pcm.playAt, 4);
    if (!f) return;
    out[2 * i] += static_cast<int16_t>(f[0] | f[1] << 8) * gain;
    out[2 * i + 1] += static_cast<int16_t>(f[2] | f[3] << 8) * gain;
    g_pcm.playAt += 4;
    if (g_pcm.playAt >= g_pcm.size) g_pcm.playAt = 0;
  }
}

}  // namespace

// Drops voices without writing stop cues. The PCM buffer is the one thing here held in
// I/O-processor memory, so it is freed before its record is cleared.
void SoundDriverReset(uint8_t* memory, const SoundDisc& disc, uint64_t startSample) {
  g_memory = memory;
  g_disc = disc;
  g_samples = startSample;
  g_nextHandle = 1;
  for (Bank& b : g_banks) b = Bank{};
  for (Voice& v : g_voices) v = Voice{};
  for (Stream& s : g_streams) s = Stream{};
  for (Ducker& d : g_duckers) d = Ducker{};
  if (g_pcm.open) IopFree(g_pcm.address);
  g_pcm = PcmStream{};
  for (int& g : g_groups) g = 1024;
  g_status = nullptr;
  g_ownsDisc = false;
  g_unloadStops = false;
  g_startupValue = 0;
  g_damagedNamed.clear();
}

bool SoundDriverStarted() { return g_memory != nullptr; }

void SoundDriverCall(uint32_t server, int function, const uint8_t* message, uint32_t length, uint8_t* reply,
                     uint32_t replyLength) {
  if (server == kSoundLoaderServer) {
    int32_t result = 0;
    if (g_memory && function == 2 && length > 4) {
      std::string name(reinterpret_cast<const char*>(message + 4), length - 4);
      name = name.c_str();  // up to the terminating zero
      result = BankLoadByName(name.c_str());
    } else if (g_memory && function == 3 && length >= 8) {
      result = BankLoad(Le32(message), Le32(message + 4));
    }
    if (reply && replyLength >= 4) PutLe32(reply, static_cast<uint32_t>(result));
    return;
  }
  auto put = [&](uint32_t i, int32_t v) {
    if (reply && (i + 1) * 4 <= replyLength) PutLe32(reply + i * 4, static_cast<uint32_t>(v));
  };
  // A batch: a count, then for each command a 16-bit number, a 16-bit payload length and the
  // payload padded to 4 bytes. Result i goes to reply word i + 1. A command that runs past the
  // message ends the batch, and the reply words of those not run are left untouched.
  if (function == 77) {
    const uint32_t count = length >= 4 ? Le32(message) : 0;
    uint32_t at = 4, i = 0;
    for (; i < count && at + 4 <= length; ++i) {
      const int cmd = message[at] | message[at + 1] << 8;
      const uint32_t len = message[at + 2] | message[at + 3] << 8;
      if (at + 4 + len > length) break;
      put(i + 1, g_memory ? Command(cmd, message + at + 4, len) : 0);
      // The length given may be uneven: 3 bytes take up 4, so with its header the command moves
      // `at` on by 8.
      at += 4 + ((len + 3) & ~3u);
    }
    put(0, -1);
    put(count + 1, -1);
    return;
  }
  put(0, -1);
  put(1, g_memory ? Command(function, message, length) : 0);
  put(2, -1);
}

// The output stage saturates softly, as the sound chip's does: a sample up to 85% of full
// scale passes unchanged, a louder one bends towards a ceiling just under full scale, so
// sounds that start together (the mitt, a crowd reaction, a call and a line of commentary)
// come out loud but never square off at full scale.
namespace {
int16_t OutputSample(float x) {
  constexpr float kKnee = 0.85f * 32767.0f, kCeiling = 32700.0f;
  const float a = std::fabs(x);
  if (a <= kKnee) return static_cast<int16_t>(x);
  // The slope of tanh is 1 at zero, so the curve leaves the knee without a kink. An input of 32700
  // gives tanh(1), about 0.76, of the room above the knee and comes out near 31544.
  const float y = kKnee + (kCeiling - kKnee) * std::tanh((a - kKnee) / (kCeiling - kKnee));
  return static_cast<int16_t>(x < 0.0f ? -y : y);
}
}  // namespace

void SoundDriverMix(int16_t* out, int frames) {
  while (frames > 0) {
    // g_mix holds one vertical blank's frames, so a longer request is split. Ducking and group
    // gains are worked out once per block.
    const int n = std::min(frames, kFramesPerVBlank);
    std::fill(g_mix, g_mix + 2 * n, 0.0f);
    if (g_memory) {
      DuckersStep(n);
      for (Voice& v : g_voices) {
        if (v.on) MixVoice(v, g_mix, n);
      }
      MixPcm(g_mix, n);
    }
    for (int i = 0; i < 2 * n; ++i) out[i] = OutputSample(g_mix[i]);
    // Moves on only after the block is mixed, so cues written during mixing carry the time of the
    // block's first frame. Time also runs before the first reset.
    g_samples += static_cast<uint64_t>(n);
    out += 2 * n;
    frames -= n;
  }
}

void SoundDriverVBlank() {
  static int16_t frames[kFramesPerVBlank * 2];
  SoundDriverMix(frames, kFramesPerVBlank);
  SoundSinksMixed(frames);
}

uint64_t SoundDriverSamples() { return g_samples; }

bool SoundDriverVoice(int32_t handle, SoundVoiceInfo* out) {
  Voice* v = VoiceOf(handle);
  if (!v) return false;
  out->voice = static_cast<int>(v - g_voices);
  out->group = v->group;
  out->volume = static_cast<int>(v->volume);
  out->pan = v->pan;
  out->second = v->second;
  std::memcpy(out->registers, v->registers, 4);
  out->stream = v->stream >= 0;
  return true;
}

float SoundDriverDuckGain(int group) {
  double g = 1.0;
  for (const Ducker& k : g_duckers) {
    // Where several duckers cover a group, the lowest gain wins; they do not multiply. The range
    // test comes first to keep the shift valid.
    if (group >= 0 && group < 6 && (k.mask >> group & 1)) g = std::min(g, k.gain);
  }
  return static_cast<float>(g);
}

int SoundDriverBanks() {
  int n = 0;
  for (const Bank& b : g_banks) n += b.handle != 0;
  return n;
}

}  // namespace plat
