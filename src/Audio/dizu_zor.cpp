/*
 * Queues the fragments that the sequencer base hands over in one ring per row, and plays each ring
 * as one driver stream from the project's sample file. LoadProject brings in the header, sample
 * table and control data and finds the file's place on the disc. After that, repeated Update calls
 * ask the base to service an idle row and then move its channel one step through its states. The
 * driver answers through StreamStarted and StreamQueried, which leave a handle and a state for the
 * next UpdateChannel to act on. The id map links answers to channels, so code that replaces or
 * drops channels must also remove their ids.
 */
#include "src/Audio/dizu_zor.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>

#include "core/heap.h"
#include "platform/disc.h"
#include "platform/settings.h"
#include "platform/rand.h"
#include "src/Audio/717snd/snd.h"
#include "src/Audio/audio_tuning.h"
#include "src/Audio/random_mt.h"
#include "src/Audio/sound_man.h"
#include "platform/debug_log.h"

namespace {

// The driver answers a channel's stream start and queries later; a project unloaded in
// between must not be written to, so callbacks find channels by id.
// Never destroyed: project objects that live until exit still look here from their destructors.
std::unordered_map<uint64_t, DIZU717::Channel*>& Live() {
  static auto* live = new std::unordered_map<uint64_t, DIZU717::Channel*>;
  return *live;
}
// Ids only count up and are not reused, so a late answer meant for a channel from before a new
// Init finds nothing.
uint64_t g_nextChannelId = 1;
// One counter for all DIZU717 objects, so the numbers one project sees from Now can have gaps.
uint32_t g_counter = 0;

DIZU717::Channel* Find(uint64_t id) {
  auto it = Live().find(id);
  return it == Live().end() ? nullptr : it->second;
}

// Gives the place of the highest set bit, counted from 1: 1 gives 1, 4 and 6 both give 3, and 0
// gives 0.
int BitLength(uint32_t v) {
  int n = 0;
  while (v) {
    ++n;
    v >>= 1;
  }
  return n;
}

}  // namespace

// ---- DIZU717 ---------------------------------------------------------------------------

DIZU717::~DIZU717() {
  // The map holds raw pointers into the vector, so the ids must go before the channels are freed.
  for (Channel& c : channels) Live().erase(c.id);
}

uint32_t DIZU717::Now() { return g_counter++; }

int DIZU717::Init(int rows, int maxRequests, int poolWords) {
  for (Channel& c : channels) Live().erase(c.id);
  // The vector gets its full size before the loop below takes addresses for the map. Growing it
  // later would move the channels and leave those pointers dangling. A negative row count gives no
  // channels.
  channels.assign(static_cast<size_t>(rows < 0 ? 0 : rows), Channel{});
  for (Channel& c : channels) {
    c.id = g_nextChannelId++;
    Live()[c.id] = &c;
  }
  const int result = DIZU::Init(rows, maxRequests, poolWords);
  FragmentCallbackSet(QueueFragment, this);
  return result;
}

// With the ids removed, answers still on their way are ignored. With the channels gone, the row
// methods treat every row as out of range until the next Init.
void DIZU717::DeInit() {
  for (Channel& c : channels) Live().erase(c.id);
  channels.clear();
  DIZU::DeInit();
}

void DIZU717::StreamArgSet(int row, int value) {
  if (row >= 0 && row < static_cast<int>(channels.size())) channels[size_t(row)].streamArg = value;
}
// A row out of range gives 0, which is none of the states, so callers comparing with kIdle do
// nothing for it.
int DIZU717::ChannelStateGet(int row) const {
  return (row >= 0 && row < static_cast<int>(channels.size())) ? channels[size_t(row)].state : 0;
}
int32_t DIZU717::ChannelHandleGet(int row) const {
  return (row >= 0 && row < static_cast<int>(channels.size())) ? channels[size_t(row)].handle : 0;
}

// The base calls this with the object given to FragmentCallbackSet. The fragment is copied into
// the ring, so the pointer need only last for the call.
void DIZU717::QueueFragment(const Fragment* f, void* object) {
  DIZU717* me = static_cast<DIZU717*>(object);
  if (f->row < 0 || f->row >= static_cast<int>(me->channels.size())) return;
  Channel& c = me->channels[size_t(f->row)];
  const int next = (c.writeIndex + 1) % kRing;
  // Equal indices mean empty, so 49 fragments fill the ring: one more would lose them all.
  if (next == c.readIndex) {
    std::printf("DIZU717::QueueFragment() ring full, fragment of event %d dropped\n", f->event);
    return;
  }
  c.ring[c.writeIndex] = *f;
  c.writeIndex = next;
}

