// The season schedule's screen object: the three season schedules, the booking of every
// finished league game and the simulation of one scheduled game. Its drawing and day loop
// belong to the screen itself; this is what the booking needs of it.
#pragma once
#include <cstdint>

#include "frontend/shell/fe_base_screen.h"
#include "osd/scroll_strings.h"

struct RosterCounts;

// One club's day of a schedule, decoded.
struct ScheduleEntry {
  uint8_t hasGame;
  uint8_t night;
  uint8_t home;
  uint8_t opponent;
  uint8_t gameNumber;
};

// The schedule list's rows: row n is the viewed club's line of day n.
class SchedScroll : public ScrollStrings {
 public:
  void FormatLine(int32_t row, int32_t user, char* text, int32_t selected) override;
};

// The three choices of the simulation box.
class SimScroll : public ScrollStrings {
 public:
  static constexpr int kRows = 3;
  void FormatLine(int32_t row, int32_t user, char* text, int32_t selected) override;
};

class SchedScreen : public FeBaseScreen {
 public:
  SchedScreen() = default;
  // The screen's frame: browse the days, launch the viewed club's game, simulate the league
  // and answer its messages; returns the exit code once it has left.
  int Update() override;
  // -1 leads back to the season menu (the started or the new one), else the stored screen.
  int NextScreen(int code) override;
  // "%d SEASON SCHEDULE" with 2003 + setting 52.
  void GetTitle(char* out) override;

  // The schedule line of `day` for `club` (128 bytes), as the list shows it.
  void DayLineFormat(int club, int day, int selected, char* out) const;
  // Writes the game settings of the viewed club's game and hands over to the match program.
  void UserGameLaunch(int club, int day, const ScheduleEntry& entry);
  void AllStarGameLaunch();
  // Puts the career player of star standing into the All-Star team `stars` (30 or 31) of
  // team table B at the place of his position.
  static void CareerAllStarPlace(int stars);
  // Seeds the playoffs from the standings and opens the playoff-standings box with its
  // summary of the eight places and the user clubs' standing.
  void StandingsSummaryOpen();
  // The clubs of the playoff tree's first round by place: AL East, Central, West, wild card,
  // then the NL's; a division winner under the division it plays in, the club the tree
  // flags as a wild card under its league's wild card (31 for an empty place).
  static void PlayoffPlacesGet(int places[8]);
  // The standing line of a user club against its division leader (`wildcard` 0) or its
  // league's wild card (1): "First Place", "Wildcard Team", the games behind, or "" when
  // the club leads its division and the wild card is asked.
  static void StandingLineFormat(int club, int leader, int wildcard, int leadsDivision, char* out);
  // The playoff length line of the summary ("5-7-7" or "1-1-1" by setting 57).
  static void PlayoffLengthLineFormat(char* out);

  static constexpr int kSchedules = 3;
  static constexpr int kGames[kSchedules] = {162, 29, 14};
  static constexpr int kDays[kSchedules] = {188, 31, 16};

  // Reads the three schedule files; a file that is missing or not exactly 30 clubs' days
  // leaves its season without games (and says so). Returns how many loaded.
  int SchedulesLoad();
  // The schedule words of a season length (162, 29 or 14); null for other lengths.
  uint16_t* Schedule(int seasonLength);
  // Decodes (club, day); an entry without a game for unknown lengths, clubs and days.
  void EntryGet(int club, int day, int seasonLength, ScheduleEntry* out) const;
  // Season length in games and days of settings byte 49 (0 162, 1 29, 2 14).
  static int SeasonLengthGames();
  static int SeasonDays(int seasonLength);
  // True when the club's game number of that day has its result stored.
  bool GameBooked(int club, int day) const;

  // Books the game of settings 2 and 3 and the line score.
  void ResultBook(int spring, int apply);
  void GameSimulateAndBook(int club, int day, const ScheduleEntry& entry);
  // Simulates the viewed club's game of a day; 1 when the depleted-staff warning is due.
  // A game booked already is not played again: unless silent, the box saying so opens.
  // With refresh the list's rows and the day's panel are drawn again after the booking.
  int ClubGameSimulate(int day, int silent, int refresh);
  static constexpr int kPlayedMessage = 88;

