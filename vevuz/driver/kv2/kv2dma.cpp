/*
 * Builds DMA packets in the scratchpad, queues them as tagged chain entries and sends them in
 * order to the VIF1 and GIF channels. sweOpenLocalPkt starts a packet, the write calls fill it,
 * and RwKv2DmaPacketClose starts its copy to allocator memory, keeping its entry pending until a
 * later append or kick. RwKv2DmaKick and the channel interrupt handler both run Walk, which moves
 * the read position towards the write position, while RwKv2DmaReclaim follows behind and frees
 * what is done. RwKv2DmaOpen must succeed first; RwKv2DmaClose drains the chain before it frees.
 */
#include "vevuz/driver/kv2/kv2dma.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "platform/gpu/dma.h"
#include "platform/gpu/gs.h"
#include "platform/interrupts.h"
#include "vevuz/driver/kv2/kv2device.h"
#include "vevuz/src/plcore/baengine.h"
#include "vevuz/src/plcore/baerror.h"

namespace {

constexpr int32_t kDeferredStart = 128;
constexpr int32_t kBlocksPerFreeListBlock = 10;
constexpr int32_t kHandles = 8192;
constexpr uint32_t kHandleBase = 0xD0000000u;
constexpr int32_t kChainMaps = 1024;
// Bit 31 asks for an interrupt, id 7 in bits 28 to 30 ends the chain, and the quadword count is 0.
// The channel handler expects a chain to stop on an end tag with that interrupt bit.
constexpr uint64_t kEmptyEndTag = 0xF0000000ull;

Kv2DmaState g_dma{};
bool g_sectionTagKept = false;  // a kind switch keeps the GS section's own end tag
alignas(64) uint8_t g_zeroBlock[24 * 16];
uint32_t g_zeroAddress = 0;

// Entries of kinds that the walker alone reads (decrements and callbacks) carry a handle
// in their address word: the host pointer stays in this table until reclaim.
void* g_handles[kHandles];
int32_t g_handleNext = 0;

// Chain blocks handed out by the free list, mapped for link entries.
struct ChainMap {
  void* host;
  uint32_t address;
};
ChainMap g_chainMaps[kChainMaps];
int32_t g_chainMapCount = 0;

// ---- small helpers ----------------------------------------------------------------------

uint8_t* Pad() { return plat::Scratchpad(); }
uint32_t Quadwords(const uint8_t* from, const uint8_t* to) { return uint32_t(to - from) / 16; }

void QwWrite(uint8_t* at, uint64_t lo, uint64_t hi) {
  std::memcpy(at, &lo, 8);
  std::memcpy(at + 8, &hi, 8);
}
uint64_t QwLo(const uint8_t* at) {
  uint64_t v;
  std::memcpy(&v, at, 8);
  return v;
}
uint64_t QwHi(const uint8_t* at) {
  uint64_t v;
  std::memcpy(&v, at + 8, 8);
  return v;
}

// Searches from the slot after the last one handed out and wraps once round the table. Slot 5
// gives 0xD0000005. A full table gives 0, which cannot be mistaken for a handle because it lacks
// the 0xD in the top four bits.
uint32_t HandleMake(void* host) {
  for (int32_t i = 0; i < kHandles; ++i) {
    int32_t slot = (g_handleNext + i) % kHandles;
    if (!g_handles[slot]) {
      g_handles[slot] = host;
      g_handleNext = (slot + 1) % kHandles;
      return kHandleBase | uint32_t(slot);
    }
  }
  return 0;
}
void* HandleHost(uint32_t address) {
  if ((address & 0xF0000000u) != kHandleBase) return nullptr;
  return g_handles[(address & 0x0FFFFFFFu) % kHandles];
}
void HandleFree(uint32_t address) {
  if ((address & 0xF0000000u) == kHandleBase) g_handles[(address & 0x0FFFFFFFu) % kHandles] = nullptr;
}

// A block keeps its mapping when it goes back to the free list, so a reused block is found by the
// first lookup and takes no second slot. The table exists so that ChainMapsDrop can undo the
// mappings. Returns 0 when the table is full or the mapping fails.
uint32_t ChainBlockAddress(Kv2ChainBlock* b) {
  uint32_t a = plat::DmaAddressOf(b);
  if (a) return a;
  if (g_chainMapCount == kChainMaps) return 0;
  a = plat::DmaMap(b, sizeof(Kv2ChainBlock));
  if (a) g_chainMaps[g_chainMapCount++] = ChainMap{b, a};
  return a;
}

Kv2ChainBlock* ChainBlockAt(uint32_t address) {
  return reinterpret_cast<Kv2ChainBlock*>(plat::DmaHost(address, sizeof(Kv2ChainBlock)));
}

void ChainMapsDrop() {
  for (int32_t i = 0; i < g_chainMapCount; ++i) plat::DmaUnmap(g_chainMaps[i].address);
  g_chainMapCount = 0;
}

void Fail(const char* what) {
  std::printf("%s\n", what);
  RwErrorPostCode(RwCoreId, RwErrNoMemory);
  ++g_dma.failures;
}

bool Irq() { return plat::InterruptsAreOn(); }
void Di() { plat::InterruptsOff(); }
void Ei() { plat::InterruptsOn(); }

// ---- the chain ring ---------------------------------------------------------------------

Kv2ChainBlock* BlockTake() {
  // A taker installed in the engine replaces the free list's own function. BlockGive makes the
  // same choice for giving back, so the two hooks have to be set as a pair.
  void* b = RwEngineInstance->entryTake ? RwEngineInstance->entryTake(g_dma.blockList) : RwFreeListTake(g_dma.blockList);
  return static_cast<Kv2ChainBlock*>(b);
}
void BlockGive(Kv2ChainBlock* b) {
  if (RwEngineInstance->entryGive) RwEngineInstance->entryGive(g_dma.blockList, b);
  else RwFreeListGive(g_dma.blockList, b);
}

// Appends one entry; false (reported) when no chain block can be had.
bool EntryAppend(uint32_t tag, uint32_t address) {
  Kv2DmaState& d = g_dma;
  if (d.fixedMode) {
    // One ring of entries whose last one links back to the start: the writer waits for
    // the hardware while the entry it would write, or the one after, is not reclaimed.
    auto blocked = [&] {
      // Equal positions mean an empty ring. The test also refuses the entry just before
      // reclaimPos, because a write there would bring writePos onto reclaimPos and make a full
      // ring look empty.
      if (d.reclaimPos == d.writePos) return false;
      Kv2ChainEntry* at = d.writePos == d.ringEnd ? d.ringStart : d.writePos;
      return at == d.reclaimPos || at + 1 == d.reclaimPos;
    };
    while (blocked()) {
      RwKv2DmaKick();
      RwKv2DmaReclaim();
      if (blocked()) plat::DmaSpin();
    }
    // The last entry of the ring is kept for the link back to the start and does not hold a
    // packet.
    if (d.writePos == d.ringEnd) {
      d.writePos->tag = Kv2EntryLink;
      d.writePos->address = plat::DmaAddressOf(d.ringStart);
      d.writePos = d.ringStart;
    }
  } else if (d.writePos == &d.writeBlock->entries[Kv2ChainBlockEntries - 1]) {
    // The last entry of a block is reserved for the link, so the new block must be had and mapped
    // before anything is written. On failure the chain is unchanged and the caller still owns what
    // the address refers to.
    Kv2ChainBlock* b = BlockTake();
    uint32_t a = b ? ChainBlockAddress(b) : 0;
    if (!b || !a) {
      if (b) BlockGive(b);
      Fail("RwKv2DmaChainAppend: no chain block for the entry; it is not sent");
      return false;
    }
    // The link is filled in before writePos leaves it. The walk can run from an interrupt and
    // stops at writePos, so it must not find a half-written entry behind that position; the same
    // holds for the tag and address stored below.
    d.writePos->address = a;
    d.writePos->tag = Kv2EntryLink;
    d.writeBlock = b;
    d.writePos = b->entries;
  }
  d.writePos->tag = tag;
  d.writePos->address = address;
  ++d.writePos;
  return true;
}

// The position after `e`, following a link entry.
Kv2ChainEntry* Next(Kv2ChainEntry* e) {
  if ((e->tag & 0xFF) == Kv2EntryLink) {
    Kv2ChainBlock* b = g_dma.fixedMode ? nullptr : ChainBlockAt(e->address);
    return g_dma.fixedMode ? g_dma.ringStart : b->entries;
  }
  return e + 1;
}

void PendingAppend() {
  Kv2DmaState& d = g_dma;
  // A tag of 0 means that nothing is pending. Otherwise the copy out of the scratchpad has to
  // finish first, since the entry can be sent as soon as it is in the chain.
  if (!d.pendingEntry.tag) return;
  while (plat::DmaChannelRunning(plat::kDmaFromScratchpad)) plat::DmaSpin();
  Kv2ChainEntry e = d.pendingEntry;
  // Cleared before the append because a full fixed ring kicks the chain, and the kick comes back
  // into this function; the entry would be queued twice.
  d.pendingEntry = Kv2ChainEntry{0, 0};
  if (!EntryAppend(e.tag, e.address)) {
    // The packet cannot be queued: give its memory back rather than lose it.
    RwKv2CircularFree(d.allocator, plat::DmaHost(e.address, 16));
  }
}

void PacketStateClear() {
  Kv2DmaState& d = g_dma;
  // Forgets the block without freeing it: by this point RwKv2DmaPacketClose has either freed it or
  // passed it on to pendingEntry.
  d.kind = 0;
  d.sectionStart = d.writePtr = d.endPtr = d.block = nullptr;
  d.blockBytes = 0;
}

// Finishes the open GS section's tag as an end tag (or the zero-block reference when
// `zeroRef` and the section is empty).
void SectionFinish(bool zeroRef) {
  Kv2DmaState& d = g_dma;
  // The count includes the tag itself, so 1 or less means a section without data. A tag with 5
  // quadwords behind it gives n = 6, a low word of 0xF0000005 and a top word of 0x50000005.
  const uint32_t n = Quadwords(d.sectionStart, d.writePtr);
  if (n <= 1) {
    // Bit 31 is set, the id is 0 and the count is 0x18 = 24, exactly the size of the zero block in
    // quadwords. The chain thus ends by sending those zeros instead of nothing.
    if (zeroRef) QwWrite(d.sectionStart, 0x80000018ull | uint64_t(g_zeroAddress) << 32, 0);
    else QwWrite(d.sectionStart, kEmptyEndTag, 0);
    return;
  }
  QwWrite(d.sectionStart, uint64_t(n - 1) | kEmptyEndTag, uint64_t(0x50000000u | (n - 1)) << 32);
}

void SectionContinue() {
  Kv2DmaState& d = g_dma;
  const uint32_t n = Quadwords(d.sectionStart, d.writePtr);
  const uint64_t hi = QwHi(d.sectionStart);
  // Replaces the end id and interrupt bit with id 1, so the transfer runs on into what follows the
  // section's data. The high half, with the count SectionFinish stored there, is kept.
  QwWrite(d.sectionStart, uint64_t(n ? n - 1 : 0) | 0x10000000ull, hi);
}

bool LastIsEmptyEndTag() {
  Kv2DmaState& d = g_dma;
  // The first test keeps the look back from reading in front of the scratchpad when the packet is
  // still empty.
  return d.writePtr >= Pad() + 16 && QwLo(d.writePtr - 16) == kEmptyEndTag && QwHi(d.writePtr - 16) == 0;
}

// ---- walking ----------------------------------------------------------------------------

bool FlipOrAlternation() {
  Kv2DeviceState* s = RwKv2DeviceStateGet();
  return s->flipPending || s->fieldRepeat;
}

void Advance() { g_dma.readPos = Next(g_dma.readPos); }

// A transfer has gone whole into the graphics interface; one that ended inside a GS
// tag's data would keep the interface busy for ever and every later wait with it: say
// so and reset the interface.
void GsPathCheck(const Kv2ChainEntry* e) {
  if (plat::GifIdle()) return;
  std::printf("RwKv2DmaKick: the packet at %08x ends inside its GS data; the interface is reset\n", e->address);
  RwErrorPostCode(RwCoreId, RwErrBadArgument);
  ++g_dma.failures;
  plat::GsPathAbort();
}

// Runs entries from readPos until the chain is empty, a transfer is under way or a flip waits for
// the vertical blank. A transfer entry stays at readPos with busy set, and the channel handler
// finishes it later; the other kinds are completed here. With fromHandler set, interrupts are not
// turned back on, since the caller is itself an interrupt handler.
void Walk(int32_t fromHandler) {
  Kv2DmaState& d = g_dma;
  Kv2DeviceState* s = RwKv2DeviceStateGet();
  while (d.readPos != d.writePos && !d.busy && !s->flipPending) {
    Kv2ChainEntry* e = d.readPos;
    const uint32_t kind = e->tag & 0xFF;
    // Met when the GIF half of a pair ended before its VIF half: the handler marked it done while
    // readPos was still on the VIF entry.
    if (e->tag & Kv2EntryDone) {
      Advance();
      continue;
    }
    switch (kind) {
      case Kv2EntryVif: {
        while (plat::DmaChannelRunning(plat::kDmaVif1) || plat::DmaChannelRunning(plat::kDmaGif) || !plat::GifIdle())
          plat::DmaSpin();
        // Interrupts stay off until both sends are made. Otherwise the first channel could report
        // its end while busy, paired and the second transfer are only partly set up.
        Di();
        d.busy = 1;
        ++d.starts;
        Kv2ChainEntry* next = Next(e);
        // The partner is sent along only if it is already queued; at writePos there is no entry to
        // look at yet.
        const bool pair = next != d.writePos && (next->tag & 0xFF) == Kv2EntryGifPaired;
        if (pair) {
          d.paired = 1;
          ++d.pairedStarts;
          plat::GifIntermittentSet(true);
        }
        plat::DmaChainSend(plat::kDmaVif1, e->address, ((e->tag >> 8) & 7) == 5);
        if (pair) plat::DmaChainSend(plat::kDmaGif, next->address, false);
        GsPathCheck(e);
        if (!fromHandler) Ei();
        break;
      }
      case Kv2EntryGif:
      case Kv2EntryGifPaired: {
        Di();
        d.busy = 1;
        while (!plat::GsPathsIdle() || plat::DmaChannelRunning(plat::kDmaGif)) plat::DmaSpin();
        ++d.starts;
        plat::DmaChainSend(plat::kDmaGif, e->address, false);
        GsPathCheck(e);
        if (!fromHandler) Ei();
        break;
      }
      case Kv2EntryFlip0:
      case Kv2EntryFlip1: {
        Di();
        d.busy = 0;
        e->tag |= Kv2EntryDone;
        // Bit 0 of the address is a flag and is masked off to get the record. If it is set and no
        // repeat is running, fieldRepeat starts at 3; otherwise it is left as it is.
        s->doubleBuffer = reinterpret_cast<plat::GsDoubleBuffer*>(plat::DmaHost(e->address & ~1u, 1));
        s->displayIndex = int32_t(kind & 1);
        // Ends the loop, so entries queued behind the flip are not sent until flipPending is
        // cleared again.
        s->flipPending = 1;
        s->flipsQueued = s->flipsQueued - 1;
        if (s->fieldRepeat == 0) s->fieldRepeat = 3 * int32_t(e->address & 1);
        Advance();
        if (!fromHandler) Ei();
        break;
      }
      case Kv2EntryDecrement: {
        Di();
        d.busy = 0;
        e->tag |= Kv2EntryDone;
        auto* counter = static_cast<Kv2DmaUseCounter*>(HandleHost(e->address));
        // The amount sits in 16 bits of the tag, and 0 counts as 1. RwKv2DeferredListFlush splits
        // larger amounts to fit.
        uint32_t amount = (e->tag >> 8) & 0xFFFF;
        if (counter) counter->inUse = counter->inUse - int32_t(amount ? amount : 1);
        Advance();
        if (!fromHandler) Ei();
        break;
      }
      case Kv2EntryMarker:
        d.busy = 0;
        e->tag |= Kv2EntryDone;
        Advance();
        break;
      case Kv2EntryCallback: {
        auto* fn = reinterpret_cast<Kv2DmaCallback>(HandleHost(e->address));
        // A callback that returns 0 halts the chain: its entry is not marked done and busy stays
        // set, so further kicks queue packets but start nothing until busy is cleared. A missing
        // handle is passed over as done.
        if (fn && fn(fromHandler, e) == 0) {
          d.busy = 1;
          return;
        }
        e->tag |= Kv2EntryDone;
        Advance();
        break;
      }
      case Kv2EntryLink:
        d.busy = 0;
        e->tag |= Kv2EntryDone;
        Advance();
        break;
      default:
        // An entry of no known kind would stop the walk for good: report it and pass it.
        std::printf("RwKv2DmaKick: chain entry of unknown kind %02x passed\n", unsigned(kind));
        RwErrorPostCode(RwCoreId, RwErrBadEnum);
        ++d.failures;
        e->tag |= Kv2EntryDone;
        Advance();
        break;
    }
  }
}

void EntryFinish() {
  Kv2DmaState& d = g_dma;
  d.readPos->tag |= Kv2EntryDone;
  Advance();
  d.busy = 0;
}

// The host's transfers are done as soon as they start, so a full ring waits only for
// interrupts not yet delivered or for packets held behind a flip until the vertical blank.
// Moving virtual time on here would move the game's clock with it, and a game that draws
// would play differently from one that does not: the wait delivers what is due and, when
// that frees no block, the ring takes one more block instead.
void WaitForSpace() {
  RwKv2DmaKick();
  RwKv2DmaReclaim();
  // Interrupts that are due may mark more entries done, which is why reclaim runs a second time
  // after them.
  plat::DmaDeliver();
  RwKv2DmaReclaim();
  Kv2CircularAllocator* a = g_dma.allocator;
  if (!a) return;
  // The block after the tail must be a different one and hold no allocations before it counts as
  // free. If there is none and the ring cannot grow, one spin lets the hardware side move on.
  const bool blockFree = a->tail->next != a->tail && a->tail->next->count == 0;
  if (!blockFree && !RwKv2CircularGrow(a)) plat::DmaSpin();
}

void FreeMemory(uint32_t address, uint32_t tag) {
  Kv2DmaState& d = g_dma;
  // The host pointer is looked up before the address is unmapped, as the address leads nowhere
  // afterwards. Memory that did not come from the circular allocator has a mapping of its own,
  // which has to go before the heap block does.
  uint8_t* host = plat::DmaHost(address, 1);
  if (!host) return;
  if (tag & Kv2EntryFromAllocator) {
    RwKv2CircularFree(d.allocator, host);
  } else {
    plat::DmaUnmap(address);
    RwMemoryFunctionsGet()->free(host);
  }
}

}  // namespace

