/*
 * Performs the console's DMA transfers on the host, each one complete before the call that starts
 * it returns. Host memory gets console addresses from DmaMap; the sends turn those back into
 * pointers with DmaHost and pass the data to the GS path or through a parser of VIF commands. A
 * send then marks its channel done and raises its interrupt, which DmaDeliver hands to the
 * channel's handlers at once or when interrupts and the channel are next both on. Regions,
 * channels and parser are file-wide state that DmaReset clears, while the command hook and the
 * scratch-pad's contents outlive it.
 */
#include "platform/gpu/dma.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/clock.h"
#include "platform/gpu/gs.h"

namespace plat {
namespace {

// DmaMap hands out addresses from here up to kMainEnd, so 0 is never a mapped address and can
// stand for failure.
constexpr uint32_t kMainFirst = 0x00100000;
constexpr uint32_t kMainEnd = 0x02000000;
constexpr int kRegions = 512;
constexpr int kHandlersPerChannel = 4;
constexpr uint64_t kSpinCycles = 4096;
// Stops a chain whose tags lead back to themselves, which would otherwise run for ever.
constexpr uint32_t kMaxTags = 1u << 20;

// Entries are kept sorted by address and never overlap; DmaHost's binary search needs both. The
// host memory is borrowed, so it must stay alive until it is unmapped.
struct Region {
  uint32_t address, bytes;
  uint8_t* host;
};

// raised is an interrupt still to be delivered and is cleared by delivery; done is the status a
// program polls and stays set until DmaStatusClear.
struct Channel {
  DmaHandler handlers[kHandlersPerChannel];
  bool enabled = false;
  bool raised = false;
  bool done = false;
  bool chain = false;
  uint32_t lastId = 0;
  bool lastIrq = false;
  uint32_t starts = 0;
};

// The parser's state is kept between calls, so a command word, its padding or its data may be
// split over several transfers.
struct Vif {
  uint32_t pos = 0;        // stream position modulo 16
  uint8_t word[4];         // a command word being gathered
  uint32_t wordBytes = 0;
  uint32_t code = 0;       // command whose data is being taken
  uint32_t skip = 0;       // padding bytes before the data
  uint32_t need = 0;       // data bytes still to come
  bool direct = false;
  uint8_t qw[16];          // a direct quadword being gathered
  uint32_t qwBytes = 0;
  // Large enough for the biggest buffered command: 256 vectors of 16 bytes are 4,096 bytes. Direct
  // data do not pass through here.
  uint8_t data[256 * 16 + 16];
  uint32_t dataBytes = 0;
  uint32_t cl = 1, wl = 1;
};

Region g_regions[kRegions];
int g_regionCount = 0;
alignas(64) uint8_t g_scratchpad[kScratchpadBytes];
Channel g_channels[kDmaChannels];
bool g_interruptsOn = true;
bool g_delivering = false;
uint64_t g_spins = 0;
Vif g_vif;
VifCommandHook g_hook = nullptr;
bool g_gifIntermittent = false;
uint32_t g_vifErrorMask = 0;

bool ValidChannel(int c) { return c >= 0 && c < kDmaChannels; }

// ---- the vector-unit interface ----------------------------------------------------------

uint32_t UnpackBytes(uint32_t code) {
  uint32_t num = (code >> 16) & 0xFF;
  // The field has 8 bits, and 0 stands for 256.
  if (num == 0) num = 256;
  uint32_t vn = (code >> 26) & 3, vl = (code >> 24) & 3;
  uint32_t read = num;
  // When wl exceeds cl, only cl of every wl vectors come from the stream. With num 10, cl 2 and wl
  // 4 that is 2 * 2 + min(2, 2) = 6 vectors.
  if (g_vif.wl > g_vif.cl && g_vif.wl) read = (num / g_vif.wl) * g_vif.cl + std::min(num % g_vif.wl, g_vif.cl);
  uint32_t bits = (vn == 3 && vl == 3) ? 16 : (vn + 1) * (32u >> vl);
  // The data fill whole 32-bit words: three vectors of 24 bits are 72 bits, which take 3 words or
  // 12 bytes.
  return ((read * bits + 31) / 32) * 4;
}

// Sets how much padding and data VifFeed must take before the next command word. The stream
// position must already be past the command word, since the padding is worked out from it.
void CommandStart(uint32_t code) {
  Vif& v = g_vif;
  uint32_t cmd = (code >> 24) & 0x7F;
  v.code = code;
  v.dataBytes = 0;
  v.skip = 0;
  v.need = 0;
  v.direct = false;
  if (cmd >= 0x60) {
    v.need = UnpackBytes(code);
  } else {
    switch (cmd) {
      case 0x01:
        // Kept for later commands, because UnpackBytes sizes their data by cl and wl.
        v.cl = code & 0xFF;
        v.wl = (code >> 8) & 0xFF;
        if (g_hook) g_hook(code, nullptr, 0);
        return;
      case 0x20: v.need = 4; break;
      case 0x30:
      case 0x31: v.need = 16; break;
      case 0x4A: {
        uint32_t num = (code >> 16) & 0xFF;
        v.need = (num ? num : 256) * 8;
        // These data start on an 8-byte boundary: a command word ending at position 4 is followed
        // by 4 bytes of padding.
        v.skip = (8 - v.pos % 8) % 8;
        break;
      }
      case 0x50:
      case 0x51: {
        uint32_t n = code & 0xFFFF;
        // A count of 0 means 65,536 quadwords. The data start on a 16-byte boundary, so after a
        // word ending at position 4 there are 12 bytes to skip.
        v.need = (n ? n : 65536) * 16;
        v.skip = (16 - v.pos % 16) % 16;
        v.direct = true;
        break;
      }
      case 0x14:
      case 0x15:
      case 0x17:
        if (g_hook) g_hook(code, nullptr, 0);
        return;
      default:  // no data: waits, base and offset, item top, mode, mark, path masks
        if (cmd != 0 && g_hook) g_hook(code, nullptr, 0);
        return;
    }
  }
}

// The stream is taken a run at a time: padding skipped, data copied and command words
// read whole, as the position in the stream allows.
void VifFeed(const uint8_t* p, size_t n) {
  Vif& v = g_vif;
  size_t i = 0;
  auto advance = [&](size_t k) {
    i += k;
    v.pos = uint32_t((v.pos + k) % 16);
  };
  while (i < n) {
    if (v.skip) {
      const size_t k = std::min<size_t>(v.skip, n - i);
      v.skip -= uint32_t(k);
      advance(k);
      continue;
    }
    if (v.need) {
      const size_t k = std::min<size_t>(v.need, n - i);
      const uint8_t* d = p + i;
      if (v.direct) {
        size_t j = 0;
        // Finishes a held partial quadword first; whole quadwords then go straight from the input,
        // and a remainder under 16 bytes is held for the next run.
        while (j < k && v.qwBytes) {  // a quadword begun in an earlier run
          v.qw[v.qwBytes++] = d[j++];
          if (v.qwBytes == 16) {
            GsPathFeed(v.qw, 1);
            v.qwBytes = 0;
          }
        }
        if (k - j >= 16) {
          GsPathFeedEach(d + j, (k - j) / 16);
          j += (k - j) / 16 * 16;
        }
        while (j < k) v.qw[v.qwBytes++] = d[j++];
      } else if (v.dataBytes == 0 && k == v.need && k <= sizeof v.data) {
        // The command's data lie whole in this run: the hook reads them where they are.
        v.need = 0;
        // The parser moves past the command before the hook runs. The hook's pointer leads into
        // the transfer's own memory here and into the shared buffer otherwise, so it should be
        // used only during the call.
        advance(k);
        if (g_hook) g_hook(v.code, d, k);
        continue;
      } else {
        const size_t c = std::min(k, sizeof v.data - v.dataBytes);
        std::memcpy(v.data + v.dataBytes, d, c);
        v.dataBytes += uint32_t(c);
      }
      v.need -= uint32_t(k);
      advance(k);
      // The hook gets a buffered command once, when its last byte has arrived. Direct data went to
      // the GS path instead.
      if (v.need == 0 && !v.direct && g_hook) g_hook(v.code, v.data, v.dataBytes);
      continue;
    }
    uint32_t code;
    // The quick way works only when no part of a word is held; otherwise bytes are gathered one at
    // a time until there are four.
    if (v.wordBytes == 0 && n - i >= 4) {
      std::memcpy(&code, p + i, 4);
      advance(4);
      CommandStart(code);
      continue;
    }
    v.word[v.wordBytes++] = p[i];
    advance(1);
    if (v.wordBytes == 4) {
      v.wordBytes = 0;
      std::memcpy(&code, v.word, 4);
      CommandStart(code);
    }
  }
}

// ---- transfers --------------------------------------------------------------------------

void Deliver(int channel, const uint8_t* data, size_t bytes) {
  // Only these two channels have a consumer here; on others the data are dropped but the transfer
  // still completes.
  if (channel == kDmaGif) GsPathFeed(data, bytes / 16);
  else if (channel == kDmaVif1) VifFeed(data, bytes);
}

// Runs after failed sends too, so a program waiting for the channel is not left waiting. The flags
// are set before delivery so that handlers already see the channel as done.
void Complete(int channel) {
  Channel& c = g_channels[channel];
  ++c.starts;
  c.done = true;
  c.raised = true;
  DmaDeliver();
}

}  // namespace

// ---- console addresses ------------------------------------------------------------------

uint32_t DmaMap(const void* host, uint32_t bytes) {
  if (!host || bytes == 0 || g_regionCount == kRegions) return 0;
  // Console addresses keep the host's alignment within 64 bytes: memory at a host address ending
  // in 0x10 becomes 0x00100010 in an empty table.
  const uint32_t skew = uint32_t(reinterpret_cast<uintptr_t>(host) & 63);
  uint32_t at = kMainFirst;
  int index = 0;
  // Takes the first gap that is large enough. After a region of 0x100 bytes at 0x00100010 the next
  // try starts at 0x00100140, its end rounded up to 64.
  for (; index < g_regionCount; ++index) {
    const Region& r = g_regions[index];
    if (at + skew + bytes <= r.address) break;
    at = (r.address + r.bytes + 63) & ~63u;
  }
  if (uint64_t(at) + skew + bytes > kMainEnd) return 0;
  // Opens a slot in the middle so that the table stays sorted.
  std::memmove(g_regions + index + 1, g_regions + index, sizeof(Region) * size_t(g_regionCount - index));
  g_regions[index] = Region{at + skew, bytes, const_cast<uint8_t*>(static_cast<const uint8_t*>(host))};
  ++g_regionCount;
  return at + skew;
}

bool DmaUnmap(uint32_t address) {
  for (int i = 0; i < g_regionCount; ++i) {
    // Only the exact address DmaMap returned matches, not one inside the region.
    if (g_regions[i].address == address) {
      std::memmove(g_regions + i, g_regions + i + 1, sizeof(Region) * size_t(g_regionCount - i - 1));
      --g_regionCount;
      return true;
    }
  }
  return false;
}

// The whole block must lie in the scratch-pad or in a single region; one that runs over a region's
// end gives null even if another region follows directly.
uint8_t* DmaHost(uint32_t address, uint32_t bytes) {
  if (address >= kScratchpadAddress && uint64_t(address) + bytes <= uint64_t(kScratchpadAddress) + kScratchpadBytes)
    return g_scratchpad + (address - kScratchpadAddress);
  int lo = 0, hi = g_regionCount - 1;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    const Region& r = g_regions[mid];
    if (address < r.address) hi = mid - 1;
    else if (address >= r.address + r.bytes) lo = mid + 1;
    else return uint64_t(address) + bytes <= uint64_t(r.address) + r.bytes ? r.host + (address - r.address) : nullptr;
  }
  return nullptr;
}

