/*
 * Queues requests for spoken events and turns them into sample fragments handed to a callback.
 * Request files an event in a row's queue, with its words in a pool shared by the rows. ServiceRow
 * plays at most one event a call: PlayEvent draws a phrase, BuildParts has PickSample find a
 * sample for every part, and PlayParts sends them out and charges the selectors' budgets. The
 * events, phrases and selectors sit in one block of offsets, which ControlDataAttach checks once
 * so that later reads go without bounds checks. Init and ControlDataAttach must both come before a
 * request can be queued. HistorySave and HistoryRestore carry the budgets and used marks from one
 * run to another.
 */
#include "src/Audio/dizu.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/halt.h"
#include "platform/rand.h"

namespace {

// Copied with memcpy because an offset in the block need not be aligned; the bytes are taken in
// the machine's own order.
uint32_t Rd32(const uint8_t* b, uint32_t off) {
  uint32_t v;
  std::memcpy(&v, b + off, 4);
  return v;
}
int32_t RdS32(const uint8_t* b, uint32_t off) { return static_cast<int32_t>(Rd32(b, off)); }
uint16_t Rd16(const uint8_t* b, uint32_t off) {
  uint16_t v;
  std::memcpy(&v, b + off, 2);
  return v;
}
void Wr32(uint8_t* b, uint32_t off, uint32_t v) { std::memcpy(b + off, &v, 4); }
void Wr16(uint8_t* b, uint32_t off, uint16_t v) { std::memcpy(b + off, &v, 2); }

// Header of the control data block.
constexpr uint32_t kEventCount = 0, kSelectorCount = 4, kRelocated = 8, kEventArray = 12, kSelectorArray = 16;
constexpr uint32_t kHeaderBytes = 20;
// A phrase's 24 bytes are followed by its parts, and a selector's 20 by the root node of its tree;
// neither size counts what follows.
constexpr uint32_t kEventBytes = 24, kPhraseBytes = 24, kSelectorBytes = 20;
// Selector record fields.
constexpr uint32_t kSelMask = 0, kSelPeriod = 4, kSelRate = 8, kSelRemaining = 12, kSelDepth = 16, kSelRoot = 20;
// Sample entry fields.
constexpr uint32_t kEntryBytes = 12;
// Bits of byte 5 in a sample entry. Used lasts until EpochSet clears it, candidate lives within
// one PickSample, and prototype excludes the sample while excludePrototype is set.
constexpr uint8_t kMarkUsed = 1, kMarkCandidate = 2, kMarkPrototype = 4;
// Set in a request's third word while a follow-up waits for its leader; kLeaderMask strips it
// again. A follow-up to event 7 carries 0x40000007, and any negative word means it waits for
// nothing.
constexpr int32_t kWaiting = 0x40000000;
constexpr uint32_t kLeaderMask = 0xBFFFFFFF;

// Takes 64-bit values so that a count times its record size cannot wrap, and subtracts only once
// `off` is known to be inside. With size 100, offset 96 fits 4 bytes but not 5.
bool Fits(uint32_t size, uint64_t off, uint64_t len) { return off <= size && len <= size - off; }

// Walks the block for ControlDataCheck and notes the role of the bytes it passes. `use` is sized
// from `size`, so `size` has to stay declared before it.
struct Checker {
  const uint8_t* b;
  uint32_t size;
  uint32_t samples;
  std::string* why;
  long budget = 1L << 20;  // node visits: shared subtrees cannot blow the check up
  // What each byte is to the sequencer: read as the block's layout (offsets, counts,
  // records) or written while it runs (an event's last play, a selector's budget left).
  // A byte that is both would let a play rewrite the layout after this check.
  static constexpr uint8_t kLayout = 1, kWritten = 2;
  std::vector<uint8_t> use = std::vector<uint8_t>(size);

  // `off`, `len` already fit the block.
  void Mark(uint32_t off, uint32_t len, uint8_t what) {
    // Roles are added, not replaced: two trees may share a layout byte, and a clash with a written
    // one still shows in Overlap.
    for (uint32_t i = 0; i < len; ++i) use[off + i] |= what;
  }
  // Has meaning only after all records are marked, since either of two clashing records may be met
  // first.
  bool Overlap() {
    for (uint32_t i = 0; i < size; ++i) {
      if (use[i] == (kLayout | kWritten)) return Fail("a field written while speaking overlaps the block's layout", i);
    }
    return true;
  }

  // Returns false in every case so that a check can fail and leave in one statement; `why` may be
  // null.
  bool Fail(const char* what, uint32_t at) {
    if (why) {
      char line[128];
      std::snprintf(line, sizeof line, "%s (at byte %u)", what, at);
      *why = line;
    }
    return false;
  }
  // A node is a count followed by that many sample indexes at depth 0, or by that many pairs of
  // key and child offset above it. Three pairs thus take 4 + 24 = 28 bytes. Depth falls with every
  // level, so even a child offset that points back up the tree ends.
  bool Node(uint32_t off, uint32_t depth) {
    if (--budget < 0) return Fail("selector trees too large", off);
    if (!Fits(size, off, 4)) return Fail("selector node outside the block", off);
    const uint32_t c = Rd32(b, off);
    Mark(off, 4, kLayout);
    if (depth == 0) {
      if (!Fits(size, uint64_t(off) + 4, uint64_t(c) * 4)) return Fail("selector leaf outside the block", off);
      Mark(off + 4, c * 4, kLayout);
      for (uint32_t i = 0; i < c; ++i) {
        if (Rd32(b, off + 4 + 4 * i) >= samples) return Fail("leaf sample index past the sample count", off + 4 + 4 * i);
      }
      return true;
    }
    if (!Fits(size, uint64_t(off) + 4, uint64_t(c) * 8)) return Fail("selector node entries outside the block", off);
    Mark(off + 4, c * 8, kLayout);
    for (uint32_t i = 0; i < c; ++i) {
      const uint32_t e = off + 4 + 8 * i;
      // CollectSamples finds a key by binary search, which needs this order. An equal key fails
      // too, so a value has one branch at most.
      if (i > 0 && RdS32(b, e) <= RdS32(b, e - 8)) return Fail("selector keys not in ascending order", e);
      if (!Node(Rd32(b, e + 4), depth - 1)) return false;
    }
    return true;
  }
};

}  // namespace

// Fills the table Crc uses: the common CRC-32 with its bits reflected, one entry for each byte
// value.
DIZU::DIZU() {
  for (int32_t& g : lastGroup) g = -1;
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    crcTable[i] = c;
  }
}