Kv2DmaState* RwKv2DmaStateGet() { return &g_dma; }
uint8_t* RwKv2Scratchpad() { return Pad(); }
uint32_t RwKv2ZeroBlockAddress() { return g_zeroAddress; }

// ---- packets ----------------------------------------------------------------------------

int32_t sweOpenLocalPkt(int32_t k, int32_t q) {
  // On success there is room for the size of q in quadwords, where the sign of q is ignored and 0
  // asks for 32. An open packet of the same kind is continued if it has room or can grow; a
  // different kind closes it. A positive kind starts with a section tag, a negative one with an
  // empty scratchpad.
  Kv2DmaState& d = g_dma;
  if (!d.open) return 0;  // no DMA system: nothing can be sent
  if (d.kind != 0 && d.kind != k) RwKv2DmaPacketClose();
  if (d.kind == k && d.kind != 0) {
    const uint32_t r = q == 0 ? 32u : uint32_t(q < 0 ? -q : q);
    if (d.endPtr >= d.writePtr + 16 * r + 32) {
      // The earlier caller's end tag is overwritten by the next data, or the chain would stop
      // there and the rest would not be sent.
      if (k < 0 && !g_sectionTagKept && LastIsEmptyEndTag()) d.writePtr -= 16;
      return 1;
    }
    // Only the destination block grows; the data is still in the scratchpad and stays where it is.
    // With 40 quadwords written and 100 wanted, the block becomes 142 quadwords and endPtr lies
    // 140 from the start, again two short of the block's end.
    const uint32_t so = Quadwords(Pad(), d.writePtr);
    if (so + r + 2 < uint32_t(Kv2PacketMaxQuadwords)) {
      uint8_t* grown = RwKv2CircularRealloc(d.allocator, d.block, (so + r + 2) * 16);
      if (grown) {
        d.block = grown;
        d.blockBytes = (so + r + 2) * 16;
        d.endPtr = d.writePtr + 16 * r;
        if (k < 0 && !g_sectionTagKept && LastIsEmptyEndTag()) d.writePtr -= 16;
        return 1;
      }
    }
    RwKv2DmaPacketClose();
  }
  uint32_t c = (q >= -31 && q <= 0) ? 32u : uint32_t(q < 0 ? -q : q);
  // With the 2 spare quadwords the largest packet is 1024 quadwords, or 16384 bytes. A larger
  // request is cut to this and still returns 1, so callers must not count on more.
  if (c > 1022) c = 1022;
  uint8_t* block = circularMalloc(d.allocator, (c + 2) * 16, 1);
  if (!block) {
    std::printf("sweOpenLocalPkt() circularMalloc failed\n");
    return 0;
  }
  // Waits for the previous packet to leave the scratchpad, which is about to be overwritten from
  // its start.
  PendingAppend();
  // Comes after the pending packet is queued, so that the decrement entries stand behind it and a
  // counter drops only when that packet has gone out.
  RwKv2DeferredListFlush();
  d.kind = k;
  d.block = block;
  d.blockBytes = (c + 2) * 16;
  d.sectionStart = Pad();
  d.endPtr = Pad() + d.blockBytes - 32;
  d.writePtr = Pad();
  if (k > 0) {
    // A placeholder at the start of the section; SectionFinish writes the real count over it once
    // the data is known.
    QwWrite(Pad(), kEmptyEndTag, 0);
    d.writePtr = Pad() + 16;
  }
  return 1;
}

