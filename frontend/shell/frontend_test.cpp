#include "frontend/shell/frontend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/file.h"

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

}  // namespace
