#include "frontend/shell/frontend.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/file.h"
#include "core/league_data.h"
#include "core/pad.h"
#include "platform/pad.h"

namespace {

// Only exactly {path, "warmboot"} starts warm; three or more entries say so and start cold.
TEST(FrontendStart, TheArgumentsDecideColdOrWarm) {
  struct Case {
    std::vector<const char*> args;
    int cold;
    bool error;
  } cases[] = {
      {{"cdrom0:\\KZQP_431.56;1"}, 1, false},
      {{"cdrom0:\\KZQP_431.56;1", "warmboot"}, 0, false},
      {{"cdrom0:\\KZQP_431.56;1", "warmboot2"}, 1, false},
      {{"cdrom0:\\KZQP_431.56;1", "WARMBOOT"}, 1, false},
      {{"cdrom0:\\KZQP_431.56;1", "warm"}, 1, false},
      {{"cdrom0:\\KZQP_431.56;1", "warmboot", "x"}, 1, true},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(Frontend::ColdFlagFromArgs(static_cast<int>(c.args.size()), c.args.data()), c.cold)
        << c.args.size() << " " << c.args.back();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, c.error ? "Error!  There were too many arguements passed.  Received 3, was expecting 2.\n" : "");
  }
}

// A league file or the save icon is an image of its destination: a file of any other size
// is refused and nothing of it lands past the destination.
TEST(FrontendStart, FilesOfTheWrongSizeAreRefusedWhole) {
  File::RemoveEngineHooks(nullptr, 0, 0);
  File::Init("/ZOR2002.WAD", "cdrom0:");
  // Another suite of this program may have left the engine started, and then Init only
  // registers the hooks for the engine's next start: the file layer goes in at once here.
  File::InstallEngineHooks(nullptr, 0, File::kPluginDataSize);
  const int icon = kSaveIconFileBytes;
  struct Case {
    int fileBytes;
    bool read;
  } cases[] = {{icon, true}, {icon + 1, false}, {icon - 1, false}, {0, false}};
  for (const Case& c : cases) {
    const std::vector<uint8_t> data(static_cast<size_t>(c.fileBytes) + 1, 0x5C);
    std::vector<uint8_t> buffer(static_cast<size_t>(icon) + 64, 0xEE);
    File* f = File::OpenMemory(data.data(), c.fileBytes);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(FeReadExact(f, buffer.data(), icon), c.read) << c.fileBytes;
    File::Close(f);
    for (size_t i = static_cast<size_t>(icon); i < buffer.size(); ++i) ASSERT_EQ(buffer[i], 0xEE) << i;
    if (!c.read) {
      EXPECT_EQ(buffer[0], 0xEE) << "a refused file wrote into its destination";
    }
  }
}

// At the launch a side whose controller is unplugged goes to the computer.
TEST(FrontendLaunch, AnUnpluggedControllersSideGoesToTheComputer) {
  struct Case {
    const char* script;
    int before40, before41;
    int after40, after41;
  } cases[] = {
      {"0 plug 0 digital\n", 0, 1, 0, 2},
      {"0 plug 0 digital\n0 plug 4 digital\n", 0, 1, 0, 1},
      {"", 1, 0, 2, 2},
      {"0 plug 4 digital\n", 2, 0, 2, 0},
  };
  for (const Case& c : cases) {
    plat::PadHostReset();
    std::memset(Pad::Record(0), 0, sizeof(PadRecord) * Pad::kCount);
    plat::PadHostLoadScript(c.script, "test");
    ASSERT_EQ(Pad::OpenAll(), 1);
    for (int i = 0; i < 12; ++i) Pad::PollAll();
    uint8_t* s = LowMem_Settings();
    SetGameSetting(s, 40, c.before40);
    SetGameSetting(s, 41, c.before41);
    Frontend::LaunchSidesSettle();
    EXPECT_EQ(GetGameSetting(s, 40), c.after40) << c.script;
    EXPECT_EQ(GetGameSetting(s, 41), c.after41) << c.script;
  }
  plat::PadHostReset();
}

}  // namespace
