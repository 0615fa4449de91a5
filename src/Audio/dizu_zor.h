// The speech sequencer bound to the sound driver (DIZU717: one output channel per row, each
// phrase streamed as one driver stream of the project's sample file on the disc), and the
// project classes that load ".SKX"/".CTL" projects (DIZU_Zor), with the commentary's own
// clock (DIZU_PXP) and the crowd yells' random volume and pan (DIZU_Yells).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "src/Audio/dizu.h"

class DIZU717 : public DIZU {
 public:
  static constexpr int kRing = 50;
  enum { kIdle = 1, kStarting = 2, kStarted = 3, kPlaying = 4, kStopping = 5 };
  struct Channel {
    int32_t state = kIdle;
    Fragment ring[kRing];
    int32_t writeIndex = 0, readIndex = 0;
    int32_t queryBusy = 0;
    int32_t handle = 0;  // 0 none, -1 start asked, not answered
    int32_t streamArg = 2;
    uint64_t id = 0;  // what the driver's callbacks find the channel by
  };

  ~DIZU717() override;
  uint32_t Now() override;  // a counter, one step per call
  int Init(int rows, int maxRequests, int poolWords);
  void DeInit();
  void DiscLocationSet(uint32_t sector) { discLocation = sector; }
  // The sample file the fragments lie in (its size and name): a fragment whose place, read
  // from the file's own tables, runs past its end is named as damage and skipped.
  void DiscFileSet(uint32_t size, const std::string& name) {
    discSize = size;
    discName = name;
  }
  uint32_t DiscLocationGet() const { return discLocation; }
  void StreamArgSet(int row, int value);
  int ChannelStateGet(int row) const;
  int32_t ChannelHandleGet(int row) const;
  static void QueueFragment(const Fragment* fragment, void* object);
  void UpdateChannel(int row);
  bool StopChannel(int row);
  // Sends the fragment at the read index; false when its sample type is not playable.
  bool playFragment(Channel& channel);
  static void StreamStarted(int32_t handle, uint64_t channel);
  static void StreamQueried(int32_t handle, uint64_t channel);

 protected:
  uint32_t discLocation = 0;
  uint32_t discSize = 0;  // 0: not known
  std::string discName;
  bool damageNamed = false;
  std::vector<Channel> channels;
};

class DIZU_Zor : public DIZU717 {
 public:
  int LogOn(const char*) override { return 0; }
  void LogPrint(const char*, ...) override {}
  int LogOff() override { return 0; }
  uint32_t Random() override;
  uint32_t Now() override;
  void GetPlayParams(const Fragment* fragment, int* volume, int* pan, int* extra, int* flags) override;

  // 1 loaded, 0 failed (with its message).
  int LoadProject(int rows, int maxRequests, int poolWords, const char* logName, int streamArg, int submix,
                  const char* sampleFile, const char* controlFile, int version);
  void UnloadProject();
  void Update(int row);

  int32_t pan = 0;
  int32_t submix = 35;
  int32_t extraStreamFlag = 0;

 protected:
  uint8_t* ownSampleTable = nullptr;
  uint8_t* ownControlData = nullptr;
  int32_t sampleTableOwned = 0, controlDataOwned = 0;
};

class DIZU_PXP : public DIZU_Zor {
 public:
  uint32_t Now() override;
  void GetPlayParams(const Fragment* fragment, int* volume, int* pan, int* extra, int* flags) override;
  void Update(int row);
  int64_t clock = 0;
  int64_t idleSince = 0;
};

class DIZU_Yells : public DIZU_Zor {
 public:
  void GetPlayParams(const Fragment* fragment, int* volume, int* pan, int* extra, int* flags) override;
};
