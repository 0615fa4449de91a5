#include "frontend/shell/mem_card_check.h"

#include <cstdio>

#include "frontend/card/mem_card_request.h"
#include "frontend/card/save_files.h"
#include "frontend/shell/fe_pads.h"

namespace {

int s_last = -1;

// The card layer answers every request within a few polls; the bound only guards against
// a layer that never would, which must not hang the start-up.
constexpr int kPollLimit = 1000;

void PollUntil(bool (*done)()) {
  for (int i = 0; i < kPollLimit && !done(); ++i) MemCardRequest::Poll();
}

}  // namespace

int MemCardCheck(int first, char* pictureName) {
  if (first) {
    s_last = -1;
    PollUntil([] { return MemCardRequest::State() != MC_NO_INFO; });
  } else {
    MemCardRequest::Poll();
  }
  int result = -1;
  int state = MemCardRequest::State();
  // The directory question's own answers are still the card of state 3.
  if (state == MC_DIR_FOUND || state == MC_DIR_MISSING) state = MC_READY;
  if (state != s_last) {
    s_last = state;
    result = 0;
    const char* picture = nullptr;
    if (state == MC_WRONG_CARD) {
      picture = MemCardRequest::CardKind() == plat::kMcKindPocket ? "NuPocket" : "NuInvMem";
    } else if (state == MC_NO_CARD) {
      picture = "NuNoMem";
    } else if (state == MC_READY) {
      for (int i = 0; i < kPollLimit && MemCardRequest::DirExists() == 0; ++i) MemCardRequest::Poll();
      PollUntil([] { return MemCardRequest::State() != MC_READY; });
      if (MemCardRequest::State() == MC_DIR_MISSING && SaveStartupLow(MemCardRequest::FreeKb())) picture = "NuLowMem";
    }
    if (picture != nullptr) {
      result = 1;
      if (pictureName != nullptr) std::snprintf(pictureName, 16, "%s", picture);
    }
  }
  FePadsRead();
  if (FePressed(-1, kFeConfirm)) result = 0;
  return result;
}

void MemCardRequestStart() { MemCardRequest::Start(); }
