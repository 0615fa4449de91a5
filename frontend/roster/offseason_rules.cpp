/*
 * Holds the off-season's rules apart from their display: it picks the state the screen starts in,
 * turns the user's answers into settled log records, signs free agents and starts the next season.
 * The calls have an order: requests are answered, ReportContinue carries the log out,
 * PlayNextSeason replaces the log with the signings, and NextSeasonStart ends the off-season. Two
 * static flags, appliedFlag and hintFlag, outlast a screen object, so coming back from another
 * screen repeats neither the log nor the hint.
 */
#include <cstdint>

#include "core/league_data.h"
#include "core/player_record.h"
#include "core/player_stats.h"
#include "core/team_record.h"
#include "frontend/roster/offseason_screen.h"
#include "frontend/season/awards.h"
#include "frontend/season/season_sort.h"
#include "frontend/season/team_tables.h"
#include "frontend/season/transaction_log.h"
#include "osd/fe_library.h"
#include "osd/fe_message_box.h"

int32_t OffseasScreen::appliedFlag = 0;
int32_t OffseasScreen::hintFlag = 0;

namespace {

constexpr int kHintMessage = 69;

int MajorCount(const Roster& r) {
  int n = 0;
  for (int g = 0; g < 4; ++g) n += r.Count(g);
  return n;
}

}  // namespace

int OffseasScreen::LogCount() { return SeasonLog::Count(); }

// Returns the state Update goes to next: 2 for the report, 6 for the menu when the log is empty or
// already carried out. Table B is chosen first because the signing code reaches clubs through
// TeamTable_Get.
int OffseasScreen::Enter() {
  TeamTable_Use(TeamTableId::kB);
  PlayerStats::SetSelect(1);
  return (appliedFlag || LogCount() == 0) ? 6 : 2;
}

int OffseasScreen::RequestMessage(int record) {
  switch (SeasonLog::Word(record, 0)) {
    case kTradeRequest: return 44;
    case kResignRequest: return 45;
    default: return 0;
  }
}

void OffseasScreen::RequestAnswer(int record, bool yes) {
  // Read once, so the second test sees the record's original kind and not the one just written.
  // Records that are no request stay as they are.
  const int kind = SeasonLog::Word(record, 0);
  if (kind == kTradeRequest) SeasonLog::WordSet(record, 0, yes ? kTraded : kDeclined);
  if (kind == kResignRequest) SeasonLog::WordSet(record, 0, yes ? kResigned : kFreeAgent);
}

int OffseasScreen::DetailsMessage(int record) {
  if (record < 0 || record >= LogCount()) return 0;
  switch (SeasonLog::Word(record, 0)) {
    case kTraded:
    case kDeclined: return 46;
    case kFreeAgent:
    case kResigned: return 47;
    case kRetired: {
      // Only the twenty reasons that have a message open a box.
      const int reason = SeasonLog::Word(record, 3);
      // Reason 13 gives message 62, reason 19 the last one, 68; reason 25 gives 0 and no box.
      return reason >= 0 && reason <= 19 ? 49 + reason : 0;
    }
    default: return 0;
  }
}

// Applying the log moves players and runs contracts down, so a second run would age them twice;
// the flag lets only the first call through.
bool OffseasScreen::ReportContinue() {
  if (appliedFlag) return false;
  SeasonLog::Apply(1);
  appliedFlag = 1;
  return true;
}

int OffseasScreen::FreeAgentsSign(uint8_t* workBuffer) {
  int32_t* list = reinterpret_cast<int32_t*>(workBuffer);
  const int count = FreeAgentsCollect(list);
  SeasonSort(list, count, [](int32_t a, int32_t b) { return LowMem_Player(a)->Overall() > LowMem_Player(b)->Overall(); });
  int order[kClubCount], majors[kClubCount];
  for (int club = 0; club < kClubCount; ++club) {
    order[club] = club;
    const TeamRecord* t = TeamTable_Get(club);
    // A club without a record counts as full here and is skipped when signing.
    majors[club] = t ? MajorCount(t->roster) : Roster::kMajorPlaces;
  }
  // Counted and sorted once: the order holds for every pass, even as clubs fill up.
  SeasonSort(order, kClubCount, [&](int a, int b) { return majors[a] < majors[b]; });
  PlayerRecord::FlagsClearAll();
  TransactionLog::Clear();
  int total = 0, signedThisPass;
  // Each pass lets a club sign at most one player, so the best free agents are spread out; a pass
  // without a signing ends the loop.
  do {
    signedThisPass = 0;
    for (int club : order) {
      TeamRecord* t = TeamTable_Get(club);
      if (!t) continue;
      const int pick = FreeAgentPickForClub(t->roster, list, count);
      if (pick < 0 || t->roster.Add(pick) < 0) continue;
      const int years = PlayerContractYearsRandom();
      SeasonLog::Append(kFreeAgent, 0, club, 0, pick, years, 0, 0, 0, 0);
      LowMem_Player(pick)->AttrSet(PlayerRecord::kAvailability, years);
      ++signedThisPass;
    }
    total += signedThisPass;
  } while (signedThisPass > 0);
  // All clubs sign, the users' included, but only the others have their rosters rearranged.
  const int user1 = Setting(kSettingUser1Club), user2 = Setting(kSettingUser2Club);
  for (int club = 0; club < kClubCount; ++club)
    if (club != user1 && club != user2) TeamTable_Get(club)->roster.AutoArrange(false);
  return total;
}

// The first call of an off-season only shows the hint and returns its number; the caller must call
// again to sign. A return of 0 means the signing ran, even if nobody was signed.
int OffseasScreen::PlayNextSeason(uint8_t* workBuffer, int* signedCount) {
  *signedCount = 0;
  if (!hintFlag) {
    hintFlag = 1;
    // Five lines: the box, centred as every message box is, stands with its title tab over
    // the page's "Off Season" title while it is open.
    if (g_feMessageBox) g_feMessageBox->Open(kHintMessage, 0, 0, 0);
    return kHintMessage;
  }
  *signedCount = signings = FreeAgentsSign(workBuffer);
  // Mode 5 becomes 4; every other mode becomes 2.
  SettingSet(kSettingGameMode, Setting(kSettingGameMode) == 5 ? 4 : 2);
  return 0;
}

void OffseasScreen::NextSeasonStart() {
  SettingSet(kSettingSeasonNumber, Setting(kSettingSeasonNumber) + 1);
  // The flags belong to this off-season: the next one must carry its own log out and may
  // show the hint again.
  appliedFlag = 0;
  hintFlag = 0;
  FunctionHelper::SeasonReset(1);
  FunctionHelper::PlayoffTreeReset();
  AwardsReset(LowMem() + lowmem::kAwards);
  FunctionHelper::PlayerYearsAdvance();
}
