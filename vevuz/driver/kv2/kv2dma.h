// DMA packets, the chain ring and the interrupt handlers of the console device. Packets
// are written in the scratch-pad and copied to packet memory from the circular allocator
// (kv2alloc.h); every closed packet becomes an entry of the chain ring, which the kick
// and the DMA channel handler walk in order, starting transfers on the vector-unit
// interface (VIF1) and the graphics interface (GIF). Entries hold 32-bit console
// addresses (platform/gpu/dma.h maps packet memory).
#pragma once

#include <cstdint>

#include "vevuz/driver/kv2/kv2alloc.h"

// Chain entry: {tag word, console address}.
struct Kv2ChainEntry {
  uint32_t tag;
  uint32_t address;
};
static_assert(sizeof(Kv2ChainEntry) == 8);

constexpr int32_t Kv2ChainBlockEntries = 128;
struct Kv2ChainBlock {
  Kv2ChainEntry entries[Kv2ChainBlockEntries];
};

// Entry kinds (tag bits 0-7) and flag bits.
constexpr uint32_t Kv2EntryVif = 0x01;
constexpr uint32_t Kv2EntryGif = 0x02;
constexpr uint32_t Kv2EntryGifPaired = 0x42;
constexpr uint32_t Kv2EntryFlip0 = 0x80;
constexpr uint32_t Kv2EntryFlip1 = 0x81;
constexpr uint32_t Kv2EntryDecrement = 0x82;
constexpr uint32_t Kv2EntryMarker = 0x83;
constexpr uint32_t Kv2EntryCallback = 0x8F;
constexpr uint32_t Kv2EntryLink = 0xFF;
constexpr uint32_t Kv2EntryFromAllocator = 1u << 27;
constexpr uint32_t Kv2EntryBlockChain = 1u << 29;
constexpr uint32_t Kv2EntryDone = 1u << 30;
constexpr uint32_t Kv2EntryFree = 1u << 31;

constexpr int32_t Kv2PacketGs = 1;
constexpr int32_t Kv2PacketVif = int32_t(0x88000501u);
constexpr uint32_t Kv2TagGsPacket = 0x88000501u;
constexpr uint32_t Kv2TagStaticRef = 0x501u;
constexpr int32_t Kv2PacketMaxQuadwords = 1023;

// A use counter: uses by queued packets and uses not yet turned into entries.
struct Kv2DmaUseCounter {
  volatile int32_t inUse;
  int32_t pending;
};

// Callback of a 0x8F entry: (argument 0 from the kick, 1 from the handler; the entry).
typedef int32_t (*Kv2DmaCallback)(int32_t fromHandler, Kv2ChainEntry* entry);

struct Kv2DmaState {
  // Ring positions.
  Kv2ChainEntry* writePos;
  Kv2ChainBlock* writeBlock;
  Kv2ChainEntry* readPos;
  Kv2ChainEntry* reclaimPos;
  Kv2ChainBlock* firstBlock;
  Kv2ChainEntry* ringEnd;  // fixed mode
  Kv2ChainEntry* ringStart;
  int32_t fixedMode;
  FreeList* blockList;
  Kv2ChainEntry pendingEntry;
  volatile int32_t busy;
  volatile int32_t paired;
  int32_t handlerIds[3];
  int32_t vblankHandlerId;
  int32_t installed;
  // The driver's counters of transfers started, paired starts and handler entries.
  uint32_t starts, pairedStarts, handlerEntries;
  Kv2DmaUseCounter** deferredList;
  int32_t deferredCount, deferredCapacity;
  int32_t deferredSuppressed;
  // The local packet.
  int32_t kind;
  uint8_t* sectionStart;
  uint8_t* writePtr;
  uint8_t* endPtr;
  uint8_t* block;       // packet memory that receives the copy
  uint32_t blockBytes;
  // Memory options.
  uint32_t preAllocBytes;
  int32_t chainBlocks;
  int32_t limit;
  int32_t open;
  Kv2CircularAllocator* allocator;
  uint32_t failures;  // appends that could not get a chain block
};

Kv2DmaState* RwKv2DmaStateGet();

// Console address of the scratch-pad and its host view.
uint8_t* RwKv2Scratchpad();

int32_t sweOpenLocalPkt(int32_t kind, int32_t quadwords);
int32_t RwKv2DmaPacketKindSwitch(int32_t kind, int32_t quadwords);
void RwKv2DmaPacketClose();
// Writes one quadword into the open packet (two 64-bit halves); false when none is open
// or it is full.
bool RwKv2DmaPacketWrite(uint64_t lo, uint64_t hi);
// Writes a GS register and its value (address-and-data form) into the open packet.
bool RwKv2DmaPacketReg(uint8_t reg, uint64_t value);
int32_t RwKv2DmaChainAppend(uint32_t address, uint32_t tag);
void RwKv2DmaKick();
void RwKv2DmaReclaim();
Kv2DmaUseCounter** RwKv2DeferredListPush(Kv2DmaUseCounter* counter);
void RwKv2DeferredListFlush();
int32_t RwKv2DmaMemorySet(uint32_t bytes, int32_t blocks, int32_t limit);
int32_t RwKv2DmaOpen();
void RwKv2DmaStop();
int32_t RwKv2DmaClose();
int32_t RwKv2InterruptsInstall();
void RwKv2InterruptsRemove();
int32_t RwKv2DmaChannelHandler(int channel);
// The 24 zero quadwords an empty GS section refers to.
uint32_t RwKv2ZeroBlockAddress();
// Opens a GS packet for `writes` register writes and writes the tag (loop count 1, end of
// packet, `writes` registers in address-and-data form); false when no packet opens.
bool RwKv2GsPacketBegin(int32_t writes);