// Changes between GS and VIF data inside one packet where it can, which saves a separate transfer.
// GS to VIF closes the section and lets it run on; VIF to GS opens a new section tag at the write
// position. Two negative kinds go straight to sweOpenLocalPkt, and the remaining cases close the
// packet and start another.
int32_t RwKv2DmaPacketKindSwitch(int32_t k, int32_t q) {
  Kv2DmaState& d = g_dma;
  const uint32_t r = uint32_t(q < 0 ? -q : q);
  if (d.kind > 0 && k == Kv2PacketVif) {
    // The GS section ends and the VIF data follows it: its tag becomes a continue tag
    // (of no quadwords for a section with no data), so the walk goes on into the VIF part.
    SectionFinish(false);
    if (d.endPtr >= d.writePtr + 16 * (r + 2)) {
      SectionContinue();
      d.kind = k;
      return 1;
    }
    // Set before the call so that sweOpenLocalPkt sees a matching kind and tries to grow the
    // packet rather than closing it.
    d.kind = k;
    // The section's end tag is ours, not a VIF caller's: the packet must not step back over it.
    uint8_t* const tag = d.sectionStart;
    g_sectionTagKept = true;
    const int32_t ok = sweOpenLocalPkt(k, int32_t(r));
    g_sectionTagKept = false;
    // Tells a grown packet from a new one. A new packet also has its section at the scratchpad
    // start, which may equal the old tag, so the write position is tested as well. If a new one
    // was begun, the old packet keeps its end tag.
    if (ok && d.writePtr != Pad() && d.sectionStart == tag) SectionContinue();
    return ok;
  }
  if (d.kind == Kv2PacketVif && k >= 0) {
    // An empty end tag already written by the VIF side is taken over as the section's tag instead
    // of adding another quadword.
    if (d.endPtr >= d.writePtr + 16 * (r + 2) && LastIsEmptyEndTag()) {
      d.sectionStart = d.writePtr - 16;
      QwWrite(d.sectionStart, kEmptyEndTag, 0);
      d.kind = k;
      return 1;
    }
    const int32_t ok = sweOpenLocalPkt(Kv2PacketVif, int32_t(r));
    if (!ok) return 0;
    d.sectionStart = d.writePtr;
    QwWrite(d.writePtr, kEmptyEndTag, 0);
    d.writePtr += 16;
    d.kind = k;
    return 1;
  }
  if (d.kind < 0 && k < 0) return sweOpenLocalPkt(k, q);
  RwKv2DmaPacketClose();
  return sweOpenLocalPkt(k, q);
}