// Does not move the read index. The caller does that whether the fragment was sent or refused, so
// a bad one is skipped and not tried again.
bool DIZU717::playFragment(Channel& c) {
  const Fragment& f = c.ring[c.readIndex];
  if (f.type != 5 && f.type != 11 && f.type != 12) {
    if (discName.empty()) {
      std::printf("DIZU717::playFragment() Unhandled sample type\n");
    } else if (!damageNamed) {
      // The place check below shares this mark, so a file with both kinds of damage is named once.
      damageNamed = true;
      std::printf("DIZU717::playFragment() Unhandled sample type: %s is damaged; such fragments are skipped\n",
                  discName.c_str());
    }
    return false;
  }
  // The fragment's place comes from the file's own tables: one that runs past the file would
  // be read from whatever lies after it on the disc.
  if (discSize != 0 && (f.offset < 0 || f.size <= 0 || uint64_t(f.offset) + uint64_t(f.size) > discSize)) {
    if (!damageNamed) {
      damageNamed = true;
      std::printf("DIZU717::playFragment() %s is damaged: a fragment at byte %d of %d bytes runs past its end (%u "
                  "bytes); such fragments are skipped\n",
                  discName.c_str(), int(f.offset), int(f.size), unsigned(discSize));
    }
    return false;
  }
  int volume = 0, pan = 0, extra = 0, flags = 0;
  GetPlayParams(&f, &volume, &pan, &extra, &flags);
  if (extra) flags |= 2;
  const int channelNumber = BitLength(static_cast<uint32_t>(f.channelMask));
  // Splits the byte offset into a sector and a place within it: offset 5000 gives the file's first
  // sector plus 2, and byte 904 there.
  const int32_t sector = static_cast<int32_t>(discLocation) + f.offset / 2048;
  const int32_t inSector = f.offset - (f.offset / 2048) * 2048;
  int32_t sector2 = 0, inSector2 = 0;
  // Type 12 needs a second start position, halfway through the fragment: offset 5000 with size
  // 6000 gives byte 8000, which is sector 3 of the file, byte 1856.
  if (f.type == 12) {
    const int32_t second = f.offset + static_cast<int32_t>(static_cast<uint32_t>(f.size) / 2);
    sector2 = static_cast<int32_t>(discLocation) + second / 2048;
    inSector2 = second - (second / 2048) * 2048;
  }
  // Volume and pan take the high 16 bits, and the places within the sectors, at most 2047, the low
  // 16. Volume 1024 at byte 904 packs to 0x04000388.
  int32_t words[8] = {sector,    sector2,           (volume << 16) | inSector, (pan << 16) | inSector2,
                      c.streamArg, 0, channelNumber, flags};
  if (c.handle == 0) {
    // Set before the call, so that an answer arriving during it is not overwritten by -1.
    c.handle = -1;
    words[7] |= 1;
    snd_StreamPlay_CB(words, StreamStarted, c.id);
  } else {
    words[5] = c.handle;
    snd_StreamPlay(words);
  }
  return true;
}

// Takes one step per call: idle to starting here, starting to started in StreamStarted, started to
// playing here, and playing back to idle in StreamQueried once the driver reports handle 0.
void DIZU717::UpdateChannel(int row) {
  if (row < 0 || row >= static_cast<int>(channels.size())) return;
  Channel& c = channels[size_t(row)];
  switch (c.state) {
    case kIdle:
      if (c.readIndex == c.writeIndex) break;
      // Set before the fragment is sent, as StreamStarted may change the state and its change must
      // stand.
      c.state = kStarting;
      // A first fragment that cannot be played starts no stream: the channel would wait
      // in "starting" for ever.
      if (!playFragment(c)) c.state = kIdle;
      c.readIndex = (c.readIndex + 1) % kRing;
      break;
    // Nothing can be sent until the driver gives a handle; further fragments wait in the ring.
    case kStarting:
      break;
    case kStarted:
      // This state is entered only with a nonzero handle, so these fragments join the open stream
      // and do not ask for a new one.
      while (c.readIndex != c.writeIndex) {
        playFragment(c);
        c.readIndex = (c.readIndex + 1) % kRing;
      }
      // Fragments queued after this point stay in the ring until the channel is idle again, and
      // then open the next stream.
      snd_StreamEndQueue(c.handle);
      c.state = kPlaying;
      break;
    case kPlaying:
      // Keeps one query outstanding at a time, however often the row is updated.
      if (!c.queryBusy) {
        c.queryBusy = 1;
        snd_QuerySound_CB(c.handle, StreamQueried, c.id);
      }
      break;
    case kStopping:
      // Waits for a query still out, since its answer would write a handle over the 0 set here.
      // StopChannel keeps returning false until the start has been answered.
      if (!c.queryBusy && StopChannel(row)) {
        c.handle = 0;
        c.state = kIdle;
      }
      break;
    default:
      break;
  }
}

