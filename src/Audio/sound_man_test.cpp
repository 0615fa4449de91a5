/*
 * Checks the sound manager's volume arithmetic, device paths, pan angles, tuning-file checks, bank
 * loading and error reports against small disc images built for the purpose. The volume, path and
 * pan tests call one static function on plain values, while the fixture tests put a container on a
 * disc and run Init, LoadAudioSet and then LoadAudioSetDone until it returns nonzero. What
 * happened is read from slot states, the global tuning table and captured output. That state is
 * global, so a test that starts the manager more than once calls DeInit before the next Init.
 */
#include "src/Audio/sound_man.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "core/cd_semaphore.h"
#include "core/event_man.h"
#include "core/league_data.h"
#include "platform/sound/sound_format.h"
#include "src/Audio/audio_test_disc.h"
#include "src/Audio/audio_tuning.h"
#include "src/Audio/debug_log_testkit.h"
#include "tools/sound_set.h"
#include "tools/swad_writer.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

using audio_test::GameContainer;
using audio_test::SmallBank;

// Each test starts with fresh events and a free disc semaphore. `disc_` holds the path of the
// image in use, which TearDown deletes and the error-message test also expects to find in the
// printed text.
class SoundManTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EventMan::Init();
    cdSemaphore::Reset();
  }
  void TearDown() override {
    // Several tests end with their own DeInit, so the manager is shut down here only if it is
    // still running. The image is detached before its file is removed.
    if (SoundMan::Started()) SoundMan::DeInit();
    cdSemaphore::Reset();
    plat::DiscUseImage(nullptr);
    if (!disc_.empty()) std::filesystem::remove(disc_);
  }
  // Starts the game set on a disc with `container` and `extra` files; returns what it
  // printed, then its debug lines.
  std::string Load(const std::vector<uint8_t>& container,
                   std::vector<std::pair<std::string, std::vector<uint8_t>>> extra = {}) {
    extra.push_back({"SOUND/ZORGAME.SWD", container});
    disc_ = audio_test::UseDisc("sm", extra);
    audio_test::DebugLines debug;
    CaptureStdout();
    EXPECT_EQ(SoundMan::Init(1), 1);
    SoundMan::LoadAudioSet();
    // LoadAudioSetDone is what moves the load forward, so polling it is the work itself. The limit
    // of 100 keeps a load that never finishes from hanging the test.
    for (int i = 0; i < 100 && !SoundMan::LoadAudioSetDone(); ++i) {
    }
    return GetCapturedStdout() + debug.Text();
  }
  std::string disc_;
};

// A submix volume is scaled by its own level and by its master's, with 1024 as full. Submix 29 at
// 1024 gives 904, the default level of MIX_CROWDS, while submix 34 under the same master comes out
// lower, at 501. The number 42 is one past the last submix and yields 0 with a message, but a
// master such as 20 stops the program.
TEST(SoundManVolume, SubmixUnderItsMaster) {
  AudioTuning_Defaults(&g_audioTuning);
  CaptureStdout();
  EXPECT_EQ(SoundMan::GetVolume(29, 1024), 904);
  EXPECT_EQ(SoundMan::GetVolume(23, 512), 497);
  EXPECT_EQ(SoundMan::GetVolume(34, 1024), 501);
  EXPECT_EQ(SoundMan::GetVolume(42, 1024), 0);
  EXPECT_EQ(GetCapturedStdout(), "SoundMan::GetVolume() - unhandled SUBMIX: 42\n");
  EXPECT_DEATH(SoundMan::GetVolume(20, 1024), "Must use submix type");
}

// A disc name gets the device prefix, capitals, backslashes and a ";1" version, and keeps
// whichever of these it already has, so "X.BNK;2" stays version 2. A host0: name passes through
// untouched.
TEST(SoundManPaths, DevicePaths) {
  struct Case {
    const char* name;
    const char* path;
  } cases[] = {
      {"Sound\\crowd.bnk", "cdrom0:\\SOUND\\CROWD.BNK;1"},
      {"Sound/x.bnk;2", "cdrom0:\\SOUND\\X.BNK;2"},
      {"cdrom0:/SOUND/A.BNK;1", "cdrom0:\\SOUND\\A.BNK;1"},
      {"host0:data/a.bnk", "host0:data/a.bnk"},
  };
  for (const Case& c : cases) {
    char out[128];
    SoundMan::MakeDevicePath(c.name, out);
    EXPECT_STREQ(out, c.path);
  }
}