void RwKv2DmaPacketClose() {
  Kv2DmaState& d = g_dma;
  if (d.kind == 0) return;
  // Nothing was written, so there is nothing to send and the block goes straight back. A GS packet
  // does not get here as opened, because its section tag already moved writePtr on by 16 bytes.
  if (d.writePtr == Pad()) {
    RwKv2CircularFree(d.allocator, d.block);
    PacketStateClear();
    return;
  }
  if (d.kind > 0) {
    SectionFinish(true);
  } else if ((uint32_t(d.kind) & 0x3FF) == 0x101 && LastIsEmptyEndTag()) {
    QwWrite(d.writePtr - 16, 0x80000018ull | uint64_t(g_zeroAddress) << 32, 0);
  }
  // There is one pending slot, so the previous packet must be queued before this one takes it.
  // This also waits for the scratchpad channel, which the copy below needs.
  PendingAppend();
  const uint32_t qwc = Quadwords(Pad(), d.writePtr);
  const uint32_t address = plat::DmaAddressOf(d.block);
  plat::DmaScratchpadCopy(address, qwc);
  // Held back rather than queued, because the copy may still be running; PendingAppend waits for
  // it.
  d.pendingEntry = Kv2ChainEntry{d.kind > 0 ? Kv2TagGsPacket : (uint32_t(d.kind) | 0x08000000u), address};
  PacketStateClear();
}

