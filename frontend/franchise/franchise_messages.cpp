/*
 * Keeps a constant table of numbered message boxes and sets its entries in a given FeMessageBox.
 * Screens then open a box by number alone, so each index is a contract with the code that opens
 * it: the pool screen's checks return 277 to 284, and the franchise help runs through 272 to 276.
 * FranchiseMessagesSet has to run before a screen opens one of these numbers.
 */
#include "frontend/franchise/franchise_messages.h"

#include "osd/fe_message_box.h"

namespace {

// Legends of the button bar's table.
constexpr int kOk = 9, kReleaseCancel = 11, kSignCancel = 12, kResumeQuitDraft = 18, kViewRejectRosters = 19;
constexpr int kAssignLose = 22, kContinueBackExit = 41, kContinueExit = 42;

// One box as EntrySet takes it: index is the number later given to Open, and legend picks the
// button hints, which have to suit the answers the opening screen reads.
struct Template {
  int index;
  const char* title;
  const char* text;
  int legend;
};

// The help pages 272 to 276 must stay consecutive, as the team select opens 272 plus its page
// number. Of 277 to 284 only the last two ask for a decision; the pool screen takes the others as
// refusals and leaves the rosters alone. ^c9^ and ^c19^ are the label and text colours of the
// franchise panels.
constexpr Template kTemplates[] = {
    {15, "WARNING",
     "The draft is incomplete.  Leaving now will\\nullify all draft selections and teams will\\remain unchanged.\\",
     kResumeQuitDraft},
    {16, "WARNING", "Reject draft picks.  Rosters will\\remain unchanged.\\", kViewRejectRosters},
    {17, "ILLEGAL", "Not enough points to acquire this player.\\Pick another player.\\", kOk},
    {18, "DRAFT COMPLETE",
     "CPU has generated new lineups\\based on draft picks.\\Go to lineups to\\approve/adjust changes.\\", kOk},
    {84, "WARNING",
     "Not all teams have been assigned.\\All assignments made so far will be lost\\and the alignment will remain "
     "unchanged.\\",
     kAssignLose},
    {272, "FRANCHISE MODE",
     "^j1^^c9^Goal:\\^c19^Start with the weakest players\\and build a winning team.\\^j1^^c9^Player Pool:\\^c19^Go to "
     "player pool to acquire or\\release players.\\\\",
     kContinueExit},
    {273, "FRANCHISE MODE",
     "^j1^^c9^Releasing acquired players:\\^c19^Players are released at 1/2 the\\points of their original point "
     "value.\\^j1^^c9^Franchise Info:\\^c19^This screen shows who's been\\acquired around the league.\\^j1^^c9^Trades:\\^c19^"
     "Trades are not permitted in Franchise\\Mode.\\\\",
     kContinueBackExit},
    {274, "FRANCHISE MODE",
     "^j1^^c9^Injuries:\\^c19^Injuries can occur so your roster should\\be closely watched.\\^j1^^c9^Earn Points:\\^c19^"
     "Every game you win earns you\\points, allowing you to acquire\\franchise players. Losing games\\will deduct "
     "points from your pool.\\\\",
     kContinueBackExit},
    {275, "FRANCHISE MODE",
     "^j1^^c9^Point Totals:\\^c19^Points are added and subtracted\\to team point totals every game.\\\\Every loss can "
     "deduct 75 points,\\5 losses in a row is 150 point deduction,\\and 10 losses in a row is a 300 point\\deduction."
     "\\\\Every win gives you 150 points,\\\\",
     kContinueBackExit},
    {276, "FRANCHISE MODE",
     "^c19^5 wins in a row gives you 300 points,\\and 10 wins in a row gives you a 600\\point bonus.\\\\Every played "
     "game awards points for\\the following : Home runs 20 pts.,\\triples 10 pts., doubles 5 pts.,\\and stolen bases 5 "
     "pts.\\\\",
     kContinueBackExit},
    {277, "ILLEGAL", "This transaction will give the [ more\\than 25 players.\\", kOk},
    {278, "ILLEGAL", "This transaction will give the [ more\\than 16 pitchers.\\", kOk},
    {279, "ILLEGAL", "This transaction will give the [ more\\than 16 fielders.\\", kOk},
    {280, "ILLEGAL", " [ do not have enough points to\\aquire this player.\\", kOk},
    {281, "ILLEGAL",
     "This transaction will leave the [\\with less than 2 pitchers.\\\\There must be at least 2 pitchers on the team.\\",
     kOk},
    {282, "ILLEGAL",
     "This transaction will leave the [\\with no players at this position.\\There must be at least one player at "
     "every position.\\",
     kOk},
    {283, "CONFIRM", "Buy selected player from the Free Agent Pool.\\", kSignCancel},
    {284, "CONFIRM", "Sell selected player to the Player Pool.\\", kReleaseCancel},
};

}  // namespace

// The team select and the pool screen both call this on entry; a repeat call sets the same entries
// again, and a null box is passed over.
void FranchiseMessagesSet(FeMessageBox* box) {
  if (!box) return;
  for (const Template& t : kTemplates) box->EntrySet(t.index, t.title, t.text, t.legend);
}