DIZU::~DIZU() {
  controlData = nullptr;
  sampleTable = nullptr;
  fragmentCallback = nullptr;
  filterCallback = nullptr;
  for (int r = 0; r < kMaxRows; ++r) {
    queue[r].clear();
    queueLength[r] = 0;
    lastGroup[r] = -1;
  }
  pool.clear();
  maxRequests = 0;
  epoch = 1;
  resetCounter = playedCount = 0;
}

int DIZU::LogOn(const char*) {
  loggingOn = 1;
  return 1;
}
void DIZU::LogPrint(const char* format, ...) {
  if (!loggingOn) return;
  char buffer[1024];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(buffer, sizeof buffer, format, ap);
  va_end(ap);
}
int DIZU::LogOff() {
  const int was = loggingOn;
  loggingOn = 0;
  return was;
}
// Widens a small draw: a first value of at most 0xFFFF becomes the upper half and a second draw is
// merged in below. 0x1234 and then 0x0042 give 0x12340042. The mask keeps the widened result
// non-negative as an int.
uint32_t DIZU::Random() {
  const uint32_t r = static_cast<uint32_t>(plat::Rand());
  if (r > 0xFFFF) return r;
  return ((r << 16) | static_cast<uint32_t>(plat::Rand())) & 0x7FFFFFFF;
}
// Goes to standard output behind the tag; text past 1023 characters is cut off.
void DIZU::Log(const char* format, ...) {
  char buffer[1024];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(buffer, sizeof buffer, format, ap);
  va_end(ap);
  std::printf("%s %s", "<DIZU>", buffer);
}
void DIZU::Assert(const char* expression, const char* file, const char* function, int line) {
  Log("ASSERTION FAILURE: %s, %s, %s, line: %d\n", expression, file, function, line);
}
// Gives the same volume, pan and extra for any fragment and leaves the last output unwritten.
void DIZU::GetPlayParams(const Fragment*, int* volume, int* pan, int* extra, int*) {
  *volume = 1024;
  *pan = 0;
  *extra = 1;
}

// Returns 1 and changes nothing if an argument is out of range, otherwise 0. The queues get their
// full length here, so Request can shift entries without growing them.
int DIZU::Init(int rows, int maxReq, int poolWords) {
  if (rows < 0 || rows > kMaxRows || maxReq < 0 || poolWords < 2) return 1;
  for (int r = 0; r < rows; ++r) {
    queueLength[r] = 0;
    queue[r].assign(static_cast<size_t>(maxReq), -1);
    lastGroup[r] = -1;
  }
  maxRequests = maxReq;
  epoch = 1;
  rowCount = rows;
  resetCounter = playedCount = 0;
  pool.assign(static_cast<size_t>(poolWords), 0);
  // The pool is a run of blocks, each led by two words: state (-1 free, 0 taken) and payload size.
  // It starts as a single free block, so 100 words offer 98.
  pool[0] = -1;
  pool[1] = poolWords - 2;
  return 0;
}

void DIZU::DeInit() {
  for (int r = 0; r < kMaxRows; ++r) {
    queue[r].clear();
    queueLength[r] = 0;
    lastGroup[r] = -1;
  }
  pool.clear();
  // With no rows left, the range tests in Request, ServiceRow, FlushRow and CancelEvent turn every
  // call away until the next Init.
  rowCount = 0;
  resetCounter = playedCount = 0;
  epoch = 1;
  ControlDataDetach();
  fragmentCallback = nullptr;
  filterCallback = nullptr;
  LogOff();
}

// ---- request pool ------------------------------------------------------------------

int32_t DIZU::PoolAlloc(int n) {
  // First fit: walks the blocks from the start, stepping over header and payload. The result is
  // the index of the payload, not a pointer, or -1 when no free block is large enough.
  const int32_t total = static_cast<int32_t>(pool.size());
  for (int32_t at = 0; at + 2 <= total;) {
    const int32_t state = pool[at], size = pool[at + 1];
    if (state == -1 && size >= n) {
      // Splits only if the rest can hold a header and at least one word. Taking 5 of 98 leaves a
      // free block of 91; taking 5 of 7 hands out all 7, because the two spare words could only be
      // a header.
      if (size > n + 2) {
        pool[at + 2 + n] = -1;
        pool[at + 3 + n] = size - n - 2;
        pool[at + 1] = n;
      }
      pool[at] = 0;
      return at + 2;
    }
    at += 2 + size;
  }
  return -1;
}

// Refuses an index outside the pool or a block that is not taken, so a second free of the same
// block does no harm while its header stands.
bool DIZU::PoolFree(int32_t block) {
  const int32_t total = static_cast<int32_t>(pool.size());
  const int32_t head = block - 2;
  if (head < 0 || head + 2 > total || pool[head] != 0) return false;
  pool[head] = -1;
  const int32_t next = head + 2 + pool[head + 1];
  // Joining free neighbours also wins back the header between them: a freed 5 in front of a free
  // 91 becomes 5 + 2 + 91 = 98.
  if (next + 2 <= total && pool[next] == -1) pool[head + 1] += 2 + pool[next + 1];
  // A block does not know the one before it, so the walk starts at the beginning to find it.
  for (int32_t at = 0; at < head;) {
    const int32_t after = at + 2 + pool[at + 1];
    if (after == head) {
      if (pool[at] == -1) pool[at + 1] += 2 + pool[head + 1];
      break;
    }
    at = after;
  }
  return true;
}

// ---- control data access -----------------------------------------------------------