bool RwKv2DmaPacketWrite(uint64_t lo, uint64_t hi) {
  Kv2DmaState& d = g_dma;
  // The limit is the end of the block and not endPtr, so the two spare quadwords can be used: a
  // 34-quadword packet has endPtr at 32 but accepts 34. False also means that no packet is open.
  if (d.kind == 0 || d.writePtr + 16 > Pad() + d.blockBytes) return false;
  QwWrite(d.writePtr, lo, hi);
  d.writePtr += 16;
  return true;
}

bool RwKv2DmaPacketReg(uint8_t reg, uint64_t value) { return RwKv2DmaPacketWrite(value, reg); }

bool RwKv2GsPacketBegin(int32_t writes) {
  // One quadword more than the register writes, for the tag written next. The tag holds the count
  // in its low bits, so exactly that number of RwKv2DmaPacketReg calls must follow; 3 writes ask
  // for 4 quadwords and give a low part ending in 8003.
  if (!sweOpenLocalPkt(Kv2PacketGs, writes + 1)) return false;
  return RwKv2DmaPacketWrite(0x1000000000008000ull | uint64_t(writes), 0x0E);
}

int32_t RwKv2DmaChainAppend(uint32_t address, uint32_t tag) {
  if (!g_dma.open) return 0;
  // The open packet and the pending one go in first, so chain order matches call order. On a
  // return of 0 nothing at the address is freed, and it remains the caller's.
  RwKv2DmaPacketClose();
  PendingAppend();
  RwKv2DeferredListFlush();
  return EntryAppend(tag, address) ? 1 : 0;
}

void RwKv2DmaKick() {
  Kv2DmaState& d = g_dma;
  // While a flip waits or a field repeat runs, the packet is left open, so later data can still
  // join it.
  if (!d.open || FlipOrAlternation()) return;
  RwKv2DmaPacketClose();
  PendingAppend();
  RwKv2DeferredListFlush();
  for (int c : {plat::kDmaVif1, plat::kDmaGif})
    if (!plat::DmaIntEnabled(c) && d.installed) plat::DmaIntEnable(c);
  // With busy set the channel handler carries on from the running entry; walking here as well
  // would start that entry a second time.
  if (d.busy || RwKv2DeviceStateGet()->flipPending) return;
  Walk(0);
}

