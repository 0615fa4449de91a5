// The user and controller records in the league data block.
#pragma once

namespace UserRecords {
// Resets the user and controller records. Not built yet: it says so once and leaves them.
void Init();
// Books the finished game's result and feats for the users logged in on the two
// controllers. Not built yet: it says so once and books nothing.
void GameBook();
// Games booked (tests).
int BookedCount();
}  // namespace UserRecords
