/*
 * Runs the system services against the platform layer and the engine and compares the counters,
 * registers, pixels and exit codes they leave behind. The clock, video memory, disc image and
 * engine are shared by the whole process, so the fixtures reset or release them around their tests
 * and the engine tests stop the engine they started. Calls that end the program are run as exit
 * tests, in a child process. The last two tests cover the heap's accounting and the texture folder
 * derived from an asset's path.
 */
#include "core/system.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/asset_loading.h"
#include "core/debug_text.h"
#include "core/file.h"
#include "core/heap.h"
#include "vevuz/src/batextur.h"
#include "core/random_lcg.h"
#include "core/system_engine.h"
#include "core/test_frame_clock.h"
#include "platform/clock.h"
#include "platform/disc.h"
#include "platform/graphics.h"
#include "platform/interrupts.h"
#include "platform/iop.h"
#include "platform/timer0.h"
#include "platform/vram.h"
#include "tools/iso_writer.h"
#include "vevuz/src/badevice.h"
#include "vevuz/src/baimage.h"
#include "vevuz/src/plcore/bafsys.h"
#include "vevuz/plugin/random/rprandom.h"
#include "vevuz/src/rwtest_engine.h"

namespace {

// The tests below read absolute counts, such as two blanks and frame 1, so they rely on the base
// fixture starting each of them with both numbers at zero and no handler installed.
class SystemTest : public testclock::FrameClockTest {};

TEST_F(SystemTest, WaitVBlankCountsBlanksSinceThePreviousWait) {
  System_InstallVBlankHandler();
  EXPECT_GE(System_VBlankHandlerId(), 0);
  System_WaitVBlank(2);
  EXPECT_EQ(plat::VBlanks(), 2u);
  EXPECT_EQ(System_FrameNumber(), 1);
  // Right after a wait: returns after the second blank.
  System_WaitVBlank(2);
  EXPECT_EQ(plat::VBlanks(), 4u);
  EXPECT_EQ(System_VBlankCounter(), 0);
  // Two blanks have passed already: returns at once.
  plat::WaitForVBlank();
  plat::WaitForVBlank();
  // The cycle count is the proof that no time passes; the frame number still goes up, to 3.
  uint64_t before = plat::BusCycles();
  System_WaitVBlank(2);
  EXPECT_EQ(plat::BusCycles(), before);
  EXPECT_EQ(System_FrameNumber(), 3);
}

// With no handler the counter stays at 0, so System_WaitVBlank takes its fallback and waits for
// both blanks itself.
TEST_F(SystemTest, WaitVBlankWithoutAHandlerLetsTheBlanksPass) {
  System_WaitVBlank(2);
  EXPECT_EQ(plat::VBlanks(), 2u);
  EXPECT_EQ(System_FrameNumber(), 1);
}

TEST_F(SystemTest, FrameNumberWrapsAfter2147483646) {
  System_SetFrameNumber(2147483645);
  // A count of 0 is reached at once, so each call only advances the frame number: 2147483645,
  // 2147483646, 0.
  System_WaitVBlank(0);
  EXPECT_EQ(System_FrameNumber(), 2147483646);
  System_WaitVBlank(0);
  EXPECT_EQ(System_FrameNumber(), 0);
}

TEST_F(SystemTest, HandlerCountsAndStepsTheGenerator) {
  // From state 0 a multiply-and-add step leaves just the added constant, so the value checked
  // below stands for exactly one step; a second handler would have taken the generator further.
  RandomLcg_State = 0;
  System_InstallVBlankHandler();
  System_InstallVBlankHandler();  // a second install adds no second handler
  plat::WaitForVBlank();
  EXPECT_EQ(System_VBlankCounter(), 1);
  EXPECT_EQ(RandomLcg_State, 1013904223u);
  System_RemoveVBlankHandler();
  EXPECT_EQ(System_VBlankHandlerId(), -1);
  EXPECT_FALSE(plat::InterruptEnabled(plat::kIntVBlankStart));
}

TEST_F(SystemTest, SeedRandomTakesTheCycleCounterForZero) {
  EXPECT_EQ(System_SeedRandom(7), 7u);
  EXPECT_EQ(SystemEngine_Log().seed, 7u);
  ::setenv("KORVO_SEED", "31", 1);
  plat::AdvanceBusCycles(1000);
  uint32_t expected = plat::CycleCounter();
  EXPECT_EQ(System_SeedRandom(0), expected);
  EXPECT_EQ(SystemEngine_Log().seed, expected);
  ::unsetenv("KORVO_SEED");
}

// The engine's generator follows its seed's low bits (a draw's low k bits are those of
// every seed that shares the seed's low k + 1 bits), so the host spreads KORVO_SEED before
// start-up seeds the engine with it: seeds 4 or 8 apart drew the same coins draw for draw,
// and now nearby seeds share their coins only as often as any two seeds do, while their
// draws' high bits agree only by chance.
class SeedRandomEngineTest : public rwtest::RunningEngineTest {
 protected:
  void RegisterPlugins() override { ASSERT_TRUE(RpRandomInstall()); }
  void SetUp() override {
    plat::ClockReset();
    rwtest::RunningEngineTest::SetUp();
  }
  // The variable is process-wide; left set, it would reach the tests that follow.
  void TearDown() override {
    ::unsetenv("KORVO_SEED");
    rwtest::RunningEngineTest::TearDown();
  }
  // Start-up's first n draws for KORVO_SEED = seed.
  std::vector<uint32_t> Draws(uint32_t seed, int n) {
    ::setenv("KORVO_SEED", std::to_string(seed).c_str(), 1);
    // Passing 0 makes System_SeedRandom read the cycle counter, the path through which KORVO_SEED
    // takes effect; passing seed itself would bypass the spreading under test.
    System_SeedRandom(0);
    std::vector<uint32_t> d;
    for (int i = 0; i < n; ++i) d.push_back(RpRandomNext());
    return d;
  }
};

TEST_F(SeedRandomEngineTest, NearbyKorvoSeedsDrawApart) {
  const int seeds = 128, n = 256;
  for (uint32_t apart : {1u, 4u, 8u, 16u}) {
    // Counts pairs whose 256 low bits all agree. Of 128 pairs about 32 should, and the check
    // allows 16 either way, so 16 to 48 pass.
    int sameCoins = 0;
    for (uint32_t seed = 1; seed <= seeds; ++seed) {
      const std::vector<uint32_t> a = Draws(seed, n), b = Draws(seed + apart, n);
      bool coins = true;
      int sameTop = 0;
      for (int i = 0; i < n; ++i) {
        coins &= (a[size_t(i)] & 1u) == (b[size_t(i)] & 1u);
        // Compares what is left of the draws from bit 27 up, and adds 1 on a match; 32 matches in
        // 256 draws already fail the pair.
        sameTop += a[size_t(i)] >> 27 == b[size_t(i)] >> 27;
      }
      sameCoins += coins;
      EXPECT_LT(sameTop, n / 8) << "KORVO_SEED " << seed << " and " << seed + apart;
    }
    // A coin's course is one of four; two seeds picked at random share it a quarter of the time.
    EXPECT_NEAR(sameCoins, seeds / 4, seeds / 8) << apart << " apart";
  }
}

// The two digit names mark the length limit: 31 characters leave no room for a suffix, while 29
// become 31 and fill the 32 bytes with their terminator.
TEST(TextureNameSuffix, SelectorsOneToFiveAppendTheirNumber) {
  struct Case {
    const char* texture;
    const char* mask;
    uint8_t selector;
    const char* textureAfter;
    const char* maskAfter;
  } cases[] = {
      {"grass", "", 3, "grass_3", ""},
      {"grass", "grassm", 1, "grass_1", "grassm_1"},
      {"grass", "grassm", 5, "grass_5", "grassm_5"},
      {"grass", "grassm", 0, "grass", "grassm"},
      {"grass", "grassm", 6, "grass", "grassm"},
      {"0123456789012345678901234567890", "", 2, "0123456789012345678901234567890", ""},  // full
      {"01234567890123456789012345678", "", 2, "01234567890123456789012345678_2", ""},
  };
  for (const Case& c : cases) {
    char texture[kTextureNameLength] = {}, mask[kTextureNameLength] = {};
    std::strcpy(texture, c.texture);
    std::strcpy(mask, c.mask);
    EXPECT_EQ(System_TextureNameSuffix(texture, mask, c.selector), 1);
    EXPECT_STREQ(texture, c.textureAfter) << c.texture << " " << int(c.selector);
    EXPECT_STREQ(mask, c.maskAfter) << c.mask << " " << int(c.selector);
  }
}

// Sizes round up to whole pages: 65 x 33 needs 2 across and 2 down, 4 in all, and 640 x 449 with
// bit 1 set needs 10 across and 8 down, 80.
TEST(FrameBufferPages, PagesAcrossAndDown) {
  plat::GraphicsReset(true, plat::kVideoNtsc, true);  // interlaced field mode: no doubling
  struct Case {
    int flags, width, height, pages;
  } cases[] = {{0, 640, 448, 140}, {2, 640, 448, 70}, {0, 1, 1, 1}, {0, 64, 32, 1}, {0, 65, 33, 4}, {2, 640, 449, 80}};
  for (const Case& c : cases)
    EXPECT_EQ(System_FrameBufferPages(c.flags, c.width, c.height), c.pages) << c.width << "x" << c.height;
  plat::GraphicsReset(true, plat::kVideoNtsc, false);
  EXPECT_EQ(System_FrameBufferPages(0, 640, 448), 280);
}

class Screen : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = "/tmp/korvo_screen_" + std::to_string(::getpid());
    std::filesystem::remove_all(dir_);
    ::setenv("KORVO_STATE", dir_.c_str(), 1);
    plat::VramRelease();
  }
  void TearDown() override {
    plat::VramRelease();
    std::filesystem::remove_all(dir_);
  }
  // offset is in bytes, not pixels. The four bytes are red, green, blue and alpha from the lowest
  // up, so 0x80332211 below is the colour 0x11, 0x22, 0x33 with alpha 0x80.
  static uint32_t Pixel(uint32_t offset) {
    uint32_t p;
    plat::VramRead(offset, &p, 4);
    return p;
  }
  std::string dir_;
};