int32_t RwKv2DmaChannelHandler(int channel) {
  Kv2DmaState& d = g_dma;
  ++d.handlerEntries;
  if (d.readPos == d.writePos) return 0;
  if (d.busy) {
    Kv2ChainEntry* e = d.readPos;
    Kv2ChainEntry* next = Next(e);
    // The low four bits of an entry's kind are the number of the channel that sends it. An
    // interrupt that fits neither the current entry nor its paired partner is ignored.
    const bool mine = int((e->tag & 0xF)) == channel;
    const bool nextMine = d.paired && next != d.writePos && int(next->tag & 0xF) == channel;
    if (!mine && !nextMine) return 0;
    const Kv2ChainEntry* own = mine ? e : next;
    // Bits 8 and 9 of the tag are nonzero for a chain transfer, which must have stopped on an end
    // or refe tag with its interrupt bit; zero means a plain transfer.
    const bool chain = ((own->tag >> 8) & 3) != 0;
    const uint32_t id = plat::DmaChannelLastTagId(channel);
    const bool modeOk = chain ? plat::DmaChannelChainMode(channel) && (id == plat::kTagEnd || id == plat::kTagRefe) &&
                                    plat::DmaChannelLastTagIrq(channel)
                              : !plat::DmaChannelChainMode(channel);
    if (!modeOk) {
      // The channel has stopped, but not on the tag the entry promised: say so and
      // finish the entry rather than wait for an end that cannot come.
      std::printf("RwKv2DmaChannelHandler: channel %d stopped on a tag that does not end the chain\n", channel);
      RwErrorPostCode(RwCoreId, RwErrBadEnum);
      ++d.failures;
    }
    if (channel == plat::kDmaVif1) {
      plat::DmaStatusClear(channel);
      if (d.paired) {
        // The VIF half ended first. readPos moves to the GIF partner and busy stays set, so the
        // partner's own interrupt then finds itself as the current entry and finishes it.
        d.paired = 0;
        e->tag |= Kv2EntryDone;
        Advance();
        return 0;
      }
      EntryFinish();
    } else {
      plat::DmaStatusClear(channel);
      if (d.paired && !mine) {
        // The GIF half ended first. It is only marked done, because readPos must stay on the VIF
        // entry until that ends too.
        next->tag |= Kv2EntryDone;
        d.paired = 0;
        while (!plat::GifIdle()) plat::DmaSpin();
        plat::GifIntermittentSet(false);
        return 0;
      }
      while (!plat::GifIdle()) plat::DmaSpin();
      if (own->tag & 0x40) plat::GifIntermittentSet(false);
      EntryFinish();
    }
  }
  // Starts the next entries straight from the interrupt, so a queued chain runs on without another
  // kick.
  if (!d.busy && d.readPos != d.writePos && !FlipOrAlternation()) Walk(1);
  return 0;
}

void RwKv2DmaReclaim() {
  Kv2DmaState& d = g_dma;
  if (!d.open) return;
  // The earlier state is restored at the end, so this can also be called with interrupts already
  // off.
  const bool wasOn = Irq();
  Di();
  Kv2ChainEntry* p = d.reclaimPos;
  // Stops at the first entry not done, so memory is given back in chain order and nothing still
  // waiting to be sent is touched.
  while (p != d.writePos && (p->tag & Kv2EntryDone)) {
    const uint32_t kind = p->tag & 0xFF;
    if (kind == Kv2EntryLink) {
      // The next position and the linked block are read before the block is given back, because
      // the link entry lies inside that block.
      Kv2ChainEntry* to = Next(p);
      if (!d.fixedMode) {
        Kv2ChainBlock* linked = ChainBlockAt(p->address);
        if (d.firstBlock != d.writeBlock) {
          BlockGive(d.firstBlock);
          d.firstBlock = linked;
        }
      }
      p = to;
      continue;
    }
    // The address word of these kinds is a slot in the handle table and not memory, so the slot is
    // released and nothing is freed.
    if (kind == Kv2EntryDecrement || kind == Kv2EntryCallback) {
      HandleFree(p->address);
      p->address = 0;
    } else if ((p->tag & Kv2EntryFree) && p->address) {
      if (p->tag & Kv2EntryBlockChain) {
        uint32_t at = p->address;
        for (;;) {
          const uint8_t* tag = plat::DmaHost(at, 16);
          if (!tag) break;
          const uint64_t lo = QwLo(tag);
          const uint32_t id = uint32_t(lo >> 28) & 7, qwc = uint32_t(lo & 0xFFFF), addr = uint32_t(lo >> 32);
          if (id == plat::kTagNext) {
            const uint32_t blockStart = p->address;
            (void)blockStart;
            FreeMemory(at, p->tag);
            at = addr;
            continue;
          }
          if ((id == plat::kTagEnd || id == plat::kTagRefe) && (lo >> 31)) break;
          at += 16 + ((id == plat::kTagCnt || id == plat::kTagCall) ? qwc * 16 : 0);
        }
        FreeMemory(at, p->tag);
      } else {
        FreeMemory(p->address, p->tag);
      }
      p->address = 0;
    }
    p = p + 1;
  }
  d.reclaimPos = p;
  // With nothing left queued, the three positions return to the start, so the next entries reuse
  // this block instead of working towards another link.
  if (d.writePos == d.readPos && d.reclaimPos == d.writePos) {
    Kv2ChainEntry* start = d.fixedMode ? d.ringStart : d.firstBlock->entries;
    d.reclaimPos = d.readPos = d.writePos = start;
    if (!d.fixedMode) d.writeBlock = d.firstBlock;
  }
  if (wasOn) Ei();
}

