/*
 * Turns a batter's outs and his last play into speech requests and history entries. The outs call
 * speaks only when the count differs from the one it last announced, which the commentary object
 * remembers between calls. The call after a play depends on whether the batter swung, and keeps no
 * state of its own.
 */
#include "longhit/contest_commentary.h"

#include "longhit/home_run_contest.h"
#include "platform/debug_log.h"

namespace {

constexpr int kSpeechOuts = 79;
constexpr int kSpeechHomeRun = 81;
constexpr int kSpeechSwing = 83;
constexpr int kSpeechChances = 105;
constexpr int kAnnounced = 4;
constexpr int kNoHit = -2;

int OutsOf(const HomeRunContest& contest, int entrant) {
  return entrant >= 0 && entrant < kContestEntrantsMax ? contest.entrants[entrant].outs : 0;
}

}  // namespace

void ContestCommentary::OutsAnnounce(const HomeRunContest& contest, int entrant, ContestSpeech* speech) {
  const int outs = OutsOf(contest, entrant);
  // announcedOuts starts at -1, which no real count equals, so the first call speaks even at 0
  // outs.
  if (outs != announcedOuts) {
    const int32_t left = contest.outsPerTurn - outs;
    const int32_t outsWords[2] = {left, outs};
    const int first = speech->Request(kSpeechOuts, outsWords, 2, 0);
    // The second word is 0 for a batter who stands to go on and 1 otherwise. With four outs a turn
    // and three made, a batter going on gives {1, 0, 1}.
    const int32_t chances[3] = {left, contest.IsAdvancing(entrant) ? 0 : 1, outs >= 2 ? 1 : 0};
    speech->Request(kSpeechChances, chances, 3, first);
    plat::DebugPrint("Contest commentary: outs call for entrant %d: %d out(s), %d left\n", entrant, outs, left);
  }
  state = kAnnounced;
  announcedOuts = outs;
}

void ContestCommentary::PlayOver(const HomeRunContest& contest, int entrant, const ContestLastPlay& play, int night,
                                 ContestSpeech* speech) {
  if (play.swing) {
    const int outs = OutsOf(contest, entrant);
    // Nothing to say before the first out or after the last.
    if (outs >= 1 && outs < contest.outsPerTurn) {
      if (play.homeRun) {
        speech->Request(kSpeechHomeRun, play.record, 2, 0);
      } else if (play.hitType != kNoHit) {
        const int32_t words[5] = {play.kind, play.record[0], night ? 1 : 0, play.hitType, play.lookup};
        speech->Request(kSpeechSwing, words, 5, 0);
      }
    }
    speech->HistoryFill(play.result);
    return;
  }
  // Without a swing nothing is said. A play of kind 4 goes into the history as 6 whatever its
  // result, and with no hit type nothing is recorded.
  if (play.hitType != kNoHit) speech->HistoryFill(play.kind == 4 ? 6 : play.result);
}

int ContestAudioOutsGet(const HomeRunContest& contest, int entrant) { return OutsOf(contest, entrant); }

int ContestAudioAdvancingGet(const HomeRunContest& contest, int entrant) { return contest.IsAdvancing(entrant); }