uint32_t DmaAddressOf(const void* host) {
  const uint8_t* p = static_cast<const uint8_t*>(host);
  if (p >= g_scratchpad && p < g_scratchpad + kScratchpadBytes) return kScratchpadAddress + uint32_t(p - g_scratchpad);
  // The table is sorted by console address, not by host pointer, so this has to look at each
  // region in turn.
  for (int i = 0; i < g_regionCount; ++i) {
    const Region& r = g_regions[i];
    if (p >= r.host && p < r.host + r.bytes) return r.address + uint32_t(p - r.host);
  }
  return 0;
}

int DmaMappedRegions() { return g_regionCount; }
uint8_t* Scratchpad() { return g_scratchpad; }

// ---- transfers --------------------------------------------------------------------------

bool DmaScratchpadCopy(uint32_t destination, uint32_t quadwords) {
  uint8_t* dst = DmaHost(destination, quadwords * 16);
  // Counted even when the copy is refused. This path does not set done or raise an interrupt.
  g_channels[kDmaFromScratchpad].starts++;
  if (!dst || quadwords * 16 > kScratchpadBytes) {
    std::printf("dma: scratch-pad copy of %u quadwords to %08x leaves mapped memory\n", quadwords, destination);
    return false;
  }
  // The destination may itself be in the scratch-pad, so the two ranges can overlap.
  std::memmove(dst, g_scratchpad, size_t(quadwords) * 16);
  return true;
}

