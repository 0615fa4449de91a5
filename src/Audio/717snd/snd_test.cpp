/*
 * Checks the sound client's batching, callbacks, stalls, disc reads and bank loads. Most tests use
 * a scripted transport that records each call and can hold back a batch's reply, so a test decides
 * when the driver answers; one test runs the host's driver instead, and one needs only the disc
 * library. The usual course is to hold the first batch, queue commands behind it, then Drain and
 * look at the recorded messages and callbacks. The client's state is global, so each test starts
 * and ends by resetting it.
 */
#include "src/Audio/717snd/snd.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/test_disc.h"
#include "platform/disc.h"
#include "platform/iop.h"
#include "platform/sound/sound_driver.h"
#include "platform/sound_memory.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// A driver whose batch replies can be held back; every call is recorded.
class ScriptedTransport : public SndTransport {
 public:
  struct Sent {
    uint32_t server;
    int function;
    std::vector<uint8_t> message;
  };
  bool Bind(uint32_t) override { return true; }
  void Call(uint32_t server, int function, const void* message, uint32_t length, void* reply,
            uint32_t /*replyLength*/) override {
    const uint8_t* m = static_cast<const uint8_t*>(message);
    sent.push_back({server, function, std::vector<uint8_t>(m, m + (m ? length : 0))});
    int32_t* r = static_cast<int32_t*>(reply);
    // Bank loads are left open: only the reply's address is kept, and the test plays the driver by
    // writing the result through load.
    if (server == 0x123457) {
      load = r;
      return;
    }
    // The first word of a batch is its command count, which Release needs to place the results and
    // the closing -1.
    if (function == 77) {
      int32_t n;
      std::memcpy(&n, m, 4);
      held = r;
      heldCount = n;
      if (!hold) Release();
      return;
    }
    // Commands sent on their own are answered at once, even while hold is set; the result is 0
    // unless the test put one in results.
    r[0] = -1;
    r[1] = results.count(function) ? results[function] : 0;
    r[2] = -1;
  }
  // A held batch makes every server look busy. With releaseAfter set, the check that reaches that
  // number answers the batch itself, which lets a test end a wait from inside the client's own
  // loop.
  bool Busy(uint32_t) override {
    ++busyChecks;
    if (held && releaseAfter > 0 && busyChecks >= releaseAfter) {
      Release();
      releaseAfter = 0;
    }
    return held != nullptr;
  }
  // Answers the held batch: command i of the batch gets 1000 + i.
  void Release() {
    if (!held) return;
    held[0] = -1;
    for (int i = 0; i < heldCount; ++i) held[i + 1] = 1000 + i;
    held[heldCount + 1] = -1;
    held = nullptr;
  }
  std::vector<Sent> sent;
  std::map<int, int32_t> results;
  bool hold = false;
  int32_t* held = nullptr;
  int heldCount = 0;
  int32_t* load = nullptr;
  int busyChecks = 0, releaseAfter = 0;
};

// The transport is set before snd_Init, which already sends a command through it; that command is
// then cleared from the record so that tests count only their own.
class SndClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    snd_SetTransport(&t_);
    snd_Init(0);
    t_.sent.clear();
  }
  void TearDown() override {
    snd_SetTransport(nullptr);
    snd_Reset();
  }
  // hold goes off first, so that batches sent by the polls are answered at once. Do not call this
  // with a bank load open: snd_Poll would go on returning 1.
  void Drain() {
    t_.hold = false;
    t_.Release();
    while (snd_Poll()) {
    }
  }
  ScriptedTransport t_;
};

std::vector<std::pair<int32_t, uint64_t>> g_calls;
void Record(int32_t result, uint64_t user) { g_calls.push_back({result, user}); }

