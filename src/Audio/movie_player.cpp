#include "src/Audio/movie_player.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/event_man.h"
#include "core/pad.h"
#include "core/system.h"
#include "platform/clock.h"
#include "platform/disc.h"
#include "platform/gpu/dma.h"
#include "platform/gpu/gs.h"
#include "platform/gpu/gslib.h"
#include "platform/interrupts.h"
#include "platform/iop.h"
#include "platform/kernel.h"
#include "platform/mpeg/mpeg_decoder.h"
#include "platform/mpeg/pss.h"
#include "platform/settings.h"
#include "src/Audio/717snd/snd.h"
#include "src/Audio/sound_man.h"
#include "vevuz/driver/kv2/kv2device.h"
#include "vevuz/src/baresour.h"
#include "platform/debug_log.h"

namespace {

// ---- sizes ---------------------------------------------------------------------------

constexpr uint32_t kReadRingBytes = 0x50000;
constexpr uint32_t kReadBytes = 0x10000;
constexpr uint32_t kAudioRingBytes = 0xC000;
constexpr uint32_t kDriverBufferBytes = 0x6000;
constexpr uint32_t kOutputEntryBytes = 234048;
constexpr uint32_t kEvenPacketAt = 64;
constexpr uint32_t kOddPacketAt = 117056;
constexpr int kSlots = 256;
constexpr uint32_t kSlotBytes = 2048;
constexpr uint32_t kVideoRingBytes = kSlots * kSlotBytes;
constexpr int kStamps = 512;
constexpr uint32_t kStampBytes = 0x3000;
constexpr uint32_t kTextureBlock = 5120;  // the pictures' area of video memory
constexpr uint32_t kFrameWidth = 640, kFieldHeight = 240;
constexpr int kSkipPictures = 10;
constexpr uint16_t kSkipButtons = kPadStart | kPadCross;  // 0x0840
constexpr int kFailedReadsEnd = 3;

enum DecoderState { kDecoding = 0, kStopRequested = 1, kInputEnded = 2, kFinished = 3 };

struct MovieReadRing {
  uint8_t* ring;
  uint32_t put, count, size;
};

struct TimeStamp {
  int64_t pts, dts;
  int32_t offset, length;
};
static_assert(sizeof(TimeStamp) == 24);

// The stamps of the video packets in the input ring, oldest first; -1 marks no stamp.
struct MovieTimeStamps {
  TimeStamp* entries;
  int count, write;
};

// The decoder's input ring, its tag chain and its stamps, under one semaphore.
struct MovieVideoInput {
  uint8_t* ring;
  uint8_t* tags;  // 257 tags of 16 bytes
  uint32_t ringAddress, tagsAddress;
  int firstSlot, filled;
  uint32_t partial, total;
  int sema;
  int active;
  MovieTimeStamps stamps;
};

struct MovieOutput {
  uint8_t* entry[2];   // status word, then the two prebuilt packets
  uint8_t* picture[2];
  int writeIndex, readIndex, count;
};

struct MovieAudio {
  int state;  // 0 header, 1 pre-filling the driver's buffer, 2 playing
  uint8_t header[plat::kPssPcmHeaderBytes];
  uint32_t headerBytes;
  uint8_t* ring;
  uint32_t write, count;
  int32_t driverBuffer;  // I/O-processor address; negative: no sound
  uint32_t driverWrite, sent;
};

struct MovieFile {
  int onDisc;
  uint32_t size, sector;
  uint32_t iopBuffer;
};

struct Player {
  int width, height, shortPicture, skippable;
  MovieMemory memory;
  uint32_t memoryAddress;  // console address of the whole block
  uint8_t* decoderWork;
  MovieReadRing read;
  MovieVideoInput input;
  MovieOutput output;
  MovieAudio audio;
  MovieFile file;
  plat::MpegDecoder* decoder;
  plat::PssDemux demux;
  volatile int decoderState;
  int pictures;
  // Display.
  int started, vblanks, missed, field, transferPending;
  // Whether anybody sees the pictures (a window, real time or a frame dump). Unseen, the
  // fields still turn and present as they would, but nothing is uploaded or drawn.
  bool drawn;
  plat::GsDoubleBuffer db;
  int vblankHandler, dmaHandler;
  int idleThread, decoderThread;
  int failedReads;
};

Player p;
MovieReport s_report;
bool s_discReleased = false;  // the sound driver gave the disc up once in this program

uint32_t Address(const void* host) { return plat::DmaAddressOf(host); }

// ---- the decoder's input -------------------------------------------------------------

void PutTag(uint8_t* at, uint32_t qwc, uint32_t id, uint32_t address) {
  const uint64_t low = uint64_t(qwc) | uint64_t(id) << 28 | uint64_t(address) << 32;
  const uint64_t high = 0;
  std::memcpy(at, &low, 8);
  std::memcpy(at + 8, &high, 8);
}

void InputReset() {
  MovieVideoInput& in = p.input;
  for (int i = 0; i < kSlots; ++i) PutTag(in.tags + i * 16, kSlotBytes / 16, plat::kTagRef, in.ringAddress + i * kSlotBytes);
  PutTag(in.tags + kSlots * 16, 0, plat::kTagNext, in.tagsAddress);
  in.firstSlot = in.filled = 0;
  in.partial = in.total = 0;
  in.active = 1;
  in.stamps.count = in.stamps.write = 0;
  for (int i = 0; i < kStamps; ++i) in.stamps.entries[i] = TimeStamp{-1, -1, 0, 0};
  plat::MpegInputChannel& c = p.decoder->Input();
  c = plat::MpegInputChannel{};
  c.tadr = in.tagsAddress;  // loaded, not started
}

uint32_t InputFree() {
  const MovieVideoInput& in = p.input;
  const int64_t free = int64_t(kSlots - in.filled - 2) * kSlotBytes - in.partial;
  return free > 0 ? uint32_t(free) : 0;
}

// Copies bytes behind the data already in the ring (split at its end).
void InputWrite(const uint8_t* src, uint32_t bytes) {
  MovieVideoInput& in = p.input;
  uint32_t at = (uint32_t(in.firstSlot + in.filled) * kSlotBytes + in.partial) % kVideoRingBytes;
  const uint32_t first = std::min(bytes, kVideoRingBytes - at);
  std::memcpy(in.ring + at, src, first);
  std::memcpy(in.ring, src + first, bytes - first);
  in.partial += bytes;
  in.total += bytes;
}

// The decoder ran dry: the slots it has read are free again, whole slots written since go
// on the chain, and the channel starts on them. It gives the other threads their turn
// first only when no whole slot is waiting (or the transfer is stopped): here a turn of the
// idle thread is a whole vertical blank, so giving way with data at hand would make a
// picture's time hang on how many slots its bytes fill, and the movie's pace (which the
// crowd follows, and with it the game after the movie) on what the pictures show.
int OnNoData(void*) {
  MovieVideoInput& in = p.input;
  if (!in.active || in.partial < kSlotBytes) plat::KernelRotateReadyQueue();
  plat::KernelSemaWait(in.sema);
  if (!in.active) {
    // "DMA ADD not active": the message goes to the silenced printer.
    plat::KernelSemaSignal(in.sema);
    return 0;
  }
  in.firstSlot = (in.firstSlot + in.filled) % kSlots;
  in.filled = 0;
  const int whole = int(in.partial / kSlotBytes);
  for (int i = 0; i < whole; ++i) {
    const int slot = (in.firstSlot + i) % kSlots;
    PutTag(in.tags + slot * 16, kSlotBytes / 16, i == whole - 1 ? plat::kTagRefe : plat::kTagRef,
           in.ringAddress + uint32_t(slot) * kSlotBytes);
  }
  in.filled = whole;
  in.partial -= uint32_t(whole) * kSlotBytes;
  // The input has ended (its end code written) and all of it went through the channel:
  // nothing more comes, which the decoder must hear of when the stream gave it no sequence
  // to end (a movie file of zeros).
  if (whole == 0 && in.partial == 0 && p.decoderState == kInputEnded) p.decoder->InputEnded();
  if (whole > 0) {
    plat::MpegInputChannel& c = p.decoder->Input();
    c.tadr = in.tagsAddress + uint32_t(in.firstSlot) * 16;
    c.qwc = 0;
    c.ending = false;
    c.running = true;
  }
  plat::KernelSemaSignal(in.sema);
  return 0;
}

void OnStopTransfer(void*) {
  p.input.active = 0;
  p.decoder->Input().running = false;
}

void OnRestartTransfer(void*) { p.input.active = 1; }

// The stamps of the packet the decoder reads now: the first entry whose range holds the
// start of the slot being decoded.
int OnTimeStamp(void*, int64_t* pts, int64_t* dts) {
  MovieVideoInput& in = p.input;
  plat::KernelSemaWait(in.sema);
  const plat::MpegInputChannel& c = p.decoder->Input();
  const uint32_t reading = (c.madr - in.ringAddress + kVideoRingBytes - kSlotBytes) % kVideoRingBytes;
  *pts = *dts = -1;
  int found = 0;
  for (int k = 0; k < in.stamps.count && !found; ++k) {
    const int i = (in.stamps.write - in.stamps.count + k + kStamps) % kStamps;
    TimeStamp& t = in.stamps.entries[i];
    const uint32_t from = uint32_t(t.offset), to = from + uint32_t(t.length);
    const uint32_t r = reading < from ? reading + kVideoRingBytes : reading;
    if (t.pts >= 0 && r < to + kSlotBytes) {
      *pts = t.pts;
      *dts = t.dts;
      t.pts = -1;
      found = 1;
    }
  }
  while (in.stamps.count > 0 &&
         in.stamps.entries[(in.stamps.write - in.stamps.count + kStamps) % kStamps].pts < 0)
    --in.stamps.count;
  plat::KernelSemaSignal(in.sema);
  return found;
}

int OnDecodeError(void*) { return 1; }

// ---- demultiplexer callbacks ---------------------------------------------------------

int OnVideo(const plat::PssPacket& packet, void*) {
  MovieVideoInput& in = p.input;
  const uint32_t bytes = packet.bytes[0] + packet.bytes[1];
  plat::KernelSemaWait(in.sema);
  if (bytes > InputFree()) {
    plat::KernelSemaSignal(in.sema);
    return 0;
  }
  const uint32_t offset = (uint32_t(in.firstSlot + in.filled) * kSlotBytes + in.partial) % kVideoRingBytes;
  InputWrite(packet.data[0], packet.bytes[0]);
  InputWrite(packet.data[1], packet.bytes[1]);
  if (packet.pts >= 0) {
    if (in.stamps.count < kStamps) {
      in.stamps.entries[in.stamps.write] = TimeStamp{packet.pts, packet.dts, int32_t(offset), int32_t(bytes)};
      in.stamps.write = (in.stamps.write + 1) % kStamps;
      ++in.stamps.count;
    }  // else "pts buffer overflow": the stamp is dropped
  }
  plat::KernelSemaSignal(in.sema);
  return 1;
}

// Sound: the sub-header is skipped; the stream's first 40 bytes are its header, the rest
// goes to the audio ring. A packet the ring has no room for waits a turn.
int OnAudio(const plat::PssPacket& packet, void*) {
  MovieAudio& a = p.audio;
  if (a.driverBuffer < 0) return 1;  // a silent movie: the sound is dropped
  uint32_t skip = 4;
  uint32_t total = packet.bytes[0] + packet.bytes[1];
  if (total < skip) return 1;
  total -= skip;
  const uint32_t toHeader = std::min(total, plat::kPssPcmHeaderBytes - a.headerBytes);
  if (total - toHeader > kAudioRingBytes - a.count) return 0;
  uint32_t taken = 0;
  auto take = [&](uint8_t* dst) {
    uint32_t k = skip + taken;
    const uint8_t* src = k < packet.bytes[0] ? packet.data[0] + k : packet.data[1] + (k - packet.bytes[0]);
    *dst = *src;
    ++taken;
  };
  for (uint32_t i = 0; i < toHeader; ++i) take(&a.header[a.headerBytes++]);
  if (a.state == 0 && a.headerBytes == plat::kPssPcmHeaderBytes) a.state = 1;
  while (taken < total) {
    // Runs of the packet's pieces into the ring (split at its end).
    const uint32_t k = skip + taken;
    const uint8_t* src = k < packet.bytes[0] ? packet.data[0] + k : packet.data[1] + (k - packet.bytes[0]);
    uint32_t run = k < packet.bytes[0] ? packet.bytes[0] - k : packet.bytes[0] + packet.bytes[1] - k;
    run = std::min({run, total - taken, kAudioRingBytes - a.write});
    std::memcpy(a.ring + a.write, src, run);
    a.write = (a.write + run) % kAudioRingBytes;
    a.count += run;
    taken += run;
  }
  return 1;
}

// ---- sound ---------------------------------------------------------------------------

bool DriverFilled() { return p.audio.driverBuffer < 0 || p.audio.sent >= kDriverBufferBytes; }

void AudioPump() {
  MovieAudio& a = p.audio;
  if (a.state == 0 || a.driverBuffer < 0) return;
  uint32_t target;
  if (a.state == 1) {
    target = a.sent < kDriverBufferBytes ? kDriverBufferBytes - a.sent : 0;
  } else {
    const int32_t position = (snd_PcmStreamPosition() & 0xFFFFFF) - a.driverBuffer;
    target = uint32_t((int64_t(position) - 1024 - a.driverWrite + 2 * int64_t(kDriverBufferBytes)) % kDriverBufferBytes);
  }
  target &= ~1023u;
  const uint32_t source = a.count & ~1023u;
  if (target < 1024 || source < 1024) return;
  uint32_t n = std::min(target, source);
  const uint32_t sent = n;
  uint32_t from = (a.write + kAudioRingBytes - a.count) % kAudioRingBytes;
  // Up to four transfers: split at the ring's end and at the driver buffer's end.
  if (a.state == 2) {
    // Where the play position is now: the bytes written must end 1,024 short of it.
    const uint32_t position = uint32_t((snd_PcmStreamPosition() & 0xFFFFFF) - a.driverBuffer) % kDriverBufferBytes;
    const uint32_t room = (position + 2 * kDriverBufferBytes - 1024 - a.driverWrite) % kDriverBufferBytes;
    if (n > room) ++s_report.pcmLate;
  }
  while (n > 0) {
    const uint32_t run = std::min({n, kAudioRingBytes - from, kDriverBufferBytes - a.driverWrite});
    for (uint32_t i = 0; i < run; ++i) s_report.pcmHash = (s_report.pcmHash ^ a.ring[from + i]) * 1099511628211ull;
    plat::IopDmaWrite(uint32_t(a.driverBuffer) + a.driverWrite, a.ring + from, run);
    from = (from + run) % kAudioRingBytes;
    a.driverWrite = (a.driverWrite + run) % kDriverBufferBytes;
    n -= run;
  }
  a.count -= sent;
  a.sent += sent;
  s_report.pcmBytes += int(sent);
}

// ---- display -------------------------------------------------------------------------

void Gif(uint8_t*& at, uint64_t low, uint64_t high) {
  std::memcpy(at, &low, 8);
  std::memcpy(at + 8, &high, 8);
  at += 16;
}
void Reg(uint8_t*& at, uint8_t reg, uint64_t value) { Gif(at, value, reg); }
uint64_t GifTag(uint32_t loops, bool last, uint32_t flag, uint32_t regs) {
  return uint64_t(loops) | uint64_t(last) << 15 | uint64_t(flag) << 58 | uint64_t(regs) << 60;
}
constexpr uint64_t kAd = 0xE;

// The draw of the picture area as a filtered, decal-textured sprite over the field.
void SpriteRegs(uint8_t*& at) {
  const uint32_t rows = uint32_t(p.height) / 2, top = (kFieldHeight - rows) / 2;
  const uint32_t x0 = 2048 - kFrameWidth / 2, y0 = 2048 - kFieldHeight / 2 + top;
  Gif(at, GifTag(9, true, 0, 1), kAd);
  Reg(at, plat::kGsTexFlush, 0);
  Reg(at, plat::kGsTex0_1, uint64_t(kTextureBlock) | uint64_t(kFrameWidth / 64) << 14 | uint64_t(plat::kPsmCt32) << 20 |
                               10ull << 26 | 10ull << 30 | 1ull << 35);
  Reg(at, plat::kGsTex1_1, 1ull << 5 | 1ull << 6);
  Reg(at, plat::kGsClamp1, 1 | 1 << 2);
  Reg(at, plat::kGsPrim, plat::kGsSprite | 1 << 4 | 1 << 8);
  Reg(at, plat::kGsUv, 0);
  Reg(at, plat::kGsXyz2, uint64_t(x0 * 16) | uint64_t(y0 * 16) << 16);
  Reg(at, plat::kGsUv, uint64_t(p.width * 16) | uint64_t(p.height * 16) << 16);
  Reg(at, plat::kGsXyz2, uint64_t((x0 + kFrameWidth) * 16) | uint64_t((y0 + rows) * 16) << 16);
}

// The entry's two packets (DMA chains on the graphics channel): the even field uploads each
// column of macroblocks to its place in the texture area and draws; the odd one draws.
void PacketsBuild(int e) {
  const int across = p.width / 16, down = p.height / 16;
  uint8_t* at = p.output.entry[e] + kEvenPacketAt;
  for (int x = 0; x < across; ++x) {
    const uint32_t columnQwc = uint32_t(down) * plat::kMpegMacroblockBytes / 16;
    PutTag(at, 6, plat::kTagCnt, 0);
    at += 16;
    Gif(at, GifTag(4, false, 0, 1), kAd);
    Reg(at, plat::kGsBitBltBuf, uint64_t(kTextureBlock) << 32 | uint64_t(kFrameWidth / 64) << 48 | uint64_t(plat::kPsmCt32) << 56);
    Reg(at, plat::kGsTrxPos, uint64_t(16 * x) << 32);
    Reg(at, plat::kGsTrxReg, 16ull | uint64_t(p.height) << 32);
    Reg(at, plat::kGsTrxDir, 0);
    Gif(at, GifTag(columnQwc, false, 2, 0), 0);
    PutTag(at, columnQwc, plat::kTagRef, Address(p.output.picture[e] + size_t(x) * size_t(down) * plat::kMpegMacroblockBytes));
    at += 16;
  }
  PutTag(at, 10, plat::kTagEnd, 0);
  at += 16;
  SpriteRegs(at);
  at = p.output.entry[e] + kOddPacketAt;
  PutTag(at, 10, plat::kTagEnd, 0);
  at += 16;
  SpriteRegs(at);
}

void DisplayClear() {
  alignas(16) static uint8_t packet[16 * 12];
  uint8_t* at = packet;
  PutTag(at, 11, plat::kTagEnd, 0);
  at += 16;
  Gif(at, GifTag(10, true, 0, 1), kAd);
  // Both field buffers, one after the other in video memory: 640 x 512 from page 0.
  Reg(at, plat::kGsFrame1, uint64_t(kFrameWidth / 64) << 16);
  Reg(at, plat::kGsXyOffset1, 0);
  Reg(at, plat::kGsScissor1, uint64_t(kFrameWidth - 1) << 16 | 511ull << 48);
  Reg(at, plat::kGsTest1, 0);
  Reg(at, plat::kGsZbuf1, 1ull << 32);
  Reg(at, plat::kGsPrim, plat::kGsSprite);
  Reg(at, plat::kGsRgbaq, 0);
  Reg(at, plat::kGsXyz2, 0);
  Reg(at, plat::kGsXyz2, uint64_t(kFrameWidth * 16) | uint64_t(512 * 16) << 16);
  Reg(at, plat::kGsFinish, 0);
  const uint32_t address = plat::DmaMap(packet, sizeof packet);
  plat::DmaChainSend(plat::kDmaGif, address, false);
  plat::DmaUnmap(address);
}

int OnVBlank(int) {
  p.field = plat::GsFieldBit() ? 1 : 0;
  if (!p.started) return 0;
  ++p.vblanks;
  if (!plat::GsPathsIdle()) return 0;
  const int e = p.output.readIndex;
  uint32_t& status = *reinterpret_cast<uint32_t*>(p.output.entry[e]);
  if (status == 0) {
    ++p.missed;
    return 0;
  }
  const int half = p.field;
  plat::GsHalfOffsetSet(&p.db.draw[half][0], kFrameWidth / 2, kFieldHeight / 2, half ^ 1);
  if (!half && status == 2) {
    plat::GsDoubleBufferSwap(&p.db, 0);
    if (p.drawn) plat::DmaChainSend(plat::kDmaGif, Address(p.output.entry[e] + kEvenPacketAt), false);
    status = 1;
  } else if (half && status == 1) {
    plat::GsDoubleBufferSwap(&p.db, 1);
    if (p.drawn) {
      // The host's transfer ends (and may interrupt) inside the send: the flag goes first.
      p.transferPending = 1;
      plat::DmaChainSend(plat::kDmaGif, Address(p.output.entry[e] + kOddPacketAt), false);
    } else {
      // What the transfer's end would do, within the same blank: host transfers take no
      // virtual time, so the movie keeps its pace whether it is drawn or not.
      --p.output.count;
    }
    status = 0;
    p.output.readIndex ^= 1;
    ++s_report.shown;
  }
  return 0;
}

int OnGraphicsDma(int) {
  if (p.transferPending) {
    --p.output.count;
    p.transferPending = 0;
  }
  return 0;
}

// ---- threads -------------------------------------------------------------------------

// The idle thread: whenever every other thread has given way, time moves to the next
// vertical blank (the console's processor would be waiting for it).
void IdleThread(void*) {
  for (;;) {
    plat::WaitForVBlank();
    plat::DmaDeliver();
    plat::KernelRotateReadyQueue();
  }
}

void OutputReset() {
  for (uint8_t* entry : p.output.entry) std::memset(entry, 0, 4);
  p.output.writeIndex = p.output.readIndex = p.output.count = 0;
}

void DecoderThread(void*) {
  InputReset();
  OutputReset();
  bool packetsBuilt = false;
  while (!p.decoder->Ended()) {
    if (p.decoderState == kStopRequested) break;
    const int e = p.output.writeIndex;
    uint32_t& status = *reinterpret_cast<uint32_t*>(p.output.entry[e]);
    while (status != 0) plat::KernelRotateReadyQueue();
    const int n = p.decoder->GetPicture(p.output.picture[e], 1200);
    if (n < 0) continue;  // "vlxMpegGetPicture() decode error" goes to the silenced printer
    if (n == 0) break;
    if (!packetsBuilt) {
      p.width = p.decoder->Width();
      p.height = p.decoder->Height();
      PacketsBuild(0);
      PacketsBuild(1);
      packetsBuilt = true;
    }
    plat::KernelInterruptsDisable();
    status = 2;
    ++p.output.count;
    ++p.pictures;
    p.output.writeIndex ^= 1;
    plat::KernelInterruptsEnable();
    plat::KernelRotateReadyQueue();
  }
  p.decoder->Reset();
  while (p.output.count > 0) plat::KernelRotateReadyQueue();
  p.decoderState = kFinished;
  for (;;) plat::KernelRotateReadyQueue();  // ended by the shut-down
}

// ---- the file ------------------------------------------------------------------------

bool FileOpen(const char* path) {
  MovieFile& f = p.file;
  f = MovieFile{};
  std::string name = path;
  const size_t colon = name.find(':');
  if (colon != std::string::npos && name.substr(0, colon) == "cdrom0") {
    std::string rest = name.substr(colon + 1);
    for (char& c : rest) c = c == '/' ? '\\' : char(std::toupper(static_cast<unsigned char>(c)));
    if (rest.find(';') == std::string::npos) rest += ";1";
    plat::DiscFile found{};
    if (!plat::DiscSearch(rest.c_str(), &found)) return false;
    f.onDisc = 1;
    f.size = found.size;
    f.sector = found.sector;
    if (!s_discReleased) {
      snd_StreamStopAll();
      snd_StreamReleaseDisc(1);
      while (snd_Poll()) {
      }
      plat::DiscSync();
      s_discReleased = true;
    }
    f.iopBuffer = plat::IopAlloc(80 * plat::kSectorSize + 16);
    if (!f.iopBuffer) return false;
    plat::DiscStreamInit(80, 6, (f.iopBuffer + 15) & ~15u);
    plat::DiscStreamStart(f.sector);
    return true;
  }
  return false;  // movies are read from the disc only
}

void FileClose() {
  MovieFile& f = p.file;
  if (f.onDisc) {
    plat::DiscStreamStop();
    plat::IopFree(f.iopBuffer);
  }
  f = MovieFile{};
}

// One read of 64 KB into the ring at its put offset; the bytes read.
uint32_t FileRead(uint8_t* dst, uint32_t bytes) {
  int error = 0;
  const uint32_t sectors = plat::DiscStreamRead(kReadBytes / plat::kSectorSize, dst, &error);
  if (error != 0) ++s_report.shortReads;
  return std::min(bytes, sectors * plat::kSectorSize);
}

// ---- start and end -------------------------------------------------------------------

bool PiecesTake() {
  MovieMemory& m = p.memory;
  const uint32_t w = uint32_t(p.width), h = uint32_t(p.height);
  p.decoderWork = static_cast<uint8_t*>(MovieMemoryAlloc(&m, w * h * 9 / 2 + 5992));
  uint8_t* idleStack = static_cast<uint8_t*>(MovieMemoryAlloc(&m, 2048));
  uint8_t* readRing = static_cast<uint8_t*>(MovieMemoryAlloc(&m, kReadRingBytes + 12));
  p.audio.ring = static_cast<uint8_t*>(MovieMemoryAlloc(&m, kAudioRingBytes));
  uint8_t* output = static_cast<uint8_t*>(MovieMemoryAlloc(&m, 2 * kOutputEntryBytes));
  p.input.ring = static_cast<uint8_t*>(MovieMemoryAlloc(&m, kVideoRingBytes));
  uint8_t* decoderStack = static_cast<uint8_t*>(MovieMemoryAlloc(&m, 0x4000));
  p.input.stamps.entries = static_cast<TimeStamp*>(MovieMemoryAlloc(&m, kStampBytes));
  uint8_t* unused = static_cast<uint8_t*>(MovieMemoryAlloc(&m, 256));
  p.output.picture[0] = static_cast<uint8_t*>(MovieMemoryAlloc(&m, w * h * 4));
  p.output.picture[1] = static_cast<uint8_t*>(MovieMemoryAlloc(&m, w * h * 4));
  if (!p.decoderWork || !idleStack || !readRing || !p.audio.ring || !output || !p.input.ring || !decoderStack ||
      !p.input.stamps.entries || !unused || !p.output.picture[0] || !p.output.picture[1]) {
    return false;
  }
  // The host's threads keep their own stacks; the decoder keeps its work area itself.
  p.read = MovieReadRing{readRing, 0, 0, kReadRingBytes};
  p.output.entry[0] = output;
  p.output.entry[1] = output + kOutputEntryBytes;
  return true;
}

void DisplayStart() {
  while (p.field) plat::KernelRotateReadyQueue();
  p.vblanks = p.missed = 0;
  p.started = 1;
  s_report.displayStarted = 1;
  if (p.audio.driverBuffer >= 0) {
    snd_PcmStreamStart(p.audio.driverBuffer, int(kDriverBufferBytes & ~1023u), p.audio.driverBuffer, 0, 0);
    p.audio.state = 2;
  }
}

// The input ended without the file's end code: it was cut short, or held no packet.
bool s_inputCut = false;

void MainLoop(uint32_t& toRead, uint32_t& toDemux) {
  s_inputCut = false;
  bool displayStarted = false;
  while (toDemux > 4 && p.decoderState != kFinished) {
    Pad::PollAll();
    if (p.skippable && p.pictures > kSkipPictures) {
      bool pressed = false;
      for (int i = 0; i < 2; ++i) {
        const PadRecord* r = Pad::Record(i);
        pressed |= r != nullptr && (r->pressed & kSkipButtons) != 0;
      }
      if (pressed) {
        Pad::PollAll();
        EventMan::Post(93, nullptr, 0);
        s_report.skipped = 1;
        p.decoderState = kStopRequested;
        break;
      }
    }
    MovieReadRing& r = p.read;
    if (toRead > 0 && r.size - r.count > 0xFFFF) {
      const uint32_t n = FileRead(r.ring + r.put, std::min(toRead, kReadBytes));
      r.put = (r.put + n) % r.size;
      r.count += n;
      toRead -= std::min(toRead, n);
      // A drive that keeps failing ends the input: what was read is still played.
      p.failedReads = n == 0 ? p.failedReads + 1 : 0;
      if (p.failedReads >= kFailedReadsEnd) {
        toRead = 0;
        toDemux = r.count;
      }
    }
    plat::KernelRotateReadyQueue();
    if (r.count > 0) {
      const uint32_t start = (r.put + r.size - r.count) % r.size;
      const uint32_t used = p.demux.Feed(r.ring, r.size, start, r.count);
      r.count -= used;
      toDemux -= std::min(toDemux, used);
      // The end code, or input that ends inside a packet or holds no packet at all (cut
      // short, or zeros): everything is read, or the ring is full, and the demultiplexer
      // takes nothing more of it, so nothing more comes.
      if (p.demux.Ended() || (!p.demux.Refused() && used == 0 && (toRead == 0 || r.size - r.count <= 0xFFFF))) {
        s_inputCut = !p.demux.Ended();
        toDemux = 0;
      }
    }
    AudioPump();
    const int32_t pictures = p.pictures;
    EventMan::Post(92, &pictures, 0);
    if (!displayStarted && p.output.count == 2 && DriverFilled()) {
      DisplayStart();
      displayStarted = true;
    }
  }
}

void EndOfInput() {
  MovieVideoInput& in = p.input;
  static const uint8_t kEnd[4] = {0, 0, 1, 0xB7};
  for (;;) {
    plat::KernelSemaWait(in.sema);
    if (InputFree() >= 4) break;
    plat::KernelSemaSignal(in.sema);
    plat::KernelRotateReadyQueue();
  }
  InputWrite(kEnd, 4);
  static const uint8_t kZeros[kSlotBytes] = {};
  const uint32_t pad = (kSlotBytes - in.partial % kSlotBytes) % kSlotBytes;
  if (pad <= InputFree()) InputWrite(kZeros, pad);
  plat::KernelSemaSignal(in.sema);
  if (p.decoderState == kDecoding) p.decoderState = kInputEnded;
  // Until the decoder has finished (its last pictures shown), or, when the display never
  // started (fewer than two pictures), until the input is used up: every slot went through
  // the channel and the decoder holds nothing more. (Stopping at the used-up input alone
  // would cut the two pictures still waiting to be shown.)
  while (p.decoderState != kFinished &&
         !(!p.started && in.partial == 0 && !p.decoder->Input().running && p.decoder->Buffered() == 0)) {
    plat::KernelRotateReadyQueue();
  }
  p.started = 0;
  snd_PcmStreamStop();
  p.audio.state = 0;
}

}  // namespace