uint32_t DIZU::EventOffset(int event) const {
  // Two steps: the header gives the place of the event array, and the array gives the place of the
  // record. The index is not tested here; callers pass one that is known to be in range.
  return Rd32(controlData, Rd32(controlData, kEventArray) + 4 * static_cast<uint32_t>(event));
}
uint32_t DIZU::SelectorOffset(uint32_t selector) const {
  return Rd32(controlData, Rd32(controlData, kSelectorArray) + 4 * selector);
}
// Returns false, with `e` untouched, when no block is attached or the event does not exist. A
// negative runTime means the event has not played yet, which is why it is read as signed.
bool DIZU::EventGet(int event, Event* e) const {
  if (!controlData || event < 0 || static_cast<uint32_t>(event) >= Rd32(controlData, kEventCount)) return false;
  const uint32_t o = EventOffset(event);
  e->priority = controlData[o];
  e->repeatGap = controlData[o + 1];
  e->probability = controlData[o + 2];
  e->followUp = controlData[o + 3];
  e->lifetime = Rd32(controlData, o + 4);
  e->phraseCount = Rd16(controlData, o + 8);
  e->paramCount = Rd16(controlData, o + 10);
  e->filterIdsOffset = Rd32(controlData, o + 12);
  e->phrasesOffset = Rd32(controlData, o + 16);
  e->runTime = RdS32(controlData, o + 20);
  return true;
}
int DIZU::SelectorCountGet() const { return controlData ? static_cast<int>(Rd32(controlData, kSelectorCount)) : 0; }
// The budget is a signed 16-bit word: 0 is spent and -1, set by EpochSet for a period of 0, is
// without limit. An unknown selector also answers 0.
int DIZU::SelectorRemainingGet(int s) const {
  if (s < 0 || s >= SelectorCountGet()) return 0;
  return static_cast<int16_t>(Rd16(controlData, SelectorOffset(static_cast<uint32_t>(s)) + kSelRemaining));
}
// Entries are 12 bytes: file position at 0, type at 4, marks at 5 and the last-played stamp at 8.
uint8_t DIZU::SampleMarksGet(int s) const {
  return (sampleTable && s >= 0 && s < sampleCount) ? sampleTable[s * kEntryBytes + 5] : 0;
}
void DIZU::GroupFirstSampleSet(const int32_t first[kGroups]) { std::memcpy(groupFirstSample, first, sizeof groupFirstSample); }

// Follows every offset the sequencer will later follow and stops at the first that does not hold,
// with the reason in `why`. `sampleCount` is the bound for the sample indexes in the leaves.
bool DIZU::ControlDataCheck(const uint8_t* b, uint32_t size, int sampleCount, std::string* why) {
  Checker c{b, size, static_cast<uint32_t>(sampleCount < 0 ? 0 : sampleCount), why};
  if (!b || size < kHeaderBytes) return c.Fail("control data shorter than its header", 0);
  const uint32_t events = Rd32(b, kEventCount), selectors = Rd32(b, kSelectorCount);
  const uint32_t eventArray = Rd32(b, kEventArray), selectorArray = Rd32(b, kSelectorArray);
  if (!Fits(size, eventArray, uint64_t(events) * 4)) return c.Fail("event array outside the block", kEventArray);
  if (!Fits(size, selectorArray, uint64_t(selectors) * 4)) return c.Fail("selector array outside the block", kSelectorArray);
  c.Mark(0, kHeaderBytes, Checker::kLayout);
  c.Mark(eventArray, events * 4, Checker::kLayout);
  c.Mark(selectorArray, selectors * 4, Checker::kLayout);
  std::vector<uint32_t> depth(selectors);
  for (uint32_t s = 0; s < selectors; ++s) {
    const uint32_t so = Rd32(b, selectorArray + 4 * s);
    // The extra 4 bytes are the count word of the root node, which starts right behind the record.
    if (!Fits(size, so, kSelectorBytes + 4)) return c.Fail("selector outside the block", selectorArray + 4 * s);
    // The layout is marked around the two budget bytes at 12, because PlayParts and EpochSet write
    // those while the rest of the record has to stay as checked.
    c.Mark(so, kSelRemaining, Checker::kLayout);
    c.Mark(so + kSelRemaining, 2, Checker::kWritten);
    c.Mark(so + kSelDepth, 4, Checker::kLayout);
    depth[s] = Rd32(b, so + kSelDepth);
    // Tested before Node is called, as this limit bounds its recursion. BuildParts also keeps its
    // keys in arrays of kMaxKeys.
    if (depth[s] > kMaxKeys) return c.Fail("selector deeper than 32 keys", so + kSelDepth);
    if (!c.Node(so + kSelRoot, depth[s])) return false;
  }
  for (uint32_t e = 0; e < events; ++e) {
    const uint32_t eo = Rd32(b, eventArray + 4 * e);
    if (!Fits(size, eo, kEventBytes)) return c.Fail("event outside the block", eventArray + 4 * e);
    // The last word of the record is the run time, which ServiceRow writes after a play; the 20
    // bytes before it are layout.
    c.Mark(eo, kEventBytes - 4, Checker::kLayout);
    c.Mark(eo + kEventBytes - 4, 4, Checker::kWritten);
    const uint32_t phrases = Rd16(b, eo + 8), params = Rd16(b, eo + 10);
    const uint32_t filters = Rd32(b, eo + 12), phraseArray = Rd32(b, eo + 16);
    if (!Fits(size, filters, uint64_t(params) * 4)) return c.Fail("filter ids outside the block", eo + 12);
    if (!Fits(size, phraseArray, uint64_t(phrases) * 4)) return c.Fail("phrase array outside the block", eo + 16);
    c.Mark(filters, params * 4, Checker::kLayout);
    c.Mark(phraseArray, phrases * 4, Checker::kLayout);
    for (uint32_t h = 0; h < phrases; ++h) {
      const uint32_t po = Rd32(b, phraseArray + 4 * h);
      if (!Fits(size, po, kPhraseBytes)) return c.Fail("phrase outside the block", phraseArray + 4 * h);
      c.Mark(po, kPhraseBytes, Checker::kLayout);
      // Parts vary in length, 8 bytes plus 4 for each key, so one is found only by stepping over
      // those before it. If the first has 2 keys, it lies at 24 and the second at 40. The sum is
      // kept in 64 bits so it cannot wrap.
      uint64_t part = uint64_t(po) + kPhraseBytes;
      for (uint32_t p = 0; p < b[po + 1]; ++p) {
        if (!Fits(size, part, 8)) return c.Fail("phrase part outside the block", po);
        const uint32_t at = static_cast<uint32_t>(part);
        const uint32_t sel = Rd32(b, at), keys = Rd32(b, at + 4);
        if (sel >= selectors) return c.Fail("part names a selector past the selector count", at);
        if (keys > kMaxKeys) return c.Fail("part with more than 32 keys", at + 4);
        // CollectSamples goes down one level for each key. A different depth would make it read a
        // leaf as pairs, or pairs as sample indexes.
        if (keys != depth[sel]) return c.Fail("part key count differs from its selector's depth", at + 4);
        if (!Fits(size, uint64_t(at) + 8, uint64_t(keys) * 4)) return c.Fail("argument map outside the block", at);
        c.Mark(at, 8 + keys * 4, Checker::kLayout);
        for (uint32_t k = 0; k < keys; ++k) {
          const int32_t map = RdS32(b, at + 8 + 4 * k);
          // A negative entry is a key left open and names no parameter; any other is used by
          // BuildParts as an index into the request's values.
          if (map >= 0 && static_cast<uint32_t>(map) >= params)
            return c.Fail("argument map index past the event's parameters", at + 8 + 4 * k);
        }
        part += 8 + uint64_t(keys) * 4;
      }
    }
  }
  return c.Overlap();
}