// True means that there was no stream or that the stop has been sent. After sending it, handle and
// state are left as they are, and a playing channel becomes idle through its next query.
bool DIZU717::StopChannel(int row) {
  if (row < 0 || row >= static_cast<int>(channels.size())) return false;
  Channel& c = channels[size_t(row)];
  if (c.handle == 0) return true;
  // There is no handle to stop yet. The state remembers the request, and UpdateChannel repeats it
  // once StreamStarted has stored the handle.
  if (c.handle == -1) {
    c.state = kStopping;
    return false;
  }
  snd_StreamStop(c.handle);
  return true;
}

void DIZU717::StreamStarted(int32_t handle, uint64_t id) {
  Channel* c = Find(id);
  if (!c) return;
  c->handle = handle;
  if (handle != 0) {
    if (c->state != kStopping) c->state = kStarted;
  } else {
    // A failed start drops everything queued; otherwise the next update would open a stream with
    // what was left of it.
    c->readIndex = c->writeIndex;
    if (c->state != kStopping) c->state = kIdle;
  }
}

void DIZU717::StreamQueried(int32_t handle, uint64_t id) {
  Channel* c = Find(id);
  if (!c) return;
  c->queryBusy = 0;
  c->handle = handle;
  if (handle == 0 && c->state != kStopping) c->state = kIdle;
}

// ---- DIZU_Zor ----------------------------------------------------------------------------

uint32_t DIZU_Zor::Random() { return Random_Next() & 0x7FFFFFFF; }
// Cut to 32 bits, the milliseconds wrap after about 49 days.
uint32_t DIZU_Zor::Now() { return static_cast<uint32_t>(SoundMan::NowMsec()); }

void DIZU_Zor::GetPlayParams(const Fragment*, int* volume, int* p, int* extra, int* flags) {
  *volume = SoundMan::GetVolume(submix, 1024);
  *p = pan;
  *extra = 0;
  // Bits are added to the flags, not assigned, so those already set by the caller stay.
  if (extraStreamFlag) *flags |= 8;
}

namespace {

// What a speech project that cannot be read takes with it, by its sample file's name.
const char* ProjectLacking(const char* sampleFile) {
  // The leading backslash matters: without it "PXP.SKX" would also be found inside "JPXP.SKX".
  static const struct {
    const char* name;
    const char* lacking;
  } kProjects[] = {{"\\JPXP.SKX", "the second commentary voice is not heard"},
                   {"\\PXP.SKX", "the play-by-play commentary is not heard"},
                   {"\\UMPIRE.SKX", "the umpire's calls are not heard"},
                   {"\\PA.SKX", "the park announcer is not heard"},
                   {"\\YELLS.SKX", "the crowd's yells are not heard"},
                   {"\\CHANTS.SKX", "the crowd's chants are not heard"},
                   {"\\MUSIC.SKX", "the park's music is not heard"}};
  for (const auto& p : kProjects)
    if (std::strstr(sampleFile, p.name) != nullptr) return p.lacking;
  return "what that speech project says is not heard";
}

// The file's name without the device and version ("SOUND\\PXP.SKX").
std::string DiscName(const char* file) {
  // For example "disc:\SOUND\PXP.SKX;1" loses everything up to the last colon, one leading
  // backslash, and the version from the last semicolon on.
  const char* colon = std::strrchr(file, ':');
  std::string name = colon ? colon + 1 : file;
  if (!name.empty() && name[0] == '\\') name.erase(0, 1);
  const size_t version = name.rfind(';');
  if (version != std::string::npos) name.erase(version);
  return name;
}

}  // namespace

