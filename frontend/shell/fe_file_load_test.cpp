/*
 * Runs the loader on a 300-byte memory file against several capacities, then on paths that cannot
 * be opened, checking results and captured messages.
 */
#include "frontend/shell/fe_file_load.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/file.h"

namespace {

TEST(FeFileLoad, ReadsWholeFilesThatFitAndRefusesTheRest) {
  File::RemoveEngineHooks(nullptr, 0, 0);
  ASSERT_EQ(File::Init("/ZOR2002.WAD", "cdrom0:"), 1);
  const std::vector<uint8_t> data(300, 0x5C);
  // One byte short (299) is refused outright, while 1000 still returns the file's 300.
  struct Case {
    int capacity, result;
  } cases[] = {{300, 300}, {1000, 300}, {299, 0}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.capacity);
    // The 16 guard bytes differ from the 0x5C data, so an overrun shows. They also keep the
    // pointer non-null at capacity 0, which is then refused for size.
    std::vector<uint8_t> buffer(static_cast<size_t>(c.capacity) + 16, 0xEE);
    File* f = File::OpenMemory(data.data(), static_cast<int>(data.size()));
    ASSERT_NE(f, nullptr);
    testing::internal::CaptureStdout();
    EXPECT_EQ(FeFileRead(f, "Frontend\\Stats\\x.bin", buffer.data(), c.capacity), c.result);
    std::string out = testing::internal::GetCapturedStdout();
    File::Close(f);
    EXPECT_EQ(out, c.result ? "" : "Unable to read file Frontend\\Stats\\x.bin\n");
    // Nothing lands past the caller's buffer.
    for (size_t i = static_cast<size_t>(c.capacity); i < buffer.size(); ++i) ASSERT_EQ(buffer[i], 0xEE) << i;
  }
}

TEST(FeFileLoad, AFileThatCannotBeOpenedIsSaid) {
  uint8_t buffer[8];
  testing::internal::CaptureStdout();
  EXPECT_EQ(FeFileLoad("Frontend\\Nothing\\here.bin", buffer, sizeof buffer), 0);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Unable to open file Frontend\\Nothing\\here.bin\n"), std::string::npos) << out;
  // Capture has ended by now, so only the null path's result is checked.
  EXPECT_EQ(FeFileLoad(nullptr, buffer, sizeof buffer), 0);
}

}  // namespace