bool DmaChainSend(int channel, uint32_t address, bool tagTransfer) {
  if (!ValidChannel(channel)) return false;
  Channel& ch = g_channels[channel];
  ch.chain = true;
  uint32_t stack[2];
  int depth = 0;
  uint32_t tagAt = address;
  bool ok = false;
  for (uint32_t count = 0; count < kMaxTags; ++count) {
    const uint8_t* tag = DmaHost(tagAt, 16);
    if (!tag) break;
    uint64_t lo;
    std::memcpy(&lo, tag, 8);
    // A low word of 0x30000002 gives id 3 and 2 quadwords; bit 31 is the interrupt flag, which is
    // recorded but does not stop the chain.
    const uint32_t qwc = uint32_t(lo & 0xFFFF), id = uint32_t(lo >> 28) & 7, addr = uint32_t(lo >> 32);
    ch.lastId = id;
    ch.lastIrq = (lo >> 31) & 1;
    if (channel == kDmaVif1 && tagTransfer) {
      // The tag's upper 8 bytes are the second half of a quadword, so the stream stands at
      // position 8; a wrong position would give wrong padding.
      g_vif.pos = 8;
      VifFeed(tag + 8, 8);
    }
    const bool following = id == kTagCnt || id == kTagNext || id == kTagCall || id == kTagRet || id == kTagEnd;
    // Data either follow the tag or lie at its address field. A kTagCnt tag at A with 3 quadwords
    // has its data at A + 16 and the next tag at A + 64.
    const uint32_t dataAt = following ? tagAt + 16 : addr;
    if (qwc) {
      const uint8_t* data = DmaHost(dataAt, qwc * 16);
      if (!data) break;
      if (channel == kDmaVif1) g_vif.pos = 0;
      Deliver(channel, data, size_t(qwc) * 16);
    }
    bool end = false;
    switch (id) {
      case kTagRefe: end = true; break;
      case kTagCnt: tagAt = dataAt + qwc * 16; break;
      case kTagNext: tagAt = addr; break;
      case kTagRef:
      case kTagRefs: tagAt += 16; break;
      case kTagCall:
        // Two return addresses fit, so a third nested call ends the chain, after its own data were
        // sent.
        if (depth == 2) {
          end = true;
          break;
        }
        stack[depth++] = dataAt + qwc * 16;
        tagAt = addr;
        break;
      case kTagRet:
        if (depth == 0) end = true;
        else tagAt = stack[--depth];
        break;
      default: end = true; break;
    }
    if (end) {
      ok = true;
      break;
    }
  }
  // Data of the tags before the failure have already been delivered and are not taken back.
  if (!ok) std::printf("dma: channel %d chain from %08x leaves mapped memory or does not end\n", channel, address);
  Complete(channel);
  return ok;
}