Kv2DmaUseCounter** RwKv2DeferredListPush(Kv2DmaUseCounter* counter) {
  Kv2DmaState& d = g_dma;
  if (!d.deferredList) return nullptr;
  // A full list doubles, from 128 to 256 and so on. The resize can move it, so a slot address
  // returned by an earlier push must not be kept across a later one.
  if (d.deferredCount == d.deferredCapacity) {
    auto* grown = static_cast<Kv2DmaUseCounter**>(
        RwMemoryFunctionsGet()->resize(d.deferredList, sizeof(Kv2DmaUseCounter*) * size_t(d.deferredCapacity) * 2));
    if (!grown) {
      // The counter would never be given back: report it instead of dropping it quietly.
      Fail("RwKv2DeferredListPush: the deferred list cannot grow; the use counter is not pushed");
      return nullptr;
    }
    d.deferredList = grown;
    d.deferredCapacity *= 2;
  }
  d.deferredList[d.deferredCount] = counter;
  return &d.deferredList[d.deferredCount++];
}

void RwKv2DeferredListFlush() {
  Kv2DmaState& d = g_dma;
  // A null list makes both this and the push do nothing, which also covers the time before open
  // and after close.
  if (d.deferredSuppressed || !d.deferredList) return;
  while (d.deferredCount > 0) {
    Kv2DmaUseCounter* c = d.deferredList[--d.deferredCount];
    int32_t n = c->pending;
    // Zeroed before entries are appended: a full fixed ring can kick and flush again from inside
    // EntryAppend, and the amount must not be counted twice.
    c->pending = 0;
    while (n > 0) {
      // An entry carries at most 0xFFFF, so a pending count of 70000 becomes two entries, of 65535
      // and 4465. Each gets its own handle, since reclaim frees one handle per entry.
      const int32_t step = n > 0xFFFF ? 0xFFFF : n;
      const uint32_t handle = HandleMake(c);
      if (!handle || !EntryAppend(Kv2EntryDecrement | uint32_t(step) << 8, handle)) {
        // Keep what could not be queued for the next flush.
        HandleFree(handle);
        if (!handle) Fail("RwKv2DeferredListFlush: no handle for a use-counter entry");
        c->pending = n;
        d.deferredList[d.deferredCount++] = c;
        return;
      }
      n -= step;
    }
  }
}

// Stores settings that RwKv2DmaOpen applies, so it must be called before that; later it changes
// nothing and returns 0. A limit with fewer than 2 bytes of pre-allocation is dropped with a
// warning, and the call still returns 1.
int32_t RwKv2DmaMemorySet(uint32_t bytes, int32_t blocks, int32_t limit) {
  Kv2DmaState& d = g_dma;
  if (d.open) {
    std::printf("Too Late. Dma system started\n");
    return 0;
  }
  d.preAllocBytes = bytes;
  d.chainBlocks = blocks;
  d.limit = limit;
  if (limit && bytes < 2) {
    std::printf("Warning: nonsensical limited memory value chosen. Limit removed\n");
    d.limit = 0;
  }
  return 1;
}

// Either everything is installed or nothing is: each failure takes back the steps before it. The
// ids are stored at index 1 for VIF1 and 2 for GIF, which RwKv2InterruptsRemove relies on.
int32_t RwKv2InterruptsInstall() {
  Kv2DmaState& d = g_dma;
  d.handlerIds[1] = plat::DmaHandlerAdd(plat::kDmaVif1, RwKv2DmaChannelHandler);
  if (d.handlerIds[1] < 0) return 0;
  d.handlerIds[2] = plat::DmaHandlerAdd(plat::kDmaGif, RwKv2DmaChannelHandler);
  if (d.handlerIds[2] < 0) {
    plat::DmaHandlerRemove(plat::kDmaVif1, d.handlerIds[1]);
    return 0;
  }
  plat::DmaIntEnable(plat::kDmaVif1);
  plat::DmaIntEnable(plat::kDmaGif);
  d.vblankHandlerId = plat::InterruptHandlerAdd(plat::kIntVBlankStart, RwKv2VBlankHandler);
  if (d.vblankHandlerId < 0) {
    plat::DmaIntDisable(plat::kDmaGif);
    plat::DmaIntDisable(plat::kDmaVif1);
    plat::DmaHandlerRemove(plat::kDmaGif, d.handlerIds[2]);
    plat::DmaHandlerRemove(plat::kDmaVif1, d.handlerIds[1]);
    return 0;
  }
  plat::InterruptEnable(plat::kIntVBlankStart);
  d.installed = 1;
  return 1;
}

void RwKv2InterruptsRemove() {
  Kv2DmaState& d = g_dma;
  if (!d.installed) return;
  plat::InterruptHandlerRemove(plat::kIntVBlankStart, d.vblankHandlerId);
  plat::DmaIntDisable(plat::kDmaVif1);
  plat::DmaIntDisable(plat::kDmaGif);
  plat::DmaHandlerRemove(plat::kDmaGif, d.handlerIds[2]);
  plat::DmaHandlerRemove(plat::kDmaVif1, d.handlerIds[1]);
  d.installed = 0;
}