// Facing +z, the angle grows towards -x, so -x is 90 and +x is 270. The fixed height of 5 counts
// in the distance but not in the pan: the point (10, 5, 0) is about 11.18 away.
TEST(SoundManPan, AheadIsZeroAndTheSidesAreNinetyAndTwoSeventy) {
  g_soundListener = {{0, 0, 0}, {0, 0, 1}};
  struct Case {
    float x, z;
    int pan;
  } cases[] = {{0, 10, 0}, {10, 0, 270}, {-10, 0, 90}, {0, -10, 180}, {0, 0, 90}};  // at the listener: no direction, a right angle
  for (const Case& c : cases) {
    const float p[3] = {c.x, 5.0f, c.z};
    float d = 0;
    int pan = -1;
    SoundMan::DistanceAndPan(p, &d, &pan);
    EXPECT_EQ(pan, c.pan) << c.x << "," << c.z;
    EXPECT_NEAR(d, std::sqrt(c.x * c.x + 25 + c.z * c.z), 1e-4);
  }
}

TEST_F(SoundManTest, TuningFilesLoadOnlyWhenWhole) {
  // The smallest acceptable file: the "ATUN" tag, version 3 in byte 4 and exactly 388 bytes. Its
  // zero levels are valid data and replace the defaults.
  std::vector<uint8_t> zero(388, 0);
  std::memcpy(zero.data(), "ATUN", 4);
  zero[4] = 3;
  std::string out = Load(GameContainer(zero));
  EXPECT_NE(out.find("Tuning vars loaded OK"), std::string::npos);
  EXPECT_EQ(g_audioTuning.levels[MIX_CROWDS], 0);
  EXPECT_EQ(g_audioTuning.emitterRadii[0].minRadius, 0.0f);
  SoundMan::DeInit();
  struct Case {
    int version;
    size_t size;
    bool message;
  } cases[] = {{2, 388, true}, {4, 388, true}, {3, 387, false}, {3, 389, false}};
  for (const Case& c : cases) {
    std::vector<uint8_t> tun = tools::SoundSetTuning();
    tun[4] = static_cast<uint8_t>(c.version);
    tun.resize(c.size);
    tun[20] = 0x11;  // level 4 changed: must not be taken
    out = Load(GameContainer(tun));
    EXPECT_EQ(out.find("Bad ZORAUDIO.TUN version!  Ignoring file.\n") != std::string::npos, c.message) << c.version;
    EXPECT_EQ(out.find("Tuning vars loaded OK"), std::string::npos);
    // The first load left this level at 0, so finding 904 also shows that the defaults are put
    // back before a file is tried.
    EXPECT_EQ(g_audioTuning.levels[MIX_CROWDS], 904) << "defaults kept";
    SoundMan::DeInit();
  }
}

// An option from 0 to 100 becomes a level from 0 to 1024, so 50 gives 512. All four option bytes
// get the same value, so this does not tell which byte drives which group.
TEST_F(SoundManTest, VolumeOptionsSetTheGroups) {
  struct Case {
    int option, level;
  } cases[] = {{100, 1024}, {50, 512}, {0, 0}};
  for (const Case& c : cases) {
    // The options must be in place before Load, because the group levels are checked straight
    // after it with no further call.
    for (int b : {30, 31, 32, 36}) LowMem_Settings()[b] = static_cast<uint8_t>(c.option);
    Load(GameContainer({}));
    for (int g = 0; g < 6; ++g) EXPECT_EQ(g_audioTuning.levels[g], c.level) << "group " << g;
    SoundMan::DeInit();
  }
}

TEST_F(SoundManTest, BanksLoadFromTheContainerOrByPathAndWaitForTheDisc) {
  // crowd.bnk is not in the container: it loads from its own file.
  std::vector<uint8_t> loose = SmallBank("crowd");
  disc_ = audio_test::UseDisc("sm2", {{"SOUND/ZORGAME.SWD", GameContainer({}, "Sound\\crowd.bnk")},
                                      {"SOUND/CROWD.BNK", loose}});
  audio_test::DebugLines debug;
  CaptureStdout();
  ASSERT_EQ(SoundMan::Init(1), 1);
  SoundMan::LoadAudioSet();
  // Another owner (the overlay's pictures) holds the disc: nothing starts.
  cdSemaphore::Release(3);
  cdSemaphore::Aquire(1);
  // While owner 1 has the disc, polling returns 0 and leaves slot 0 merely requested; the same
  // polling finishes the load once the disc is released.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(SoundMan::LoadAudioSetDone(), 0);
  EXPECT_EQ(SoundMan::Slot(0)->status, SoundMan::kRequested);
  cdSemaphore::Release(1);
  int polls = 0;
  while (!SoundMan::LoadAudioSetDone() && polls < 100) ++polls;
  // The container is asked first (a debug line), then the bank's own file.
  const std::string out = GetCapturedStdout(), lines = debug.Text();
  EXPECT_NE(lines.find("File not found in SWD: Sound\\crowd.bnk\n"), std::string::npos) << lines;
  EXPECT_NE(out.find("Loading : cdrom0:\\SOUND\\CROWD.BNK;1\n"), std::string::npos) << out;
  for (int s = 0; s < 3; ++s) EXPECT_EQ(SoundMan::Slot(s)->status, SoundMan::kLoaded) << s;
  EXPECT_EQ(cdSemaphore::Owner(), 0) << "released when the set is ready";
}