// Keeps both pointers and writes into both buffers while speaking, so they must stay valid and
// writable until ControlDataDetach. Halts with the reason if the block fails its check.
int DIZU::ControlDataAttach(uint8_t* block, uint32_t size, uint8_t* table, uint32_t tableSize, const char* from) {
  // The last entry only marks where the last sample ends, so there is one sample fewer than
  // entries: 1200 bytes are 100 entries and at most 99 samples. sampleCount is taken as it stands
  // and cut to that.
  const int entries = static_cast<int>(tableSize / kEntryBytes);
  if (!table) sampleCount = 0;
  else if (sampleCount > entries - 1) sampleCount = entries > 0 ? entries - 1 : 0;
  if (sampleCount < 0) sampleCount = 0;
  std::string why;
  // Offsets stay offsets here; the flag still tells a block that was attached before. It is
  // set before the check, so that the check sees the block as it will be used (in a block
  // that lies, the flag's byte may be part of an offset).
  if (block != nullptr && size > kRelocated && block[kRelocated] == 0) block[kRelocated] = 1;
  // Without a sample table no sample is ever looked up, so no leaf index can overrun.
  if (!ControlDataCheck(block, size, table ? sampleCount : 0x7FFFFFFF, &why))
    plat::Halt("DIZU: bad control data in %s: %s\n", from, why.c_str());
  controlData = block;
  controlSize = size;
  // Sizes the scratch arrays for the event with the most phrases and the phrase with the most
  // parts, since PlayEvent and BuildParts fill them without a bounds test.
  size_t maxPhrases = 1, maxParts = 1;
  const uint32_t events = Rd32(controlData, kEventCount);
  for (uint32_t ev = 0; ev < events; ++ev) {
    Event e;
    EventGet(static_cast<int>(ev), &e);
    if (e.phraseCount > maxPhrases) maxPhrases = e.phraseCount;
    for (uint32_t h = 0; h < e.phraseCount; ++h) {
      const uint32_t po = Rd32(controlData, e.phrasesOffset + 4 * h);
      if (controlData[po + 1] > maxParts) maxParts = controlData[po + 1];
    }
  }
  candidates.assign(maxPhrases, 0);
  candidateWeights.assign(maxPhrases, 0);
  parts.assign(maxParts, PartRecord{});
  sampleTable = table;
  // PickSample favours low stamps. A random start from 0 to 31 mixes the samples not yet played
  // instead of leaving them in table order.
  for (int s = 0; s < sampleCount; ++s) Wr32(sampleTable, s * kEntryBytes + 8, Random() & 31);
  // Has to follow the two pointer assignments: it writes the budgets into the block and clears
  // used marks in the table.
  EpochSet(epoch);
  return 0;
}

// Lets go of the buffers without freeing them. sampleCount drops to 0 as well, so it must be set
// again before the next attach.
void DIZU::ControlDataDetach() {
  sampleCount = 0;
  controlData = nullptr;
  controlSize = 0;
  sampleTable = nullptr;
}

void DIZU::FragmentCallbackSet(FragmentFn function, void* user) {
  fragmentCallback = function;
  fragmentUser = user;
}
void DIZU::FilterCallbackSet(FilterFn function, void* user) {
  filterCallback = function;
  filterUser = user;
}

// ---- requests ------------------------------------------------------------------------

int DIZU::Request(int row, int event, const void* params, int paramBytes, int requestArg) {
  // The event number comes back whether the request was queued or refused, so a caller cannot tell
  // the two apart by the result.
  const uint32_t now = Now();
  if (row < 0 || row >= rowCount || maxRequests <= 0) return event;
  Event e;
  if (!EventGet(event, &e)) return event;
  // The parameters must match the event's count exactly; bytes short of a full word are ignored,
  // so 13 bytes count as 3 parameters.
  if ((paramBytes >> 2) != e.paramCount) return event;
  while (queueLength[row] >= maxRequests) {
    if (!MakeRoom(row, event)) return event;
  }
  // Three words lead the parameters: event, expiry time and the leader word. A free queue slot
  // does not promise pool space, since the rows share the pool and it may be split up. Only this
  // row's requests are given up to get it.
  int32_t block = PoolAlloc(e.paramCount + 3);
  while (block < 0) {
    if (queueLength[row] == 0 || !MakeRoom(row, event)) return event;
    block = PoolAlloc(e.paramCount + 3);
  }
  int32_t* w = ReqWords(block);
  w[0] = event;
  w[1] = static_cast<int32_t>(now + e.lifetime);
  w[2] = requestArg;
  if (e.paramCount) std::memcpy(w + 3, params, size_t(e.paramCount) * 4);
  int pos = 0, sameTime = 0;
  // The queue rises in priority and ServiceRow reads it from the end, so the highest number is
  // served first. Expiry minus lifetime gives back the time a request was made, which finds those
  // of equal priority made at this same moment.
  for (; pos < queueLength[row]; ++pos) {
    const int32_t* q = ReqWords(queue[row][pos]);
    Event qe;
    EventGet(q[0], &qe);
    if (qe.priority > e.priority) break;
    if (qe.priority == e.priority && static_cast<uint32_t>(q[1]) - qe.lifetime == now) ++sameTime;
  }
  // Requests of one moment and priority get a random order. With two such already queued, the new
  // one moves back 0, 1 or 2 places.
  if (sameTime > 0) pos -= static_cast<int>(Random() % static_cast<uint32_t>(sameTime + 1));
  std::vector<int32_t>& q = queue[row];
  for (int i = queueLength[row]; i > pos; --i) q[i] = q[i - 1];
  q[pos] = block;
  ++queueLength[row];
  return event;
}

// Leaves a hole of -1 so that a loop over the queue keeps its positions. Compact must close the
// holes before the row is used again, as Request and MakeRoom read every slot as a live request.
void DIZU::Drop(int row, int index) {
  PoolFree(queue[row][index]);
  queue[row][index] = -1;
}

void DIZU::Compact(int row) {
  int out = 0;
  for (int i = 0; i < queueLength[row]; ++i) {
    if (queue[row][i] >= 0) queue[row][out++] = queue[row][i];
  }
  for (int i = out; i < queueLength[row]; ++i) queue[row][i] = -1;
  queueLength[row] = out;
}

