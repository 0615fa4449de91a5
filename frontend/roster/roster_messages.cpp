/*
 * Registers the roster tools' message templates with the message box, so that a screen can open a
 * box by its number alone. A constant table supplies the fixed entries, and a second loop builds
 * twenty retirement notices from one shared head and a list of reasons. The box receives pointers,
 * so the texts have to outlive the call; string literals and a static buffer see to that. The
 * trade screen passes only an index and two club numbers, so its entries must be registered before
 * it opens them.
 */
#include "frontend/roster/roster_messages.h"

#include <cstdio>

#include "osd/fe_message_box.h"

namespace {

// Legends of the button bar's table.
constexpr int kOk = 9, kReleaseSignCancel = 10, kReleaseCancel = 11, kSignCancel = 12, kContinueCancel = 17;
constexpr int kYesNo = 26, kOkLineup = 63, kOkFarm = 100, kOverrideCancel = 122;

// One entry of the box's table. The index is the number a screen opens it by, so renumbering an
// entry means changing its callers too, such as 178 in the trade screen.
struct Template {
  int index;
  const char* title;
  const char* text;
  int legend;
};

// The legend of entry 9 alone, whose text spells out its three choices itself.
constexpr int kAssignPool = 27;

// A backslash ends a line of text and is doubled in the source; before 717 a single one would be
// read as an octal escape. The marks [ and ] stand for the first and second club number given on
// opening: for 174 the trade screen passes the club that would be over the limit, then the giving
// club. Entries 174 and 175 differ only in the limit they quote, 25 or 32, and 40 and 69 only in
// their legend. Numbers 49 to 68 are left out because the retirement notices take them.
constexpr Template kTemplates[] = {
    {8, "WARNING",
     "There are no more players available to create.\\You must edit previously created player.\\Would you like to "
     "edit a player?\\",
     kYesNo},
    {9, "CONFIRM",
     "^j0^^m-200^^b0^ Save player and assign to a team.\\\\^j0^^m-200^^b1^ Save player and send to the free "
     "agent\\pool.\\\\^j0^^m-200^^b3^ Back to re-edit player.\\",
     kAssignPool},
    {10, "ILLEGAL", "Created player must have a first and last name\\before continuing!\\", kOk},
    {11, "ILLEGAL", "Created player has already been assigned a\\position!\\Created player's position cannot be modified.\\",
     kOk},
    {12, "ILLEGAL", "Created player must have a name to continue.\\", kOk},
    {13, "CONFIRM", "Would you like to save any changes made\\to created player.\\", kYesNo},
    {14, "WARNING", "This is not a valid player\\to edit.\\", kOk},
    {20, "ILLEGAL", "This player is injured.\\He can not be added\\to the lineup.\\Select another player.\\", kOk},
    {21, "WARNING", "There are no\\Relief Pitchers available.\\", kOk},
    {22, "WARNING", "There are no\\Bench Players available.\\", kOk},
    {23, "WARNING", "The trade deadline has passed.\\Would you like to override?\\", kOverrideCancel},
    {37, "ILLEGAL",
     "This transaction will put\\too many major leaguers\\on the team.\\There is a limit of 25\\major leaguers per team.\\",
     kOk},
    {38, "ILLEGAL",
     "This transaction will not\\leave enough major leaguers\\on the team.\\ There must be\\at least 10 major "
     "leaguers\\per team.\\",
     kOk},
    {39, "ILLEGAL",
     "This transaction will put\\too many prospects\\in the Farm System.\\There is a limit of\\7 prospects per Farm "
     "System.\\",
     kOk},
    {40, "NOTICE",
     "Consider promoting a player\\from your Farm System.\\Given enough big league experience,\\he could be a "
     "future\\717 Great.\\",
     kOk},
    {41, "NOTICE", "No players selected.\\", kOk},
    // The requests' and details' lines are composed over the blank lines.
    {44, "TRADE REQUEST", "\\\\\\\\\\\\\\", kYesNo},
    {45, "RESIGN PLAYER", "\\\\\\", kYesNo},
    {46, "DETAILS", "\\\\\\\\\\\\\\", kOk},
    {47, "DETAILS", "\\\\\\", kOk},
    {48, "NOTICE", "There are no retired players\\in the league at this time.\\", kOk},
    {69, "NOTICE",
     "Consider promoting a player\\from your Farm System.\\Given enough big league experience,\\he could be a "
     "future\\717 Great.\\",
     kOkFarm},
    {85, "WARNING", "Rosters will be reset.\\All trades will be lost.\\", 67},
    {86, "SUCCESS", "Rosters have been reset.\\", kOk},
    {172, "ILLEGAL", "No players selected for trade.\\", kOk},
    {173, "CONFIRM", "Should selected player(s) from the [\\be released into the Free Agent Pool\\or signed onto the ]?\\",
     kReleaseSignCancel},
    {174, "ILLEGAL",
     "This transaction will give the [\\more than 25 players.\\Select fewer players from the ]\\or release more "
     "players from the [\\to complete the transaction.\\",
     kOk},
    {175, "ILLEGAL",
     "This transaction will give the [\\more than 32 players.\\Select fewer players from the ]\\or release more "
     "players from the [\\to complete the transaction.\\",
     kOk},
    {177, "TRANSACTION COMPLETE",
     "CPU has generated new lineups\\based on roster change.\\Go to lineups to\\approve/adjust changes.\\", kOkLineup},
    {178, "ILLEGAL", "This transaction will leave\\the [ with\\less than 11 players.\\Choose fewer players to be released.\\",
     kOk},
    {179, "CONFIRM", "Should selected player(s) from the [\\be released into the Free Agent Pool?\\", kReleaseCancel},
    {180, "CONFIRM", "Should selected player(s)\\be signed onto the [?\\", kSignCancel},
    {181, "WARNING", "Unbalanced Transaction.\\", kContinueCancel},
    {182, "ILLEGAL", "This player can not be traded\\or released.\\", kOk},
};

// A reason's position fixes its box number: "Personal reasons." at position 5 becomes entry 54.
// Reordering the list changes what an existing number shows, and a string left out would leave a
// null pointer to be formatted.
const char* const kRetirementReasons[20] = {
    "He's accomplished everything\\he set out to accomplish.\\",
    "His body couldn't hold up any longer,\\too many injuries.\\",
    "His body is slowing down and\\he wants to spend time with\\his new business.\\",
    "He wants to spend more\\time with his family.\\",
    "His arm couldn't bounce\\back from surgery.\\",
    "Personal reasons.\\",
    "His skills have diminished\\and he can't play up to\\his high standards.\\",
    "He had a fulfilling career\\with nothing more to prove.\\",
    "He wants to take a shot\\at an acting career.\\",
    "Back problems.\\",
    "Playing as hard as he did\\for so many years\\took it's toll.\\",
    "He just decided to\\hang up the spikes.\\",
    "He decided to take a\\position in the teams\\front office.\\",
    "His age is starting to catch up\\with him and he wants to spend\\more time with his family.\\",
    "Decided to take a coaching\\position in the Farm System.\\",
    "Wants to coach and give\\something back to the young kids\\in the Farm System.\\",
    "Physically, his body can't\\keep up with his desire to play.\\",
    "Was quoted saying,\\'All good things must come to an end.'\\",
    "He's played enough and\\wants to travel the globe.\\",
    "Wants to take a shot\\at professional golf.\\",
};

}  // namespace

// A repeated call writes the same texts to the same addresses, so pointers the table already holds
// stay good.
void RosterMessagesSet(FeMessageBox* box) {
  if (!box) return;
  for (const Template& t : kTemplates) box->EntrySet(t.index, t.title, t.text, t.legend);
  // The table keeps the texts' addresses: the retirement texts are composed once.
  static char retirements[20][160];
  for (int r = 0; r < 20; ++r) {
    // The head takes 31 characters and the longest reason 90, so 160 bytes are enough; a longer
    // text would be cut off at the end of its own row. The ^, { and ] marks mean nothing to
    // snprintf and reach the box as written.
    std::snprintf(retirements[r], sizeof retirements[r], "^c7^{ ^c19^retired from the ].\\%s", kRetirementReasons[r]);
    box->EntrySet(49 + r, "DETAILS", retirements[r], kOk);
  }
}
