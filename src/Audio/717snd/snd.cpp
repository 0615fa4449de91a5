/*
 * Packs sound commands into one of two batch buffers while the other waits for its answer, then
 * hands each result to the callback queued with it. The thin wrappers further down go either
 * through snd_SendIOPCommandNoWait, which queues, or through snd_CallIOPCommand, which waits for
 * the result. Callbacks run only inside snd_Poll, which collects the awaited reply, ends a bank
 * load and sends the next batch. The shared state is g_client and the disc status words, used
 * without locks. snd_Init must come first, as it empties the buffers and tells the driver where
 * the status words are.
 */
#include "src/Audio/717snd/snd.h"

#include <cstdio>
#include <cstring>

#include "platform/disc.h"
#include "platform/halt.h"
#include "platform/iop.h"
#include "platform/sound/sound_driver.h"

namespace {

constexpr int kBufferBytes = 4096;
constexpr int kMaxCommands = 256;
constexpr uint32_t kServer = plat::kSoundServer;
constexpr uint32_t kLoader = plat::kSoundLoaderServer;

class DriverTransport : public SndTransport {
 public:
  bool Bind(uint32_t) override { return true; }
  void Call(uint32_t server, int function, const void* message, uint32_t length, void* reply,
            uint32_t replyLength) override {
    plat::SoundDriverCall(server, function, static_cast<const uint8_t*>(message), length,
                          static_cast<uint8_t*>(reply), replyLength);
  }
  bool Busy(uint32_t) override { return false; }
};

struct CallbackEntry {
  SndCallback callback;
  uint64_t user;
};

// One batch. Its count and callbacks must survive from the flush until snd_Poll sees the reply,
// because they are needed to hand out the results.
struct Buffer {
  alignas(64) uint8_t data[kBufferBytes];
  // Bytes left; the next entry goes at kBufferBytes - free, which is 4 in an empty batch, just
  // past the command count.
  int free;
  int count;
  CallbackEntry callbacks[kMaxCommands];
  // Laid out as -1, one result per command, -1, hence two words more than the command limit.
  int32_t reply[kMaxCommands + 2];
};

struct SoundDriverClient {
  Buffer buffers[2];
  int current;
  uint8_t single[kBufferBytes];
  int32_t singleReply[3];
  int32_t* awaited;  // reply area now expected, or null
  int awaitedCount;
  int awaitedBuffer;  // -1: the single reply
  // Bank loads.
  bool loading;
  SndCallback loadCallback;
  uint64_t loadUser;
  // -1 while a load runs; another value is the driver's answer.
  int32_t loadResult;
  uint8_t loadSend[4 + 128];
  // Disc reads.
  bool cdPending, cdFinished;
  uint32_t cdMapped;
  bool ownsDisc;
  bool quiet;
  // The disc library's error code of the last read it made (the drive not streaming).
  int libraryError;
};

SoundDriverClient g_client;
alignas(64) uint8_t g_discStatus[64];  // DiscReadStatus: word 0 busy, word 4 error
// Kept outside g_client so that snd_Reset leaves it alone and a second snd_Init does not map the
// words again.
uint32_t g_discStatusAddress = 0;
DriverTransport g_driverTransport;
SndTransport* g_transport = &g_driverTransport;

int32_t StatusWord(int i) {
  int32_t v;
  std::memcpy(&v, g_discStatus + i * 4, 4);
  return v;
}
void StatusSet(int i, int32_t v) { std::memcpy(g_discStatus + i * 4, &v, 4); }

void Say(const char* text) {
  if (!g_client.quiet) std::printf("%s", text);
}

void EmptyBuffer(Buffer& b) {
  b.free = kBufferBytes - 4;
  b.count = 0;
}

// Callers zero both end words before the call, so a reply counts as complete only once the driver
// has written -1 to each and the server is idle.
bool ReplyArrived(uint32_t server, const int32_t* reply, int n) {
  return !g_transport->Busy(server) && reply[0] == -1 && reply[n + 1] == -1;
}

void WaitIdle(uint32_t server) {
  while (g_transport->Busy(server)) {
    Say("717snd.c: RPC collision!\n");
    snd_Poll();
  }
}

void Bind(uint32_t server, int line) {
  if (!g_transport->Bind(server)) {
    plat::Halt("error: vlxSifBindRpc in %s, at line %d\n", "src/Audio/717snd", line);
  }
}

}  // namespace