  // ---- The day loop ----
  // What one call of the day loop did: the day finished (setting 50 moved on), the
  // depleted-staff warning fell due, the target day was reached, and the result code of the
  // day's league events (0 when none ran or nothing happened).
  struct DayStep {
    int done = 0, warning = 0, atTarget = 0, event = 0;
  };
  // One frame of the simulation towards targetDay: at most four games, then the viewed
  // club's game, the new day and the day's events.
  DayStep DaySimulate();
  // Books up to four of the day's other games; 1 with setting 50 moved on once the day is
  // done (and *warning set when the depleted-staff warning is due), else 0.
  int LeagueDaySimulate(int day, int* warning);

  // ---- Daily league events ----
  int DayEvents(int userOffer);
  int ProspectBreakout(int club);
  int ComputerTrade(int userOffer, int extra);
  void TradePartnersChoose(int userOffer, int* offering, int* partner);
  int InjuryRoll(int club, const RosterCounts& counts);
  void InjuryDaysCount();
  // The user's answer to the offer waiting in record 0: accepted, it is carried out.
  void TradeOfferAnswer(int accept);
  // Writes the offer waiting in record 0 as centred text lines (the offering club, the
  // players it gives, the partner, the players it asks for) fading in under the trade
  // request box; returns the number of lines.
  int TradeOfferShow();
  // Fades the offer's lines out and frees them.
  void TradeOfferLinesFade();
  // Opens the message of a finished day's event or warning (the offer with its lines).
  void StepResultOpen(const DayStep& step);

  int viewedClub = 0;
  int viewedDay = 0;
  int targetDay = 0;
  // The player of the last breakout, and the player, club and days of the last injury.
  int breakoutPlayer = -1;
  int injuredPlayer = -1, injuredClub = -1, injuredDays = 0;
  // The day whose franchise computer moves have run: once a day, before its first game.
  int franchiseMovesDay = -1;
  // Set by the front end's resume when it has just booked a season game; the screen
  // reads and clears it.
  int justBooked = 0;
  int staffWarningCount = 4;
  static constexpr int kOfferLines = 8;
  int32_t offerLine[kOfferLines] = {-1, -1, -1, -1, -1, -1, -1, -1};
  int offerLineCount = 0;

  // ---- The screen's own state ----
  int userClub[2] = {255, 255};
  int seasonGames = 162, seasonDays = 188;
  int simMode = 0;       // 0 none, 1 this game only, 2 to the target day
  int afterBox = 2;      // the state a message box returns to
  int afterSim = 2;      // the state after the simulation menu
  int boxKind = 0;
  int boxTemplate = 0;
  int nextScreen = 0;
  int counter = 0, nextState = 0;
  int32_t list = -1, simList = -1, header = -1;
  int32_t teamLabel[2] = {-1, -1}, vs = -1, record[2] = {-1, -1}, pitcher[2] = {-1, -1}, pitcherLine[2] = {-1, -1};
  static constexpr int kSummaryStrings = 24;
  int32_t summary[kSummaryStrings];
  int32_t lengthLine = -1;
  // The two rods that frame the screen and the day's two club logos (visitors, home).
  int32_t rods[2] = {-1, -1};
  int32_t frame = -1;  // the box behind the day list
  // The dark plates behind each club's record and starting pitcher, which stand over the sky.
  int32_t plates[2] = {-1, -1};
  // The list's header stands half above the frame, over the stands, and "VS" over the park
  // between the logos: each on a dark plate of its own.
  int32_t headerPlate = -1, vsPlate = -1;
  int32_t logos[2] = {-1, -1};
  SchedScroll rows;
  SimScroll simRows;

 private:
  uint16_t sched162_[30 * 188] = {};
  uint16_t sched29_[30 * 31] = {};
  uint16_t sched14_[30 * 16] = {};
  const uint16_t* ScheduleOf(int seasonLength) const;
  void Enter();
  void DayShow();
  // Draws the list's rows and the viewed day again (after a booking changed them).
  void ListRefresh();
  void LogosShow(bool game, const ScheduleEntry& e);
  void Browse();
  void SimMenu();
  void Simulating();
  void BoxWait();
  void BoxWaitKind1Done();
  void BoxOpen(int templateNumber, int kind, int n1 = 0, int n2 = 0, int n3 = 0);
  void SeasonEndNotice();
  void SummaryFree();
  void Leave(int code);
  void StringFree(int32_t& s);
};

SchedScreen* SchedScreen_Instance();
