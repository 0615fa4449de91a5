// The player panel the trade and farm screens share: a box beside the lists with the
// highlighted player's face and three or four lines of his statistics.
#pragma once

#include <cstdint>

// The overlay model of a club's logo: the club code its team record names.
int RosterClubLogo(int club);
// The number of a player's picture in the pictures file (his record names it), 0 for none.
int RosterPicture(int player);

class RosterPlayerPanel {
 public:
  // The box's left edge and width on the screen.
  static constexpr float kBoxX = 279, kBoxWidth = 120;
  // The box, the face picture (hidden until a player is shown) and four blank lines.
  void Build(int fadeFrames);
  // The player's face and lines; -1 blanks them.
  void Show(int player);
  // Everything fades out and is freed.
  void Leave(int fadeFrames);

  int32_t box = -1;
  int32_t face = -1;
  int32_t lines[4] = {-1, -1, -1, -1};
};
