// The sequencer's driver binding (channel states, the stream command words) against a
// driver that answers at once, and the project loader on a test disc.
#include "src/Audio/dizu_zor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "core/event_man.h"
#include "src/Audio/717snd/snd.h"
#include "src/Audio/audio_test_disc.h"
#include "src/Audio/debug_log_testkit.h"
#include "src/Audio/sound_man.h"
#include "tools/speech_project.h"
#include "tools/swad_writer.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// Answers every batched command at once: stream starts (44) with `startHandle`, queries
// (25) with `queryAnswer`; records them all.
class StreamTransport : public SndTransport {
 public:
  // One command as the batch walker handed it over. The words are owned here, so a test can look
  // at them long after the message buffer has been reused.
  struct Command {
    int number;
    std::vector<int32_t> words;
  };
  bool Bind(uint32_t) override { return true; }
  // Function 77 carries a batch: the answer to command i goes in word i + 1, with -1 before the
  // first answer and after the last, so a batch of two fills four words. Any other function gets a
  // fixed reply, a single 0 between the same two marks.
  void Call(uint32_t, int function, const void* message, uint32_t, void* reply, uint32_t) override {
    int32_t* r = static_cast<int32_t*>(reply);
    if (function != 77) {
      r[0] = -1, r[1] = 0, r[2] = -1;
      return;
    }
    const int n = audio_test::BatchedCommandsWalk(message, [&](int i, int cmd, std::vector<int32_t> words) {
      commands.push_back(Command{cmd, std::move(words)});
      // The words were moved into the record above, so they must be read from there. The reference
      // holds only until the next push_back, which may reallocate the vector.
      const std::vector<int32_t>& w = commands.back().words;
      // A start whose word 5 names a handle is an append and gets that handle back; with 0 there
      // it is a new stream and gets startHandle.
      r[i + 1] = cmd == 44 ? (w[5] ? w[5] : startHandle) : (cmd == 25 ? queryAnswer : 0);
    });
    r[0] = -1;
    r[n + 1] = -1;
  }
  bool Busy(uint32_t) override { return false; }
  std::vector<int> Numbers() const {
    std::vector<int> out;
    for (const Command& c : commands) out.push_back(c.number);
    return out;
  }
  std::vector<Command> commands;
  // Tests change these between frames: startHandle 0 plays a driver that refuses the stream,
  // queryAnswer 0 one whose stream has ended.
  int32_t startHandle = 500, queryAnswer = 500;
};

class Binding : public DIZU717 {
 public:
  // A fixed value makes whatever the sequencer picks by chance come out the same in every run.
  uint32_t Random() override { return 7; }
};

// Owns the bytes whose addresses Attach hands to the binding. Tests keep it in a local even where
// they never read it, so that the buffers outlive the calls that play from them.
struct Project {
  std::vector<uint8_t> control, table;
};

// Samples of the given types and sizes; event 0 says the phrase of every sample in turn.
Project Attach(Binding& b, const std::vector<std::pair<uint8_t, int>>& samples, uint32_t firstOffset = 96) {
  tools::SpeechProject p;
  p.name = "B";
  p.version = 1;
  p.events.resize(1);
  p.events[0].defined = true;
  {
    tools::SpeechPhrase ph;
    for (size_t i = 0; i < samples.size(); ++i) {
      tools::SpeechSelector s;
      s.name = "s" + std::to_string(i);
      // The empty key is the leaf of a selector without arguments, so selector i leads to sample i
      // and nothing else.
      s.leaves[{}] = {static_cast<int32_t>(i)};
      p.selectors.push_back(s);
      ph.parts.push_back({static_cast<int>(i), {}});
    }
    p.events[0].phrases.push_back(ph);
  }
  Project out;
  out.control = tools::SpeechControlWrite(p);
  // Entries are 12 bytes: the offset in the first four, the type in byte 4. One entry more than
  // there are samples closes the table, because a sample's size is the distance to the next
  // offset. Samples of 4000 and 10000 bytes from 96 give the offsets 96, 4096 and 14096.
  out.table.assign((samples.size() + 1) * 12, 0);
  uint32_t at = firstOffset;
  for (size_t i = 0; i <= samples.size(); ++i) {
    std::memcpy(out.table.data() + 12 * i, &at, 4);
    if (i < samples.size()) {
      out.table[12 * i + 4] = samples[i].first;
      at += static_cast<uint32_t>(samples[i].second);
    }
  }
  b.Init(1, 8, 200);
  b.SampleCountSet(static_cast<int>(samples.size()));
  int32_t groups[17];
  // Group 0 starts at sample 0 and every later group at the sample count, so group 0 holds all the
  // samples and the others are empty.
  for (int32_t& g : groups) g = static_cast<int32_t>(samples.size());
  groups[0] = 0;
  b.GroupFirstSampleSet(groups);
  b.ControlDataAttach(out.control.data(), static_cast<uint32_t>(out.control.size()), out.table.data(),
                      static_cast<uint32_t>(out.table.size()));
  // Returning by value keeps the vectors' heap buffers, so the pointers passed to
  // ControlDataAttach still hold in the caller's copy.
  return out;
}