// Removes one request at most: the first expired one, or else the front, which has the lowest
// priority. A new event of priority 4 cannot push out a front of 5, but one of 5 can. False means
// the new request has to be given up.
bool DIZU::MakeRoom(int row, int event) {
  const uint32_t now = Now();
  if (queueLength[row] == 0) return false;
  for (int i = 0; i < queueLength[row]; ++i) {
    if (static_cast<uint32_t>(ReqWords(queue[row][i])[1]) < now) {
      Drop(row, i);
      Compact(row);
      return true;
    }
  }
  Event front, mine;
  EventGet(ReqWords(queue[row][0])[0], &front);
  EventGet(event, &mine);
  if (mine.priority < front.priority) return false;
  Drop(row, 0);
  Compact(row);
  return true;
}

// Drops follow-ups whose leader is no longer queued. A dropped follow-up may itself lead another
// one standing earlier in the queue, so passes repeat until one drops nothing. Holes are left for
// Compact.
void DIZU::OrphanPass(int row) {
  for (bool dropped = true; dropped;) {
    dropped = false;
    for (int i = 0; i < queueLength[row]; ++i) {
      if (queue[row][i] < 0) continue;
      const int32_t* w = ReqWords(queue[row][i]);
      Event e;
      if (!EventGet(w[0], &e) || w[2] < 0 || !e.followUp) continue;
      const int32_t leader = w[2] & static_cast<int32_t>(kLeaderMask);
      bool found = false;
      for (int j = 0; j < queueLength[row] && !found; ++j) {
        found = j != i && queue[row][j] >= 0 && ReqWords(queue[row][j])[0] == leader;
      }
      if (!found) {
        Drop(row, i);
        dropped = true;
      }
    }
  }
}

// Goes from the highest priority down until an event plays. Requests that expired, repeat too
// soon, lose their roll or find no phrase are dropped on the way; those behind the played one wait
// for a later call.
void DIZU::ServiceRow(int row, uint32_t channelMask) {
  const uint32_t now = Now();
  if (row < 0 || row >= rowCount || queueLength[row] == 0) return;
  int played = -1;
  for (int i = queueLength[row] - 1; i >= 0; --i) {
    int32_t* w = ReqWords(queue[row][i]);
    Event e;
    EventGet(w[0], &e);
    if (static_cast<uint32_t>(w[1]) < now) {
      Drop(row, i);
    } else if (e.runTime >= 0 && playedCount - e.runTime < e.repeatGap) {
      // The gap counts plays over all rows, not time. An event that was play number 10 with a gap
      // of 3 is dropped until playedCount reaches 13.
      Drop(row, i);
    } else if (Random() % 100 >= e.probability) {
      // Probability is in percent: 100 passes every roll and 0 none. A waiting follow-up is rolled
      // for as well on each call that reaches it.
      Drop(row, i);
    } else if (w[2] >= 0 && (w[2] & kWaiting)) {
      // a follow-up still waiting for its leader
    } else if (PlayEvent(row, channelMask, w[0], e, w + 3)) {
      played = w[0];
      Drop(row, i);
      ++playedCount;
      // Stored after the count went up, so the first play is number 1.
      Wr32(controlData, EventOffset(played) + 20, static_cast<uint32_t>(playedCount));
      break;
    } else {
      Drop(row, i);
    }
  }
  for (int i = 0; i < queueLength[row]; ++i) {
    if (queue[row][i] < 0) continue;
    int32_t* w = ReqWords(queue[row][i]);
    Event e;
    EventGet(w[0], &e);
    if (!e.followUp) continue;
    // The played event's followers are released by setting the word to -1, and the next call may
    // play them. A follow-up that already had -1 and did not play in this call is dropped, so a
    // released one gets a single chance.
    if (played >= 0 && (w[2] & static_cast<int32_t>(kLeaderMask)) == played) w[2] = -1;
    else if (w[2] == -1) Drop(row, i);
  }
  // Must come after the release: the played leader has left the queue, and followers still naming
  // it would be taken for orphans.
  OrphanPass(row);
  Compact(row);
}

void DIZU::FlushRow(int row) {
  if (row < 0 || row >= rowCount) return;
  for (int i = 0; i < queueLength[row]; ++i) Drop(row, i);
  queueLength[row] = 0;
}

// Removes every request for the event in this row, and through OrphanPass the follow-ups that were
// waiting for it.
void DIZU::CancelEvent(int row, int event) {
  if (row < 0 || row >= rowCount) return;
  for (int i = 0; i < queueLength[row]; ++i) {
    if (ReqWords(queue[row][i])[0] == event) Drop(row, i);
  }
  OrphanPass(row);
  Compact(row);
}

int DIZU::QueueLengthGet(int row) const { return (row < 0 || row >= rowCount) ? 0 : queueLength[row]; }

// ---- phrase choice -----------------------------------------------------------------