// A disc cut short: what is not there is said on standard error, which file of which disc
// and what goes missing, once a file however often it is asked for; the game goes on.
TEST_F(SoundManTest, SoundFilesTheDiscLacksAreNamedOnStandardError) {
  testing::internal::CaptureStderr();
  Load(GameContainer({}, "Sound\\crowd.bnk"));
  // One bank failing does not stop the set: slot 2 still loads, and LoadAudioSetDone can still
  // finish.
  EXPECT_EQ(SoundMan::Slot(1)->status, SoundMan::kFailed);
  EXPECT_EQ(SoundMan::Slot(2)->status, SoundMan::kLoaded);
  // Asking again for the failed bank runs a second load attempt, which must not print the line a
  // second time.
  SoundMan::RequestBank(1, "Sound\\crowd.bnk");
  for (int i = 0; i < 100 && !SoundMan::LoadAudioSetDone(); ++i) {
  }
  SoundMan::DeInit();
  std::string err = testing::internal::GetCapturedStderr();
  const std::string line = "the disc " + disc_ + " has no whole Sound\\crowd.bnk: the sounds of that bank are not heard\n";
  EXPECT_NE(err.find(line), std::string::npos) << err;
  // The first and last occurrence are at the same position only if the line appears once.
  EXPECT_EQ(err.find(line), err.rfind(line)) << "once: " << err;
  EXPECT_EQ(err.find("ZORgame.swd"), std::string::npos) << err;
  // No container at all: the banks are looked for on their own (and are not there either).
  disc_ = audio_test::UseDisc("sm3", {});
  testing::internal::CaptureStderr();
  CaptureStdout();
  ASSERT_EQ(SoundMan::Init(1), 1);
  SoundMan::LoadAudioSet();
  for (int i = 0; i < 100 && !SoundMan::LoadAudioSetDone(); ++i) {
  }
  GetCapturedStdout();
  err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("the disc " + disc_ + " has no whole Sound\\ZORgame.swd: its sound banks are looked for as files "
                     "of their own, and its tuning goes without\n"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("has no whole Sound\\gamefx.bnk: the sounds of that bank are not heard"), std::string::npos) << err;
}

// ReadFile hands out a pointer into the container's memory for resident files, so `allocated`
// becomes 0 and the caller has nothing to free. A bank is listed in the container but not
// resident, which gives null and a different message from an unknown name. Letter case in the name
// does not matter.
TEST_F(SoundManTest, ContainerFilesAreServedOnlyFromTheResidentPart) {
  Load(GameContainer(tools::SoundSetTuning()));
  size_t size = 0;
  int allocated = 1;
  audio_test::DebugLines debug;
  CaptureStdout();
  EXPECT_NE(SoundMan::ReadFile("sound\\zoraudio.tun", &size, &allocated, 0, 0, nullptr), nullptr);
  EXPECT_EQ(size, 388u);
  EXPECT_EQ(allocated, 0);
  EXPECT_EQ(SoundMan::ReadFile("Sound\\gamefx.bnk", &size, &allocated, 0, 0, nullptr), nullptr) << "not resident";
  EXPECT_EQ(SoundMan::ReadFile("nothing", &size, &allocated, 0, 0, nullptr), nullptr);
  const std::string out = GetCapturedStdout() + debug.Text();
  EXPECT_NE(out.find("File not resident in SWD: Sound\\gamefx.bnk"), std::string::npos);
  EXPECT_NE(out.find("File not found in SWD: nothing"), std::string::npos);
  // Reading 10 bytes from offset 380 would end at 390, beyond the 388-byte file, and that stops
  // the program instead of returning a short read.
  EXPECT_DEATH(SoundMan::ReadFile("SOUND\\ZORAUDIO.TUN", &size, &allocated, 10, 380, nullptr), "past EOF");
  CaptureStdout();
  EXPECT_EQ(SoundMan::ReadDeviceFile("cdrom0:\\NOPE.BIN;1", &size, &allocated, 0, 0, nullptr, 0), nullptr)
      << "a missing file gives up after a few attempts";
  EXPECT_NE((GetCapturedStdout() + debug.Text()).find("giving up"), std::string::npos);
}

}  // namespace