TEST_F(SndClientTest, EntriesArePaddedToWholeWords) {
  t_.hold = true;
  snd_SendIOPCommandNoWait(9, 4, "abcd", Record, 0);  // goes out at once, held
  uint8_t payload[13] = {};
  snd_SendIOPCommandNoWait(33, 12, payload, Record, 1);
  snd_SendIOPCommandNoWait(92, 13, payload, Record, 2);
  snd_SendIOPCommandNoWait(24, 0, nullptr, Record, 3);
  Drain();
  ASSERT_EQ(t_.sent.size(), 2u);
  // The count fills bytes 0 to 3 and the entries start at 4, 20 and 40. Each header holds the
  // command in its first two bytes and the unpadded length in the next two.
  const std::vector<uint8_t>& batch = t_.sent[1].message;
  EXPECT_EQ(batch.size(), 4u + 16 + 20 + 4) << "12, 13 and 0 bytes take 16, 20 and 4";
  EXPECT_EQ(batch[0], 3);
  EXPECT_EQ(batch[4], 33);
  EXPECT_EQ(batch[6], 12);
  EXPECT_EQ(batch[20], 92);
  EXPECT_EQ(batch[22], 13);
  EXPECT_EQ(batch[40], 24);
  EXPECT_EQ(batch[42], 0);
}

TEST_F(SndClientTest, CallbacksRunOnceInQueueOrderWithTheirResults) {
  g_calls.clear();
  t_.hold = true;
  snd_SendIOPCommandNoWait(21, 4, "\1\0\0\0", Record, 7);
  snd_SendIOPCommandNoWait(21, 4, "\2\0\0\0", nullptr, 0);  // no callback: none called
  snd_SendIOPCommandNoWait(21, 4, "\3\0\0\0", Record, 8);
  snd_SendIOPCommandNoWait(21, 4, "\4\0\0\0", Record, 9);
  Drain();
  // A second round shows that answered callbacks are not run again.
  Drain();
  // The first went alone in the first batch, the other three in the second.
  EXPECT_EQ(g_calls, (std::vector<std::pair<int32_t, uint64_t>>{{1000, 7}, {1001, 8}, {1002, 9}}));
}

