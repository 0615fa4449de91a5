// Fuzz target over the memory card's description: the input is the slot's "card" file as
// another program (or a hand) left it. A new program's card then answers its information
// query, lists, makes a directory and writes and closes a save, as the front end does at
// its start and on a save. With KORVO_FUZZ_SEEDS=<folder> it writes seeds (the
// descriptions the card writes: a fresh card, one pulled out, a full foreign one) and ends.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/memcard.h"

namespace {

std::string g_state;

int Done(int started) {
  int command = 0, result = 0;
  if (started != 0) return started;
  plat::McSync(&command, &result);
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* folder = std::getenv("KORVO_FUZZ_SEEDS")) {
    const struct {
      const char* name;
      const char* text;
    } seeds[] = {
        {"fresh", "inserted 1\nkind 2\nformatted 1\ncapacity 8388608\n"},
        {"out", "inserted 0\nkind 2\nformatted 1\ncapacity 8388608\n"},
        {"foreign_full", "inserted 1\nkind 1\nformatted 0\ncapacity 2048\n"},
    };
    for (const auto& s : seeds)
      if (FILE* f = std::fopen((std::string(folder) + "/" + s.name).c_str(), "wb")) {
        std::fputs(s.text, f);
        std::fclose(f);
      }
    std::exit(0);
  }
  g_state = "/tmp/korvo_memcard_fuzz_" + std::to_string(::getpid());
  ::setenv("KORVO_STATE", g_state.c_str(), 1);
  std::atexit([] { std::filesystem::remove_all(g_state); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string slot = plat::McHostSlotFolder(0, 0);
  std::filesystem::remove_all(slot);
  std::filesystem::create_directories(slot);
  if (FILE* f = std::fopen((slot + "/card").c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  plat::McHostReset();
  plat::McInit();
  int kind = 0, freeKb = 0, formatted = 0;
  Done(plat::McGetInfo(0, 0, &kind, &freeKb, &formatted));
  std::vector<plat::McDirEntry> table(18);
  Done(plat::McGetDir(0, 0, "/SAVE/*", 18, table.data()));
  Done(plat::McMkdir(0, 0, "/SAVE"));
  const int h = Done(plat::McOpen(0, 0, "/SAVE/011Name", plat::kMcRead | plat::kMcWrite | plat::kMcCreate));
  if (h >= 0) {
    const std::vector<uint8_t> record(4096, 0x5A);
    Done(plat::McWrite(h, record.data(), int(record.size())));
    Done(plat::McClose(h));
  }
  Done(plat::McGetInfo(0, 0, &kind, &freeKb, &formatted));
  return 0;
}
