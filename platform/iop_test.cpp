#include "platform/iop.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/disc.h"
#include "tools/iso_writer.h"

namespace {

TEST(Iop, ModulesOnTheDiscLoadAndAreRecorded) {
  auto image = std::filesystem::temp_directory_path() / ("korvo_iop_" + std::to_string(::getpid()) + ".iso");
  tools::IsoNode root;
  root.isDir = true;
  std::string error;
  // No contents are supplied, since IopModuleLoad only looks the files up.
  for (const char* m : {"MODULES/SIO2MAN.IRX", "MODULES/PADMAN.IRX", "MODULES/IOPRP253.IMG"})
    ASSERT_TRUE(tools::IsoAddFile(root, m, {}, &error)) << error;
  ASSERT_TRUE(tools::IsoWrite(root, image.string(), "T", &error)) << error;
  plat::DiscUseImage(image.string().c_str());

  EXPECT_TRUE(plat::IopReboot("cdrom0:\\MODULES\\IOPRP253.IMG;1"));
  EXPECT_TRUE(plat::IopRebootDone());
  EXPECT_EQ(plat::IopRebootImage(), "cdrom0:\\MODULES\\IOPRP253.IMG;1");
  EXPECT_TRUE(plat::IopModuleLoad("CDROM0:\\MODULES\\SIO2MAN.IRX", 0, nullptr));
  EXPECT_TRUE(plat::IopModuleLoad("cdrom0:\\MODULES\\PADMAN.IRX", 0, nullptr));
  EXPECT_FALSE(plat::IopModuleLoad("cdrom0:\\MODULES\\MTAPMAN.IRX", 0, nullptr)) << "not on the disc";
  // PADMAN.IRX is on the disc, so only the device prefix can cause this refusal.
  EXPECT_FALSE(plat::IopModuleLoad("host0:\\MODULES\\PADMAN.IRX", 0, nullptr)) << "only from the disc";
  EXPECT_FALSE(plat::IopModuleLoad(nullptr, 0, nullptr));
  EXPECT_EQ(plat::IopModules(), (std::vector<std::string>{"SIO2MAN.IRX", "PADMAN.IRX"}));
  EXPECT_TRUE(plat::IopModuleLoaded("padman.irx"));
  EXPECT_FALSE(plat::IopModuleLoaded("mtapman.irx"));
  plat::IopReboot("cdrom0:\\MODULES\\IOPRP253.IMG;1");
  EXPECT_TRUE(plat::IopModules().empty()) << "a reboot unloads the modules";

  plat::DiscUseImage(nullptr);
  std::filesystem::remove(image);
}

TEST(Iop, HeapAllocatesFirstFitAndDmaLandsInItsMemory) {
  plat::IopReset();
  const uint32_t total = plat::IopHeapFree();
  const uint32_t a = plat::IopAlloc(100);  // rounded to 128
  const uint32_t b = plat::IopAlloc(64);
  ASSERT_NE(a, 0u);
  EXPECT_EQ(a, plat::kIopHeapBase);
  EXPECT_EQ(b, a + 128);
  // 128 + 64 = 192 bytes are booked, counting the rounding.
  EXPECT_EQ(plat::IopHeapFree(), total - 192);
  EXPECT_TRUE(plat::IopFree(a));
  EXPECT_FALSE(plat::IopFree(a)) << "freed twice";
  // The gap before b is exactly 128 bytes, so an equal fit has to be accepted.
  EXPECT_EQ(plat::IopAlloc(128), a) << "the freed hole is reused";
  // A request equal to the whole memory passes the first size check and fails on the room left
  // after the last block.
  EXPECT_EQ(plat::IopAlloc(plat::kIopMemorySize), 0u) << "larger than the heap";
  EXPECT_EQ(plat::IopAlloc(0), 0u);

  const char text[] = "pcm";
  EXPECT_TRUE(plat::IopDmaWrite(b, text, sizeof text));
  char back[4] = {};
  EXPECT_TRUE(plat::IopRead(b, back, sizeof back));
  EXPECT_STREQ(back, "pcm");
  // The start is inside the memory but only 2 of the 4 bytes fit, and the whole copy is refused.
  EXPECT_FALSE(plat::IopDmaWrite(plat::kIopMemorySize - 2, text, sizeof text)) << "past the end";
  EXPECT_EQ(plat::IopMemory(plat::kIopMemorySize, 1), nullptr);
  plat::IopReset();
  EXPECT_EQ(plat::IopHeapFree(), total);
  EXPECT_EQ(plat::IopHeapLargestFree(), total);
}

TEST(Iop, MainMemoryRegionsTranslateBothWays) {
  plat::IopReset();
  uint8_t buffer[256] = {};
  const uint32_t at = plat::IopMainMap(buffer, sizeof buffer);
  ASSERT_NE(at, 0u);
  EXPECT_EQ(plat::IopMainHost(at + 16, 32), buffer + 16);
  // 250 + 16 = 266 runs past the 256 bytes mapped.
  EXPECT_EQ(plat::IopMainHost(at + 250, 16), nullptr) << "leaves the region";
  plat::IopMainUnmap(at);
  EXPECT_EQ(plat::IopMainHost(at, 1), nullptr);
  EXPECT_EQ(plat::IopMainMap(nullptr, 4), 0u);
}

}  // namespace
