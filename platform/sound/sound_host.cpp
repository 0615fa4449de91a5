/*
 * Connects the sound driver to the program's disc, sound memory and virtual clock, and attaches a
 * WAV sink when an output path is set. The driver is reset before its blank listener is
 * registered, so no blank mixes with an unprepared driver.
 */
#include "platform/sound/sound_host.h"

#include <string>

#include "platform/clock.h"
#include "platform/disc.h"
#include "platform/halt.h"
#include "platform/settings.h"
#include "platform/sound/sound_driver.h"
#include "platform/sound/sound_sink.h"
#include "platform/sound_memory.h"

namespace plat {
namespace {

WavSink g_wav;
bool g_wavOpen = false;

bool Read(uint32_t sector, uint32_t count, void* dst) {
  const bool ok = DiscRead(sector, count, dst);
  DiscSync();
  return ok;
}

bool Search(const char* name, uint32_t* sector, uint32_t* size) {
  DiscFile f{};
  if (!DiscSearch(name, &f)) return false;
  *sector = f.sector;
  *size = f.size;
  return true;
}

bool Locate(uint32_t sector, uint32_t* first, uint32_t* size, std::string* name) {
  DiscFile f{};
  if (!DiscFileAt(sector, &f, name)) return false;
  *first = f.sector;
  *size = f.size;
  return true;
}

}  // namespace

void SoundHostStart() {
  SoundDisc disc;
  disc.read = Read;
  disc.search = Search;
  disc.locate = Locate;
  SoundDriverReset(SoundMemoryBase(), disc, VBlanks() * kFramesPerVBlank);
  VBlankListenerSet(SoundDriverVBlank);
  const std::string path = RunNamed(AudioOut());
  // A later start resets the driver but keeps the WAV already open, since opening it again would
  // wipe what was recorded.
  if (path.empty() || g_wavOpen) return;
  std::string why;
  if (!g_wav.Open(path, VBlanks() * kFramesPerVBlank, &why)) Halt("KORVO_AUDIO: cannot write %s\n", why.c_str());
  SoundSinkAttach(&g_wav);
  g_wavOpen = true;
}

}  // namespace plat