// ---- movie memory --------------------------------------------------------------------

void MovieMemorySet(MovieMemory* memory, void* start, uint32_t size) {
  memory->start = memory->current = static_cast<uint8_t*>(start);
  memory->end = memory->start + size;
}

void* MovieMemoryAlloc(MovieMemory* memory, uint32_t bytes) {
  uintptr_t at = reinterpret_cast<uintptr_t>(memory->current) + 64;
  at = (at + 63) & ~uintptr_t(63);
  if (at + bytes >= reinterpret_cast<uintptr_t>(memory->end)) return nullptr;
  memory->current = reinterpret_cast<uint8_t*>(at + bytes);
  return reinterpret_cast<void*>(at);
}

uint32_t MovieMemoryNeeded(int width, int height) {
  const uint32_t w = uint32_t(width), h = uint32_t(height);
  const uint32_t pieces[] = {w * h * 9 / 2 + 5992, 2048, kReadRingBytes + 12, kAudioRingBytes, 2 * kOutputEntryBytes,
                             kVideoRingBytes,    0x4000, kStampBytes,          256,             w * h * 4,
                             w * h * 4};
  uint32_t total = 0;
  for (uint32_t piece : pieces) total = ((total + 64 + 63) & ~63u) + piece;
  return total;
}

const MovieReport& MovieLastReport() { return s_report; }

