// DIZU, the speech sequencer: turns requests ("speech event 47 with three values") into a
// chain of recorded samples handed on one fragment per sample. A project is a control data
// block (speech events, the phrases that can say them, the selectors that choose samples)
// and a sample table. The sequencer keeps request queues (rows), decides what to say and
// when, chooses a phrase by weights and filters, and picks each part's sample preferring
// the ones not heard for longest, under per-epoch budgets and used marks. Its usage
// history (epoch, budgets, marks) can be saved and restored as a small checked record.
//
// The control data stay a block with offsets from its start, as in the file: every
// reference is resolved when it is used, and the whole block is checked once when it is
// attached (a block that lies is a data error that stops the program).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class DIZU {
 public:
  static constexpr int kMaxRows = 32;
  static constexpr int kMaxKeys = 32;
  static constexpr int kGroups = 17;

  // What the fragment callback receives for one chosen sample.
  struct Fragment {
    int32_t row, event, channelMask, sample, type;
    int32_t offset;  // relative to its sample group
    int32_t size, group, keyCount;
    int32_t filterIds[kMaxKeys];
    int32_t keyValues[kMaxKeys];
  };
  static_assert(sizeof(Fragment) == 292);
  // What the filter callback judges: one filtered parameter of a request.
  struct FilterQuery {
    int32_t row, event, channelMask, filterId, value;
  };
  using FragmentFn = void (*)(const Fragment* fragment, void* user);
  using FilterFn = int (*)(const FilterQuery* query, void* user);

  DIZU();
  virtual ~DIZU();
  DIZU(const DIZU&) = delete;
  DIZU& operator=(const DIZU&) = delete;

  // Queues speech event `event` with paramBytes / 4 values; requestArg -1 for an ordinary
  // request, or the leader's event (bit 30: wait until it has played). Returns the event.
  virtual int Request(int row, int event, const void* params, int paramBytes, int requestArg);
  virtual int LogOn(const char* name);
  virtual void LogPrint(const char* format, ...);
  virtual int LogOff();
  // A non-negative 31-bit number.
  virtual uint32_t Random();
  // Milliseconds.
  virtual uint32_t Now() = 0;
  virtual void Log(const char* format, ...);
  virtual void Assert(const char* expression, const char* file, const char* function, int line);
  // Volume, pan, extra word and stream flags of a fragment (the driver binding's).
  virtual void GetPlayParams(const Fragment* fragment, int* volume, int* pan, int* extra, int* flags);

  int Init(int rows, int maxRequests, int poolWords);
  void DeInit();
  // Attaches a control data block of `controlSize` bytes and a sample table of
  // `tableSize` bytes (sampleCount + 1 entries of 12 bytes). Checks the whole block first:
  // a bad block prints why, naming `from` (the file it was read from), and stops the program.
  // Returns 0.
  int ControlDataAttach(uint8_t* controlData, uint32_t controlSize, uint8_t* sampleTable, uint32_t tableSize,
                        const char* from = "the control data");
  void ControlDataDetach();
  // The attach check on its own: false with the reason for a block that does not hold
  // together (offsets, counts, selector and argument indices, sample indices, key counts).
  static bool ControlDataCheck(const uint8_t* block, uint32_t size, int sampleCount, std::string* why);
  void FragmentCallbackSet(FragmentFn function, void* user);
  void FilterCallbackSet(FilterFn function, void* user);

  void ServiceRow(int row, uint32_t channelMask);
  void FlushRow(int row);
  void CancelEvent(int row, int event);
  int QueueLengthGet(int row) const;

  // Sample selection.
  int PickSample(uint32_t selector, int keyCount, const int32_t* keyValues, const int32_t* keyFilters);
  void SampleGroupGet(int sample, int32_t* offset, int32_t* group) const;
  void EpochSet(int epoch);
  int EpochGet() const { return epoch; }
  void PrototypeExcludeSet(int flag) { excludePrototype = flag; }

  // History.
  int HistorySizeGet() const;
  int HistorySave(uint8_t* out);
  int HistoryRestore(const uint8_t* in);
  uint32_t Crc(const uint8_t* data, uint32_t n) const;

  // The sample count and the groups' first samples, as the project loader reads them from
  // the sample file (the benchmark and the fuzzer bring tables of their own); the usage
  // history's parts.
  void SampleCountSet(int n) { sampleCount = n; }
  void GroupFirstSampleSet(const int32_t first[kGroups]);
  int SelectorCountGet() const;
  int SelectorRemainingGet(int selector) const;
  uint8_t SampleMarksGet(int sample) const;

 protected:
  // One event record's fields.
  struct Event {
    uint8_t priority, repeatGap, probability, followUp;
    uint32_t lifetime;
    uint16_t phraseCount, paramCount;
    uint32_t filterIdsOffset, phrasesOffset;
    int32_t runTime;
  };
  struct PartRecord {
    int32_t sample, channelMask;
    uint32_t selector;
    int32_t keyCount;
    int32_t filterIds[kMaxKeys];
    int32_t keyValues[kMaxKeys];
  };
  static_assert(sizeof(PartRecord) == 272);

  bool EventGet(int event, Event* e) const;
  uint32_t EventOffset(int event) const;
  uint32_t SelectorOffset(uint32_t selector) const;
  int32_t* ReqWords(int32_t block) { return reinterpret_cast<int32_t*>(pool.data()) + block; }
  const int32_t* ReqWords(int32_t block) const { return reinterpret_cast<const int32_t*>(pool.data()) + block; }

  int32_t PoolAlloc(int words);
  bool PoolFree(int32_t block);
  bool MakeRoom(int row, int event);
  void Drop(int row, int index);
  void OrphanPass(int row);
  void Compact(int row);
  bool PlayEvent(int row, uint32_t channelMask, int event, const Event& e, const int32_t* values);
  bool BuildParts(uint32_t phrase, const Event& e, const int32_t* values, uint32_t mask, PartRecord* parts);
  void PlayParts(int row, int event, uint32_t phrase, PartRecord* parts, int count);
  void PlaySample(int row, const PartRecord& part, int event);
  void CollectSamples(uint32_t node, int keysLeft, const int32_t* keys);
  void UsedMarksClear(uint32_t node, int depth);

  // Request pool: blocks of {state -1 free / 0 used, size in words} then the words.
  std::vector<int32_t> pool;
  std::vector<int32_t> queue[kMaxRows];  // word index of each queued request's first word
  int32_t queueLength[kMaxRows] = {};
  int32_t lastGroup[kMaxRows];
  int32_t maxRequests = 0;
  int32_t rowCount = 0;
  int32_t groupFirstSample[kGroups] = {};
  int32_t sampleCount = 0;
  uint8_t* sampleTable = nullptr;
  uint8_t* controlData = nullptr;
  uint32_t controlSize = 0;
  FragmentFn fragmentCallback = nullptr;
  void* fragmentUser = nullptr;
  FilterFn filterCallback = nullptr;
  void* filterUser = nullptr;
  int32_t epoch = 1;
  int32_t resetCounter = 0;
  int32_t playedCount = 0;
  uint32_t crcTable[256];
  int32_t loggingOn = 0;
  int32_t excludePrototype = 1;
  int lastFilterAnswer = 1;

  // Scratch of one phrase choice and one sample pick (sized at attach: no allocation while
  // a row is served).
  std::vector<uint32_t> candidates;
  std::vector<int32_t> candidateWeights;
  std::vector<PartRecord> parts;
  struct Gathered {
    int32_t sample;
    uint32_t stamp;
  };
  Gathered gathered[10];
  int gatheredCount = 0;
  uint32_t newestStamp = 0;
  int newestAt = 0;
};