class DizuBindingTest : public ::testing::Test {
 protected:
  // The transport goes in before snd_Init so that the driver's own start-up talks to it. Clearing
  // the record afterwards lets tests compare whole command lists from their first request on.
  void SetUp() override {
    snd_SetTransport(&t_);
    snd_Init(0);
    t_.commands.clear();
  }
  // The transport is a member of the fixture, so it is taken out of the driver before the fixture
  // is destroyed.
  void TearDown() override {
    snd_SetTransport(nullptr);
    snd_Reset();
  }
  // One frame: the channel steps, the driver's answers come back.
  void Frame(Binding& b) {
    b.UpdateChannel(0);
    while (snd_Poll()) {
    }
  }
  StreamTransport t_;
};

TEST_F(DizuBindingTest, APhraseIsOneStreamFromStartToEnd) {
  Binding b;
  Project p = Attach(b, {{11, 3000}});
  b.DiscLocationSet(100);
  b.Request(0, 0, nullptr, 0, -1);
  b.ServiceRow(0, 0);
  std::vector<int> states;
  states.push_back(b.ChannelStateGet(0));
  b.UpdateChannel(0);
  states.push_back(b.ChannelStateGet(0));  // starting until the handle comes
  while (snd_Poll()) {
  }
  states.push_back(b.ChannelStateGet(0));
  Frame(b);
  states.push_back(b.ChannelStateGet(0));  // end queued, playing
  Frame(b);
  states.push_back(b.ChannelStateGet(0));  // still sounding
  // From here a query reports the stream as over, which is what takes the channel from state 4
  // back to 1.
  t_.queryAnswer = 0;
  Frame(b);
  states.push_back(b.ChannelStateGet(0));
  EXPECT_EQ(states, (std::vector<int>{1, 2, 3, 4, 4, 1}));
  // The first step sends the start (44), the second the end mark (46), and the third and fourth a
  // query each (25). The second query is the one answered with 0.
  EXPECT_EQ(t_.Numbers(), (std::vector<int>{44, 46, 25, 25}));
  const std::vector<int32_t>& w = t_.commands[0].words;
  EXPECT_EQ(w[0], 100);                 // the file's first sector; offset 96 lies in it
  EXPECT_EQ(w[2] & 0xFFFF, 96);
  EXPECT_EQ(w[2] >> 16, 1024);          // volume
  EXPECT_EQ(w[4], 2);                   // stream argument
  EXPECT_EQ(w[7], 1 | 2);               // start, extra
}

// The stop falls between the start command and its answer, when there is no handle to stop yet.
// The channel has to remember the request in state 5, and the arriving handle must not turn it
// back into a playing one.
TEST_F(DizuBindingTest, StopWhileStartingStopsWhenTheHandleArrives) {
  Binding b;
  Project p = Attach(b, {{11, 3000}});
  b.Request(0, 0, nullptr, 0, -1);
  b.ServiceRow(0, 0);
  b.UpdateChannel(0);  // start asked
  EXPECT_EQ(b.ChannelHandleGet(0), -1);
  // False means that the stop is not done yet. No command 47 goes out here; the frame after the
  // answer sends it.
  EXPECT_FALSE(b.StopChannel(0));
  EXPECT_EQ(b.ChannelStateGet(0), 5);
  while (snd_Poll()) {
  }
  EXPECT_EQ(b.ChannelStateGet(0), 5);  // the handle came; the stop is carried out next
  Frame(b);
  EXPECT_EQ(b.ChannelStateGet(0), 1);
  EXPECT_EQ(b.ChannelHandleGet(0), 0);
  EXPECT_EQ(t_.Numbers(), (std::vector<int>{44, 47}));
}