int PlayMovie(const char* path, int skippable, void* memory, uint32_t size, int shortPicture) {
  s_report = MovieReport{};
  s_report.volume = -1;
  s_report.pcmHash = 1469598103934665603ull;
  p = Player{};
  p.drawn = plat::PictureWatched() && !plat::PacingHeld();
  p.width = 640;
  p.height = shortPicture ? 256 : 480;
  p.shortPicture = shortPicture;
  p.skippable = skippable;
  MovieMemorySet(&p.memory, memory, size);
  // The pieces: without room nothing is shown and nothing is undone.
  if (!PiecesTake()) return 0;
  char full[160];
  std::snprintf(full, sizeof full, "cdrom0:/%s", path);
  // A missing file leaves the display alone: look for it before anything is touched.
  {
    std::string rest = path;
    for (char& c : rest) c = c == '/' ? '\\' : char(std::toupper(static_cast<unsigned char>(c)));
    plat::DiscFile found{};
    if (!plat::DiscSearch(("\\" + rest + ";1").c_str(), &found)) {
      SoundMan::DiscFileMissing(path, "that movie is not shown");
      return 0;
    }
  }
  // The graphics path for the movie: interlaced NTSC frames, both field buffers black.
  p.memoryAddress = plat::DmaMap(memory, size);
  plat::GsModeReset(true, plat::kGsOutputNtsc, false);
  DisplayClear();
  plat::GsDoubleBufferSetup(&p.db, plat::kPsmCt32, int32_t(kFrameWidth), int32_t(kFieldHeight), 1, plat::kPsmZ32, false);
  for (auto& pair : p.db.draw)
    for (plat::GsDrawEnv& env : pair) env.zbuf |= 1ull << 32;  // no depth buffer: depth writes masked
  plat::GsDoubleBufferPut(&p.db, 0);
  // The decoder, its input ring and the sound stream are made before any file is opened:
  // the reader's first sectors need somewhere to go, and the pictures somewhere to land.
  plat::DmaStatusClear(plat::kDmaGif);
  p.decoder = new plat::MpegDecoder();
  plat::MpegCallbacks callbacks;
  callbacks.error = OnDecodeError;
  callbacks.noData = OnNoData;
  callbacks.stopTransfer = OnStopTransfer;
  callbacks.restartTransfer = OnRestartTransfer;
  callbacks.timeStamp = OnTimeStamp;
  p.decoder->CallbacksSet(callbacks);
  // A movie nobody watches keeps its pictures' pace, but their pixels would go nowhere.
  p.decoder->PixelsSkip(!p.drawn);
  p.decoderState = kDecoding;
  alignas(16) static uint8_t tags[(kSlots + 1) * 16];
  p.input.tags = tags;
  p.input.tagsAddress = plat::DmaMap(tags, sizeof tags);
  p.input.ringAddress = Address(p.input.ring);
  p.input.sema = plat::KernelSemaCreate(1, 1);
  InputReset();
  int volume = SoundMan::GetVolume(SUBMIX_MOVIES, 1024);
  if (shortPicture) volume = volume * 85 / 100;
  // A stream the driver cannot open leaves the movie silent, and so does a sound library that
  // never started (a module missing): its stream would never play on, and the pictures wait
  // for it.
  p.audio.driverBuffer = SoundMan::Started() ? snd_PcmStreamOpen(int(kDriverBufferBytes), 0, volume, 0, 2, 2) : -1;
  if (p.audio.driverBuffer >= 0) s_report.volume = volume;
  p.demux.Reset();
  p.demux.Register(plat::kPssKindVideo, 0, OnVideo, nullptr);
  p.demux.Register(plat::kPssKindPcm, 0, OnAudio, nullptr);
  OutputReset();
  p.idleThread = plat::KernelThreadCreate(IdleThread, nullptr);
  p.decoderThread = plat::KernelThreadCreate(DecoderThread, nullptr);
  // The file opens only once the threads that read and decode it exist; a file that does
  // not open leaves them unstarted and goes straight to the shut-down.
  const bool open = FileOpen(full);
  if (open) {
    plat::KernelThreadStart(p.idleThread);
    plat::KernelThreadStart(p.decoderThread);
    // The pictures are shown at the vertical blank and the graphics transfer's end: both
    // handlers go in only while a movie runs, and come out before the threads are ended.
    p.vblankHandler = plat::InterruptHandlerAdd(plat::kIntVBlankStart, OnVBlank);
    p.dmaHandler = plat::DmaHandlerAdd(plat::kDmaGif, OnGraphicsDma);
    plat::InterruptEnable(plat::kIntVBlankStart);
    plat::DmaIntEnable(plat::kDmaGif);
    s_report.opened = 1;
    uint32_t toRead = p.file.size, toDemux = p.file.size;
    MainLoop(toRead, toDemux);
    // A file that reaches past the end of the disc's image stops being read.
    if (p.failedReads >= kFailedReadsEnd) SoundMan::DiscFileMissing(path, "that movie stops where the disc's data ends");
    EndOfInput();
    // A file read whole that gave no picture at all (zeros, or not a movie) was no movie;
    // one that ends without its end code stops where its file does.
    if (p.failedReads < kFailedReadsEnd && s_report.skipped == 0) {
      if (p.pictures == 0) SoundMan::DiscFileMissing(path, "it holds no picture: that movie is not shown");
      else if (s_inputCut) SoundMan::DiscFileMissing(path, "it ends before its end code: that movie stops there");
    }
  }
  // Shut down.
  plat::KernelThreadTerminate(p.decoderThread);
  plat::KernelThreadTerminate(p.idleThread);
  if (open) {
    plat::DmaIntDisable(plat::kDmaGif);
    plat::DmaHandlerRemove(plat::kDmaGif, p.dmaHandler);
    plat::InterruptHandlerRemove(plat::kIntVBlankStart, p.vblankHandler);
  }
  p.decoder->Input().running = false;
  plat::KernelSemaDelete(p.input.sema);
  s_report.decoded = p.decoder->decoded();
  delete p.decoder;
  p.decoder = nullptr;
  if (p.audio.driverBuffer >= 0) snd_PcmStreamClose();
  while (snd_Poll()) {
  }
  if (open) FileClose();
  plat::DmaUnmap(p.input.tagsAddress);
  plat::DmaUnmap(p.memoryAddress);
  s_report.pictures = p.pictures;
  s_report.missed = p.missed;
  return 0;
}