TEST_F(SndClientTest, TheCommandAfterAFullBatchStallsUntilThePreviousBatchIsAnswered) {
  t_.hold = true;
  snd_SendIOPCommandNoWait(9, 8, "\0\0\0\0\0\0\0\0", nullptr, 0);  // in flight, unanswered
  // Each entry takes 12 bytes, 3072 in all, so the batch is full by its count of 256 and not by
  // its bytes.
  for (int i = 0; i < 256; ++i) snd_SendIOPCommandNoWait(9, 8, "\0\0\0\0\0\0\0\0", nullptr, 0);
  EXPECT_EQ(t_.sent.size(), 1u) << "the 256 wait in the batch being filled";
  // Earlier polls have raised the count already; left as it is, the first check would release the
  // batch and no stall would be reported.
  t_.busyChecks = 0;
  // An unanswered poll checks twice, so two polls pass in vain and the stall is reported at the
  // second. The sixth check, in the third poll, releases the batch, and the fourth poll collects
  // it.
  t_.releaseAfter = 6;  // the driver answers only after a few polls
  CaptureStdout();
  snd_SendIOPCommandNoWait(9, 8, "\0\0\0\0\0\0\0\0", nullptr, 0);
  const std::string out = GetCapturedStdout();
  EXPECT_NE(out.find("snd_SendIOPCommandNoWait: BUFFER 1 FULL(256)! Sound stalled waiting for IOP comands to "
                     "finish!\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("snd_SendIOPCommandNoWait: continuing ("), std::string::npos) << out;
  ASSERT_EQ(t_.sent.size(), 2u);
  int32_t n;
  std::memcpy(&n, t_.sent[1].message.data(), 4);
  EXPECT_EQ(n, 256) << "the full batch went without it";
  Drain();
  ASSERT_EQ(t_.sent.size(), 3u);
  std::memcpy(&n, t_.sent[2].message.data(), 4);
  EXPECT_EQ(n, 1) << "it joined the next batch";
}

TEST_F(SndClientTest, ACommandWithoutPayloadAndCallbackGoesAlone) {
  t_.hold = true;
  snd_SendIOPCommandNoWait(24, 0, nullptr, nullptr, 0);
  ASSERT_EQ(t_.sent.size(), 1u);
  EXPECT_EQ(t_.sent[0].function, 24) << "sent under its own number";
  snd_SendIOPCommandNoWait(21, 4, "\1\0\0\0", Record, 0);
  Drain();
  ASSERT_EQ(t_.sent.size(), 2u);
  const std::vector<uint8_t>& batch = t_.sent[1].message;
  ASSERT_EQ(batch.size(), 4u + 8) << "the batch is untouched: only the later command is in it";
  EXPECT_EQ(batch[0], 1);
  EXPECT_EQ(batch[4], 21);
}

TEST_F(SndClientTest, ForwardedDiscReadsWhileTheDriverOwnsTheDisc) {
  t_.results[42] = 1;
  EXPECT_EQ(snd_StreamInit(8, 65536, 1, 1), 1);
  t_.sent.clear();
  t_.hold = true;
  uint8_t buffer[2 * 2048];
  EXPECT_EQ(snd_CdRead(100, 2, buffer, nullptr), 1);
  ASSERT_EQ(t_.sent.size(), 1u);
  EXPECT_EQ(t_.sent[0].function, 77) << "forwarded as command 56, never to the disc library";
  EXPECT_EQ(t_.sent[0].message[4], 56);
  // The words start at byte 8, after the batch's count and the entry's header.
  int32_t words[3];
  std::memcpy(words, &t_.sent[0].message[8], 12);
  EXPECT_EQ(words[0], 100);
  EXPECT_EQ(words[1], 2);
  EXPECT_EQ(plat::IopMainHost(static_cast<uint32_t>(words[2]), 4096), buffer);
  EXPECT_EQ(snd_CdRead(102, 1, buffer, nullptr), 0) << "busy";
  EXPECT_EQ(snd_CdSync(1), 1);
  // The scripted driver does not clear the busy word, yet this ends, because snd_Poll's return
  // value leaves disc reads out.
  Drain();
  snd_Shutdown();
  // Shut down, the driver no longer owns the disc: a read is the disc library's again.
  std::vector<uint8_t> image(2048, 0x3A);
  const std::string path = ::testing::TempDir() + "snd_after_shutdown.iso";
  std::string error;
  ASSERT_TRUE(testdisc::WriteDisc(path, {{"A.BIN", image}}, &error)) << error;
  plat::DiscUseImage(path.c_str());
  plat::DiscFile file{};
  ASSERT_TRUE(plat::DiscSearch("\\A.BIN;1", &file));
  t_.sent.clear();
  EXPECT_EQ(snd_CdRead(file.sector, 1, buffer, nullptr), 1);
  Drain();
  EXPECT_TRUE(t_.sent.empty());
  EXPECT_EQ(buffer[0], 0x3A);
  plat::DiscUseImage(nullptr);
}

std::vector<uint8_t> g_disc;
bool DiscRead(uint32_t sector, uint32_t count, void* dst) {
  if ((sector + count) * 2048 > g_disc.size()) return false;
  std::memcpy(dst, &g_disc[sector * 2048], count * 2048);
  return true;
}

TEST(SndClient, TheHostDriverAnswersAForwardedReadAndClearsTheBusyWord) {
  g_disc.assign(4 * 2048, 0);
  g_disc[2 * 2048] = 0x42;
  std::vector<uint8_t> memory(plat::kSoundMemorySize);
  plat::SoundDisc disc;
  disc.read = DiscRead;
  // Comes before snd_Init, whose first command gives the driver the address of the status words.
  plat::SoundDriverReset(memory.data(), disc, 0);
  snd_Init(0);
  ASSERT_EQ(snd_StreamInit(8, 65536, 1, 1), 1);
  uint8_t buffer[2048] = {};
  EXPECT_EQ(snd_CdRead(2, 1, buffer, nullptr), 1);
  while (snd_Poll()) {
  }
  EXPECT_EQ(snd_CdSync(1), 0) << "done";
  EXPECT_EQ(snd_CdGetError(), 0);
  EXPECT_EQ(buffer[0], 0x42);
  // 1 means only that the request was accepted; the failure shows in snd_CdGetError once the read
  // is over.
  EXPECT_EQ(snd_CdRead(9, 1, buffer, nullptr), 1);
  EXPECT_EQ(snd_CdSync(0), 0);
  EXPECT_EQ(snd_CdGetError(), 1) << "a sector past the disc";
  snd_Shutdown();
  snd_Reset();
  plat::SoundDriverReset(nullptr, {}, 0);
}

// Without the streaming driver the reads are the disc library's, and so is the error a
// failed one leaves.
TEST(SndClient, TheDiscLibrarysReadsAndTheirErrorWhileTheDriverDoesNotOwnTheDisc) {
  snd_Reset();
  std::vector<uint8_t> image(3 * 2048, 0);
  image[2048] = 0x5C;
  const std::string path = ::testing::TempDir() + "snd_library_read.iso";
  std::string error;
  ASSERT_TRUE(testdisc::WriteDisc(path, {{"A.BIN", image}}, &error)) << error;
  plat::DiscUseImage(path.c_str());
  plat::DiscFile file{};
  ASSERT_TRUE(plat::DiscSearch("\\A.BIN;1", &file));
  uint8_t buffer[2048] = {};
  // The second sector of the file, whose first byte was set to 0x5C.
  EXPECT_EQ(snd_CdRead(file.sector + 1, 1, buffer, nullptr), 1);
  EXPECT_EQ(snd_CdSync(1), 0);
  EXPECT_EQ(snd_CdGetError(), 0);
  EXPECT_EQ(buffer[0], 0x5C);
  EXPECT_EQ(snd_CdRead(file.sector + 5000, 1, buffer, nullptr), 0) << "a sector past the disc";
  EXPECT_EQ(snd_CdGetError(), plat::kDiscErrorRead);
  EXPECT_EQ(snd_CdRead(file.sector, 1, buffer, nullptr), 1);
  EXPECT_EQ(snd_CdGetError(), 0) << "the next good read clears it";
  plat::DiscUseImage(nullptr);
  snd_Reset();
}

TEST_F(SndClientTest, BankLoadsRunOneAtATimeAndAFailureReachesTheCallback) {
  g_calls.clear();
  EXPECT_EQ(snd_BankLoad_CB("cdrom0:\\SOUND\\CROWD.BNK;1", 0, Record, 5), 1);
  ASSERT_EQ(t_.sent.size(), 1u);
  EXPECT_EQ(t_.sent[0].message.size(), std::strlen("cdrom0:\\SOUND\\CROWD.BNK;1") + 5);
  CaptureStdout();
  // Both refusals come before the stored callback is touched, so the first load still reports to
  // user 5.
  EXPECT_EQ(snd_BankLoad_CB("x", 0, Record, 6), 0);
  EXPECT_EQ(snd_BankLoadByLoc(1, 2, Record, 6), 0);
  EXPECT_EQ(GetCapturedStdout(),
            "snd_BankLoad_CB: Load already in progress!\nsnd_BankLoadByLoc: Load already in progress!\n");
  // The result word is still -1. Once the test writes 0 there, the next poll ends the load and
  // passes that 0 to the callback.
  EXPECT_EQ(snd_Poll(), 1) << "the load runs";
  *t_.load = 0;  // the driver could not load it
  EXPECT_EQ(snd_Poll(), 0);
  EXPECT_EQ(g_calls, (std::vector<std::pair<int32_t, uint64_t>>{{0, 5}}));
}

}  // namespace