TEST_F(DizuBindingTest, TwoChannelSamplesAndChannelNumbers) {
  Binding b;
  // Sample 1: type 12, 10,000 bytes at 4,096.
  Project p = Attach(b, {{11, 4000}, {12, 10000}}, 96);
  b.DiscLocationSet(10);
  b.Request(0, 0, nullptr, 0, -1);
  b.ServiceRow(0, 0);
  Frame(b);
  Frame(b);
  // The start, the append and one more command. The append can only follow the first frame's
  // answer, because it needs the handle that came with it.
  ASSERT_EQ(t_.commands.size(), 3u);
  const std::vector<int32_t>& w = t_.commands[1].words;
  // Byte 4096 is exactly two sectors of 2048 into the file, hence sector 10 + 2 and offset 0
  // within it.
  EXPECT_EQ(w[0], 10 + 2);
  EXPECT_EQ(w[2] & 0xFFFF, 0);
  // The second channel's data begin halfway: 4096 + 10000 / 2 = 9096, which is four whole sectors
  // (8192) and 904 bytes.
  EXPECT_EQ(w[1], 10 + 4);
  EXPECT_EQ(w[3] & 0xFFFF, 904);
  EXPECT_EQ(w[5], 500);  // appended to the running stream
  EXPECT_EQ(w[7], 2);
  // Channel numbers are the bit length of the part's channel mask.
  struct Case {
    int32_t mask, number;
  } cases[] = {{1, 1}, {2, 2}, {4, 3}, {8, 4}, {0, 0}};
  for (const Case& c : cases) {
    t_.commands.clear();
    // The channel is filled by hand and passed straight to playFragment, so the mask is the only
    // thing that differs between the cases.
    Binding::Channel ch;
    ch.ring[0].type = 11;
    ch.ring[0].channelMask = c.mask;
    ch.handle = 77;
    b.playFragment(ch);
    while (snd_Poll()) {
    }
    ASSERT_EQ(t_.commands.size(), 1u);
    EXPECT_EQ(t_.commands[0].words[6], c.number) << c.mask;
  }
}

// The fragments' places come from the sample file's own tables: one that runs past the file's
// end (a damaged table) starts no stream, and the file is named once, however often asked.
TEST_F(DizuBindingTest, AFragmentPastTheEndOfItsFileIsSkippedNamingTheFileOnce) {
  Binding b;
  Project p = Attach(b, {{11, 3000}});  // bytes 96 to 3096 of the file
  b.DiscLocationSet(100);
  std::vector<std::string> said;
  // The fragment ends at 96 + 3000 = 3096. A file of exactly that size still holds it, and one
  // byte less does not. The repeated 3095 shows that setting the same file again does not bring
  // the message back.
  for (const uint32_t size : {3095u, 3095u, 3096u}) {
    b.DiscFileSet(size, "\\SOUND\\PXP.SKX;1");
    t_.commands.clear();
    b.Request(0, 0, nullptr, 0, -1);
    b.ServiceRow(0, 0);
    CaptureStdout();
    Frame(b);
    said.push_back(GetCapturedStdout());
    EXPECT_EQ(t_.Numbers().empty(), size < 3096) << size << ": a stream starts only for a fragment within the file";
  }
  EXPECT_EQ(said[0],
            "DIZU717::playFragment() \\SOUND\\PXP.SKX;1 is damaged: a fragment at byte 96 of 3000 bytes runs past its "
            "end (3095 bytes); such fragments are skipped\n");
  EXPECT_EQ(said[1], "") << "named once";
  EXPECT_EQ(said[2], "");
}

// Two ways for a start to fail: a sample type that cannot be played sends no command at all, while
// a refused stream sends its 44 and gets handle 0. Both must leave the channel in state 1, ready
// for other work.
TEST_F(DizuBindingTest, UnplayableFirstFragmentsAndRefusedStreamsLeaveTheChannelIdle) {
  Binding b;
  Project p = Attach(b, {{7, 3000}, {11, 2000}});
  b.Request(0, 0, nullptr, 0, -1);
  b.ServiceRow(0, 0);
  CaptureStdout();
  b.UpdateChannel(0);
  EXPECT_EQ(GetCapturedStdout(), "DIZU717::playFragment() Unhandled sample type\n");
  EXPECT_EQ(b.ChannelStateGet(0), 1);
  // The next fragment starts a stream the driver refuses: pending fragments go.
  t_.startHandle = 0;
  Frame(b);
  EXPECT_EQ(b.ChannelStateGet(0), 1);
  // One more frame shows that the refused start is not tried again: the list still holds a single
  // 44.
  Frame(b);
  EXPECT_EQ(t_.Numbers(), (std::vector<int>{44}));
}