TEST_F(Screen, ClearFillsExactlyTheFrameBuffer) {
  const uint32_t frameBytes = 640 * 448 * 4;
  std::memset(plat::VramBase(), 0x5A, plat::kVramSize);
  System_ClearScreen(0);
  EXPECT_EQ(Pixel(0), 0x5A5A5A5Au) << "ClearScreen(0) leaves the picture";
  const plat::GraphicsStatus& gs = plat::GraphicsState();
  EXPECT_TRUE(gs.interlaced);
  EXPECT_TRUE(gs.fieldMode);
  EXPECT_EQ(gs.videoMode, plat::kVideoNtsc);
  EXPECT_EQ(gs.displayWidth, 640u);
  EXPECT_EQ(gs.displayHeight, 448u);

  System_ClearScreen(1);
  // Probes the first pixel, both sides of the first row's end, the middle and the last pixel; the
  // next four bytes, at 1146880, belong to the depth buffer.
  for (uint32_t at : {0u, 4u * 639, 4u * 640, frameBytes / 2, frameBytes - 4}) EXPECT_EQ(Pixel(at), 0u) << at;
  // The depth buffer after it and the top of video memory (where the league block is
  // parked) stay as they were.
  EXPECT_EQ(Pixel(frameBytes), 0x5A5A5A5Au);
  EXPECT_EQ(Pixel(plat::kVramSize - 4), 0x5A5A5A5Au);

  System_ClearFrameBuffer(0x11, 0x22, 0x33, 0x80);
  EXPECT_EQ(Pixel(4 * (640 * 100 + 17)), 0x80332211u);
  EXPECT_EQ(Pixel(frameBytes), 0x5A5A5A5Au);
}