SndTransport* snd_DefaultTransport() { return &g_driverTransport; }
void snd_SetTransport(SndTransport* transport) { g_transport = transport ? transport : &g_driverTransport; }

// Drops queued commands and waiting callbacks without running them. The memset leaves free at 0,
// which would read as a full buffer, so both buffers have to be emptied afterwards.
void snd_Reset() {
  std::memset(&g_client, 0, sizeof g_client);
  EmptyBuffer(g_client.buffers[0]);
  EmptyBuffer(g_client.buffers[1]);
  g_client.awaitedBuffer = -1;
  std::memset(g_discStatus, 0, sizeof g_discStatus);
}

int snd_Init(int flags) {
  snd_Reset();
  g_client.quiet = (flags & 2) != 0;
  Bind(kServer, 175);
  Bind(kLoader, 196);
  StatusSet(0, 0);
  if (!g_discStatusAddress) g_discStatusAddress = plat::IopMainMap(g_discStatus, sizeof g_discStatus);
  const int32_t words[2] = {static_cast<int32_t>(g_discStatusAddress), flags};
  return snd_CallIOPCommand(0, 8, words);
}

int snd_Shutdown() {
  const int r = snd_CallIOPCommand(1, 0, nullptr);
  g_client.ownsDisc = false;
  return r;
}

// Sends the batch being filled as function 77 and switches to the other buffer. One command with 4
// payload bytes makes a 12-byte message (count, header, payload) and a 12-byte reply. The other
// buffer is emptied here for refilling, so its batch must already be answered; snd_Poll therefore
// flushes only when nothing is awaited.
void snd_FlushIOPCommands() {
  SoundDriverClient& c = g_client;
  Buffer& b = c.buffers[c.current];
  const int n = b.count;
  std::memcpy(b.data, &n, 4);
  b.reply[0] = 0;
  b.reply[n + 1] = 0;
  WaitIdle(kServer);
  c.awaited = b.reply;
  c.awaitedCount = n;
  c.awaitedBuffer = c.current;
  g_transport->Call(kServer, 77, b.data, static_cast<uint32_t>(kBufferBytes - b.free), b.reply,
                    static_cast<uint32_t>(4 * n + 8));
  c.current ^= 1;
  EmptyBuffer(c.buffers[c.current]);
}

// Returns 1 while a reply or a bank load is outstanding. A forwarded disc read alone does not
// count, so wait for one with snd_CdSync.
int snd_Poll() {
  SoundDriverClient& c = g_client;
  // The awaited reply.
  if (c.awaited) {
    if (ReplyArrived(kServer, c.awaited, c.awaitedCount)) {
      const int which = c.awaitedBuffer;
      c.awaited = nullptr;
      // -1 marks a command sent alone, which has no callback to run.
      if (which >= 0) {
        Buffer& b = c.buffers[which];
        const int n = b.count;
        b.count = 0;  // answered: the buffer can be filled again
        for (int i = 0; i < n; ++i) {
          if (b.callbacks[i].callback) b.callbacks[i].callback(b.reply[i + 1], b.callbacks[i].user);
        }
        EmptyBuffer(b);
      }
    } else if (!g_transport->Busy(kServer)) {
      Say("717snd.c: Sif says RPC isn't busy, but we still don't have returns from the IOP!\n");
    }
  }
  // The bank load.
  if (c.loading && c.loadResult != -1) {
    // The load's fields are copied and cleared first, so that the callback can start the next
    // load.
    SndCallback cb = c.loadCallback;
    const uint64_t user = c.loadUser;
    const int32_t result = c.loadResult;
    c.loadCallback = nullptr;
    c.loadUser = 0;
    c.loadResult = 0;
    c.loading = false;
    if (cb) cb(result, user);
  }
  // The batch being filled goes as soon as nothing is awaited.
  if (!c.awaited && c.buffers[c.current].count > 0) snd_FlushIOPCommands();
  // A forwarded disc read.
  if (c.cdPending && snd_CdSync(1) == 0) {
    c.cdPending = false;
    c.cdFinished = false;
  }
  return (c.awaited || c.loading) ? 1 : 0;
}