TEST_F(DizuBindingTest, TheRingRefusesFragmentsPastItsRoom) {
  Binding b;
  Project p = Attach(b, {{11, 100}});
  DIZU::Fragment f{};
  f.type = 11;
  CaptureStdout();
  // No channel step runs in this loop, so nothing leaves the ring while it fills. With one slot
  // kept free, 49 accepted fragments mean 50 slots, and 55 - 49 leaves six refusals.
  for (int i = 0; i < 55; ++i) DIZU717::QueueFragment(&f, &b);
  const std::string out = GetCapturedStdout();
  // 49 fit (equal indices mean empty); the other six are refused.
  size_t refused = 0;
  for (size_t at = out.find("ring full"); at != std::string::npos; at = out.find("ring full", at + 1)) ++refused;
  EXPECT_EQ(refused, 6u);
}

// ---- the project loader --------------------------------------------------------------

// The loader's result as the sequencer keeps it: the samples taken from the file's table
// and whether a project is attached.
class LoadedZor : public DIZU_Zor {
 public:
  int SampleCount() const { return sampleCount; }
  bool Attached() const { return controlData != nullptr; }
};

class DizuProjectTest : public ::testing::Test {
 protected:
  // The memory count is static and would otherwise carry over from one test to the next.
  void SetUp() override {
    EventMan::Init();
    SoundMan::audioMemory = 0;
  }
  // The image is let go before its file is deleted. The name is empty if a test stopped before
  // building a disc.
  void TearDown() override {
    plat::DiscUseImage(nullptr);
    if (!disc_.empty()) std::filesystem::remove(disc_);
  }
  // A disc with SOUND/T.SKX and a container holding SOUND\T.CTL.
  void Disc(const std::string& description, int tableEntriesCut = 0) {
    tools::SpeechProject p;
    std::string error;
    ASSERT_TRUE(tools::SpeechParse(description, &p, &error)) << error;
    for (tools::SpeechSample& s : p.samples) s.pcm = tools::SpeechTone(s.toneHz, s.toneMs, 22050);
    std::vector<uint8_t> skx = tools::SpeechSampleFileWrite(p);
    if (tableEntriesCut) {  // a header whose sample table is smaller than its count says
      // The word at byte 20 is the table's size in bytes, and the sample count is left as it was.
      // Two samples make 36 bytes with the closing entry: cutting one entry leaves 24, cutting
      // three leaves 0.
      uint32_t size;
      std::memcpy(&size, skx.data() + 20, 4);
      size -= 12 * static_cast<uint32_t>(tableEntriesCut);
      std::memcpy(skx.data() + 20, &size, 4);
    }
    const std::vector<uint8_t> swd = tools::SwadWrite({{"SOUND\\T.CTL", tools::SpeechControlWrite(p)},
                                                       {"Sound\\x.bnk", audio_test::SmallBank("x")}});
    disc_ = audio_test::UseDisc("dizu", {{"SOUND/T.SKX", skx}, {"SOUND/ZORGAME.SWD", swd}});
    CaptureStdout();
    // This brings the container into memory, where LoadProject then finds the control file by
    // name; the sample file is read from the disc itself.
    ASSERT_EQ(SoundMan::ReadSWADFile("SOUND\\ZORGAME.SWD"), 1);
    GetCapturedStdout();
  }
  // What the load printed, then its debug lines.
  int Load(DIZU_Zor& z, int version, std::string* out) {
    audio_test::DebugLines debug;
    CaptureStdout();
    const int r = z.LoadProject(1, 8, 100, nullptr, 4, 34, "cdrom0:\\SOUND\\T.SKX;1", "SOUND\\T.CTL", version);
    *out = GetCapturedStdout() + debug.Text();
    return r;
  }
  std::string disc_;
};

// The event takes no parameters and its selector has depth 0, so the tests can request it with a
// null argument list.
const char* kSmall = R"(
project T version 5
sample a tone 300 100
sample b tone 400 100
selector s depth 0
leaf s = a b
event 0 params 0
phrase 0 : s
)";

TEST_F(DizuProjectTest, VersionMismatchPrintsBothVersions) {
  Disc(kSmall);
  // One version below and one above the file's 5: any difference is refused, not just data that
  // are too old.
  for (int expected : {4, 6}) {
    LoadedZor z;
    std::string out;
    EXPECT_EQ(Load(z, expected, &out), 0);
    EXPECT_NE(out.find("DIZU_Zor: *** DIZU project version mismatch. Please get latest data and code.\n"
                       "DIZU_Zor: *** File is cdrom0:\\SOUND\\T.SKX;1\n"
                       "DIZU_Zor: *** Version on disk is 5\n"
                       "DIZU_Zor: *** Version code compiled with is is " +
                       std::to_string(expected) + "\n"),
              std::string::npos)
        << out;
    EXPECT_FALSE(z.Attached());
    z.UnloadProject();
  }
}