bool DIZU::PlayEvent(int row, uint32_t channelMask, int event, const Event& e, const int32_t* values) {
  if (e.phraseCount == 0) return false;
  // Bit k tells whether the filter accepted parameter k. A parameter with a negative filter id is
  // not asked about and leaves its bit 0, as do those past the 32nd.
  uint32_t filterBits = 0;
  for (uint32_t k = 0; k < e.paramCount; ++k) {
    const int32_t id = RdS32(controlData, e.filterIdsOffset + 4 * k);
    if (id < 0) continue;
    if (filterCallback) {
      const FilterQuery q{row, event, static_cast<int32_t>(channelMask), id, values[k]};
      lastFilterAnswer = filterCallback(&q, filterUser);
    }
    if (lastFilterAnswer && k < 32) filterBits |= 1u << k;
  }
  // A channel mask of 0 stands for no restriction.
  const uint32_t mask = channelMask ? channelMask : 0xFFFFFFFFu;
  int count = 0;
  int64_t total = 0;
  for (uint32_t h = 0; h < e.phraseCount; ++h) {
    const uint32_t po = Rd32(controlData, e.phrasesOffset + 4 * h);
    const int8_t weight = static_cast<int8_t>(controlData[po]);
    const uint32_t dontCare = Rd32(controlData, po + 12), bits = Rd32(controlData, po + 16);
    // Where a bit is not marked as don't-care, the phrase's bit must differ from the filter bit. A
    // phrase bit of 0 therefore asks for an accepted parameter, and a 1 for one that was not.
    if ((dontCare | (bits ^ filterBits)) != 0xFFFFFFFFu || controlData[po + 1] == 0 ||
        (Rd32(controlData, po + 20) & mask) == 0)
      continue;
    // The group bonus is a word of the file: weight and bonus are added wide and held to
    // what a weight can be.
    int64_t w = 0;
    // A negative weight is entered as 0, adding nothing to the total, so the draw below cannot
    // pick it. The bonus applies when the phrase belongs to the group this row played last.
    if (weight >= 0) {
      w = weight;
      if (lastGroup[row] >= 0 && lastGroup[row] == RdS32(controlData, po + 4)) w += RdS32(controlData, po + 8);
      w = std::clamp<int64_t>(w, 0, INT32_MAX);
    }
    candidates[count] = po;
    candidateWeights[count] = static_cast<int32_t>(w);
    total += w;
    ++count;
  }
  int alive = count;
  while (alive >= 1 && total >= 1) {
    // Each phrase is as likely as its share of the total. With weights 3, 0 and 1, r from 0 to 2
    // picks the first and 3 picks the third; the 0 is never picked.
    const int64_t r = Random() % static_cast<uint64_t>(total);
    int64_t sum = 0;
    int chosen = -1;
    for (int i = 0; i < count && chosen < 0; ++i) {
      if (candidateWeights[i] < 0) continue;
      sum += candidateWeights[i];
      if (sum > r) chosen = i;
    }
    if (chosen < 0) break;
    const uint32_t po = candidates[chosen];
    if (BuildParts(po, e, values, mask, parts.data())) {
      PlayParts(row, event, po, parts.data(), controlData[po + 1]);
      return true;
    }
    // A phrase with a part that cannot be filled leaves the draw together with its weight, and the
    // rest are drawn from again; -1 marks it as out.
    total -= candidateWeights[chosen];
    candidateWeights[chosen] = -1;
    --alive;
  }
  // Fallback: the negative-weight phrases, the least negative first.
  for (int i = 0; i < count; ++i) {
    if (candidateWeights[i] >= 0 && static_cast<int8_t>(controlData[candidates[i]]) > 0) {
      candidateWeights[i] = -1;
      --alive;
    }
  }
  while (alive >= 1) {
    int best = -1;
    int32_t bestScore = -10000;
    for (int i = 0; i < count; ++i) {
      if (candidateWeights[i] < 0) continue;
      const uint32_t po = candidates[i];
      const int8_t raw = static_cast<int8_t>(controlData[po]);
      // A phrase of weight 0 can play only through a group bonus in the draw above, so it is taken
      // out here.
      if (raw == 0) {
        candidateWeights[i] = -1;
        --alive;
        continue;
      }
      int64_t score = raw;
      if (lastGroup[row] >= 0 && lastGroup[row] == RdS32(controlData, po + 4)) score += RdS32(controlData, po + 8);
      score = std::clamp<int64_t>(score, INT32_MIN, 0);
      if (raw < bestScore) continue;
      if (raw == bestScore) {
        if (Random() & 1) best = i;
        continue;
      }
      best = i;
      bestScore = static_cast<int32_t>(score);
    }
    if (best < 0) return false;
    const uint32_t po = candidates[best];
    if (BuildParts(po, e, values, mask, parts.data())) {
      PlayParts(row, event, po, parts.data(), controlData[po + 1]);
      return true;
    }
    // Every turn that plays nothing takes out at least one phrase, which is what ends the loop.
    candidateWeights[best] = -1;
    --alive;
  }
  return false;
}

// Fills one record for each part and fails if any part finds no sample, so a phrase is spoken
// whole or not at all. Budgets and used marks are still untouched at this point, which lets
// PlayEvent try another phrase.
bool DIZU::BuildParts(uint32_t po, const Event& e, const int32_t* values, uint32_t mask, PartRecord* out) {
  const int n = controlData[po + 1];
  uint32_t at = po + kPhraseBytes;
  for (int p = 0; p < n; ++p) {
    const uint32_t sel = Rd32(controlData, at), keys = Rd32(controlData, at + 4);
    const uint32_t so = SelectorOffset(sel);
    const uint32_t selMask = Rd32(controlData, so + kSelMask);
    // Only a budget of exactly 0 shuts the selector; the -1 of an unlimited one passes.
    if ((selMask & mask) == 0 || static_cast<int16_t>(Rd16(controlData, so + kSelRemaining)) == 0) return false;
    int32_t keyValues[kMaxKeys], keyFilters[kMaxKeys];
    for (uint32_t k = 0; k < keys; ++k) {
      const int32_t map = RdS32(controlData, at + 8 + 4 * k);
      // An open key is passed on as -1, which CollectSamples takes as a match for every branch.
      if (map < 0) {
        keyValues[k] = -1;
        keyFilters[k] = -1;
      } else {
        keyValues[k] = values[map];
        keyFilters[k] = RdS32(controlData, e.filterIdsOffset + 4 * static_cast<uint32_t>(map));
      }
    }
    const int sample = PickSample(sel, static_cast<int>(keys), keyValues, keyFilters);
    if (sample < 0) return false;
    PartRecord& r = out[p];
    r.sample = sample;
    r.channelMask = selMask == 0xFFFFFFFFu ? 0 : static_cast<int32_t>(selMask);
    r.selector = sel;
    r.keyCount = 0;
    for (uint32_t k = 0; k < keys; ++k) {
      // Keys without a filter id are left out and the others move up, so keyCount can be smaller
      // than the selector's depth.
      if (keyFilters[k] < 0) continue;
      r.filterIds[r.keyCount] = keyFilters[k];
      r.keyValues[r.keyCount] = keyValues[k];
      ++r.keyCount;
    }
    at += 8 + 4 * keys;
  }
  return true;
}

// Sends the parts out in phrase order and books each one after its callback has returned.
void DIZU::PlayParts(int row, int event, uint32_t po, PartRecord* p, int count) {
  for (int i = 0; i < count; ++i) {
    PlaySample(row, p[i], event);
    const uint32_t so = SelectorOffset(p[i].selector);
    // A period of 0 means neither used marks nor a budget. Two parts may share a selector with 1
    // left, since both were checked before either played. The test for more than 0 then holds the
    // budget at 0; going on to -1 would make it unlimited.
    if (Rd16(controlData, so + kSelPeriod) != 0) {
      if (sampleTable && p[i].sample < sampleCount) sampleTable[p[i].sample * kEntryBytes + 5] |= kMarkUsed;
      const int16_t left = static_cast<int16_t>(Rd16(controlData, so + kSelRemaining));
      if (left > 0) Wr16(controlData, so + kSelRemaining, static_cast<uint16_t>(left - 1));
    }
  }
  lastGroup[row] = RdS32(controlData, po + 4);
}

// ---- sample selection ----------------------------------------------------------------

