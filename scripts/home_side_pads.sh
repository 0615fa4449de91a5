#!/usr/bin/env bash
# Prints a KORVO_PADS script (the format is described in platform/pad.h) for one digital
# controller that plays its side with simple input, the same five-second round over and
# over, because a script cannot see the game:
#   - Cross tapped: as the pitcher it chooses the fastball (pitch slot 0); as the batter it
#     hurries him into his stance, or swings at a pitch on its way;
#   - one second later Cross held for 50 frames: the pitcher's delivery, aimed at the middle
#     of the zone (no direction pressed) and thrown hard (the pitch meter runs out held); as
#     the batter a swing when the pitch is on its way, else he takes it;
#   - two seconds after that Circle tapped: a fielder with the ball throws to first base;
#   - for the post-game report, at the end of the round (after every Cross of a plain or a
#     "walk" round: a held Cross repeats on the report) Triangle tapped on pad 5 and, once
#     the report is back, Up on pad 4 (controller 2; both on a multitap in port 1, so that
#     the controllers keep their numbers): Up moves the report to Quit, the next round's Cross
#     chooses it and its held Cross answers the question; Triangle closes a line score that a
#     Cross chose before (the report comes back on its first item), so the game ends wherever
#     in the round the report opens. Pad 5 is played by nobody; pad 4 only when it plays the
#     other side.
# Usage: scripts/home_side_pads.sh [PAD [FRAMES [walk]]] > home.pads
#   PAD is the pad number (port x 4 + slot: 0 is controller 1, 4 controller 2 without a
#   multitap); FRAMES how long the script lasts (the controller stays plugged in after it);
#   "walk" holds L2 with every Cross, so whichever Cross delivers the pitch (the tap when
#   the pitcher chose his pitch before it, else the held one) throws it wide of the zone;
#   its Crosses come half a round (150 frames) later than a plain round's, so that when it
#   bats, its L2 (the batter's guess, which holds the pitcher's delivery back) never falls
#   on a plain pad's Cross and its swings come after a plain pad's pitches have passed,
#   and it taps no Circle (the batter's bunt).
# Example: scripts/home_side_pads.sh 0 > home.pads && KORVO_PADS=$PWD/home.pads ./play.sh --pad home
set -euo pipefail
pad=${1:-0}
frames=${2:-300000}
deliver=cross shift=0
[ "${3:-}" = walk ] && deliver="cross l2" shift=150
echo "# controller at pad $pad plays its side: fastballs down the middle, swings, throws to first; quits the report"
echo "0 plug $pad digital"
echo "0 tap 1 on"
echo "0 plug 4 digital"
echo "0 plug 5 digital"
for ((t = 300; t + 300 <= frames; t += 300)); do
  p=$((t + shift))
  echo "$p buttons $pad $deliver"
  echo "$((p + 2)) buttons $pad none"
  echo "$((p + 60)) buttons $pad $deliver"
  echo "$((p + 110)) buttons $pad none"
  if [ "$shift" = 0 ]; then
    echo "$((t + 230)) buttons $pad circle"
    echo "$((t + 232)) buttons $pad none"
  fi
  echo "$((t + 262)) buttons 5 triangle"
  echo "$((t + 264)) buttons 5 none"
  echo "$((t + 290)) buttons 4 up"
  echo "$((t + 292)) buttons 4 none"
done