TEST(ClearPacket, TenRegisterWritesBehindOneTag) {
  alignas(64) uint8_t packet[11 * 16];
  // One byte short of the 176 needed, the builder answers 0 and writes nothing.
  EXPECT_EQ(System_BuildClearPacket(1, 2, 3, 4, packet, sizeof packet - 1), 0) << "too small";
  ASSERT_EQ(System_BuildClearPacket(1, 2, 3, 4, packet, sizeof packet), int(sizeof packet));
  uint64_t tag;
  std::memcpy(&tag, packet, 8);
  // The low 15 bits of the tag hold the number of writes and bit 15 marks the last tag.
  EXPECT_EQ(tag & 0x7FFF, 10u);
  EXPECT_NE(tag & 0x8000, 0u) << "the last tag";
  plat::GraphicsWrite w[10];
  std::memcpy(w, packet + 16, sizeof w);
  EXPECT_EQ(w[0].reg, plat::kRegFrame);
  // 640 x 448 x 4 is 1146880 bytes, and the depth buffer's address counts units of 8192, so it
  // starts at 140.
  EXPECT_EQ(w[1].value, plat::GraphicsDepth(140, 0, true)) << "after the frame buffer, masked";
  EXPECT_EQ(w[3].value, plat::GraphicsScissor(0, 639, 0, 447)) << "the frame buffer only";
  EXPECT_EQ(w[4].value, plat::GraphicsTest(true, plat::kDepthAlways));
  EXPECT_EQ(w[6].value, plat::kPrimSprite);
  EXPECT_EQ(w[7].value, plat::GraphicsColor(1, 2, 3, 4));
  EXPECT_EQ(w[9].value, plat::GraphicsVertex(640 << 4, 448 << 4, 0));
  EXPECT_FALSE(plat::GraphicsSend(packet, 15)) << "not whole units";
  // This tag announces 50 writes although the buffer ends right after it.
  uint64_t lying[2] = {plat::GraphicsTagLow(50, true), plat::kGraphicsTagHigh};
  EXPECT_FALSE(plat::GraphicsSend(lying, sizeof lying)) << "a count beyond the packet";
}