void PlayMovieInArena(void*, const char* path, int skippable, int shortPicture) {
  RwKv2DmaShutdown();
  RwResourceArenaEmpty();
  const uint32_t size = shortPicture ? kMovieArenaShort : kMovieArenaFull;
  ResourceEntry* entry = RwResourceEntryAlloc(nullptr, nullptr, int32_t(size), nullptr);
  if (entry == nullptr) {
    std::printf("There was not enough arena space for the movie player.\n");
    RwKv2GsReset();
    return;
  }
  // The movie memory starts past the entry's header.
  void* memory = RwResourceEntryData(entry);
  // (The address printed is the block's offset in the arena: the same in every run.)
  const ResourceArena* arena = RwResourceArenaGet();
  plat::DebugPrint("<<<<<<<<<<<<<<<<<<<<Movie Memory starts at: %d>>>>>>>>>>>>>>>>>>>>>>\n",
              arena ? int(static_cast<uint8_t*>(memory) - static_cast<uint8_t*>(arena->block)) : 0);
  System_RemoveVBlankHandler();
  PlayMovie(path, skippable, memory, size, shortPicture);
  plat::DebugPrint(RwResourceEntryFree(entry) ? "Arena memory freed.\n" : "Some kind of error freeing arena memory.\n");
  RwResourceArenaEmpty();
  RwKv2GsReset();
  System_InstallVBlankHandler();
}