bool DmaNormalSend(int channel, uint32_t address, uint32_t quadwords) {
  if (!ValidChannel(channel)) return false;
  g_channels[channel].chain = false;
  const uint8_t* data = DmaHost(address, quadwords * 16);
  if (data) {
    if (channel == kDmaVif1) g_vif.pos = 0;
    Deliver(channel, data, size_t(quadwords) * 16);
  } else {
    std::printf("dma: channel %d transfer from %08x leaves mapped memory\n", channel, address);
  }
  Complete(channel);
  return data != nullptr;
}

// Sends finish before they return, so a caller can never find a channel busy.
bool DmaChannelRunning(int) { return false; }
uint32_t DmaChannelLastTagId(int c) { return ValidChannel(c) ? g_channels[c].lastId : 0; }
bool DmaChannelLastTagIrq(int c) { return ValidChannel(c) && g_channels[c].lastIrq; }
bool DmaChannelChainMode(int c) { return ValidChannel(c) && g_channels[c].chain; }
bool DmaStatusDone(int c) { return ValidChannel(c) && g_channels[c].done; }
void DmaStatusClear(int c) {
  if (ValidChannel(c)) g_channels[c].done = false;
}
uint32_t DmaStarts(int c) { return ValidChannel(c) ? g_channels[c].starts : 0; }