int DIZU::PickSample(uint32_t selector, int keyCount, const int32_t* keyValues, const int32_t*) {
  // Picks at random from the older half of up to ten gathered samples, so recent ones are avoided
  // without a fixed order. Returns -1 if no sample is free or no table is attached.
  if (!controlData || !sampleTable || selector >= Rd32(controlData, kSelectorCount)) return -1;
  const uint32_t so = SelectorOffset(selector);
  gatheredCount = 0;
  newestStamp = 0;
  newestAt = 0;
  CollectSamples(so + kSelRoot, keyCount, keyValues);
  // The candidate mark keeps a sample reached by several branches from being gathered twice. Left
  // standing, it would hide the sample from the next pick.
  for (int i = 0; i < gatheredCount; ++i) sampleTable[gathered[i].sample * kEntryBytes + 5] &= ~kMarkCandidate;
  // Insertion sort, oldest stamp first.
  for (int i = 1; i < gatheredCount; ++i) {
    const Gathered g = gathered[i];
    int j = i;
    for (; j > 0 && gathered[j - 1].stamp > g.stamp; --j) gathered[j] = gathered[j - 1];
    gathered[j] = g;
  }
  if (gatheredCount == 0) return -1;
  const int half = gatheredCount / 2;
  // A single sample has no half to draw from, and the modulo below would divide by zero. Seven
  // samples give 3, so one of the three oldest is drawn.
  if (half == 0) return gathered[0].sample;
  return gathered[Random() % static_cast<uint32_t>(half)].sample;
}

// Goes down one level for each key and gathers from the leaves it reaches. Where a key matches
// several branches it recurses into all but the last, which the loop itself follows.
void DIZU::CollectSamples(uint32_t node, int keysLeft, const int32_t* keys) {
  while (keysLeft > 0 && Rd32(controlData, node) > 0) {
    const uint32_t c = Rd32(controlData, node);
    const int32_t v = keys[0];
    if (v == -1) {
      for (uint32_t i = 0; i + 1 < c; ++i) CollectSamples(Rd32(controlData, node + 8 + 8 * i), keysLeft - 1, keys + 1);
      node = Rd32(controlData, node + 8 + 8 * (c - 1));
    } else {
      // A first entry of -2 is a branch for any value, taken in addition to an exact match. For a
      // key that is itself -2 the search below finds that entry.
      if (RdS32(controlData, node + 4) == -2 && v != -2) CollectSamples(Rd32(controlData, node + 8), keysLeft - 1, keys + 1);
      uint32_t lo = 0, hi = c;
      bool found = false;
      while (lo < hi) {
        const uint32_t mid = (lo + hi) / 2;
        const int32_t key = RdS32(controlData, node + 4 + 8 * mid);
        if (key == v) {
          node = Rd32(controlData, node + 8 + 8 * mid);
          found = true;
          break;
        }
        if (key < v) lo = mid + 1;
        else hi = mid;
      }
      // What the -2 branch gathered stays, even if the value has no branch of its own.
      if (!found) return;
    }
    --keysLeft;
    ++keys;
  }
  if (keysLeft > 0) return;  // a node without entries before the last key: nothing
  const uint32_t count = Rd32(controlData, node);
  if (count == 0) return;
  // With ten gathered, a sample of equal stamp no longer gets in. Starting at a random place keeps
  // that from favouring the front of the leaf: with 12 samples and a start of 10 the order is 10,
  // 11, 0, 1 and so on.
  const uint32_t start = Random() % count;
  for (uint32_t i = 0; i < count; ++i) {
    const int32_t s = static_cast<int32_t>(Rd32(controlData, node + 4 + 4 * ((start + i) % count)));
    uint8_t& marks = sampleTable[s * kEntryBytes + 5];
    if ((marks & kMarkPrototype) && excludePrototype) continue;
    if (marks & (kMarkCandidate | kMarkUsed)) continue;
    const uint32_t stamp = Rd32(sampleTable, s * kEntryBytes + 8);
    if (gatheredCount < 10) {
      marks |= kMarkCandidate;
      gathered[gatheredCount] = {s, stamp};
      if (gatheredCount == 0 || stamp >= newestStamp) {
        newestStamp = stamp;
        newestAt = gatheredCount;
      }
      ++gatheredCount;
    } else if (stamp < newestStamp) {
      // The list is full, so an older sample takes the place of the newest one. The replaced
      // sample loses its mark because the clean-up in PickSample reaches only those still in the
      // list.
      sampleTable[gathered[newestAt].sample * kEntryBytes + 5] &= ~kMarkCandidate;
      marks |= kMarkCandidate;
      gathered[newestAt] = {s, stamp};
      newestAt = 0;
      newestStamp = gathered[0].stamp;
      for (int g = 1; g < 10; ++g) {
        if (gathered[g].stamp >= newestStamp) {
          newestStamp = gathered[g].stamp;
          newestAt = g;
        }
      }
    }
  }
}

// Builds the fragment from the sample's table entry and passes it on. The fragment is a local, so
// its address holds only during the callback.
void DIZU::PlaySample(int row, const PartRecord& part, int event) {
  if (!sampleTable || !fragmentCallback || part.sample < 0 || part.sample >= sampleCount) return;
  Fragment f{};
  f.row = row;
  f.event = event;
  f.channelMask = part.channelMask;
  f.sample = part.sample;
  const uint32_t at = static_cast<uint32_t>(part.sample) * kEntryBytes;
  f.type = sampleTable[at + 4];
  f.offset = RdS32(sampleTable, at);
  // The size is the distance to the next entry's position: 4000 followed by 5200 gives 1200. This
  // is why the table needs one entry past the last sample.
  f.size = static_cast<int32_t>(Rd32(sampleTable, at + kEntryBytes) - Rd32(sampleTable, at));
  SampleGroupGet(part.sample, &f.offset, &f.group);
  f.keyCount = part.keyCount;
  for (int k = 0; k < part.keyCount && k < kMaxKeys; ++k) {
    f.filterIds[k] = part.filterIds[k];
    f.keyValues[k] = part.keyValues[k];
  }
  // Stamped for every sample played, with or without a period, since PickSample orders by it.
  Wr32(sampleTable, at + 8, Now());
  fragmentCallback(&f, fragmentUser);
}

void DIZU::SampleGroupGet(int sample, int32_t* offset, int32_t* group) const {
  // A group runs from its first sample up to the next group's first. With firsts of 0, 100 and
  // 250, sample 120 is in group 1. A sample past all the bounds gets 16.
  int g = 16;
  for (int i = 0; i < 16; ++i) {
    if (sample < groupFirstSample[i + 1]) {
      g = i;
      break;
    }
  }
  *group = g;
  // For groups 1 to 15 the position is made relative to the group's first sample; groups 0 and 16
  // keep the position from the table.
  if (g >= 1 && g <= 15) {
    const int first = groupFirstSample[g];
    // Byte positions in the sample file: their difference wraps as a 32-bit word.
    if (sampleTable && first >= 0 && first <= sampleCount)
      *offset = static_cast<int32_t>(static_cast<uint32_t>(*offset) - Rd32(sampleTable, static_cast<uint32_t>(first) * kEntryBytes));
  }
}