TEST_F(DizuProjectTest, LoadsFindsTheDiscAndReloadsWithoutRelocatingAgain) {
  Disc(kSmall);
  LoadedZor z;
  std::string out;
  // Disc has already read the container, so the count is reset to measure the load alone. The 36
  // bytes are three table entries of 12, two samples and the closing one.
  SoundMan::audioMemory = 0;
  ASSERT_EQ(Load(z, 5, &out), 1) << out;
  EXPECT_NE(out.find("controlDataSize: "), std::string::npos);
  EXPECT_NE(out.find("\\SOUND\\T.SKX;1 location "), std::string::npos);
  EXPECT_GT(z.DiscLocationGet(), 0u);
  EXPECT_EQ(z.SampleCount(), 2);
  EXPECT_EQ(SoundMan::audioMemory, 36) << "only the sample table is counted: the control data stay in the container";
  size_t size = 0;
  int allocated = 0;
  // This looks at the container's copy, which outlives UnloadProject. The second load therefore
  // meets data that the first has already relocated, with byte 8 still 1, and the request below
  // shows that they are still usable.
  const uint8_t* ctl = static_cast<const uint8_t*>(SoundMan::ReadFile("SOUND\\T.CTL", &size, &allocated, 0, 0, nullptr));
  EXPECT_EQ(ctl[8], 1);
  z.UnloadProject();
  ASSERT_EQ(Load(z, 5, &out), 1) << out;
  EXPECT_EQ(ctl[8], 1);
  z.Request(0, 0, nullptr, 0, -1);
  EXPECT_EQ(z.QueueLengthGet(0), 1);
  z.UnloadProject();
}

// Of the 24 bytes left, the second entry serves as the end of the first, so one sample remains.
// The leaf names only sample a, so no selector points at the one that was cut off.
TEST_F(DizuProjectTest, ATableSmallerThanTheCountIsClamped) {
  Disc(R"(
project T version 5
sample a tone 300 100
sample b tone 400 100
selector s depth 0
leaf s = a
event 0 params 0
phrase 0 : s
)", 1);
  LoadedZor z;
  std::string out;
  ASSERT_EQ(Load(z, 5, &out), 1) << out;
  EXPECT_EQ(z.SampleCount(), 1);
  z.UnloadProject();
}

TEST_F(DizuProjectTest, AProjectWithoutASampleTablePlaysNothing) {
  Disc(kSmall, 3);
  LoadedZor z;
  std::string out;
  ASSERT_EQ(Load(z, 5, &out), 1) << out;
  EXPECT_EQ(z.SampleCount(), 0);
  z.Request(0, 0, nullptr, 0, -1);
  z.Update(0);
  EXPECT_EQ(z.QueueLengthGet(0), 0);
  EXPECT_EQ(z.ChannelStateGet(0), 1);
  z.UnloadProject();
}

TEST_F(DizuProjectTest, AMissingSampleFileOrControlFileFailsTheLoad) {
  Disc(kSmall);
  LoadedZor z;
  audio_test::DebugLines debug;
  CaptureStdout();
  testing::internal::CaptureStderr();
  // Each call spoils one name and keeps the other good, so each failure can only come from the
  // file it names.
  EXPECT_EQ(z.LoadProject(1, 8, 100, nullptr, 4, 34, "cdrom0:\\SOUND\\NONE.SKX;1", "SOUND\\T.CTL", 5), 0);
  EXPECT_EQ(z.LoadProject(1, 8, 100, nullptr, 4, 34, "cdrom0:\\SOUND\\T.SKX;1", "SOUND\\NONE.CTL", 5), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string out = GetCapturedStdout() + debug.Text();
  EXPECT_NE(err.find("has no whole SOUND\\NONE.SKX: what that speech project says is not heard\n"), std::string::npos)
      << err;
  EXPECT_NE(err.find("has no whole SOUND\\NONE.CTL: what that speech project says is not heard\n"), std::string::npos)
      << err;
  EXPECT_NE(out.find("DIZU_Zor: Failed to read cdrom0:\\SOUND\\NONE.SKX;1"), std::string::npos) << out;
  EXPECT_NE(out.find("DIZU_Zor: Failed to read SOUND\\NONE.CTL"), std::string::npos) << out;
  EXPECT_FALSE(z.Attached());
  z.UnloadProject();
}

}  // namespace