// Sends a command alone when nothing is awaited and it has neither payload nor callback, dropping
// its result; otherwise queues it. The payload is copied, so the caller may reuse it at once. With
// its header it must fit an empty buffer's 4092 bytes, so length may be at most 4088.
int snd_SendIOPCommandNoWait(int command, int length, const void* payload, SndCallback callback, uint64_t user) {
  SoundDriverClient& c = g_client;
  if (!c.awaited && length == 0 && !callback) {
    WaitIdle(kServer);
    c.singleReply[0] = 0;
    c.singleReply[2] = 0;
    c.awaited = c.singleReply;
    c.awaitedCount = 1;
    c.awaitedBuffer = -1;
    g_transport->Call(kServer, command, nullptr, 0, c.singleReply, 12);
    return 1;
  }
  // A 4-byte header plus the payload rounded up to whole words: 13 bytes give 4 + 16 = 20.
  const int entry = 4 + ((length + 3) & ~3);
  int polls = 0;
  bool told = false;
  // Room appears once the awaited reply comes, as snd_Poll then sends the full batch and switches
  // to the other buffer. The message waits for the second poll, so a stall that ends at the first
  // stays silent.
  while (c.buffers[c.current].count >= kMaxCommands || c.buffers[c.current].free < entry) {
    snd_Poll();
    ++polls;
    if (polls == 2 && !told) {
      told = true;
      if (!c.quiet) {
        std::printf(
            "snd_SendIOPCommandNoWait: BUFFER %d FULL(%d)! Sound stalled waiting for IOP comands to finish!\n",
            c.current, c.buffers[c.current].count);
      }
    }
    if (polls > 10'000'000) plat::Halt("snd_SendIOPCommandNoWait: the sound driver never answered\n");
  }
  if (told && !c.quiet) std::printf("snd_SendIOPCommandNoWait: continuing (%d).\n", polls);
  // Fetched only now, as the polls above may have changed current.
  Buffer& b = c.buffers[c.current];
  uint8_t* at = b.data + (kBufferBytes - b.free);
  at[0] = static_cast<uint8_t>(command);
  at[1] = static_cast<uint8_t>(command >> 8);
  at[2] = static_cast<uint8_t>(length);
  at[3] = static_cast<uint8_t>(length >> 8);
  if (length > 0) std::memcpy(at + 4, payload, static_cast<size_t>(length));
  std::memset(at + 4 + length, 0, static_cast<size_t>(entry - 4 - length));
  b.free -= entry;
  b.callbacks[b.count] = CallbackEntry{callback, user};
  ++b.count;
  snd_Poll();
  return 1;
}

// Queued commands reach the driver first: snd_Poll sends the next batch as soon as one is
// answered, so the loop on awaited ends only when the batches are done. That wait also frees
// singleReply, which commands sent alone by snd_SendIOPCommandNoWait use too. length may not
// exceed the 4096 bytes of single.
int snd_CallIOPCommand(int command, int length, const void* payload) {
  SoundDriverClient& c = g_client;
  if (length > 0) std::memcpy(c.single, payload, static_cast<size_t>(length));
  while (c.awaited) snd_Poll();
  c.singleReply[0] = 0;
  c.singleReply[2] = 0;
  WaitIdle(kServer);
  g_transport->Call(kServer, command, length > 0 ? c.single : nullptr, static_cast<uint32_t>(length), c.singleReply,
                    12);
  // No polling here: the transport has to deliver the reply by itself, and no callbacks run
  // meanwhile.
  while (!ReplyArrived(kServer, c.singleReply, 1)) {
  }
  const int32_t result = c.singleReply[1];
  if (c.buffers[c.current].count > 0) snd_FlushIOPCommands();
  return result;
}

// ---- banks -------------------------------------------------------------------------------

int snd_BankLoad_CB(const char* name, int mode, SndCallback callback, uint64_t user) {
  SoundDriverClient& c = g_client;
  if (c.loading) {
    Say("snd_BankLoad_CB: Load already in progress!\n");
    return 0;
  }
  c.loadCallback = callback;
  c.loadUser = user;
  c.loadResult = -1;
  const size_t len = std::strlen(name);
  // Mode, name and terminator must fit 132 bytes; a name of 128 characters would need 133 and is
  // refused.
  if (len + 5 > sizeof c.loadSend) return 0;
  std::memcpy(c.loadSend, &mode, 4);
  std::memcpy(c.loadSend + 4, name, len + 1);
  c.loading = true;
  g_transport->Call(kLoader, 2, c.loadSend, static_cast<uint32_t>(len + 5), &c.loadResult, 4);
  return 1;
}