// Works out every selector's budget for the given epoch, with 0 taken as 1. Without control data
// it just keeps the number.
void DIZU::EpochSet(int value) {
  epoch = value ? value : 1;
  if (!controlData) return;
  const uint32_t selectors = Rd32(controlData, kSelectorCount);
  for (uint32_t s = 0; s < selectors; ++s) {
    const uint32_t so = SelectorOffset(s);
    const uint16_t period = Rd16(controlData, so + kSelPeriod);
    int32_t remaining = -1;
    if (period != 0) {
      float rate;
      std::memcpy(&rate, controlData + so + kSelRate, 4);
      const float a = rate * static_cast<float>(epoch - 1), b = rate * static_cast<float>(epoch);
      // A rate read from the project file that is out of any budget's range (or not a
      // number) is held to the 16-bit word it ends in, never converted past an int.
      const float d = b - a;
      remaining = std::isnan(d) ? 0 : d >= 32767.0f ? 32767 : d <= -32768.0f ? -32768 : static_cast<int32_t>(d);
      // Carries the fraction of the rate over from epoch to epoch. At a rate of 2.5, epoch 1 gets
      // 2 and epoch 2 gets 3, as 0.5 + 0.5 reaches 1.
      if ((a - std::trunc(a)) + (rate - std::trunc(rate)) >= 1.0f) ++remaining;
      if (remaining > 32767) remaining = 32767;
      // Used samples come free again when the reset counter is a multiple of the period: for a
      // period of 3 at 0, 3, 6 and so on.
      if (resetCounter % period == 0) UsedMarksClear(so + kSelRoot, static_cast<int>(Rd32(controlData, so + kSelDepth)));
    }
    Wr16(controlData, so + kSelRemaining, static_cast<uint16_t>(static_cast<int16_t>(remaining)));
  }
}

// Visits every leaf below the node. The index is tested here because a block attached without a
// sample table had its leaves checked against no real count.
void DIZU::UsedMarksClear(uint32_t node, int depth) {
  const uint32_t c = Rd32(controlData, node);
  if (depth == 0) {
    for (uint32_t i = 0; i < c; ++i) {
      const uint32_t s = Rd32(controlData, node + 4 + 4 * i);
      if (sampleTable && s < static_cast<uint32_t>(sampleCount)) sampleTable[s * kEntryBytes + 5] &= ~kMarkUsed;
    }
    return;
  }
  for (uint32_t i = 0; i < c; ++i) UsedMarksClear(Rd32(controlData, node + 8 + 8 * i), depth - 1);
}

// ---- history -------------------------------------------------------------------------

uint32_t DIZU::Crc(const uint8_t* data, uint32_t n) const {
  uint32_t c = 0xFFFFFFFFu;
  for (uint32_t i = 0; i < n; ++i) c = crcTable[(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return ~c;
}

// A 28-byte header, a 16-bit budget for each selector and one bit for each sample. Three selectors
// and 20 samples take 28 + 6 + 2 + 1 = 37 bytes.
int DIZU::HistorySizeGet() const { return 28 + 2 * SelectorCountGet() + sampleCount / 8 + 1; }

// `out` must have room for HistorySizeGet bytes. The checksum covers all from byte 8 on, so it is
// written last.
int DIZU::HistorySave(uint8_t* out) {
  const int size = HistorySizeGet();
  const int selectors = SelectorCountGet();
  std::memcpy(out, "SKSV", 4);
  Wr32(out, 8, 1);
  Wr32(out, 12, static_cast<uint32_t>(sampleCount));
  Wr32(out, 16, static_cast<uint32_t>(selectors));
  Wr32(out, 20, static_cast<uint32_t>(epoch));
  Wr32(out, 24, static_cast<uint32_t>(resetCounter));
  for (int s = 0; s < selectors; ++s) Wr16(out, 28 + 2 * s, static_cast<uint16_t>(SelectorRemainingGet(s)));
  uint8_t* bits = out + 28 + 2 * selectors;
  uint32_t acc = 0;
  int at = 0;
  for (int s = 0; s < sampleCount; ++s) {
    // kMarkUsed is bit 0, so the masked mark is shifted in directly, and the first sample of eight
    // ends in the top bit.
    acc = (acc << 1) | (SampleMarksGet(s) & kMarkUsed);
    if (s % 8 == 7) {
      bits[at++] = static_cast<uint8_t>(acc);
      acc = 0;
    }
  }
  // Moves a part-filled last byte up to the top, where HistoryRestore looks for it: 20 samples
  // leave 4 bits, shifted by 4.
  if (sampleCount % 8 != 0 || sampleCount == 0) bits[at] = static_cast<uint8_t>(acc << (8 - sampleCount % 8));
  Wr32(out, 4, Crc(out + 8, static_cast<uint32_t>(size - 8)));
  return 0;
}

// Returns 1 and changes nothing unless tag, version, both counts and the checksum agree. The same
// project must already be attached, and `in` must hold HistorySizeGet bytes, as no length is
// passed.
int DIZU::HistoryRestore(const uint8_t* in) {
  const int size = HistorySizeGet();
  const int selectors = SelectorCountGet();
  if (std::memcmp(in, "SKSV", 4) != 0 || Rd32(in, 8) != 1 || RdS32(in, 12) != sampleCount ||
      RdS32(in, 16) != selectors || Crc(in + 8, static_cast<uint32_t>(size - 8)) != Rd32(in, 4))
    return 1;
  epoch = RdS32(in, 20);
  resetCounter = RdS32(in, 24);
  // Needs the restored reset counter, and must run before the loops below: it computes fresh
  // budgets and may clear used marks, which would undo what they bring back.
  EpochSet(epoch);
  for (int s = 0; s < selectors; ++s) Wr16(controlData, SelectorOffset(static_cast<uint32_t>(s)) + kSelRemaining, Rd16(in, 28 + 2 * s));
  const uint8_t* bits = in + 28 + 2 * selectors;
  for (int s = 0; s < sampleCount; ++s) {
    if (bits[s / 8] & (0x80 >> (s % 8))) sampleTable[s * kEntryBytes + 5] |= kMarkUsed;
  }
  return 0;
}