int32_t RwKv2DmaOpen() {
  Kv2DmaState& d = g_dma;
  d.allocator = RwKv2CircularAllocMake(Kv2DefaultBlockSize);
  if (!d.allocator) return 0;
  RwKv2CircularWaitSet(WaitForSpace);
  // A fixed ring when records are allocated directly and memory is limited; else chain
  // blocks from a free list.
  d.fixedMode = RwEngineInstance->entryTake == RwFreeListDirectTake && d.limit && d.chainBlocks > 0;
  Kv2ChainBlock* first = nullptr;
  if (d.fixedMode) {
    // The ring is one allocation with a single mapping, so neither link blocks nor the chain map
    // table are needed in this mode.
    const uint32_t bytes = uint32_t(d.chainBlocks) * sizeof(Kv2ChainBlock);
    first = static_cast<Kv2ChainBlock*>(RwMemoryFunctionsGet()->alloc(bytes));
    const uint32_t address = first ? plat::DmaMap(first, bytes) : 0;
    if (!address) {
      if (first) RwMemoryFunctionsGet()->free(first);
      RwKv2CircularAllocFree(d.allocator);
      d.allocator = nullptr;
      return 0;
    }
    d.ringStart = first->entries;
    d.ringEnd = d.ringStart + d.chainBlocks * Kv2ChainBlockEntries - 1;
  } else {
    d.blockList = RwFreeListMake(sizeof(Kv2ChainBlock), kBlocksPerFreeListBlock, 64);
    first = d.blockList ? BlockTake() : nullptr;
    if (!first || !ChainBlockAddress(first)) {
      if (d.blockList) RwFreeListDispose(d.blockList);
      d.blockList = nullptr;
      RwKv2CircularAllocFree(d.allocator);
      d.allocator = nullptr;
      return 0;
    }
  }
  d.firstBlock = d.writeBlock = first;
  // The positions must be equal before the handlers go in, since the channel handler takes that
  // for an empty chain and returns at once.
  d.writePos = d.readPos = d.reclaimPos = first->entries;
  if (!RwKv2InterruptsInstall()) {
    if (d.fixedMode) {
      plat::DmaUnmap(plat::DmaAddressOf(first));
      RwMemoryFunctionsGet()->free(first);
    } else {
      BlockGive(first);
      RwFreeListDispose(d.blockList);
      d.blockList = nullptr;
    }
    ChainMapsDrop();
    RwKv2CircularAllocFree(d.allocator);
    d.allocator = nullptr;
    return 0;
  }
  PacketStateClear();
  d.pendingEntry = Kv2ChainEntry{0, 0};
  d.busy = 0;
  d.paired = 0;
  d.starts = d.pairedStarts = d.handlerEntries = d.failures = 0;
  d.deferredCapacity = kDeferredStart;
  d.deferredCount = 0;
  d.deferredList = static_cast<Kv2DmaUseCounter**>(RwMemoryFunctionsGet()->alloc(sizeof(void*) * kDeferredStart));
  plat::VifErrorMaskSet(plat::VifErrorMask() | 2);
  d.open = 1;
  if (d.preAllocBytes && !circularAllocPreAlloc(d.allocator, d.preAllocBytes))
    std::printf("circularAllocPreAlloc failed. Pressing on\n");
  if (!d.fixedMode && d.chainBlocks > 0) {
    // Takes up to 64 blocks and gives them straight back, so the free list already owns memory for
    // them when the chain grows. A setting of 100 is cut to 64, and a shortfall is reported
    // without failing the open.
    Kv2ChainBlock* taken[64];
    int32_t n = d.chainBlocks < 64 ? d.chainBlocks : 64;
    int32_t got = 0;
    for (; got < n; ++got) {
      taken[got] = BlockTake();
      if (!taken[got]) break;
    }
    if (got < n) std::printf("Dma chain pre alloc failed\n");
    while (got > 0) BlockGive(taken[--got]);
  }
  if (d.limit && !circularLimitAlloc(d.allocator, 1)) std::printf("circularLimitAlloc failed. Pressing on\n");
  std::memset(g_zeroBlock, 0, sizeof g_zeroBlock);
  if (!g_zeroAddress) g_zeroAddress = plat::DmaMap(g_zeroBlock, sizeof g_zeroBlock);
  return 1;
}

void RwKv2DmaStop() {
  Kv2DmaState& d = g_dma;
  if (!d.open) return;
  RwKv2DmaPacketClose();
  PendingAppend();
  Kv2DeviceState* s = RwKv2DeviceStateGet();
  while (d.readPos != d.writePos || s->flipPending) {
    // A kick does nothing in these three states, so the loop has to wait for interrupts instead of
    // kicking again.
    if (d.busy || s->flipPending || s->fieldRepeat) {
      if (s->fieldRepeat) {
        // The interrupt handlers share fieldRepeat, so the read and write back must not be split
        // by one.
        Di();
        s->fieldRepeat = s->fieldRepeat | 4;
        Ei();
      }
      plat::DmaSpin();
    } else {
      RwKv2DmaKick();
    }
  }
  // The chain is empty by now, so this frees the last packets and leaves a single chain block in
  // use.
  RwKv2DmaReclaim();
  RwKv2InterruptsRemove();
}

int32_t RwKv2DmaClose() {
  Kv2DmaState& d = g_dma;
  if (!d.open) return 1;
  // Comes before any freeing, as the hardware may still be reading packets and chain blocks until
  // the drain is over.
  RwKv2DmaStop();
  RwMemoryFunctionsGet()->free(d.deferredList);
  d.deferredList = nullptr;
  if (d.fixedMode) {
    plat::DmaUnmap(plat::DmaAddressOf(d.firstBlock));
    RwMemoryFunctionsGet()->free(d.firstBlock);
    d.fixedMode = 0;
  } else if (d.blockList) {
    if (d.chainBlocks > 0)
      std::printf("state_chainBlockFreeList had %d elements\n", int(d.blockList->entryTotal));
    BlockGive(d.firstBlock);
    RwFreeListDispose(d.blockList);
    d.blockList = nullptr;
  }
  ChainMapsDrop();
  RwKv2CircularAllocFree(d.allocator);
  d.allocator = nullptr;
  RwKv2CircularWaitSet(nullptr);
  if (g_zeroAddress) plat::DmaUnmap(g_zeroAddress);
  // Reset so that the next open maps the zero block again.
  g_zeroAddress = 0;
  for (void*& h : g_handles) h = nullptr;
  d.open = 0;
  PacketStateClear();
  return 1;
}