// Builds a small disc image of empty files for each test and makes it the current disc. Just the
// modules named here exist on it, which is what the missing-module test depends on.
class Iop : public ::testing::Test {
 protected:
  void SetUp() override {
    image_ = (std::filesystem::temp_directory_path() / ("korvo_sys_" + std::to_string(::getpid()) + ".iso")).string();
    tools::IsoNode root;
    root.isDir = true;
    std::string error;
    for (const char* m : {"MODULES/IOPRP253.IMG", "MODULES/SIO2MAN.IRX", "MODULES/MTAPMAN.IRX", "MODULES/PADMAN.IRX"})
      ASSERT_TRUE(tools::IsoAddFile(root, m, {}, &error)) << error;
    ASSERT_TRUE(tools::IsoWrite(root, image_, "T", &error)) << error;
    plat::DiscUseImage(image_.c_str());
  }
  void TearDown() override {
    plat::DiscUseImage(nullptr);
    std::filesystem::remove(image_);
  }
  std::string image_;
};

TEST_F(Iop, RebootThenLoadTheStartUpModules) {
  RebootIop("\\MODULES\\", "cdrom0:");
  EXPECT_EQ(plat::IopRebootImage(), "cdrom0:\\MODULES\\IOPRP253.IMG;1");
  EXPECT_STREQ(Iop_DevicePrefix(), "cdrom0:");
  EXPECT_STREQ(Iop_ModuleDir(), "\\MODULES\\");
  EXPECT_EQ(plat::DiscMediaMode(), 1) << "a CD-sized image";
  // The names are lower-case while the disc holds upper-case ones, so this also covers the
  // upper-casing in LoadIopModule.
  for (const char* m : {"sio2man.irx", "mtapman.irx", "padman.irx"}) EXPECT_EQ(LoadIopModule(m, 0, nullptr), 1);
  EXPECT_EQ(plat::IopModules(), (std::vector<std::string>{"SIO2MAN.IRX", "MTAPMAN.IRX", "PADMAN.IRX"}));
}

