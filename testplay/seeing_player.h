// A test-only player that plays every controller side of a match as a person's eyes and hands
// would: it sees the ball's and the players' positions (and what the screen shows: the count,
// the batting cursor, its own pitch aim, who holds the ball, which way the camera looks, the
// pitch kind the count panel names), never the computer's hidden values (no aim, swing or hit
// rolls, no predicted plate crossing), reacts after a person's delay (150 to 250 ms, drawn per
// action from its own generator seeded by KORVO_SEED) with a little timing noise, and presses
// the buttons through the host's pads (PadHostHold), as a KORVO_PADS script does.
//
// As the batter it judges the pitch from its flight, steers the batting cursor toward where
// it sees the ball heading, swings at pitches it judges strikes and takes the others; as the
// pitcher it mixes pitch kinds, aims at the corners, just off the plate and now and then the
// middle, allowing for how far each kind has been seen to end up from its aim, and varies the
// effort (Cross held 6 to 30 frames); as the fielder it runs the
// fielder going for the ball to it and throws to the base the play needs; as the runner it
// sends the runners on when a hit lands in the outfield, takes an extra base when he sees the
// runner get there before the ball, and tags up on a deep fly. It quits
// the post-game report by letting go of its pads (the report then leaves by itself).
#pragma once
#include <cstdint>

namespace seeing {

// Installs the player for every side a controller plays (from the parked settings, as the
// match reads them); seed draws its delays and choices.
void Install(uint32_t seed);

// What it did, for the benchmark's and the test's reports.
struct Tally {
    int swings = 0, takes = 0, pitches = 0, throws = 0, chases = 0, sends = 0, tagUps = 0, changes = 0;
};
const Tally& TallyGet(int side);

}  // namespace seeing
