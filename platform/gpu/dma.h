// The DMA controller as the console driver uses it: console addresses for the memory it
// reads, the 16 KB scratch-pad, the scratch-pad-to-memory channel, chain and plain
// transfers on the vector-unit-interface channel (VIF1) and the graphics-interface
// channel (GIF), channel interrupts and the global interrupt switch.
//
// Transfers complete at once when started: their data has gone to the graphics
// processor before the start returns, and the channel's completion interrupt is raised.
// Raised interrupts are delivered on the main thread at defined points only: when the
// interrupts are switched on again, when a channel interrupt is enabled, at a transfer
// start made with interrupts on, and at every spin-wait step (DmaSpin), which also moves
// virtual time on so that vertical blanks come. Channels are served lowest number first.
// Nothing depends on the wall clock or on threads.
#pragma once
#include <cstddef>
#include <cstdint>

namespace plat {

constexpr int kDmaVif0 = 0;
constexpr int kDmaVif1 = 1;
constexpr int kDmaGif = 2;
constexpr int kDmaFromScratchpad = 8;
constexpr int kDmaChannels = 10;

constexpr uint32_t kScratchpadAddress = 0x70000000;
constexpr uint32_t kScratchpadBytes = 16384;

// DMA tag ids (tag bits 28-30).
constexpr uint32_t kTagRefe = 0, kTagCnt = 1, kTagNext = 2, kTagRef = 3, kTagRefs = 4, kTagCall = 5, kTagRet = 6,
                   kTagEnd = 7;

// ---- console addresses ----------------------------------------------------------------
// Packets and chains hold 32-bit console addresses, never host pointers. Memory the DMA
// reads is mapped first; the map hands out addresses in main memory's range.

// Maps `bytes` of host memory; its console address (16-byte aligned when the host
// pointer is), or 0 when the map is full.
uint32_t DmaMap(const void* host, uint32_t bytes);
// Forgets the region that starts at `address`; false when there is none.
bool DmaUnmap(uint32_t address);
// Host pointer for `bytes` at a console address (mapped memory or the scratch-pad);
// null when the range is not wholly inside one region.
uint8_t* DmaHost(uint32_t address, uint32_t bytes);
// Console address of a host pointer inside a mapped region or the scratch-pad; 0 when none.
uint32_t DmaAddressOf(const void* host);
// Number of mapped regions (tests).
int DmaMappedRegions();

uint8_t* Scratchpad();

// ---- transfers --------------------------------------------------------------------------

// Copies `quadwords` from the scratch-pad's start to a console address (channel 8).
bool DmaScratchpadCopy(uint32_t destination, uint32_t quadwords);
// Chain transfer from the tag at `address` on VIF1 or GIF. With `tagTransfer` the upper
// halves of VIF1 tags go to the vector-unit interface before their data. False (and a
// message) for a chain that leaves mapped memory or does not end.
bool DmaChainSend(int channel, uint32_t address, bool tagTransfer);
// Plain transfer of `quadwords` from `address`.
bool DmaNormalSend(int channel, uint32_t address, uint32_t quadwords);

// True while a channel's transfer runs: never after a start returns on the host.
bool DmaChannelRunning(int channel);
// The last tag a chain transfer ended on: id and interrupt bit; chain mode of the last start.
uint32_t DmaChannelLastTagId(int channel);
bool DmaChannelLastTagIrq(int channel);
bool DmaChannelChainMode(int channel);
// The status register's completion bit of a channel and its clearing write.
bool DmaStatusDone(int channel);
void DmaStatusClear(int channel);
// Transfers started per channel (tests).
uint32_t DmaStarts(int channel);

// ---- interrupts -------------------------------------------------------------------------

using DmaHandler = int (*)(int channel);
int DmaHandlerAdd(int channel, DmaHandler handler);  // id, or -1
bool DmaHandlerRemove(int channel, int id);
void DmaIntEnable(int channel);
void DmaIntDisable(int channel);
bool DmaIntEnabled(int channel);

// The processor's interrupt switch. Handlers run with interrupts off.
void InterruptsOff();
void InterruptsOn();
bool InterruptsAreOn();

// Delivers raised channel interrupts when interrupts are on.
void DmaDeliver();

// One step of a spin-wait: virtual time moves on a little (vertical blanks come when due)
// and raised interrupts are delivered. Every wait of the console driver calls it.
void DmaSpin();
uint64_t DmaSpins();

// ---- the vector-unit interface ----------------------------------------------------------

// Gets every vector-unit-interface command that carries data or starts a program (unpack,
// program upload, row and column, mask, program start), with its data, for the host
// vector unit; commands without data other than no-operation come with no data (cycle,
// base, offset, item top, mode, mark, flushes, path masks). Direct transfers to the
// graphics processor are served here.
using VifCommandHook = void (*)(uint32_t code, const uint8_t* data, size_t bytes);
void VifCommandHookSet(VifCommandHook hook);
// Graphics-interface state the driver polls: path 3 idle, intermittent mode.
bool GifIdle();
void GifIntermittentSet(bool on);
bool GifIntermittent();
// The VIF error-mask register (bit 1: ignore tag mismatch).
void VifErrorMaskSet(uint32_t mask);
uint32_t VifErrorMask();

// Back to power-on: no regions, no handlers, interrupts on, channels idle (tests).
void DmaReset();

}  // namespace plat