int snd_BankLoadByLoc(uint32_t sector, uint32_t offset, SndCallback callback, uint64_t user) {
  SoundDriverClient& c = g_client;
  if (c.loading) {
    Say("snd_BankLoadByLoc: Load already in progress!\n");
    return 0;
  }
  if (snd_CdSync(1) == 1) {
    Say("snd_BankLoadByLoc: CD BUSY!\n");
    return 0;
  }
  std::memcpy(c.loadSend, &sector, 4);
  std::memcpy(c.loadSend + 4, &offset, 4);
  c.loadCallback = callback;
  c.loadUser = user;
  c.loadResult = -1;
  while (g_transport->Busy(kLoader)) {
    Say("717snd.c: RPC collision!\n");
    snd_Poll();
  }
  c.loading = true;
  g_transport->Call(kLoader, 3, c.loadSend, 8, &c.loadResult, 4);
  return 1;
}

namespace {
// Takes at most 12 words. With no words and no callback, as in snd_StopAllSounds, the command may
// go out alone.
int Send(int command, std::initializer_list<int32_t> words, SndCallback cb = nullptr, uint64_t user = 0) {
  int32_t payload[12] = {};
  int n = 0;
  for (int32_t w : words) payload[n++] = w;
  return snd_SendIOPCommandNoWait(command, n * 4, payload, cb, user);
}
int Call(int command, std::initializer_list<int32_t> words) {
  int32_t payload[8] = {};
  int n = 0;
  for (int32_t w : words) payload[n++] = w;
  return snd_CallIOPCommand(command, n * 4, payload);
}
}  // namespace

int snd_UnloadBank_CB(int32_t bank, SndCallback cb, uint64_t user) { return Send(6, {bank}, cb, user); }
int snd_AfterBankLoad() { return Send(8, {}); }
int snd_BeforeBankUnload(int value) { return Send(97, {value}); }
int snd_SetGroupVolume(int group, int level) { return Send(9, {group, level}); }
int snd_PlaySound_CB(int32_t bank, int sound, int volume, int pan, int w4, int w5, SndCallback cb, uint64_t user) {
  return Send(17, {bank, sound, volume, pan, w4, w5}, cb, user);
}
// The payload is laid out by hand because its fields differ in size: sound takes 8 bytes, w16a and
// second are cut to 16 bits, and the gaps stay zero.
int snd_PlaySoundEx_CB(int32_t bank, int volume, int pan, uint64_t sound, int w16a, int second, SndCallback cb,
                       uint64_t user) {
  uint8_t p[48] = {};
  std::memcpy(p, &bank, 4);
  std::memcpy(p + 8, &volume, 4);
  std::memcpy(p + 12, &pan, 4);
  std::memcpy(p + 16, &sound, 8);
  const int16_t a = static_cast<int16_t>(w16a), s = static_cast<int16_t>(second);
  std::memcpy(p + 32, &a, 2);
  std::memcpy(p + 34, &s, 2);
  const uint32_t flags = bank != 0 ? 0x3D : 0x3C;
  std::memcpy(p + 40, &flags, 4);
  return snd_SendIOPCommandNoWait(92, 48, p, cb, user);
}
int snd_StopSound(int32_t handle) { return Send(21, {handle}); }
int snd_StopAllSounds() { return Send(24, {}); }
int snd_QuerySound_CB(int32_t handle, SndCallback cb, uint64_t user) { return Send(25, {handle}, cb, user); }
int snd_SetSoundParams(int32_t h, int mask, int volume, int w3, int w4, int w5) {
  return Send(33, {h, mask, volume, w3, w4, w5});
}
int snd_SetSoundParams_CB(int32_t h, int mask, int volume, int w3, int w4, int w5, SndCallback cb, uint64_t user) {
  return Send(33, {h, mask, volume, w3, w4, w5}, cb, user);
}
int snd_SoundFade(int32_t h, int level, int time, int mode) { return Send(34, {h, level, time, mode}); }
// value is cut to a signed byte and widened again, so 200 is sent as -56.
int snd_SetSoundRegister(int32_t h, int reg, int value) {
  return Send(94, {h, reg, static_cast<int32_t>(static_cast<int8_t>(value))});
}
int snd_SetDucker(int index, const int32_t r[6]) { return Send(96, {index, r[0], r[1], r[2], r[3], r[4], r[5]}); }
int snd_SetStartupValue(int value) { return Send(100, {value}); }