int DIZU_Zor::LoadProject(int rows, int maxRequests, int poolWords, const char* logName, int streamArg, int sub,
                          const char* sampleFile, const char* controlFile, int version) {
  // The speech choices vary from game to game with the seeded game itself.
  Random_Seed(static_cast<uint32_t>(plat::Rand()) | 1u);
  // The ownership marks are cleared without releasing anything, so a project already loaded must
  // go through UnloadProject first.
  sampleTableOwned = controlDataOwned = 0;
  DIZU717::Init(rows, maxRequests, poolWords);
  if (logName) LogOn(logName);
  for (int r = 0; r < rows; ++r) StreamArgSet(r, streamArg);
  submix = sub;
  uint8_t header[96];
  size_t got = 0;
  int allocated = 0;
  if (!SoundMan::ReadFile(sampleFile, &got, &allocated, 96, 0, header) || got != 96) {
    plat::DebugPrint("DIZU_Zor: Failed to read %s\n", sampleFile);
    SoundMan::DiscFileMissing(DiscName(sampleFile).c_str(), ProjectLacking(sampleFile));
    return 0;
  }
  uint16_t mark, onDisk;
  // Copied out bytewise because the header is a plain byte buffer with no promised alignment.
  std::memcpy(&mark, header + 4, 2);
  std::memcpy(&onDisk, header + 6, 2);
  if (std::memcmp(header, "SKEX", 4) != 0 || mark != 4208) {
    // Not a speech project (a zeroed or foreign file): named as one that cannot be read.
    SoundMan::DiscFileMissing(DiscName(sampleFile).c_str(), ProjectLacking(sampleFile));
    return 0;
  }
  uint32_t controlOffset, controlSize, tableOffset, tableSize, count;
  std::memcpy(&controlOffset, header + 8, 4);
  std::memcpy(&controlSize, header + 12, 4);
  std::memcpy(&tableOffset, header + 16, 4);
  std::memcpy(&tableSize, header + 20, 4);
  std::memcpy(&count, header + 24, 4);
  int32_t groups[kGroups];
  std::memcpy(groups, header + 28, sizeof groups);
  if (onDisk != version) {
    std::printf("DIZU_Zor: *** DIZU project version mismatch. Please get latest data and code.\n");
    std::printf("DIZU_Zor: *** File is %s\n", sampleFile);
    std::printf("DIZU_Zor: *** Version on disk is %d\n", onDisk);
    std::printf("DIZU_Zor: *** Version code compiled with is is %d\n", version);
    return 0;
  }
  // The header's count is not trusted past the table it comes with (one end entry more).
  const uint32_t entries = tableSize / 12;
  // Entries are 12 bytes: a table of 1200 bytes has 100, so a count of 100 becomes 99 and leaves
  // the last one as the end entry.
  if (count + 1 > entries) count = entries > 0 ? entries - 1 : 0;
  sampleCount = static_cast<int32_t>(count);
  GroupFirstSampleSet(groups);
  if (tableSize != 0) {
    ownSampleTable = static_cast<uint8_t*>(
        SoundMan::ReadFile(sampleFile, &got, &sampleTableOwned, static_cast<int>(tableSize), static_cast<int>(tableOffset), nullptr));
    if (!ownSampleTable) {
      plat::DebugPrint("DIZU_Zor: Failed to read %s\n", sampleFile);
      SoundMan::DiscFileMissing(DiscName(sampleFile).c_str(), ProjectLacking(sampleFile));
      return 0;
    }
    // The table's end entry gives where the samples end: a file cut short before it would
    // have its samples read from whatever follows it on the disc.
    const char* colon = std::strrchr(sampleFile, ':');
    plat::DiscFile disc{};
    uint32_t end = 0;
    if (got >= size_t(count + 1) * 12) std::memcpy(&end, ownSampleTable + size_t(count) * 12, 4);
    if (colon != nullptr && plat::DiscSearch(colon + 1, &disc) && end > disc.size) {
      // Released and cleared here, so that a later UnloadProject does not release it again.
      if (sampleTableOwned) Heap::Release(ownSampleTable);
      ownSampleTable = nullptr;
      sampleTableOwned = 0;
      SoundMan::DiscFileMissing(DiscName(sampleFile).c_str(), ProjectLacking(sampleFile));
      return 0;
    }
  }
  size_t controlBytes = 0;
  const char* controlFrom = controlFile ? controlFile : sampleFile;
  // A separate control file takes the place of the block inside the sample file, and the header's
  // control offset and size then go unused.
  if (controlFile) {
    ownControlData = static_cast<uint8_t*>(SoundMan::ReadFile(controlFile, &controlBytes, &controlDataOwned, 0, 0, nullptr));
  } else if (controlSize != 0) {
    ownControlData = static_cast<uint8_t*>(SoundMan::ReadFile(sampleFile, &controlBytes, &controlDataOwned,
                                                              static_cast<int>(controlSize), static_cast<int>(controlOffset), nullptr));
  }
  // No control data at all fails the load as an unreadable block does.
  if (!ownControlData) {
    plat::DebugPrint("DIZU_Zor: Failed to read %s\n", controlFrom);
    SoundMan::DiscFileMissing(DiscName(controlFrom).c_str(), ProjectLacking(sampleFile));
    if (sampleTableOwned) Heap::Release(ownSampleTable);
    ownSampleTable = nullptr;
    sampleTableOwned = 0;
    return 0;
  }
  plat::DebugPrint("controlDataSize: %d, sampleTableSize: %d\n", static_cast<int>(controlBytes), static_cast<int>(tableSize));
  // Counted only here, past the last step that can fail, and only for blocks this object owns.
  if (controlDataOwned) SoundMan::audioMemory += static_cast<int32_t>(controlBytes);
  if (sampleTableOwned) SoundMan::audioMemory += static_cast<int32_t>(tableSize);
  ControlDataAttach(ownControlData, static_cast<uint32_t>(controlBytes), ownSampleTable, ownSampleTable ? tableSize : 0,
                    controlFrom);
  FragmentCallbackSet(QueueFragment, this);
  const char* colon = std::strrchr(sampleFile, ':');
  const char* path = colon ? colon + 1 : sampleFile;
  plat::DiscFile file{};
  if (plat::DiscSearch(path, &file)) {
    // playFragment adds this sector to each fragment's own and checks its place against the size.
    DiscLocationSet(file.sector);
    DiscFileSet(file.size, path);
  } else {
    std::printf("vlxCdSearchFile fail:%s, error: %d\n", path, 19);
  }
  plat::DebugPrint("%s location %d\n", path, static_cast<int>(file.sector));
  return 1;
}