// ---- interrupts -------------------------------------------------------------------------

int DmaHandlerAdd(int channel, DmaHandler handler) {
  if (!ValidChannel(channel) || !handler) return -1;
  for (int i = 0; i < kHandlersPerChannel; ++i) {
    // The id is the slot number, and a removed handler's slot is used again. Slot order is also
    // the order in which handlers run.
    if (!g_channels[channel].handlers[i]) {
      g_channels[channel].handlers[i] = handler;
      return i;
    }
  }
  return -1;
}

bool DmaHandlerRemove(int channel, int id) {
  if (!ValidChannel(channel) || id < 0 || id >= kHandlersPerChannel || !g_channels[channel].handlers[id]) return false;
  g_channels[channel].handlers[id] = nullptr;
  return true;
}

void DmaIntEnable(int channel) {
  if (!ValidChannel(channel)) return;
  g_channels[channel].enabled = true;
  // An interrupt raised while the channel was off is still pending and is delivered now.
  DmaDeliver();
}
void DmaIntDisable(int channel) {
  if (ValidChannel(channel)) g_channels[channel].enabled = false;
}
bool DmaIntEnabled(int channel) { return ValidChannel(channel) && g_channels[channel].enabled; }

void InterruptsOff() { g_interruptsOn = false; }
void InterruptsOn() {
  g_interruptsOn = true;
  DmaDeliver();
}
bool InterruptsAreOn() { return g_interruptsOn; }

void DmaDeliver() {
  // A handler that starts a transfer comes back here through Complete and returns at once; the
  // loop below then delivers the new interrupt without nesting.
  if (!g_interruptsOn || g_delivering) return;
  g_delivering = true;
  for (;;) {
    int channel = -1;
    // The lowest channel goes first, and the scan restarts from 0 after each delivery.
    for (int c = 0; c < kDmaChannels; ++c) {
      if (g_channels[c].raised && g_channels[c].enabled) {
        channel = c;
        break;
      }
    }
    if (channel < 0) break;
    // Cleared before the handlers run, so an interrupt they raise on the same channel is kept.
    // Several completions before a delivery give just one.
    g_channels[channel].raised = false;
    g_interruptsOn = false;
    for (DmaHandler h : g_channels[channel].handlers)
      if (h) h(channel);
    g_interruptsOn = true;
  }
  g_delivering = false;
}

void DmaSpin() {
  ++g_spins;
  // Moves the emulated clock on with each turn of a waiting loop, then delivers whatever has
  // become due.
  AdvanceBusCycles(kSpinCycles);
  DmaDeliver();
}
uint64_t DmaSpins() { return g_spins; }

void VifCommandHookSet(VifCommandHook hook) { g_hook = hook; }
bool GifIdle() { return GsPathIdle(); }
void GifIntermittentSet(bool on) { g_gifIntermittent = on; }
bool GifIntermittent() { return g_gifIntermittent; }
void VifErrorMaskSet(uint32_t mask) { g_vifErrorMask = mask; }
uint32_t VifErrorMask() { return g_vifErrorMask; }

void DmaReset() {
  g_regionCount = 0;
  // This also removes the handlers and drops interrupts still pending.
  for (Channel& c : g_channels) c = Channel{};
  g_interruptsOn = true;
  g_delivering = false;
  g_spins = 0;
  g_vif = Vif{};
  g_gifIntermittent = false;
  g_vifErrorMask = 0;
}

}  // namespace plat
