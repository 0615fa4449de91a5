// Test support for the stadium: a disc image whose archive holds our generated ball parks
// (tools/stadium_park.h) for the stadium codes a test asks for, and the engine started the
// way the match program starts it (console device, the game's plugins, the archive's file
// hooks and TGA reader) with that disc mounted.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/file.h"
#include "core/system_engine.h"
#include "core/test_disc.h"
#include "platform/clock.h"
#include "platform/disc.h"
#include "platform/gpu/dma.h"
#include "platform/gpu/gs.h"
#include "platform/interrupts.h"
#include "platform/vram.h"
#include "platform/vu/vu1.h"
#include "scene/stadium_table.h"
#include "scene/world.h"
#include "tools/stadium_park.h"
#include "tools/texdict_writer.h"
#include "tools/wad_writer.h"
#include "vevuz/driver/kv2/kv2device.h"
#include "vevuz/driver/kv2/kv2dma.h"
#include "vevuz/src/rwcore.h"
#include "vevuz/world/pipe/p2/kv2/kv2.h"
#include "vevuz/world/rpworld.h"

namespace stadiumtest {

// Writes `dir`/disc.iso with the parks of `codes` (day and night) and the shared files,
// plus `extra` entries in the archive and `discFiles` beside it; the image's path, or ""
// with a reason.
inline std::string WriteParkDisc(const std::string& dir, const std::vector<std::string>& codes,
                                 const std::vector<wad::Entry>& extra, std::string* error,
                                 const std::vector<testdisc::DiscEntry>& discFiles = {}) {
  std::filesystem::create_directories(dir);
  const std::string scratch = dir + "/pictures";
  std::filesystem::create_directories(scratch);
  if (!texdict::EngineStart(true)) {
    *error = "the writer's engine did not start";
    return "";
  }
  std::vector<wad::Entry> entries = extra;
  {
    park::Generator generator(scratch);
    if (!generator.Ready(error)) {
      texdict::EngineStop();
      return "";
    }
    for (const park::File& f : generator.SharedFiles(error)) entries.push_back({"data/" + f.name, f.bytes});
    for (const std::string& code : codes) {
      int s = -1;
      for (int i = 0; i < stadium::kCount; ++i)
        if (code == stadium::kCodes[i]) s = i;
      for (int night = 0; night < 2 && s >= 0; ++night)
        for (const park::File& f : generator.Folder(s, night != 0, error))
          entries.push_back({std::string("data/stadiums/") + (night ? "n/" : "d/") + code + "/" + f.name, f.bytes});
    }
  }
  texdict::EngineStop();
  std::filesystem::remove_all(scratch);
  std::vector<uint8_t> wadImage;
  const std::string image = dir + "/disc.iso";
  std::vector<testdisc::DiscEntry> files = discFiles;
  if (!wad::Build(entries, &wadImage, error)) return "";
  files.push_back({"ZOR2002.WAD", wadImage});
  if (!testdisc::WriteDisc(image, files, error))
    return "";
  return image;
}

// The engine as the match program runs it, the disc's archive mounted; false when it did
// not start.
inline bool EngineStart(const std::string& image, const std::string& stateDir) {
  ::setenv("KORVO_STATE", stateDir.c_str(), 1);
  plat::VramRelease();
  plat::InterruptsReset();
  plat::ClockReset();
  plat::DmaReset();
  plat::GsReset();
  plat::Vu1Reset();
  RwEngineDeviceSourceSet(nullptr);
  if (!SystemEngine_SetUp(8u << 20)) return false;
  plat::DiscUseImage(image.c_str());
  File::Init("/ZOR2002.WAD", "cdrom0:");
  File::Unmount();
  File::SetDiscReadViaSound(0);
  if (File::MountArchive(File::ArchivePath()) != 1) return false;
  if (!SystemEngine_AttachPlugins() || !SystemEngine_Open()) return false;
  RwKv2DepthBufferBitsSet(1);
  RwKv2DmaMemorySet(614400, 1, 1);
  if (!RwEngineModeSelect(82) || !RwEngineRun()) return false;
  return SystemEngine_RegisterImageReaders(nullptr);  // the engine's own texture names
}

inline void EngineStop() {
  // The stadium's objects (the scoreboard's materials, the layers) belong to this engine
  // session: the world lets go of them before the session ends, so that a later test, of
  // any fixture, finds no stadium rather than one whose memory is gone.
  if (RwEngineStateGet() == RwEngineStateRunning) {
    World::Load(nullptr, nullptr, 0);
    World::ResetLayers();
  }
  if (RwEngineStateGet() == RwEngineStateRunning) RwEngineHalt();
  RwEngineDeviceClose();
  RwEngineTeardown();
  RpWorldConsoleInstallSet(nullptr);
  File::Unmount();
  plat::VramRelease();
}

}  // namespace stadiumtest
