// The SUBSTITUTION notice. A substitution holds the game while the notice says who comes
// in for whom (an ejection twice as long as the others); then, once the disc is free, the
// director puts the substitute on the field and the notice waits until the bodies report
// the swap (event 113) before the game goes on where it was.
#include <cstdio>
#include <cstring>

#include "core/cd_semaphore.h"
#include "core/league_data.h"
#include "core/player_record.h"
#include "osd/fe_box.h"
#include "osd/fe_font.h"
#include "osd/fe_format.h"
#include "osd/fe_library.h"
#include "osd/osd_graphics.h"
#include "osd/osd_panels.h"
#include "osd/osd_widgets.h"
#include "osd/overlay_world.h"

using namespace osdw;

namespace {

// The notice takes and gives back the disc semaphore under this number, so the acquire and the
// release must both use it; an owner of 0 means the disc is free.
constexpr int kDiscOwner = 4;

OsdSubstitutionNotice s_notice;

}  // namespace

void OsdSubstitutionNoticeReset() { s_notice = OsdSubstitutionNotice{}; }

// Sets up the notice and returns at once. SubstitutionNoticeUpdate then runs the hold, and
// SubstitutionNoticeClose undoes what is changed here.
void OSDGraphics::SubstitutionNoticeShow(int position, int newPlayer, int oldPlayer, int kind) {
  OsdSubstitutionNotice& N = s_notice;
  ++substitutions;
  N.shown = 1;
  N.kind = kind;
  // Cleared for each notice, so a swap reported for an earlier one cannot close this one.
  N.swapDone = 0;
  // Both words must be saved before they are overwritten below, since closing restores them.
  N.savedPaused = pauseWord;
  N.savedScreen = screen;
  pauseWord = 1;
  N.counter = 0;
  N.box = g_feBoxMan != nullptr ? g_feBoxMan->Create(400, 112, 1, 1, 0, 15) : -1;
  if (g_feBoxMan != nullptr && g_feBoxMan->Get(N.box) != nullptr) {
    g_feBoxMan->CornerSet(N.box, 120, 168);
    // The fade is handed the counter and leaves 1 in it when it ends. Until then the counter is 0
    // and the hold does not run.
    g_feBoxMan->FadeStart(N.box, 0, 255, 0, 8, 0, &N.counter, 1, 0);
  } else {
    N.counter = 1;  // nothing to fade in: the count starts at once
  }
  char fresh[64] = "", gone[64] = "", line[3][160] = {};
  if (const PlayerRecord* p = LowMem_Player(newPlayer)) PlayerNameFormat(p, 0, 2, fresh, 256);
  if (const PlayerRecord* p = LowMem_Player(oldPlayer)) PlayerNameFormat(p, 0, 2, gone, 256);
  N.strings[0] = Text("SUBSTITUTION", 320, 248, 1, 2, 2, 8);
  N.limit = 60;
  const char* at = FePositionName(position);
  // The drop before each line, taken from 224: the lines stand at 224, 200 and 176. Kind 0 leaves
  // its first line empty and drops only 12 to the second, giving 212 and 188.
  float step[3] = {0, 24, 24};
  switch (kind) {
    case 0:
      std::snprintf(line[1], sizeof line[1], "^c%d^%s ^c%d^is replacing", 4, fresh, 0);
      std::snprintf(line[2], sizeof line[2], "^c%d^%s ^c%d^at %s.", 4, gone, 0, at);
      step[1] = 12;
      break;
    case 1:
      std::snprintf(line[0], sizeof line[0], "The CPU is bringing in");
      std::snprintf(line[1], sizeof line[1], "^c%d^%s ^c%d^to replace", 4, fresh, 0);
      std::snprintf(line[2], sizeof line[2], "^c%d^%s ^c%d^at %s.", 4, gone, 0, at);
      break;
    // Every kind other than 0 and 1 is worded and timed as an ejection.
    default:
      std::snprintf(line[0], sizeof line[0], "^c%d^%s ^c%d^has been EJECTED.", 4, gone, 0);
      std::snprintf(line[1], sizeof line[1], "^c%d^%s ^c%d^to replace", 4, fresh, 0);
      std::snprintf(line[2], sizeof line[2], "^c%d^%s ^c%d^at %s.", 4, gone, 0, at);
      N.limit = 120;
      break;
  }
  float y = 224;
  for (int i = 0; i < 3; ++i) {
    y -= step[i];
    N.strings[1 + i] = Text(line[i], 320, y, 1, 1, 0, 8);
  }
  for (int s : N.strings) TextFadeIn(s, 8, 0);
  screen = OSD_SCREEN_SUBSTITUTION_NOTICE;
}

void OSDGraphics::SubstitutionNoticeUpdate() {
  OsdSubstitutionNotice& N = s_notice;
  if (N.counter == 0) return;
  // The count stops at the limit, so a busy disc only prolongs the wait. From 1, a limit of 60 is
  // reached on the 59th call, and that same call may go on to the swap.
  if (N.counter < N.limit) ++N.counter;
  if (N.counter >= N.limit && cdSemaphore::Owner() == 0) {
    cdSemaphore::Aquire(kDiscOwner);
    OverlayWorldGet()->SubstitutionApply();
    screen = OSD_SCREEN_SUBSTITUTION_WAIT;
  }
}

// Only sets a flag; the closing is left to SubstitutionNoticeClose. A null payload reads as two
// zeros and, like a report with just one word set, changes nothing. Any other payload must hold at
// least eight bytes.
int OSDGraphics::PlayerSwapHandler(int, const void* payload, uint64_t) {
  int32_t w[2] = {};
  if (payload != nullptr) std::memcpy(w, payload, sizeof w);
  if (w[0] != 0 && w[1] != 0) s_notice.swapDone = 1;
  return 0;
}

// Can be called every frame: it does nothing until the swap is reported.
void OSDGraphics::SubstitutionNoticeClose() {
  OsdSubstitutionNotice& N = s_notice;
  if (!N.swapDone) return;
  cdSemaphore::Release(kDiscOwner);
  if (g_feBoxMan != nullptr) g_feBoxMan->Release(N.box);
  N.box = -1;
  for (int& s : N.strings) TextFree(s);
  N.shown = 0;
  screen = N.savedScreen;
  pauseWord = N.savedPaused;
  // The panels come back only if play was running before the notice; over a screen that had
  // already paused the game they stay hidden.
  if (N.savedPaused == 0) AllHide(0);
}