TEST_F(Iop, AMissingModuleEndsTheProgram) {
  RebootIop("\\MODULES\\");
  EXPECT_EXIT(LoadIopModule("mcman.irx", 0, nullptr), ::testing::ExitedWithCode(1), "");
}

TEST_F(Iop, NoDiscEndsTheProgramWithStatusZero) {
  // This replaces the fixture's image; with no readable disc DiscStart finds neither the CD nor
  // the DVD type and exits with 0 before the reboot is requested.
  plat::DiscUseImage("/nonexistent/disc.iso");
  EXPECT_EXIT(RebootIop("\\MODULES\\"), ::testing::ExitedWithCode(0), "");
}

// Runs the start-up calls in the order the engine needs: set-up, plugins, device, graphics. Each
// SystemEngine_Log field is read after the step that fills it.
TEST(EngineStart, StepsRecordWhatStartUpAsked) {
  System_InitEngine(2048);
  EXPECT_EQ(System_EngineDriverWord(), 2);
  EXPECT_EQ(SystemEngine_Log().arenaSize, 2048u);
  // The engine's set-up put its default file functions in; the file layer registers its
  // hook plugin after that and the engine installs the hooks when it runs.
  const FileFunctions defaults = *RwFileFunctionsGet();
  System_InitFileSystem("/ZOR2002.WAD", "cdrom0:");
  // An offset of 0 or more means that the file layer's plugin is registered; the open function is
  // still the default until the engine runs.
  EXPECT_GE(RwEngineExtensionOffsetGet(File::kFilePluginId), 0);
  EXPECT_EQ(RwFileFunctionsGet()->open, defaults.open);
  System_AttachPlugins();
  EXPECT_EQ(SystemEngine_Log().pluginsAttached, 10);
  System_OpenEngine();
  System_StartGraphics(640, 448, 32, 32, 19);
  const int32_t mode = SystemEngine_Log().selectedMode;
  ASSERT_GE(mode, 0);
  VideoModeInfo info{};
  ASSERT_NE(RwEngineModeInfoGet(&info, mode), nullptr);
  EXPECT_EQ(info.width, 640);
  EXPECT_EQ(info.height, 448);
  EXPECT_EQ(info.depth, 32);
  EXPECT_EQ(info.flags, 19);
  EXPECT_EQ(RwEngineModeCurrentGet(), mode);
  for (int32_t i = mode + 1; i < RwEngineModeCountGet(); ++i) {  // the last match wins
    RwEngineModeInfoGet(&info, i);
    EXPECT_FALSE(info.width == 640 && info.height == 448 && info.depth == 32 && info.flags == 19) << i;
  }
  EXPECT_EQ(RwEngineStateGet(), RwEngineStateRunning);
  EXPECT_NE(RwFileFunctionsGet()->open, defaults.open) << "engine streams read through the file layer";
  EXPECT_EQ(SystemEngine_Log().dmaMemoryBytes, 614400u);
  EXPECT_GE(System_VBlankHandlerId(), 0) << "graphics start installs the blank handler";
  EXPECT_EQ(System_RegisterImageReaders(), 1);
  {
    // The engine names a texture's variants with the game's suffix.
    char name[32] = "grass", mask[32] = "grassmask";
    // The engine's level 3 arrives in System_TextureNameSuffix as selector 3, through the callback
    // registered just before.
    EXPECT_EQ(RwTextureMipNameApply(name, mask, 3, 0), 1);
    EXPECT_STREQ(name, "grass_3");
    EXPECT_STREQ(mask, "grassmask_3");
    char plain[32] = "grass", none[32] = "";
    RwTextureMipNameApply(plain, none, 0, 0);
    EXPECT_STREQ(plain, "grass") << "level 0 keeps the name it was asked for";
  }
  System_RemoveVBlankHandler();
  // Stopped again, so that a test after this one in the same process can start it.
  RwEngineHalt();
  // Run, open and set-up are undone in reverse order.
  RwEngineDeviceClose();
  RwEngineTeardown();
}

