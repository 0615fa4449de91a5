/*
 * Checks the engine life cycle, error keeping, device requests and frame registration, mostly
 * against a test device that logs each request number and can be told which ones to refuse. Tests
 * on the EngineTest fixture begin with the engine set up but no device open, and move on from
 * there themselves. The two console device tests do without the fixture: one walks the whole
 * start-up with the default device and the other compares rows of its mode table. Expected request
 * lists are written as plain numbers from the DeviceRequest enumeration.
 */
#include "vevuz/src/badevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "vevuz/driver/kv2/kv2device.h"
#include "vevuz/src/rwtest_engine.h"

namespace {

using rwtest::Device;
using rwtest::EngineTest;

// The log lives as long as the program and is shared by the callbacks below, so a test that reads
// it clears it first.
std::vector<std::string>& Trace() {
  static std::vector<std::string> trace;
  return trace;
}

void* OpenA(void* e, int32_t, int32_t) { Trace().push_back("open A"); return e; }
void* CloseA(void* e, int32_t, int32_t) { Trace().push_back("close A"); return e; }
void* OpenB(void* e, int32_t, int32_t) { Trace().push_back("open B"); return e; }
void* CloseB(void* e, int32_t, int32_t) { Trace().push_back("close B"); return e; }
// A null return is how a module reports that it could not open; the log entry is made first so the
// attempt still shows.
void* OpenFails(void* , int32_t, int32_t) { Trace().push_back("open C"); return nullptr; }
void* CloseC(void* e, int32_t, int32_t) { Trace().push_back("close C"); return e; }

// The numbers read as follows: open sends register (4), open (0) and standard functions (11); run
// sends start (2) and finish start (17); halt sends begin stop (18) and stop (3); close sends 1.
// Teardown sends nothing, since the device is already closed.
TEST_F(EngineTest, LifeCycleRunsEachTransitionWithItsRequestsInOrder) {
  ASSERT_EQ(RwEngineStateGet(), RwEngineStateSetUp);
  uint8_t params[16] = {};
  struct Step {
    const char* name;
    bool (*op)(uint8_t*);
    int32_t state;
    std::vector<int32_t> requests;
  };
  const Step steps[] = {
      {"open", [](uint8_t* p) { return RwEngineDeviceOpen(p); }, RwEngineStateDeviceOpen, {4, 0, 11}},
      {"run", [](uint8_t*) { return RwEngineRun(); }, RwEngineStateRunning, {2, 17}},
      {"halt", [](uint8_t*) { return RwEngineHalt(); }, RwEngineStateDeviceOpen, {18, 3}},
      {"close", [](uint8_t*) { return RwEngineDeviceClose(); }, RwEngineStateSetUp, {1}},
      {"teardown", [](uint8_t*) { return RwEngineTeardown(); }, RwEngineStateNone, {}},
  };
  for (const Step& s : steps) {
    // Clearing before each step leaves only that step's own requests to compare.
    Device().requests.clear();
    EXPECT_TRUE(s.op(params)) << s.name;
    EXPECT_EQ(RwEngineStateGet(), s.state) << s.name;
    EXPECT_EQ(Device().requests, s.requests) << s.name;
  }
  EXPECT_EQ(RwEngineDeviceOpenCountGet(), 0);
}

// The callbacks are registered after the core modules and before run, the last moment at which a
// registration is accepted.
TEST_F(EngineTest, ModulesOpenInRegistrationOrderAndCloseInReverse) {
  Trace().clear();
  ASSERT_GE(RwEngineExtensionRegister(4, 0x7001, OpenA, CloseA), 0);
  ASSERT_GE(RwEngineExtensionRegister(8, 0x7002, OpenB, CloseB), 0);
  ASSERT_TRUE(Run());
  ASSERT_TRUE(RwEngineHalt());
  EXPECT_EQ(Trace(), (std::vector<std::string>{"open A", "open B", "close B", "close A"}));
}

// Module C logs its attempt but never opened, so its close callback must not run; B and A are
// closed in reverse order.
TEST_F(EngineTest, FailingModuleOpenClosesTheOpenedOnesAndStopsTheDevice) {
  Trace().clear();
  ASSERT_GE(RwEngineExtensionRegister(4, 0x7001, OpenA, CloseA), 0);
  ASSERT_GE(RwEngineExtensionRegister(4, 0x7002, OpenB, CloseB), 0);
  ASSERT_GE(RwEngineExtensionRegister(4, 0x7003, OpenFails, CloseC), 0);
  uint8_t params[16] = {};
  ASSERT_TRUE(RwEngineDeviceOpen(params));
  Device().requests.clear();
  EXPECT_FALSE(RwEngineRun());
  EXPECT_EQ(Trace(), (std::vector<std::string>{"open A", "open B", "open C", "close B", "close A"}));
  // Start is followed directly by stop. Finish start (17) is missing because run gives up before
  // reaching it.
  EXPECT_EQ(Device().requests, (std::vector<int32_t>{2, 3}));
  EXPECT_EQ(RwEngineStateGet(), RwEngineStateDeviceOpen);
}

// Offsets are compared with "at least" and not "greater than" because 0x40D asks for 0 bytes, so
// the module after it may share its offset. The first module begins right behind the engine
// record.
TEST_F(EngineTest, CoreModulesTakeTheirIdentifiersInTableOrder) {
  const int32_t ids[] = {0x40F, 0x401, 0x40D, 0x402, 0x403, 0x404, 0x405,
                         0x406, 0x407, 0x408, 0x409, 0x40A, 0x40B};
  int32_t previous = -1;
  for (int32_t id : ids) {
    int32_t offset = RwEngineExtensionOffsetGet(id);
    EXPECT_GE(offset, int32_t(sizeof(EngineRecord))) << std::hex << id;
    EXPECT_GE(offset, previous) << std::hex << id;
    previous = offset;
  }
  EXPECT_EQ(RwEngineExtensionOffsetGet(0x40F), int32_t(sizeof(EngineRecord)));
}

// Once the engine runs, record sizes are in use, so both the engine and the frame registry must
// turn new entries away with -1.
TEST_F(EngineTest, PluginRegisteredAfterOpenIsRefusedWithThePluginError) {
  ASSERT_TRUE(Run());
  EXPECT_EQ(RwEngineExtensionRegister(16, 0x7010, nullptr, nullptr), -1);
  EXPECT_EQ(RwFrameExtensionRegister(16, 0x7010, nullptr, nullptr, nullptr), -1);
  ErrorRecord e = rwtest::TakeError();
  EXPECT_EQ(e.pluginId, 0);  // common codes are stored with identifier 0
  EXPECT_EQ(e.code, RwErrPluginRefused);
}

TEST_F(EngineTest, OnlyTheFirstErrorIsKeptUntilTheNextStart) {
  RwErrorPostCode(RwCoreId, RwErrPastEnd);  // before the engine starts: dropped
  ASSERT_TRUE(Run());
  EXPECT_FALSE(RwErrorGet(nullptr));
  // The first two codes keep the identifier they were posted with. The last two are common codes
  // and are stored under 0, whoever posted them.
  struct Case {
    int32_t id, code, storedId;
  } cases[] = {{1, RwErrPastEnd, 1}, {0x11D, 7, 0x11D}, {1, RwErrNoMemory, 0}, {0x120, RwErrVersion, 0}};
  for (const Case& c : cases) {
    RwErrorPostCode(c.id, c.code);
    // Posted while the first error is still waiting; taking that one empties the place for the
    // next round of the loop.
    RwErrorPostCode(RwCoreId, RwErrZeroVector);  // a second failure is dropped
    ErrorRecord e = rwtest::TakeError();
    EXPECT_EQ(e.pluginId, c.storedId);
    EXPECT_EQ(e.code, c.code);
  }
  const ErrorRecord record{3, 9};
  EXPECT_EQ(RwErrorPost(&record), &record);
  // The extra argument, 512 here, does not alter the code that comes back.
  EXPECT_EQ(RwErrorCodeMake(RwErrNoMemory, 512), RwErrNoMemory);
}

// The second call asks for other allocators and another arena size, so a set-up that wrote either
// field before checking the state would show up here.
TEST_F(EngineTest, SecondSetupChangesNothing) {
  EngineRecord& e = *RwEngineInstance;
  auto take = e.entryTake;
  uint32_t arena = e.arenaSize;
  EXPECT_FALSE(RwEngineSetup(nullptr, RwEngineSetupDirectRecords, 4096));
  EXPECT_EQ(e.entryTake, take);
  EXPECT_EQ(e.arenaSize, arena);
  EXPECT_EQ(RwEngineStateGet(), RwEngineStateSetUp);
}

// Works through refusals in turn. A null parameter block and a refusing device both leave the
// state at set up, and the same open then succeeds once the refusal is lifted.
TEST_F(EngineTest, DeviceOpenRefusals) {
  uint8_t params[16] = {};
  EXPECT_FALSE(RwEngineDeviceOpen(nullptr));
  Device().refuse = {RwDeviceOpen};
  EXPECT_FALSE(RwEngineDeviceOpen(params));
  EXPECT_EQ(RwEngineStateGet(), RwEngineStateSetUp);
  Device().refuse.clear();
  ASSERT_TRUE(RwEngineDeviceOpen(params));
  EXPECT_FALSE(RwEngineDeviceOpen(params));  // twice
  EXPECT_FALSE(RwEngineTeardown());          // a device is open: nothing changes
  EXPECT_EQ(RwEngineStateGet(), RwEngineStateDeviceOpen);
  // Refusals of the finishing and beginning extras do not stop run or halt.
  Device().refuse = {RwDeviceFinishStart, RwDeviceBeginStop};
  EXPECT_TRUE(RwEngineRun());
  EXPECT_TRUE(RwEngineHalt());
  // Unlike the two extras, a refused start does stop run, and the state stays at device open.
  Device().refuse = {RwDeviceStart};
  EXPECT_FALSE(RwEngineRun());
  EXPECT_EQ(RwEngineStateGet(), RwEngineStateDeviceOpen);
}

// Running once first matters, because errors posted before the first start are dropped. After that
// they stay readable through halt, close and even teardown, which lets the test see the error for
// states 2, 1 and 0.
TEST_F(EngineTest, DeviceOpenErrorsArePostedOnceTheEngineRuns) {
  ASSERT_TRUE(Run());
  ASSERT_TRUE(RwEngineHalt());
  uint8_t params[16] = {};
  EXPECT_FALSE(RwEngineDeviceOpen(params));  // in state 2
  EXPECT_EQ(rwtest::TakeError().code, RwErrWrongState);
  ASSERT_TRUE(RwEngineDeviceClose());
  EXPECT_FALSE(RwEngineDeviceOpen(nullptr));
  EXPECT_EQ(rwtest::TakeError().code, RwErrBadArgument);
  ASSERT_TRUE(RwEngineTeardown());
  EXPECT_FALSE(RwEngineDeviceOpen(params));  // state 0
  EXPECT_EQ(rwtest::TakeError().code, RwErrWrongState);
}

// Picks a mode by its four properties instead of a fixed index, as a program would; in the test
// device's list of 3 it is found at index 1.
TEST_F(EngineTest, ModeListAndSelection) {
  uint8_t params[16] = {};
  ASSERT_TRUE(RwEngineDeviceOpen(params));
  ASSERT_EQ(RwEngineModeCountGet(), 3);
  int32_t chosen = -1;
  for (int32_t i = 0; i < RwEngineModeCountGet(); ++i) {
    VideoModeInfo info{};
    ASSERT_EQ(RwEngineModeInfoGet(&info, i), &info);
    if (info.width == 640 && info.height == 448 && info.depth == 32 && info.flags == 19) chosen = i;
  }
  EXPECT_EQ(chosen, 1);
  EXPECT_TRUE(RwEngineModeSelect(chosen));
  EXPECT_EQ(RwEngineModeCurrentGet(), 1);
  VideoModeInfo info{};
  // Index 7 lies beyond the 3 modes. This refusal comes before the engine starts, so it leaves no
  // error behind to confuse the check at the end.
  EXPECT_EQ(RwEngineModeInfoGet(&info, 7), nullptr);
  ASSERT_TRUE(RwEngineRun());
  EXPECT_FALSE(RwEngineModeSelect(0));  // the device refuses once started
  EXPECT_EQ(rwtest::TakeError().code, RwErrDeviceRefused);
}

// Calls the block directly with no device open. Subsystem 0 is the only one the engine will vouch
// for, so information on 1 and selection of 2 both give 0.
TEST_F(EngineTest, SubSystemRequestsAnsweredByTheEngineWhenTheDeviceRefuses) {
  DeviceBlock* block = rwtest::TestBlock();
  char text[80] = {};
  int32_t value = -1;
  EXPECT_EQ(RwDeviceRequestSend(block, RwDeviceSubSystemCount, &value, nullptr, 0), 1);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(RwDeviceRequestSend(block, RwDeviceSubSystemInfo, text, nullptr, 0), 1);
  EXPECT_STREQ(text, "Only rendering sub system");
  EXPECT_EQ(RwDeviceRequestSend(block, RwDeviceSubSystemInfo, text, nullptr, 1), 0);
  EXPECT_EQ(RwDeviceRequestSend(block, RwDeviceSubSystemCurrent, &value, nullptr, 0), 1);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(RwDeviceRequestSend(block, RwDeviceSubSystemSelect, nullptr, nullptr, 0), 1);
  EXPECT_EQ(RwDeviceRequestSend(block, RwDeviceSubSystemSelect, nullptr, nullptr, 2), 0);
  Device().refuse = {RwDeviceFinishStart, RwDeviceBeginStop};
  EXPECT_EQ(RwDeviceRequestSend(block, RwDeviceFinishStart, nullptr, nullptr, 0), 1);
  EXPECT_EQ(RwDeviceRequestSend(block, RwDeviceBeginStop, nullptr, nullptr, 0), 1);
}

TEST_F(EngineTest, DirectRecordsMakeEveryTakeAnAllocation) {
  // The fixture has already set the engine up, and a second set-up would change nothing, so it is
  // taken down before the flag can take effect.
  rwtest::EngineDown();
  rwtest::ResetDevice();
  ASSERT_TRUE(RwEngineSetup(nullptr, RwEngineSetupDirectRecords, 2048));
  EXPECT_EQ(RwEngineInstance->entryTake, RwFreeListDirectTake);
  ASSERT_GE(RwFrameExtensionRegister(8, 0x7020, nullptr, nullptr, nullptr), 0);
  ASSERT_TRUE(Run());
  Frame* f = RwFrameMake();
  ASSERT_NE(f, nullptr);
  RwFrameFree(f);
  ASSERT_TRUE(RwEngineHalt());
  ASSERT_TRUE(RwEngineDeviceClose());
  ASSERT_TRUE(RwEngineTeardown());
  // Teardown forgot every registration: the frame registry is back to its base.
  EXPECT_EQ(RwFrameRegistryGet()->sizeUsed, RwFrameRegistryGet()->baseSize);
  EXPECT_EQ(RwFrameRegistryGet()->firstEntry, nullptr);
}

// The program's start-up against the least console device.
TEST(ConsoleDeviceTest, StartupSelectsTheGamesModeAndRuns) {
  // Null brings back the console device in case an earlier test installed its own source.
  RwEngineDeviceSourceSet(nullptr);
  ASSERT_TRUE(RwEngineSetup(nullptr, 0, 2048));
  uint8_t params[16] = {};
  ASSERT_TRUE(RwEngineDeviceOpen(params));
  EXPECT_EQ(RwEngineModeCountGet(), 89);
  EXPECT_EQ(RwEngineModeCurrentGet(), 88);
  EXPECT_EQ(RwKv2BridgeAltFlagSet(1), 1);
  EXPECT_FLOAT_EQ(RwKv2DefaultLodBiasSet(-16.0f), -16.0f);
  // The stored value fits a 12-bit signed number in sixteenths: -16 * 16 is -256, which is 0xF00
  // in 12 bits. The limit below agrees, as 127.9375 is 2047 / 16, so 200 is cut down to it.
  EXPECT_EQ(RwKv2DeviceStateGet()->defaultLodBias, 0xF00u);
  EXPECT_FLOAT_EQ(RwKv2DefaultLodBiasSet(200.0f), 127.9375f);
  EXPECT_EQ(RwKv2DepthBufferBitsSet(1), 1);
  // 16777215 is 2^24 - 1, the largest 24-bit value.
  EXPECT_FLOAT_EQ(RwEngineInstance->device.depthNear, 16777215.0f);
  int32_t selected = -1;
  for (int32_t i = 0; i < RwEngineModeCountGet(); ++i) {
    VideoModeInfo info{};
    RwEngineModeCurrentGet();
    ASSERT_NE(RwEngineModeInfoGet(&info, i), nullptr);
    if (info.width == 640 && info.height == 448 && info.depth == 32 && info.flags == 19) {
      selected = i;
      EXPECT_TRUE(RwEngineModeSelect(i));
    }
  }
  EXPECT_EQ(selected, 82);
  EXPECT_EQ(RwKv2DmaMemorySet(614400, 1, 1), 1);
  ASSERT_TRUE(RwEngineRun());
  EXPECT_EQ(RwKv2DepthBufferBitsSet(0), 0);  // refused once started
  EXPECT_FALSE(RwEngineModeSelect(0));
  EXPECT_EQ(RwEngineModeCurrentGet(), 82);
  VideoModeInfo info{};
  // With 89 modes the last valid index is 88, so 89 is the first one refused.
  EXPECT_EQ(RwEngineModeInfoGet(&info, 89), nullptr);
  EXPECT_EQ(RwEngineInstance->standardFunctions[21](nullptr, nullptr, 0), 0);
  ASSERT_TRUE(RwEngineHalt());
  ASSERT_TRUE(RwEngineDeviceClose());
  ASSERT_TRUE(RwEngineTeardown());
  // The device keeps its depth buffer's bits from one engine run to the next: the tests
  // after this one start from the 16 bits it has at power-on.
  RwKv2DeviceStateGet()->depthBits = 16;
}

// Samples the table at its first and last rows and at places between, including row 82, which the
// start-up test selects.
TEST(ConsoleDeviceTest, ModeTableRows) {
  struct Row {
    int32_t index;
    VideoModeInfo info;
  } rows[] = {{0, {256, 256, 16, 1}}, {5, {512, 512, 16, 9}}, {21, {640, 256, 16, 5}},
              {22, {256, 256, 32, 1}}, {82, {640, 448, 32, 19}}, {86, {512, 224, 32, 5}},
              {87, {640, 480, 32, 1}}, {88, {640, 224, 32, 5}}};
  for (const Row& r : rows) {
    const VideoModeInfo* m = RwKv2ModeRow(r.index);
    ASSERT_NE(m, nullptr);
    // The record is four 32-bit integers with no padding, so comparing bytes is the same as
    // comparing fields.
    EXPECT_EQ(std::memcmp(m, &r.info, sizeof(VideoModeInfo)), 0) << r.index;
  }
  EXPECT_EQ(RwKv2ModeRow(89), nullptr);
}

}  // namespace
