// Fuzz target over the controller script: the input is a KORVO_PADS script. A script the
// parser takes is loaded and played for a few hundred frames on every pad and multitap
// slot, opened, switched to analog and pressure mode and read as the game does. With
// KORVO_FUZZ_SEEDS=<folder> it writes seed scripts and ends.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/pad.h"
#include "platform/fuzz_seeds.h"

namespace {

void WriteSeeds(const std::string& folder) {
  const struct {
    const char* name;
    const char* text;
  } seeds[] = {
      {"press.txt", "0 plug 0 pressure\n30 buttons 0 cross\n32 buttons 0 none\n"},
      {"tap.txt", "# four on a multitap\n0 tap 0 on\n0 plug 1 analog\n0 plug 2 digital\n3 unplug 1\n4 fail 2\n"},
      {"sticks.txt", "1 plug 4 analog\n2 analog 4 on\n2 sticks 4 0 255 128 17\n9 pressure 4 l2 12\n9 buttons 4 l2 0x0040\n"},
  };
  for (const auto& s : seeds) {
    if (FILE* f = std::fopen((folder + "/" + s.name).c_str(), "wb")) {
      std::fputs(s.text, f);
      std::fclose(f);
    }
  }
}

alignas(plat::kPadDmaAlign) uint8_t g_dma[plat::kPadPorts * plat::kPadSlots][plat::kPadDmaSize];

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzseeds::WriteIfAsked(WriteSeeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  if (!plat::PadHostCheckScript(text, &error)) {
    if (error.rfind("line ", 0) != 0) std::abort();  // a refusal always names its line
    return 0;
  }
  // A "FRAME stop" line ends the process as a frame limit would; the fuzzer's process must
  // go on, so such lines are played as comments.
  std::string played;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    std::istringstream words(line.substr(0, line.find('#')));
    std::string frame, command, more;
    if (words >> frame >> command && command == "stop" && !(words >> more)) line = "#";
    played += line;
    if (end < text.size()) played += '\n';
    at = end + 1;
  }
  plat::PadHostReset();
  plat::PadHostLoadScript(played, "fuzz");
  plat::PadInit();
  plat::PadTapInit();
  for (int port = 0; port < plat::kPadPorts; ++port) {
    plat::PadTapOpen(port);
    for (int slot = 0; slot < plat::kPadSlots; ++slot) plat::PadOpen(port, slot, g_dma[port * plat::kPadSlots + slot]);
  }
  const uint8_t align[6] = {0, 1, 0xFF, 0xFF, 0xFF, 0xFF};
  const uint8_t motors[6] = {1, 200, 0, 0, 0, 0};
  uint8_t pad[plat::kPadDataSize];
  for (int frame = 0; frame < 300 && !plat::PadHostInputEnded(); ++frame) {
    plat::PadFrameBegin();
    for (int port = 0; port < plat::kPadPorts; ++port) {
      (void)plat::PadTapConnected(port);
      for (int slot = 0; slot < plat::kPadSlots; ++slot) {
        if (plat::PadState(port, slot) != plat::kPadStateStable) continue;
        if (plat::PadExtendedId(port, slot) != 0 && plat::PadCurrentId(port, slot) == 4)
          plat::PadSetMainMode(port, slot, 1, 3);
        if (plat::PadActuatorCount(port, slot) > 0) plat::PadSetActuatorAlign(port, slot, align);
        if (plat::PadPressureCapable(port, slot)) plat::PadEnterPressureMode(port, slot);
        (void)plat::PadRequestState(port, slot);
        if (plat::PadRead(port, slot, pad)) plat::PadSetActuators(port, slot, motors);
      }
    }
  }
  plat::PadEnd();
  return 0;
}