// ---- streams -----------------------------------------------------------------------------

int snd_StreamInit(int a, int b, int c, int d) {
  // Returns 0 if the driver already has the drive. Otherwise a running bank load is polled to its
  // end and the disc library synced before the driver is asked; an answer of 1 switches disc reads
  // over to it.
  if (g_client.ownsDisc) return 0;
  while (g_client.loading) snd_Poll();
  snd_CdSync(0);
  g_client.ownsDisc = Call(42, {a, b, c, d}) == 1;
  return g_client.ownsDisc ? 1 : 0;
}
int snd_StreamPlay_CB(const int32_t w[8], SndCallback cb, uint64_t user) {
  return snd_SendIOPCommandNoWait(44, 32, w, cb, user);
}
int snd_StreamPlay(const int32_t w[8]) { return snd_SendIOPCommandNoWait(44, 32, w, nullptr, 0); }
int snd_StreamEndQueue(int32_t h) { return Send(46, {h}); }
int snd_StreamStop(int32_t h) { return Send(47, {h}); }
int snd_StreamStopAll() { return Send(52, {}); }
int snd_StreamReleaseDisc(int value) { return Call(54, {value}); }
int snd_PcmStreamOpen(int size, int w1, int volume, int w3, int w4, int w5) {
  return Call(59, {size, w1, volume, w3, w4, w5});
}
int snd_PcmStreamClose() { return Call(60, {}); }
int snd_PcmStreamStop() { return Call(61, {}); }
int snd_PcmStreamStart(int address, int size, int fill, int w3, int w4) {
  return Call(62, {address, size, fill, w3, w4});
}
int snd_PcmStreamPosition() { return Call(64, {}); }
int snd_GetVoicesInUse(int core) { return Call(66, {core}); }
int snd_SoundRamFree() { return Call(74, {}); }
int snd_SoundRamLargestFree() { return Call(75, {}); }

// ---- disc reads --------------------------------------------------------------------------

int snd_CdRead(uint32_t sector, uint32_t count, void* buffer, const void*) {
  SoundDriverClient& c = g_client;
  if (!c.ownsDisc) {
    const bool read = plat::DiscRead(sector, count, buffer);
    c.libraryError = read ? 0 : plat::kDiscErrorRead;
    return read ? 1 : 0;
  }
  if (c.cdPending && StatusWord(0) != 0) return 0;
  if (c.cdMapped) plat::IopMainUnmap(c.cdMapped);
  // Sectors are 2048 bytes, so two of them map 4096. The driver fills the buffer later, so it must
  // stay valid until snd_CdSync returns 0.
  c.cdMapped = plat::IopMainMap(buffer, count * 2048);
  // Has to precede Send: the driver may finish the read inside that call, and setting the busy
  // word afterwards would leave the read looking unfinished for good.
  StatusSet(0, 1);
  StatusSet(4, 0);
  Send(56, {static_cast<int32_t>(sector), static_cast<int32_t>(count), static_cast<int32_t>(c.cdMapped)});
  c.cdPending = true;
  c.cdFinished = false;
  return 1;
}

// Mode 1 only asks, returning 1 while a forwarded read is busy; other modes poll until the driver
// clears word 0. When the driver does not own the drive, the answer is 0 in either mode.
int snd_CdSync(int mode) {
  if (!g_client.ownsDisc) {
    plat::DiscSync();
    return 0;
  }
  if (StatusWord(0) == 0) return 0;
  if (mode == 1) return 1;
  while (StatusWord(0) != 0) snd_Poll();
  return 0;
}

int snd_CdGetError() { return g_client.ownsDisc ? StatusWord(4) : g_client.libraryError; }