TEST(HeapTest, ReportAndAccounting) {
  // Measured against the starting figure, since the process may already hold heap memory.
  const int32_t used = Heap::Used();
  void* a = Heap::Allocate(1000);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(Heap::Used(), used + 1000);
  EXPECT_EQ(Heap::Free(), Heap::kSize - Heap::Used());
  EXPECT_GE(Heap::Reserved(), used + 1000);
  EXPECT_EQ(Heap::Allocate(size_t(Heap::kSize)), nullptr) << "more than is left";
  Heap::Release(a);
  EXPECT_EQ(Heap::Used(), used);
  EXPECT_EQ(Heap::Size(), 28579100);
  // The figures as the report reads them: capturing the output takes heap of its own.
  ::testing::internal::CaptureStdout();
  const int32_t free = Heap::Free(), inUse = Heap::Used(), reserved = Heap::Reserved();
  Heap::Report();
  std::string out = ::testing::internal::GetCapturedStdout();
  char expected[200];
  std::snprintf(expected, sizeof expected,
                "Heap Size : 28579100   Heap Free     : %08d\nHeap Used : %08d   Heap Reserved : %08d\n",
                free, inUse, reserved);
  EXPECT_EQ(out, expected);
}

// The text from the first dot on is replaced by .tex/, even if the dot belongs to a folder, as in
// host0:data/x.y/z.dff; a leading ./ is passed over, and a name without a dot just gains the
// ending.
TEST(AssetPaths, TextureFolderOfAnAsset) {
  struct Case {
    const char* asset;
    const char* folder;
  } cases[] = {
      {"data/objects/bat.dff", "data/objects/bat.tex/"},
      {"data/objects/baseball.dff", "data/objects/baseball.tex/"},
      {"cdrom0:\\DATA\\X.DFF;1", "cdrom0:\\DATA\\X.tex/"},
      {"host0:data/x.y/z.dff", "host0:data/x.tex/"},
      {"plain", "plain.tex/"},
      {"./data/bat.dff", "./data/bat.tex/"},
  };
  for (const Case& c : cases) {
    char out[AssetPath::kLength];
    ASSERT_EQ(TexFolderForAsset(c.asset, out, sizeof out), 1) << c.asset;
    EXPECT_STREQ(out, c.folder) << c.asset;
  }
  // The folder text has 21 characters, so 8 bytes cannot hold it and the call must answer 0.
  char small[8];
  EXPECT_EQ(TexFolderForAsset("data/objects/bat.dff", small, sizeof small), 0);
  // The search path is the engine's: it exists while the engine runs.
  uint8_t params[16] = {};
  ASSERT_TRUE(RwEngineSetup(nullptr, 0, 2048) && RwEngineDeviceOpen(params) && RwEngineRun());
  EXPECT_EQ(TexDictionaryForAsset("data/objects/bat.dff"), 1);
  EXPECT_STREQ(AssetLoading_SearchPath(), "data/objects/bat.tex/");
  EXPECT_STREQ(RwImageSearchPathGet(), "data/objects/bat.tex/");
  RwEngineHalt();
  RwEngineDeviceClose();
  RwEngineTeardown();

  AssetPath p("data/objects/bat.dff");
  EXPECT_STREQ(p.Text(), "data/objects/bat.dff");
  p.Clear();
  EXPECT_STREQ(p.Text(), "");
  // A text beyond the capacity is cut, and the last byte stays free for the terminator.
  std::string longText(400, 'a');
  p.Set(longText.c_str());
  EXPECT_EQ(std::strlen(p.Text()), AssetPath::kLength - 1);
}

}  // namespace
