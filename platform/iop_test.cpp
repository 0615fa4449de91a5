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

}  // namespace