// The sequencer is shut down before the blocks attached to it are released. Clearing pointers and
// marks makes a second call release nothing.
void DIZU_Zor::UnloadProject() {
  DIZU717::DeInit();
  if (sampleTableOwned && ownSampleTable) Heap::Release(ownSampleTable);
  if (controlDataOwned && ownControlData) Heap::Release(ownControlData);
  ownSampleTable = ownControlData = nullptr;
  sampleTableOwned = controlDataOwned = 0;
}

void DIZU_Zor::Update(int row) {
  // Servicing comes first, so a fragment queued by it can start in this same update.
  if (ChannelStateGet(row) == kIdle) ServiceRow(row, 0);
  UpdateChannel(row);
}

// ---- DIZU_PXP and DIZU_Yells ---------------------------------------------------------------

uint32_t DIZU_PXP::Now() {
  // Gives the time of the latest Update, so that calls within one update agree. The real time is
  // read here only while the clock is still 0.
  if (clock == 0) clock = SoundMan::NowMsec();
  return static_cast<uint32_t>(clock);
}

void DIZU_PXP::GetPlayParams(const Fragment* f, int* volume, int* p, int* extra, int* flags) {
  // Hides the flag from the base method, which would add bit 8 for it; here it adds 32 instead.
  const int32_t keep = extraStreamFlag;
  extraStreamFlag = 0;
  DIZU_Zor::GetPlayParams(f, volume, p, extra, flags);
  extraStreamFlag = keep;
  if (extraStreamFlag) *flags |= 32;
}

void DIZU_PXP::Update(int row) {
  // Set before the base update, which may ask Now. Update is not virtual, so calling it through a
  // DIZU_Zor pointer would leave the clock standing.
  clock = SoundMan::NowMsec();
  // Renewed on every update that finds a row idle, with one value for all rows, so it holds the
  // latest such time and not the first.
  if (ChannelStateGet(row) == kIdle) idleSince = clock;
  DIZU_Zor::Update(row);
}

void DIZU_Yells::GetPlayParams(const Fragment*, int* volume, int* p, int* extra, int* flags) {
  const int32_t lo = g_audioTuning.yellsMinVolume, hi = g_audioTuning.yellsMaxVolume;
  // Limits of 500 and 800 give 500 to 799, as the upper one is never reached. Equal limits are
  // taken apart because the remainder would divide by zero.
  const int base = lo == hi ? lo : lo + static_cast<int>(Random() % static_cast<uint32_t>(hi - lo));
  *volume = SoundMan::GetVolume(submix, base);
  *p = static_cast<int>(Random() % 360);
  *extra = 0;
  *flags |= 8;
}
